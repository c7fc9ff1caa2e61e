#include <gtest/gtest.h>

#include "platform/random.h"

TEST(Rand15, MatchesTheFifteenBitGenerator) {
  platform::Rand15 r(1);
  EXPECT_EQ(r.Next(), 41);
  EXPECT_EQ(r.Next(), 18467);
  EXPECT_EQ(r.Next(), 6334);
}
