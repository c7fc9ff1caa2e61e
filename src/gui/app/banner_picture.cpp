#include "gui/app/banner_picture.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <QThreadPool>
#include <algorithm>
#include <memory>

#include "gui/controls/resources.h"

namespace {

// Rendered widths are rounded up to this step, so that a window growing by a few pixels does not
// render the picture again.
constexpr int kWidthStep = 256;

int RoundedWidth(int needed, int pictureWidth) {
  return std::min(pictureWidth, (needed + kWidthStep - 1) / kWidthStep * kWidthStep);
}

// The left width x height pixels of the picture at 1:1, for a device pixel ratio. Safe on any
// thread: it paints into an image only.
QImage RenderLeftPart(const QByteArray& svg, int width, int height, qreal ratio) {
  QImage image(QSize(width, height) * ratio, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    return image;
  }
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QSvgRenderer renderer(svg);
  renderer.setViewBox(QRectF(0, 0, width, height));
  QPainter painter(&image);
  renderer.render(&painter, QRectF(0, 0, width, height));
  return image;
}

}  // namespace

BannerPicture::BannerPicture(int resourceId, QWidget* parent)
    : QWidget(parent), resourceId_(resourceId) {
  const QSize size = ResourceSize(resourceId);
  resize(size.isValid() ? size : QSize(0, 0));
  svg_ = BannerForPalette(ResourceText(resourceId), palette());
  if (svg_.isEmpty() || width() == 0) {
    return;
  }
  int widest = 0;
  qreal ratio = 1;
  for (QScreen* screen : QGuiApplication::screens()) {
    widest = std::max(widest, screen->geometry().width());
    ratio = std::max(ratio, screen->devicePixelRatio());
  }
  // No window is wider than its screen.
  const int renderWidth = std::min(std::max(widest, 1), width());
  // Rendered on a thread of Qt's global pool: the raster engine hands large fills from any other
  // thread to that pool in small pieces, and does them in place on a thread of its own.
  auto promise = std::make_shared<std::promise<QImage>>();
  pending_ = promise->get_future();
  QThreadPool::globalInstance()->start(
      [promise, svg = svg_, renderWidth, renderHeight = height(), ratio] {
        promise->set_value(RenderLeftPart(svg, renderWidth, renderHeight, ratio));
      });
}

BannerPicture::~BannerPicture() {
  if (pending_.valid()) {
    pending_.wait();
  }
}

int BannerPicture::RenderedWidth() const {
  return rendered_.isNull() ? 0 : qRound(rendered_.width() / rendered_.devicePixelRatio());
}

void BannerPicture::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    // A light theme changed for a dark one or back: drawn again in the new colours.
    const QByteArray svg = BannerForPalette(ResourceText(resourceId_), palette());
    if (svg != svg_) {
      if (pending_.valid()) {
        pending_.wait();
        pending_ = {};
      }
      svg_ = svg;
      rendered_ = QPixmap();
      update();
    }
  }
}

void BannerPicture::paintEvent(QPaintEvent* event) {
  if (pending_.valid()) {
    rendered_ = QPixmap::fromImage(pending_.get());
  }
  // What can show: up to the right end of the painted area, never beyond the picture.
  const int needed = std::min(width(), event->rect().right() + 1);
  const qreal ratio = devicePixelRatioF();
  if ((needed > RenderedWidth() || rendered_.devicePixelRatio() < ratio) && !svg_.isEmpty()) {
    rendered_ =
        QPixmap::fromImage(RenderLeftPart(svg_, RoundedWidth(needed, width()), height(), ratio));
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, rendered_);
}
