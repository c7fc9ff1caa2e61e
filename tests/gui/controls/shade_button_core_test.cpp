#include "gui/controls/shade_button_core.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/platform/random.h"
#include "shade_test_support.h"

namespace {

constexpr ShadeColors kColors{Rgb(100, 100, 100), Rgb(200, 200, 200), Rgb(255, 255, 250)};

bool SameBlock(const CShadeDib& a, const CShadeDib& b) {
  return a.BlockSize() == b.BlockSize() && std::memcmp(a.Block(), b.Block(), a.BlockSize()) == 0;
}

class ButtonFacesTest : public FixedShadeColors {
 protected:
  ShadeColors Colors() const override { return kColors; }
};

TEST(FocusLines, Lengths) {
  struct Case {
    int width, height, margin, horizontal, vertical;
  };
  const Case cases[] = {
      {10, 10, 4, 1, 2}, {100, 30, 4, 91, 22}, {8, 8, 4, 1, 1},
      {20, 5, 0, 19, 5}, {11, 12, 4, 2, 4},    {81, 28, 4, 72, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FocusLineWidth(c.width, c.margin), c.horizontal) << c.width;
    EXPECT_EQ(FocusLineHeight(c.height, c.margin), c.vertical) << c.height;
  }
}

TEST_F(ButtonFacesTest, SizesAndDottedFocusLines) {
  ButtonFaces faces;
  BuildButtonFaces(faces, 81, 28, 4, SHADE_DIAGONAL);
  for (const CShadeDib* face : {&faces.normal, &faces.pressed, &faces.disabled, &faces.hover}) {
    EXPECT_EQ(face->Width(), 81);
    EXPECT_EQ(face->Height(), 28);
    EXPECT_EQ(face->BitsPerPixel(), 8);
  }
  ASSERT_EQ(faces.focusHorizontal.Width(), 72);
  ASSERT_EQ(faces.focusHorizontal.Height(), 1);
  ASSERT_EQ(faces.focusVertical.Width(), 1);
  ASSERT_EQ(faces.focusVertical.Height(), 20);
  for (int j = 0; j < 72; ++j) {
    ASSERT_EQ(faces.focusHorizontal.Row(0)[j], j % 2 ? 255 : 0) << j;
  }
  for (int j = 0; j < 20; ++j) {
    ASSERT_EQ(faces.focusVertical.Row(j)[0], j % 2 ? 255 : 0) << j;  // counted from the bottom
  }
  // The focus lines alternate between the untinted shadow and highlight colours.
  EXPECT_EQ(faces.focusHorizontal.PaletteEntry(0), kColors.shadow);
  EXPECT_EQ(faces.focusVertical.PaletteEntry(255), kColors.highlight);
}

TEST_F(ButtonFacesTest, PalettesOfTheFaces) {
  ButtonFaces faces;
  BuildButtonFaces(faces, 30, 20, 4, SHADE_VCURVE);
  const ColorRef tinted =
      Rgb((5 * 8 + 95 * 100) / 100, (5 * 113 + 95 * 100) / 100, (5 * 230 + 95 * 100) / 100);
  EXPECT_EQ(faces.normal.PaletteEntry(0), tinted);
  // Hover: the normal face blended 20 percent toward the highlight colour; pressed is a copy.
  EXPECT_EQ(faces.hover.PaletteEntry(0),
            Rgb((20 * 255 + 80 * RedOf(tinted)) / 100, (20 * 255 + 80 * GreenOf(tinted)) / 100,
                (20 * 250 + 80 * BlueOf(tinted)) / 100));
  EXPECT_TRUE(SameBlock(faces.disabled, faces.normal));
  EXPECT_TRUE(SameBlock(faces.pressed, faces.hover));
  EXPECT_FALSE(SameBlock(faces.hover, faces.normal));
}

TEST_F(ButtonFacesTest, DiagonalCorners) {
  const std::uint32_t seed = 99;
  const int w = 81;
  const int h = 28;
  platform::SeedRandom(seed);
  ButtonFaces faces;
  BuildButtonFaces(faces, w, h, 4, SHADE_DIAGONAL);
  // Noise is drawn row by row from the bottom, left to right.
  auto noise = [&](int x, int r) { return NoiseAt(seed, static_cast<long>(r) * w + x); };
  EXPECT_EQ(faces.normal.Row(0)[w - 1], 8 + 119 / w + noise(w - 1, 0));  // bottom-right
  EXPECT_EQ(faces.normal.Row(h - 1)[0], 8 + 119 + (119 * (h - 1)) / h + noise(0, h - 1));
  EXPECT_EQ(faces.normal.Row(10)[40], 8 + (119 * (w - 40)) / w + (119 * 10) / h + noise(40, 10));
}

TEST_F(ButtonFacesTest, VerticalCurveRows) {
  const std::uint32_t seed = 7;
  const int w = 12;
  const int h = 100;
  platform::SeedRandom(seed);
  ButtonFaces faces;
  BuildButtonFaces(faces, w, h, 4, SHADE_VCURVE);
  auto expected = [&](int x, int r) {
    const int a = (255 * r) / h - 127;
    return ((a * a * a) / 16384 * 120) / 128 + 128 + NoiseAt(seed, static_cast<long>(r) * w + x);
  };
  for (int x = 0; x < w; ++x) {
    EXPECT_NEAR(faces.normal.Row(50)[x], 128, 8);
    EXPECT_EQ(faces.normal.Row(50)[x], expected(x, 50));
  }
  EXPECT_EQ(faces.normal.Row(0)[3], expected(3, 0));          // about 11: dark bottom row
  EXPECT_EQ(faces.normal.Row(h - 1)[5], expected(5, h - 1));  // light top row
  EXPECT_NEAR(faces.normal.Row(0)[3], 11, 8);
  EXPECT_NEAR(faces.normal.Row(h - 1)[5], 239, 8);
}

TEST_F(ButtonFacesTest, EveryShadingHasANewGrain) {
  ButtonFaces first;
  ButtonFaces second;
  BuildButtonFaces(first, 60, 24, 4, SHADE_VCURVE);
  BuildButtonFaces(second, 60, 24, 4, SHADE_VCURVE);
  EXPECT_FALSE(SameBlock(first.normal, second.normal));
}

TEST(ButtonLayout, IconBox) {
  // A 20 x 20 icon with left offset 8 on a 33-pixel-high button, margin 4.
  EXPECT_EQ(IconBoxFor(20, 20, 8, 4, 33), (ButtonRect{12, 6, 32, 26}));
  // Taller than the button: it starts at the top.
  EXPECT_EQ(IconBoxFor(16, 16, 4, 4, 10), (ButtonRect{8, 0, 24, 16}));
  // An odd size is twice its hot spot.
  EXPECT_EQ(IconBoxFor(13, 13, 0, 4, 20), (ButtonRect{4, 4, 16, 16}));
}

TEST(ButtonLayout, CaptionRect) {
  const ButtonRect icon{12, 6, 32, 26};
  EXPECT_EQ(CaptionRectFor(100, 33, 4, false, icon, IconAlign::Left), (ButtonRect{6, 0, 94, 33}));
  EXPECT_EQ(CaptionRectFor(100, 33, 4, true, icon, IconAlign::Left), (ButtonRect{26, 0, 94, 33}));
  EXPECT_EQ(CaptionRectFor(100, 33, 4, true, icon, IconAlign::Right), (ButtonRect{6, 0, 74, 33}));
  EXPECT_EQ(CaptionRectFor(100, 33, 4, true, icon, IconAlign::Centre), (ButtonRect{6, 26, 94, 28}));
}

TEST(ButtonLayout, FocusFrame) {
  EXPECT_EQ(FocusFrameFor(81, 28, 4), (ButtonRect{4, 4, 77, 24}));
}

}  // namespace
