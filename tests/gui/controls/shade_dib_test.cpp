#include "gui/controls/shade_dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/platform/random.h"
#include "shade_test_support.h"

namespace {

constexpr ShadeColors kColors{Rgb(10, 20, 30), Rgb(100, 150, 200), Rgb(250, 240, 230)};

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The background pattern's index at column c, row r (from the bottom), before the noise.
int BackgroundBase(int c, int r, int w, int h) {
  const int v = (r * 255) / h - 127;
  const int u = (255 * (w - c)) / w - 127;
  const int index = ((u * u * u / 16384 + v * v * v / 16384) * 120) / 128 + 128;
  return index < 8 ? 8 : (index > 247 ? 247 : index);
}

class ShadeColorsFixed : public FixedShadeColors {
 protected:
  ShadeColors Colors() const override { return kColors; }
};

struct CreateCase {
  int width, height, bits;
  int bitCount, paletteSize, stride;
};

TEST(CShadeDibCreate, SizesStridesAndPalettes) {
  const CreateCase cases[] = {
      {5, 3, 8, 8, 256, 8},  {1, 1, 24, 24, 0, 4}, {7, 2, 2, 4, 16, 4},       {33, 1, 1, 1, 2, 8},
      {3, 2, 16, 24, 0, 12}, {4, 4, 0, 1, 2, 4},   {100, 30, 8, 8, 256, 100}, {0, 0, 8, 8, 256, 0},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "@" << c.bits);
    CShadeDib dib;
    const std::uint8_t* block = dib.Create(c.width, c.height, c.bits);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(dib.BitsPerPixel(), c.bitCount);
    EXPECT_EQ(dib.PaletteSize(), c.paletteSize);
    EXPECT_EQ(dib.Stride(), c.stride);
    EXPECT_EQ(dib.Header().sizeImage, static_cast<std::uint32_t>(c.stride * c.height));
    EXPECT_EQ(dib.BlockSize(),
              static_cast<std::size_t>(40 + 4 * c.paletteSize + c.stride * c.height));
    // The block starts with the header in the platform's byte order.
    EXPECT_EQ(Le32(block + 0), 40u);
    EXPECT_EQ(Le32(block + 4), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(Le32(block + 8), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(block[12] | (block[13] << 8), 1);
    EXPECT_EQ(block[14] | (block[15] << 8), c.bitCount);
    EXPECT_EQ(Le32(block + 16), 0u);
    EXPECT_EQ(Le32(block + 20), static_cast<std::uint32_t>(c.stride * c.height));
    for (int offset = 24; offset < 40; offset += 4) {
      EXPECT_EQ(Le32(block + offset), 0u) << offset;
    }
  }
}

TEST(CShadeDibCreate, RowsAreStoredBottomUpAfterTheColourTable) {
  CShadeDib dib;
  const std::uint8_t* block = dib.Create(5, 3, 8);
  EXPECT_EQ(dib.Row(0), block + 40 + 1024);
  EXPECT_EQ(dib.Row(2), block + 40 + 1024 + 2 * 8);
  EXPECT_EQ(dib.Row(3), nullptr);
  EXPECT_EQ(dib.Row(-1), nullptr);
}

TEST(CShadeDibCreate, ImpossibleSizesLeaveAnEmptyBitmap) {
  CShadeDib dib;
  ASSERT_NE(dib.Create(4, 4, 8), nullptr);
  EXPECT_EQ(dib.Create(-1, 4, 8), nullptr);
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.Create(0x7FFFFFFF, 0x7FFFFFFF, 24), nullptr);
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.Stride(), 0);
  EXPECT_EQ(dib.PaletteSize(), 0);
  EXPECT_EQ(dib.Header().size, 40u);
  // Nothing to do on an empty bitmap, and nothing breaks.
  dib.BuildShadePalette(kColors);
  dib.BlendPalette(1, 2, 3, 50);
  EXPECT_EQ(dib.Row(0), nullptr);
}

TEST(CShadeDibPalette, RampEndPointsAndMiddle) {
  CShadeDib dib;
  dib.Create(2, 2, 8);
  dib.BuildShadePalette(kColors);
  EXPECT_EQ(dib.PaletteEntry(0), kColors.shadow);
  EXPECT_EQ(dib.PaletteEntry(255), kColors.highlight);
  // Entry 128 comes from the second half: (127 x face + highlight) / 128, truncated.
  EXPECT_EQ(dib.PaletteEntry(128),
            Rgb((127 * 100 + 250) / 128, (127 * 150 + 240) / 128, (127 * 200 + 230) / 128));
  EXPECT_EQ(dib.PaletteEntry(64), Rgb((10 * 64 + 100 * 64) / 128, (20 * 64 + 150 * 64) / 128,
                                      (30 * 64 + 200 * 64) / 128));
  EXPECT_EQ(dib.PaletteEntry(127),
            Rgb((10 + 100 * 127) / 128, (20 + 150 * 127) / 128, (30 + 200 * 127) / 128));
  // Stored as blue, green, red, zero.
  const std::uint8_t* table = dib.Block() + 40;
  EXPECT_EQ(table[0], 30);
  EXPECT_EQ(table[1], 20);
  EXPECT_EQ(table[2], 10);
  EXPECT_EQ(table[3], 0);
}

TEST(CShadeDibPalette, SmallTablesTakeOnlyTheirEntries) {
  CShadeDib dib;
  dib.Create(2, 2, 4);
  dib.BuildShadePalette(kColors);
  EXPECT_EQ(dib.PaletteSize(), 16);
  EXPECT_EQ(dib.PaletteEntry(0), kColors.shadow);
  EXPECT_EQ(dib.PaletteEntry(15), Rgb((10 * 113 + 100 * 15) / 128, (20 * 113 + 150 * 15) / 128,
                                      (30 * 113 + 200 * 15) / 128));
}

TEST(CShadeDibPalette, BlendAtZeroAndHundredPercentAndTint) {
  CShadeDib dib;
  dib.Create(1, 1, 8);
  dib.BuildShadePalette(kColors);
  std::vector<std::uint8_t> before(dib.Block(), dib.Block() + dib.BlockSize());
  dib.BlendPalette(8, 113, 230, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(dib.Block(), dib.Block() + dib.BlockSize()), before);

  dib.BlendPalette(kTintRed, kTintGreen, kTintBlue, kTintPercent);
  EXPECT_EQ(dib.PaletteEntry(0),
            Rgb((5 * 8 + 95 * 10) / 100, (5 * 113 + 95 * 20) / 100, (5 * 230 + 95 * 30) / 100));

  dib.BlendPalette(1, 2, 3, 100);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(dib.PaletteEntry(i), Rgb(1, 2, 3)) << i;
    ASSERT_EQ(dib.Block()[40 + 4 * i + 3], 0) << i;
  }
}

TEST(CShadeDibClone, MakesASeparateCopy) {
  CShadeDib source;
  source.Create(3, 2, 8);
  source.BuildShadePalette(kColors);
  std::memset(source.Row(0), 7, 3);
  std::memset(source.Row(1), 9, 3);
  CShadeDib copy;
  copy.CloneFrom(source);
  ASSERT_EQ(copy.BlockSize(), source.BlockSize());
  EXPECT_EQ(std::memcmp(copy.Block(), source.Block(), source.BlockSize()), 0);
  EXPECT_NE(copy.Block(), source.Block());
  copy.Row(0)[0] = 1;
  EXPECT_EQ(source.Row(0)[0], 7);
}

TEST_F(ShadeColorsFixed, BackgroundFollowsTheFormulaWithTheProgramsNoise) {
  const std::uint32_t seed = 4242;
  const int w = 40;
  const int h = 30;
  platform::SeedRandom(seed);
  CShadeDib image;
  BuildShadedBackground(image, w, h);
  ASSERT_FALSE(image.IsEmpty());
  EXPECT_EQ(image.Width(), w);
  EXPECT_EQ(image.Height(), h);
  // Palette: the ramp, tinted 5 percent toward red 8, green 113, blue 230.
  EXPECT_EQ(image.PaletteEntry(0),
            Rgb((5 * 8 + 95 * 10) / 100, (5 * 113 + 95 * 20) / 100, (5 * 230 + 95 * 30) / 100));
  struct Pixel {
    int column, row;  // row counted from the bottom
    int base;         // the pattern's index before the noise
  };
  auto base = [&](int c, int r) { return BackgroundBase(c, r, w, h); };
  const Pixel pixels[] = {
      {0, h - 1, base(0, h - 1)},  // top-left: light
      {w - 1, 0, base(w - 1, 0)},  // bottom-right: dark
      {w / 2, h / 2, 128},         // the even middle band
      {7, 3, base(7, 3)},
  };
  for (const Pixel& p : pixels) {
    SCOPED_TRACE(testing::Message() << "column " << p.column << " row " << p.row);
    const int noise = NoiseAt(seed, static_cast<long>(p.row) * w + p.column);
    EXPECT_EQ(image.Row(p.row)[p.column], p.base + noise);
  }
  EXPECT_GT(pixels[0].base, 200);
  EXPECT_LT(pixels[1].base, 40);
}

TEST_F(ShadeColorsFixed, BackgroundStaysInRangeAndGetsANewGrainEachTime) {
  CShadeDib first;
  CShadeDib second;
  BuildShadedBackground(first, 64, 48);
  BuildShadedBackground(second, 64, 48);
  for (int r = 0; r < 48; ++r) {
    for (int c = 0; c < 64; ++c) {
      ASSERT_NEAR(first.Row(r)[c], BackgroundBase(c, r, 64, 48), 8) << c << "," << r;
    }
  }
  EXPECT_NE(std::memcmp(first.Row(0), second.Row(0), 64 * 48), 0);
}

TEST_F(ShadeColorsFixed, AnyPartOfThePatternIsThePictureAgain) {
  const int w = 37;
  const int h = 23;
  platform::SeedRandom(991);
  CShadeDib picture;
  BuildShadedBackground(picture, w, h);
  const std::uint32_t after = platform::ProgramGenerator().State();

  platform::SeedRandom(991);
  ShadePattern pattern;
  pattern.Build(w, h);
  // The generator has moved on as far as drawing the whole picture moves it.
  EXPECT_EQ(platform::ProgramGenerator().State(), after);
  // Parts inside the picture, from the top: the first row, a middle part, the last column.
  struct Part {
    int left, top, width, height;
  };
  for (const Part& part : {Part{0, 0, w, 1}, Part{5, 9, 13, 7}, Part{w - 1, 0, 1, h}}) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(part.width));
    for (int y = part.top; y < part.top + part.height; ++y) {
      pattern.Pixels(y, part.left, part.width, pixels.data());
      for (int i = 0; i < part.width; ++i) {
        const int x = part.left + i;
        const ColorRef c = picture.PaletteEntry(picture.Row(h - 1 - y)[x]);
        const std::uint32_t expected =
            0xFF000000u | (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
        ASSERT_EQ(pixels[static_cast<std::size_t>(i)], expected) << x << "," << y;
      }
    }
  }
}

TEST_F(ShadeColorsFixed, EmptyAreasGiveNoPixels) {
  CShadeDib image;
  BuildShadedBackground(image, 0, 10);
  BuildShadedBackground(image, 10, 0);
  EXPECT_EQ(image.Row(0), nullptr);
}

TEST(ShadeNoise, StaysWithinEightEitherWay) {
  platform::SeedRandom(1);
  int low = 0;
  int high = 0;
  for (int i = 0; i < 20000; ++i) {
    const int n = ShadeNoise();
    ASSERT_GE(n, -8);
    ASSERT_LE(n, 8);
    low = std::min(low, n);
    high = std::max(high, n);
  }
  EXPECT_EQ(low, -8);
  EXPECT_EQ(high, 8);
}

}  // namespace
