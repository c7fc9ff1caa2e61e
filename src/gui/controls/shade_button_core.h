// The window-free half of the shaded push button: its six face images and the arithmetic that
// places the icon, the caption and the dotted focus rectangle.
#pragma once

#include "gui/controls/shade_dib.h"

// Shading patterns of a button face. The program uses SHADE_DIAGONAL and SHADE_VCURVE; any
// other value gives an even face at the middle of the ramp.
enum ShadeType {
  SHADE_DIAGONAL = 1,
  SHADE_VCURVE = 4,
};

// A rectangle as the platform gives it: right and bottom lie just outside.
struct ButtonRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const ButtonRect&) const = default;
};

struct ButtonFaces {
  CShadeDib normal;
  CShadeDib pressed;
  CShadeDib disabled;
  CShadeDib hover;
  CShadeDib focusHorizontal;  // one pixel high, dotted
  CShadeDib focusVertical;    // one pixel wide, dotted
};

// Lengths of the dotted focus lines of a width x height button with the given margin.
int FocusLineWidth(int width, int margin);
int FocusLineHeight(int height, int margin);

// Builds the six images for a button of width x height (ApplyShade): a new grain every call.
// The hover and pressed faces are the normal face blended 20 percent toward the highlight colour.
void BuildButtonFaces(ButtonFaces& faces, int width, int height, int margin, int shadeType);

enum class IconAlign { Left, Right, Centre };

// Where an icon of iconWidth x iconHeight sits on a button of the given height: vertically
// centred, leftOffset + margin pixels from the left edge.
ButtonRect IconBoxFor(int iconWidth, int iconHeight, int leftOffset, int margin, int buttonHeight);

// The caption's rectangle on a width x height button: narrowed by margin + 2 on both sides and,
// with an icon, kept clear of the icon box.
ButtonRect CaptionRectFor(int width, int height, int margin, bool hasIcon,
                          const ButtonRect& iconBox, IconAlign align);

// The rectangle along which the four focus lines run: the button inset by the margin. The
// horizontal lines start at (left + 1, top) and (left + 1, bottom), the vertical ones at
// (left, top + 1) and (right, top + 1).
ButtonRect FocusFrameFor(int width, int height, int margin);
