/*
 * Measures the contrast of two colours and moves one toward black or white until a wanted ratio is
 * met. Each sRGB channel is made linear and weighted into a luminance, and two luminances give the
 * ratio that the adjusting functions test. ImageColorRange ranks a palette image's colours by the
 * same luminance.
 */
#include "gui/controls/contrast.h"

#include <algorithm>
#include <cmath>

#include "gui/controls/shade_dib.h"

namespace {

double Linear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

ColorRef Mix(ColorRef from, ColorRef to, int percent) {
  // Adding 50 rounds to the nearest whole value: 10 percent from 255 to 0 is (22950 + 50) / 100 =
  // 230.
  auto channel = [percent](int a, int b) { return (a * (100 - percent) + b * percent + 50) / 100; };
  return Rgb(channel(RedOf(from), RedOf(to)), channel(GreenOf(from), GreenOf(to)),
             channel(BlueOf(from), BlueOf(to)));
}

}  // namespace

double RelativeLuminance(ColorRef color) {
  return 0.2126 * Linear(RedOf(color)) + 0.7152 * Linear(GreenOf(color)) +
         0.0722 * Linear(BlueOf(color));
}

double ContrastRatio(ColorRef a, ColorRef b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

bool IsLightColor(ColorRef color) {
  // Mid grey (128, 128, 128) has a luminance of about 0.216; black and white reach the same
  // contrast against a colour of luminance 0.179.
  return RelativeLuminance(color) > 0.179;
}

ColorRef WithContrast(ColorRef color, ColorRef background, double ratio) {
  if (ContrastRatio(color, background) >= ratio) {
    return color;
  }
  // At the 0.179 split either end still gives about 4.58 (0.229 / 0.05), so 4.5 can be reached on
  // any background; a higher ratio may not be, and the target is then returned short of it.
  const ColorRef target = IsLightColor(background) ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
  for (int percent = 5; percent < 100; percent += 5) {
    const ColorRef mixed = Mix(color, target, percent);
    if (ContrastRatio(mixed, background) >= ratio) {
      return mixed;
    }
  }
  return target;
}

ColorRef ReadableOn(ColorRef color, ColorRef background1, ColorRef background2, double ratio) {
  // Twice round: the step for one background may undo part of the other's.
  for (int round = 0; round < 2; ++round) {
    color = WithContrast(color, background1, ratio);
    // The second background comes last, so it wins where the two pull in opposite directions.
    color = WithContrast(color, background2, ratio);
  }
  return color;
}

ColorRange ImageColorRange(const CShadeDib& image, int left, int top, int right, int bottom) {
  ColorRange range;
  if (image.IsEmpty() || image.BitsPerPixel() != 8) {
    return range;
  }
  const int w = image.Width();
  const int h = image.Height();
  if (right <= left || bottom <= top) {
    left = 0;
    top = 0;
    right = w;
    bottom = h;
  }
  // A rectangle wholly outside the image shrinks to nothing here, leaving both colours kColorNone.
  left = std::clamp(left, 0, w);
  right = std::clamp(right, 0, w);
  top = std::clamp(top, 0, h);
  bottom = std::clamp(bottom, 0, h);
  // Both start outside the 0 to 1 of a luminance, so the first colour seen sets both ends.
  double low = 2;
  double high = -1;
  // Marking palette indexes first means at most 256 luminances are worked out, however many pixels
  // there are.
  bool seen[256] = {};
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* row = image.Row(h - 1 - y);  // the first stored row is the bottom one
    for (int x = left; x < right; ++x) {
      seen[row[x]] = true;
    }
  }
  for (int i = 0; i < 256; ++i) {
    if (!seen[i] || i >= image.PaletteSize()) {
      continue;
    }
    const ColorRef c = image.PaletteEntry(i);
    const double l = RelativeLuminance(c);
    if (l < low) {
      low = l;
      range.darkest = c;
    }
    if (l > high) {
      high = l;
      range.lightest = c;
    }
  }
  return range;
}
