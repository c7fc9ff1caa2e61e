#include "core/platform/random.h"

namespace platform {

void Rand15::Skip(std::uint64_t count) {
  // count steps of s -> a*s + c make one step s -> A*s + C; A and C are built by squaring the
  // single step, one bit of count at a time (all modulo 2^32, as the generator itself).
  std::uint32_t stepMul = 214013u;
  std::uint32_t stepAdd = 2531011u;
  std::uint32_t mul = 1;
  std::uint32_t add = 0;
  for (; count != 0; count >>= 1) {
    if ((count & 1) != 0) {
      mul *= stepMul;
      add = add * stepMul + stepAdd;
    }
    stepAdd = (stepMul + 1) * stepAdd;
    stepMul *= stepMul;
  }
  state_ = mul * state_ + add;
}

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
