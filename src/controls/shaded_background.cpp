#include "controls/shaded_background.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "controls/qt_shade.h"

void ShadedBackground::Paint(QWidget& window, const QPaintEvent& event) {
  const int w = window.width();
  const int h = window.height();
  if (stale_ || pattern_.Width() != w || pattern_.Height() != h || event.rect() == window.rect()) {
    pattern_.Build(w, h);
    stale_ = false;
  }
  QPainter painter(&window);
  DrawPattern(&painter, pattern_, event.rect());
}
