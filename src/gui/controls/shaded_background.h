// The shaded picture behind every dialog of the program, painted over the whole client area.
// A full repaint of the window builds it anew (with new grain); a partial repaint, such as a
// control redrawing itself, draws the same picture again so that no seam shows around the
// control. Only the pattern is kept, never a window-sized picture, and only the repainted part
// is drawn.
#pragma once

#include "gui/controls/shade_dib.h"

class QPaintEvent;
class QWidget;

class ShadedBackground {
 public:
  // Draws the background of window inside the region of a paint event.
  void Paint(QWidget& window, const QPaintEvent& event);
  // The next paint builds the picture anew.
  void Invalidate() { stale_ = true; }
  // The pattern of the picture last painted.
  const ShadePattern& Pattern() const { return pattern_; }

 private:
  ShadePattern pattern_;
  bool stale_ = true;
};
