// The shaded picture behind every dialog of the program, painted over the whole client area.
// A full repaint of the window builds it anew (with new grain); a partial repaint, such as a
// control redrawing itself, reuses the last picture so that no seam shows around the control.
#pragma once

#include "controls/shade_dib.h"

class QPaintEvent;
class QWidget;

class ShadedBackground {
 public:
  // Draws the background of window for a paint event, in one transfer.
  void Paint(QWidget& window, const QPaintEvent& event);
  // The next paint builds the picture anew.
  void Invalidate() { stale_ = true; }

 private:
  CShadeDib image_;
  bool stale_ = true;
};
