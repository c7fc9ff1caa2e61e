// Dialog units, the measure of the program's dialog templates. A horizontal unit is a quarter of
// the dialog font's average character width, a vertical unit an eighth of its character height,
// so a window laid out in them keeps its proportions with whatever font the desktop substitutes.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

namespace platform {

// The font of every dialog template: 8-point "MS Shell Dlg".
QFont DialogTemplateFont();

class DialogUnits {
 public:
  // Base units from the font's metrics: the average width of the 52 letters A-Z and a-z, rounded,
  // and the character cell height.
  explicit DialogUnits(const QFont& dialogFont);

  int BaseWidth() const { return baseWidth_; }
  int BaseHeight() const { return baseHeight_; }

  // Lengths in pixels, rounded to the nearest pixel.
  int X(int units) const;
  int Y(int units) const;
  QSize Size(int width, int height) const;
  // A control's rectangle: its corners are mapped, so neighbouring controls never overlap by
  // rounding.
  QRect Rect(int x, int y, int width, int height) const;

 private:
  int baseWidth_ = 1;
  int baseHeight_ = 1;
};

// Makes window a dialog window of a template without measuring anything yet: the template font,
// the caption, a close box and no other window buttons. The window paints its whole client area
// itself, so nothing is erased before a paint.
void PrepareTemplateWindow(QWidget& window, const QString& caption);

// Makes window a fixed-size dialog window of a template: the template font, the caption, a close
// box and no other window buttons, width x height dialog units of client area. The window paints
// its whole client area itself, so nothing is erased before a paint. Returns the window's dialog
// units, for placing its controls.
DialogUnits SetUpTemplateWindow(QWidget& window, const QString& caption, int width, int height);

}  // namespace platform
