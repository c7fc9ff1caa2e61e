/*
 * Seeding and drawing share one process-wide generator.
 */
#include "platform/random.h"

namespace platform {

// Constructed on first call, so static initializers can use it.
Rand15& ProgramGenerator() {
  static Rand15 generator;
  return generator;
}

void SeedRandom(std::uint32_t seed) {
  ProgramGenerator().Seed(seed);
}

int Random() {
  return ProgramGenerator().Next();
}

}  // namespace platform
