// The window-side half of the palette images: drawing a CShadeDib with a QPainter, the desktop's
// colours as the shade ramp, colour conversions and the program's logical fonts.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <string>

#include "gui/controls/colorref.h"
#include "gui/controls/shade_dib.h"

class QPainter;
class QPalette;
class QRect;

// The image as a top-down QImage: 8-bit and smaller depths as indexed images with the colour
// table, 24-bit as BGR. A null image for an empty bitmap.
QImage ShadeDibToImage(const CShadeDib& dib);

// Copies the image 1:1 with its top-left corner at x, y. Returns 1 when drawn, 0 for an empty
// image or no painter.
int DrawAt(QPainter* painter, const CShadeDib& dib, int x, int y);

// The shade ramp of a palette: button shadow = Dark, button face = Button, button highlight =
// Light; the shadow and the highlight moved away from the window's and the buttons' text colours
// as far as the text needs to read on them (kTextContrast). A dark theme's highlight may be
// light enough that its light text would not read on it.
ShadeColors ReadableShadeColors(const QPalette& palette);

// Makes SystemShadeColors() answer ReadableShadeColors of the application palette. The shaded
// controls install it themselves; a window that paints a shaded background before any shaded
// control exists may call it once.
void InstallQtShadeColors();

// Draws the part of the pattern inside area (window coordinates, the pattern's top-left corner at
// 0, 0), a band of rows at a time through one small buffer.
void DrawPattern(QPainter* painter, const ShadePattern& pattern, const QRect& area);

QColor ToQColor(ColorRef color);
ColorRef FromQColor(const QColor& color);

// The largest pixel size, at most height, at which the font's cell (ascent plus descent) fits
// height pixels; 1 when none does.
int LargestSizeForCell(const QFont& font, int height);

// A font as the program describes it: a face, a height in pixels (positive: the cell height,
// ascent plus descent; negative: the character height; 0: the default size), a weight from 1
// to 1000 (0: normal), italic and underline.
QFont MakeLogFont(const std::string& face, int height, int weight, bool italic = false,
                  bool underline = false);
