#include "controls/shaded_background.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>
#include <QWidget>
#include <cstdint>

#include "controls/qt_shade.h"
#include "platform/memory.h"

namespace {

// Parts at least this tall are written by two threads, half each.
constexpr int kSplitRows = 96;

// The window's backing store, when this paint goes straight into it as a 32-bit picture of the
// window's own pixels (a top-level window at scale 1). Then the pattern is written into it
// directly; anything else (another scale or format, a grab into a pixmap) is drawn through the
// painter.
QImage* PaintedBackingStore(QWidget& window) {
  QBackingStore* store = window.backingStore();
  if (!window.isWindow() || store == nullptr) {
    return nullptr;
  }
  QPaintDevice* const device = store->paintDevice();
  if (device == nullptr || device->devType() != QInternal::Image) {
    return nullptr;
  }
  const QPainter probe(&window);
  const QPaintEngine* engine = probe.paintEngine();
  if (engine == nullptr || engine->paintDevice() != device ||
      !probe.deviceTransform().isIdentity()) {
    return nullptr;
  }
  auto* image = static_cast<QImage*>(device);
  const QImage::Format format = image->format();
  const bool opaque32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                        format == QImage::Format_ARGB32_Premultiplied;
  return opaque32 && image->devicePixelRatio() == 1.0 ? image : nullptr;
}

// Rows [top, bottom) of part, written at origin (the picture's first pixel) with stride bytes
// per row. The rows are backed at once rather than page by page (the store is new after every
// resize).
void WriteRows(const ShadePattern& pattern, const QRect& part, int top, int bottom,
               std::uint8_t* origin, qsizetype stride) {
  if (bottom <= top) {
    return;
  }
  std::uint8_t* const first = origin + top * stride;
  platform::PrefaultForWriting(first, static_cast<std::size_t>((bottom - top) * stride));
  for (int y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(origin + y * stride);
    pattern.Pixels(y, part.left(), part.width(), row + part.left());
  }
}

// A tall part is shared with a thread of the global pool when one is free at once; the window's
// thread writes the upper half and waits for the lower.
void WritePart(const ShadePattern& pattern, const QRect& part, std::uint8_t* origin,
               qsizetype stride) {
  const int end = part.bottom() + 1;
  if (part.height() >= kSplitRows) {
    const int middle = part.top() + part.height() / 2;
    QSemaphore lowerDone;
    const bool shared = QThreadPool::globalInstance()->tryStart([&] {
      WriteRows(pattern, part, middle, end, origin, stride);
      lowerDone.release();
    });
    if (shared) {
      WriteRows(pattern, part, part.top(), middle, origin, stride);
      lowerDone.acquire();
      return;
    }
  }
  WriteRows(pattern, part, part.top(), end, origin, stride);
}

}  // namespace

void ShadedBackground::Paint(QWidget& window, const QPaintEvent& event) {
  const int w = window.width();
  const int h = window.height();
  if (stale_ || pattern_.Width() != w || pattern_.Height() != h || event.rect() == window.rect()) {
    pattern_.Build(w, h);
    stale_ = false;
  }
  // Only the parts that are repainted: the areas under opaque controls (the list's rows) are not
  // part of the region and would be painted over anyway.
  if (QImage* store = PaintedBackingStore(window)) {
    const QRect inside = QRect(0, 0, w, h) & store->rect();
    std::uint8_t* const origin = store->bits();
    for (const QRect& area : event.region()) {
      const QRect part = area & inside;
      if (!part.isEmpty()) {
        WritePart(pattern_, part, origin, store->bytesPerLine());
      }
    }
    return;
  }
  QPainter painter(&window);
  for (const QRect& part : event.region()) {
    DrawPattern(&painter, pattern_, part);
  }
}
