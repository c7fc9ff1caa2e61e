// Helpers for the shading tests: the noise the program's generator gives, and fixed system
// colours for the time of one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/platform/random.h"
#include "gui/controls/shade_dib.h"

// The noise for the n-th number (0-based) that the generator gives after being seeded with seed.
inline int NoiseAt(std::uint32_t seed, long n) {
  platform::Rand15 replay(seed);
  int r = 0;
  for (long i = 0; i <= n; ++i) {
    r = replay.Next();
  }
  return r / 2047 - 8;
}

// A fixture whose system colours are Colors() instead of the desktop's.
class FixedShadeColors : public ::testing::Test {
 protected:
  virtual ShadeColors Colors() const = 0;
  void SetUp() override {
    const ShadeColors colors = Colors();
    SetShadeColorSource([colors] { return colors; });
  }
  void TearDown() override { SetShadeColorSource(nullptr); }
};
