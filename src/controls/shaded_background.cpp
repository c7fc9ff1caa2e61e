#include "controls/shaded_background.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "controls/qt_shade.h"
#include "platform/memory.h"

namespace {

// A full repaint writes every pixel of the window's backing store, which is new after every
// resize: it is backed at once rather than page by page under the painter.
void PrefaultBackingStore(const QWidget& window) {
  QBackingStore* store = window.backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  if (device != nullptr && device->devType() == QInternal::Image) {
    const auto* image = static_cast<const QImage*>(device);
    platform::PrefaultForWriting(image->constBits(),
                                 static_cast<std::size_t>(image->sizeInBytes()));
  }
}

}  // namespace

void ShadedBackground::Paint(QWidget& window, const QPaintEvent& event) {
  const int w = window.width();
  const int h = window.height();
  if (stale_ || pattern_.Width() != w || pattern_.Height() != h || event.rect() == window.rect()) {
    pattern_.Build(w, h);
    stale_ = false;
    PrefaultBackingStore(window);
  }
  // Only the parts that are repainted: the areas under opaque controls (the list's rows) are not
  // part of the region and would be painted over anyway.
  QPainter painter(&window);
  for (const QRect& part : event.region()) {
    DrawPattern(&painter, pattern_, part);
  }
}
