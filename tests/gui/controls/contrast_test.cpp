/*
 * Checks the contrast arithmetic on fixed colour pairs: the ratio itself, the shift of a colour
 * until it reads on a background, and the split into light and dark. The shift test measures its
 * results with ContrastRatio, so a wrong ratio shows up there too; look at the ratio test first
 * when both fail.
 */
#include "gui/controls/contrast.h"

#include <gtest/gtest.h>

namespace {

TEST(Contrast, RatiosOfKnownPairs) {
  struct Case {
    ColorRef a;
    ColorRef b;
    double ratio;
  };
  const Case cases[] = {
      {Rgb(0, 0, 0), Rgb(255, 255, 255), 21.0},
      {Rgb(255, 255, 255), Rgb(0, 0, 0), 21.0},  // order does not matter
      {Rgb(119, 119, 119), Rgb(255, 255, 255), 4.48},
      {Rgb(255, 0, 0), Rgb(255, 255, 255), 4.0},
      {Rgb(0, 0, 255), Rgb(255, 255, 255), 8.59},
      {Rgb(40, 40, 40), Rgb(40, 40, 40), 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " on " << c.b;
  }
}

TEST(Contrast, AColourIsMovedOnlyAsFarAsNeededAndKeepsItsHue) {
  struct Case {
    ColorRef color;
    ColorRef background;
  };
  const Case cases[] = {
      {Rgb(255, 0, 0), Rgb(239, 239, 239)},  // red on a light face: darker red
      {Rgb(255, 0, 0), Rgb(53, 53, 53)},     // red on a dark face: lighter red
      {Rgb(42, 130, 218), Rgb(53, 53, 53)},  // a dark theme's link on its window
      {Rgb(0, 0, 255), Rgb(255, 255, 255)},  // already readable: unchanged
      {Rgb(128, 128, 128), Rgb(128, 128, 128)},
  };
  for (const Case& c : cases) {
    const ColorRef shown = WithContrast(c.color, c.background, kTextContrast);
    // Holds even for the grey on the same grey, which starts at a ratio of 1.0.
    EXPECT_GE(ContrastRatio(shown, c.background), kTextContrast) << std::hex << c.color;
    // A colour that already passes must come back exactly as it was given.
    if (ContrastRatio(c.color, c.background) >= kTextContrast) {
      EXPECT_EQ(shown, c.color);
    }
  }
  const ColorRef darkerRed = WithContrast(Rgb(255, 0, 0), Rgb(239, 239, 239), kTextContrast);
  EXPECT_GT(RedOf(darkerRed), 100);
  // Equal green and blue keep the hue pure red. A darker red only loses red, so both stay near 0.
  EXPECT_EQ(GreenOf(darkerRed), BlueOf(darkerRed));
  EXPECT_LT(GreenOf(darkerRed), 10);
  const ColorRef lighterRed = WithContrast(Rgb(255, 0, 0), Rgb(53, 53, 53), kTextContrast);
  // Red is already at its maximum, so a lighter red can come only from raising green and blue.
  EXPECT_EQ(RedOf(lighterRed), 255);
  EXPECT_GT(GreenOf(lighterRed), 0);
}

TEST(Contrast, LightAndDarkColours) {
  EXPECT_TRUE(IsLightColor(Rgb(239, 239, 239)));
  EXPECT_TRUE(IsLightColor(Rgb(255, 255, 255)));
  EXPECT_FALSE(IsLightColor(Rgb(53, 53, 53)));
  EXPECT_FALSE(IsLightColor(Rgb(0, 0, 0)));
}

}  // namespace
