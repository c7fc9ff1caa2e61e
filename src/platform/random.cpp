#include "platform/random.h"

namespace platform {

namespace {
Rand15& Generator() {
  static Rand15 generator;
  return generator;
}
}  // namespace

void SeedRandom(std::uint32_t seed) {
  Generator().Seed(seed);
}

int Random() {
  return Generator().Next();
}

}  // namespace platform
