/*
 * Tests the way from a picture's number to its pixels, and the drawing helpers beside it. The
 * first tests check that known numbers give a path, a size, a pixmap and an icon, that unknown
 * ones give empty results, and that banners change with a dark palette. The later ones build small
 * CShadeDib images by hand and check where each pixel lands once drawn or converted. The last ones
 * compare font sizes with what QFontMetrics measures.
 */
#include "gui/controls/resources.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSvgRenderer>

#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"

namespace {

TEST(Resources, EveryPictureTheProgramAsksFor) {
  const int ids[] = {128, 247, 129, 166, 249, 274, 275, 199, 158, 258, 173, 131,
                     132, 141, 142, 143, 144, 153, 155, 200, 202, 203, 204, 205,
                     206, 246, 250, 251, 252, 253, 254, 276, 277, 278, 280, 281};
  for (int id : ids) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(ResourcePath(id).isEmpty());
    EXPECT_TRUE(ResourceSize(id).isValid());
    // The size reported must be the one the SVG itself declares, so the two cannot drift apart
    // when a picture is changed.
    EXPECT_EQ(ResourceSize(id), QSvgRenderer(ResourcePath(id)).defaultSize());
    const QImage image = ResourcePixmap(id).toImage();
    ASSERT_FALSE(image.isNull());
    // A picture that fails to draw would leave a pixmap of the right size but fully transparent; a
    // visible centre pixel rules that out.
    EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
    EXPECT_FALSE(ResourceIcon(id).isNull());
  }
}

TEST(Resources, SizesThatTheWindowsRelyOn) {
  EXPECT_EQ(ResourceSize(129), QSize(5000, 80));
  EXPECT_EQ(ResourceSize(131), QSize(14, 14));
  EXPECT_EQ(ResourceSize(132), QSize(14, 14));
  EXPECT_EQ(ResourceSize(247), QSize(24, 24));
  for (int id : {274, 275, 199, 158, 258, 173}) {
    EXPECT_EQ(ResourceSize(id), QSize(13, 13)) << id;
  }
  // A size that is asked for takes the place of the picture's own, here 20 instead of 24.
  EXPECT_EQ(ResourcePixmap(247, QSize(20, 20)).size(), QSize(20, 20));
}

// The banners in a dark palette: a dark background, and a name that reads on it; in a light one
// the pictures as they are.
TEST(Resources, BannersFollowADarkPalette) {
  QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
  QPalette light(QColor(239, 239, 239), QColor(239, 239, 239));
  for (int id : {129, 166, 249}) {
    SCOPED_TRACE(id);
    // In a light palette the text must come back byte for byte.
    EXPECT_EQ(BannerForPalette(ResourceText(id), light), ResourceText(id));
    const QByteArray text = BannerForPalette(ResourceText(id), dark);
    for (const char* lightColour : {R"(fill="#1E3A8A">)", R"(fill="#2563EB">)",
                                    R"(fill="#475569">)", R"(stop-color="#FFFFFF")"}) {
      EXPECT_FALSE(text.contains(lightColour)) << lightColour;
    }
    const QSize size = ResourceSize(id);
    const QImage image = BannerPixmap(id, size, 1.0, dark).toImage();
    const auto colour = [&](int x, int y) {
      const QRgb p = image.pixel(x, y);
      return Rgb(qRed(p), qGreen(p), qBlue(p));
    };
    // A point near the top right corner, away from the name, stands for the background.
    const ColorRef back = colour(size.width() - 5, 5);
    EXPECT_FALSE(IsLightColor(back));
    // The brightest pixel where the name stands, beside the shield.
    ColorRef name = back;
    // The search begins one banner height from the left, past the shield. For banner 129, which is
    // 80 high, it covers x from 80 to 199 and y from 5 to 44. The name is light on dark, so its
    // full colour is the brightest pixel, while smoothed edges are darker.
    for (int y = 5; y < size.height() / 2 + 5; ++y) {
      for (int x = size.height(); x < size.height() + 120; ++x) {
        if (RelativeLuminance(colour(x, y)) > RelativeLuminance(name)) {
          name = colour(x, y);
        }
      }
    }
    EXPECT_GE(ContrastRatio(name, back), kTextContrast);
  }
}

TEST(Resources, UnknownNumbersGiveNothing) {
  // An unknown number is no error: each function answers with its empty value, which callers can
  // test for.
  EXPECT_TRUE(ResourcePath(9999).isEmpty());
  EXPECT_FALSE(ResourceSize(9999).isValid());
  EXPECT_TRUE(ResourceIcon(9999).isNull());
  EXPECT_TRUE(ResourceIconKept(9999).isNull());
  EXPECT_TRUE(ResourcePixmap(9999).isNull());
}

// The icon that keeps its renders gives the picture as the other icon does, at each size and
// mode asked for, and the same render again when asked again.
TEST(Resources, KeptIconDrawsThePictureAndKeepsIt) {
  const QIcon kept = ResourceIconKept(247);
  const QIcon shared = ResourceIcon(247);
  // The last size is not square, and the pixmap must still have exactly the size asked for.
  for (const QSize size : {QSize(24, 24), QSize(48, 48), QSize(20, 30)}) {
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " mode " << mode);
      const QPixmap first = kept.pixmap(size, mode);
      EXPECT_EQ(first.size(), size);
      EXPECT_EQ(first.toImage(), shared.pixmap(size, mode).toImage());
      // Equal cache keys mean the very same pixmap, not just one that looks alike, so the second
      // request drew nothing anew.
      EXPECT_EQ(kept.pixmap(size, mode).cacheKey(), first.cacheKey());
    }
  }
  // The mode must be part of what is kept, or a disabled icon would come out in its normal look.
  EXPECT_NE(kept.pixmap(QSize(24, 24), QIcon::Normal).toImage(),
            kept.pixmap(QSize(24, 24), QIcon::Disabled).toImage());
}

TEST(DrawAt, CopiesTheImageOneToOneWithTheTopRowFirst) {
  CShadeDib dib;
  dib.Create(2, 2, 8);
  dib.SetPaletteEntry(1, Rgb(255, 0, 0));
  dib.SetPaletteEntry(2, Rgb(0, 0, 255));
  // Rows are stored from the bottom up while the target counts from the top. Drawn at (3, 4), row
  // 1 lands on y = 4 and row 0 on y = 5, so the single blue pixel, entry 2, appears at (3, 4).
  dib.Row(0)[0] = 1;  // bottom row
  dib.Row(0)[1] = 1;
  dib.Row(1)[0] = 2;  // top row
  dib.Row(1)[1] = 1;
  QImage target(6, 6, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  EXPECT_EQ(DrawAt(&painter, dib, 3, 4), 1);
  // Painting must be finished before the pixels are read.
  painter.end();
  EXPECT_EQ(target.pixelColor(3, 4), QColor(0, 0, 255));
  EXPECT_EQ(target.pixelColor(4, 4), QColor(255, 0, 0));
  EXPECT_EQ(target.pixelColor(3, 5), QColor(255, 0, 0));
  // The neighbours of the 2 by 2 area stay white, so nothing is stretched or shifted.
  EXPECT_EQ(target.pixelColor(2, 4), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::white));
}

TEST(DrawAt, NothingForAnEmptyImageOrNoPainter) {
  CShadeDib empty;
  QImage target(4, 4, QImage::Format_RGB32);
  target.fill(Qt::white);
  QPainter painter(&target);
  // Returns 0 where a drawn image gives 1, both for an image never created and for a missing
  // painter.
  EXPECT_EQ(DrawAt(&painter, empty, 0, 0), 0);
  CShadeDib dib;
  dib.Create(1, 1, 8);
  EXPECT_EQ(DrawAt(nullptr, dib, 0, 0), 0);
  painter.end();
  EXPECT_EQ(target.pixelColor(0, 0), QColor(Qt::white));
}

TEST(ShadeDibToImage, OtherDepths) {
  CShadeDib mono;
  mono.Create(9, 1, 1);  // two bytes a row: bits left to right
  mono.SetPaletteEntry(0, Rgb(0, 0, 0));
  mono.SetPaletteEntry(1, Rgb(255, 255, 255));
  // The highest bit is the leftmost pixel, so 101 gives white, black, white. The ninth pixel is
  // the highest bit of the second byte.
  mono.Row(0)[0] = 0b10100000;
  mono.Row(0)[1] = 0b10000000;
  const QImage one = ShadeDibToImage(mono);
  EXPECT_EQ(one.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(one.pixelColor(1, 0), QColor(Qt::black));
  EXPECT_EQ(one.pixelColor(2, 0), QColor(Qt::white));
  EXPECT_EQ(one.pixelColor(8, 0), QColor(Qt::white));

  CShadeDib nibbles;
  nibbles.Create(3, 1, 4);
  nibbles.SetPaletteEntry(5, Rgb(1, 2, 3));
  nibbles.SetPaletteEntry(10, Rgb(4, 5, 6));
  // Two pixels share a byte, the left one in the upper half: 0x5A is entry 5 and then entry 10.
  // The third pixel takes the upper half of the next byte.
  nibbles.Row(0)[0] = 0x5A;
  nibbles.Row(0)[1] = 0x50;
  const QImage four = ShadeDibToImage(nibbles);
  EXPECT_EQ(four.pixelColor(0, 0), QColor(1, 2, 3));
  EXPECT_EQ(four.pixelColor(1, 0), QColor(4, 5, 6));
  EXPECT_EQ(four.pixelColor(2, 0), QColor(1, 2, 3));

  CShadeDib colour;
  colour.Create(1, 2, 24);
  // At 24 bits the bytes hold the colour itself and no palette is used. Stored as 30, 20, 10 in
  // the order blue, green, red, the pixel reads back as red 10, green 20, blue 30.
  colour.Row(0)[0] = 30;  // bottom: blue, green, red
  colour.Row(0)[1] = 20;
  colour.Row(0)[2] = 10;
  colour.Row(1)[2] = 200;  // top: red
  colour.Row(1)[0] = colour.Row(1)[1] = 0;
  const QImage full = ShadeDibToImage(colour);
  EXPECT_EQ(full.pixelColor(0, 0), QColor(200, 0, 0));
  EXPECT_EQ(full.pixelColor(0, 1), QColor(10, 20, 30));
}

TEST(MakeLogFont, CellHeightWeightAndStyle) {
  const QFont font = MakeLogFont("MS Shell Dlg", 14, 700, false, true);
  // A positive height is the limit for the whole text cell, so 14 may give a little less but never
  // more. A negative one is the pixel size itself, so -19 gives 19, and a weight of 0 means
  // normal.
  EXPECT_LE(QFontMetrics(font).height(), 14);
  EXPECT_GE(QFontMetrics(font).height(), 11);
  EXPECT_EQ(font.weight(), QFont::Bold);
  EXPECT_TRUE(font.underline());
  EXPECT_FALSE(font.italic());
  EXPECT_EQ(MakeLogFont("Tahoma", -19, 600).pixelSize(), 19);
  EXPECT_EQ(MakeLogFont("Tahoma", 12, 0).weight(), QFont::Normal);
}

TEST(MakeLogFont, SizeIsTheLargestWhoseFullFontCellFits) {
  // The answer of the face sized again in place, against full fonts of the desktop's
  // configuration measured size by size from the height down.
  for (const char* face : {"MS Shell Dlg", "Tahoma", "DejaVu Serif"}) {
    for (const int weight : {400, 600, 700}) {
      for (const bool italic : {false, true}) {
        for (int height = 1; height <= 40; ++height) {
          QFont font(face);
          font.setWeight(static_cast<QFont::Weight>(weight));
          font.setItalic(italic);
          // Starts at the height and goes down one pixel at a time, so the first size that fits is
          // the largest. It stops at 1 even if that cell is still too high, and the function must
          // give the same answer there.
          int expected = height;
          font.setPixelSize(expected);
          while (expected > 1 && QFontMetrics(font).height() > height) {
            font.setPixelSize(--expected);
          }
          EXPECT_EQ(LargestSizeForCell(font, height), expected)
              << face << " weight " << weight << (italic ? " italic" : "") << " height " << height;
        }
      }
    }
  }
}

}  // namespace
