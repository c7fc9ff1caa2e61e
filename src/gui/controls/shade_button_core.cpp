/*
 * Paints one grained face as 8-bit colour-table indices and derives the other button states by
 * cloning it, so a state differs only in its colour table and the grain never jumps between
 * states. BuildButtonFaces runs that chain in a fixed order: palettes, dotted focus lines, pattern
 * pixels, clones. The other shared functions are stateless geometry, and the box from IconBoxFor
 * feeds CaptionRectFor.
 */
#include "gui/controls/shade_button_core.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Index of the pattern for column x, row r (counted from the bottom).
int PatternIndex(int shadeType, int x, int r, int width, int height) {
  // Every pattern stays within 8 to 245, so grain of -8 to +8 cannot wrap the byte it is stored
  // in.
  switch (shadeType) {
    case SHADE_DIAGONAL:
      return 8 + (119 * (width - x)) / width + (119 * r) / height;
    case SHADE_VCURVE: {
      // The cube flattens the middle and steepens the ends: at height 20, row 0 gives a = -127 and
      // index 11, row 10 gives 0 and 128, row 19 gives 115 and 214.
      const int a = (255 * r) / height - 127;
      return ((a * a * a) / 16384 * 120) / 128 + 128;
    }
    default:
      return 128;
  }
}

void FillDotted(CShadeDib& line, bool vertical) {
  const int length = vertical ? line.Height() : line.Width();
  for (int j = 0; j < length; ++j) {
    std::uint8_t* pixel = vertical ? line.Row(j) : line.Row(0) + j;
    if (pixel) {
      *pixel = (j % 2 == 0) ? 0 : 255;
    }
  }
}

}  // namespace

int FocusLineWidth(int width, int margin) {
  return std::max(width - 2 * margin - 1, 1);
}

int FocusLineHeight(int height, int margin) {
  return std::max(height - 2 * margin, 1);
}

void BuildButtonFaces(ButtonFaces& faces, int width, int height, int margin, int shadeType) {
  const ShadeColors colors = SystemShadeColors();
  faces.focusHorizontal.Create(FocusLineWidth(width, margin), 1, 8);
  faces.focusVertical.Create(1, FocusLineHeight(height, margin), 8);
  faces.normal.Create(width, height, 8);
  faces.focusHorizontal.BuildShadePalette(colors);
  faces.focusVertical.BuildShadePalette(colors);
  faces.normal.BuildShadePalette(colors);
  faces.normal.BlendPalette(kTintRed, kTintGreen, kTintBlue, kTintPercent);
  FillDotted(faces.focusHorizontal, false);
  FillDotted(faces.focusVertical, true);
  // The diagonal pattern is a column part plus a row part; the others depend on the row alone.
  std::vector<int> columnPart(static_cast<std::size_t>(std::max(width, 0)), 0);
  if (shadeType == SHADE_DIAGONAL) {
    for (int x = 0; x < width; ++x) {
      // Column 0 is subtracted because rowPart below already contains it.
      columnPart[static_cast<std::size_t>(x)] = PatternIndex(shadeType, x, 0, width, height) -
                                                PatternIndex(shadeType, 0, 0, width, height);
    }
  }
  // The image's own height is 0 after a failed Create, so no null row is written.
  for (int r = 0; r < faces.normal.Height(); ++r) {
    std::uint8_t* row = faces.normal.Row(r);
    const int rowPart = PatternIndex(shadeType, 0, r, width, height);
    for (int x = 0; x < width; ++x) {
      row[x] = static_cast<std::uint8_t>(rowPart + columnPart[static_cast<std::size_t>(x)] +
                                         ShadeNoise());
    }
  }
  faces.disabled.CloneFrom(faces.normal);
  faces.hover.CloneFrom(faces.normal);
  faces.hover.BlendPalette(RedOf(colors.highlight), GreenOf(colors.highlight),
                           BlueOf(colors.highlight), 20);
  // Cloned after the blend above, so it inherits the highlight.
  faces.pressed.CloneFrom(faces.hover);
}

ButtonRect IconBoxFor(int iconWidth, int iconHeight, int leftOffset, int margin, int buttonHeight) {
  const int hotX = iconWidth / 2;
  const int hotY = iconHeight / 2;
  const int dx = leftOffset + margin;
  // An icon taller than the button starts at the top edge. Halving drops an odd pixel: a 17-pixel
  // icon gets a 16-pixel box.
  const int dy = std::max(0, buttonHeight / 2 - hotY);
  return {dx, dy, dx + 2 * hotX, dy + 2 * hotY};
}

ButtonRect CaptionRectFor(int width, int height, int margin, bool hasIcon,
                          const ButtonRect& iconBox, IconAlign align) {
  ButtonRect caption{margin + 2, 0, width - (margin + 2), height};
  if (!hasIcon) {
    return caption;
  }
  switch (align) {
    case IconAlign::Left:
      caption.left += iconBox.Width();
      break;
    case IconAlign::Right:
      caption.right -= iconBox.Width();
      break;
    case IconAlign::Centre:
      // The caption goes below the icon: height 48, margin 4 and a box ending at 32 give rows 32
      // to 43.
      caption.top = iconBox.bottom;
      caption.bottom -= margin + 1;
      break;
  }
  return caption;
}

ButtonRect FocusFrameFor(int width, int height, int margin) {
  return {margin, margin, width - margin, height - margin};
}
