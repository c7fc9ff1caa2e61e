// The program's pseudo-random generator: a linear congruential generator with a 15-bit result
// (0 to 32767), the range every shading formula is written for.
#pragma once

#include <cstdint>

namespace platform {

class Rand15 {
 public:
  static constexpr int kMax = 0x7FFF;

  explicit Rand15(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) { state_ = seed; }
  std::uint32_t State() const { return state_; }
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }
  // Moves on by count numbers at once (in a few dozen steps), as count calls of Next() would.
  void Skip(std::uint64_t count);

 private:
  std::uint32_t state_;
};

// The process-wide generator, used from the window's thread only.
void SeedRandom(std::uint32_t seed);
int Random();
// The process-wide generator itself, for loops that draw many numbers.
Rand15& ProgramGenerator();

}  // namespace platform
