#include "controls/shaded_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "controls/qt_shade.h"

void ShadedBackground::Paint(QWidget& window, const QPaintEvent& event) {
  const int w = window.width();
  const int h = window.height();
  if (stale_ || image_.Width() != w || image_.Height() != h || event.rect() == window.rect()) {
    BuildShadedBackground(image_, w, h);
    stale_ = false;
  }
  QPainter painter(&window);
  DrawAt(&painter, image_, 0, 0);
}
