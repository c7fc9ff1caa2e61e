// Readable colours: the contrast ratio of two colours as the accessibility guidelines define it
// (relative luminance of sRGB), and a colour moved toward black or white until it reads against a
// background. Used for the captions, links and signal colours under any palette, light or dark.
#pragma once

#include "gui/controls/colorref.h"

// The relative luminance of a colour, 0 (black) to 1 (white).
double RelativeLuminance(ColorRef color);

// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ContrastRatio(ColorRef a, ColorRef b);

// True when the colour is closer to white than to black (luminance above that of mid grey).
bool IsLightColor(ColorRef color);

// The colour itself when it already reaches ratio against background; otherwise the colour mixed
// step by step toward black (on a light background) or white (on a dark one) until it does, so
// that it keeps its hue as far as it can. Black or white when nothing short of them reaches it.
ColorRef WithContrast(ColorRef color, ColorRef background, double ratio);

// The colour made readable on every one of the backgrounds (such as the darkest and the lightest
// colour of a shaded surface), as far as one colour can be.
ColorRef ReadableOn(ColorRef color, ColorRef background1, ColorRef background2, double ratio);

// The darkest and the lightest colour of an 8-bit palette image inside a rectangle (all of it when
// the rectangle is empty); both kColorNone for an empty image.
struct ColorRange {
  ColorRef darkest = kColorNone;
  ColorRef lightest = kColorNone;
};
class CShadeDib;
ColorRange ImageColorRange(const CShadeDib& image, int left, int top, int right, int bottom);

// The contrast the program asks of its texts: the guidelines' 4.5:1 for normal text.
inline constexpr double kTextContrast = 4.5;
