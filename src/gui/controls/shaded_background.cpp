#include "gui/controls/shaded_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "gui/controls/qt_shade.h"

void ShadedBackground::Paint(QWidget& window, const QPaintEvent& event) {
  const int w = window.width();
  const int h = window.height();
  if (stale_ || pattern_.Width() != w || pattern_.Height() != h || event.rect() == window.rect()) {
    pattern_.Build(w, h);
    stale_ = false;
  }
  // Only the parts that are repainted: the areas under opaque controls (the list's rows) are not
  // part of the region and would be painted over anyway.
  QPainter painter(&window);
  for (const QRect& part : event.region()) {
    DrawPattern(&painter, pattern_, part);
  }
}
