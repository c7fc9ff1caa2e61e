// A picture control that shows a wide banner picture at its own size, cut off by the window's
// edge, in the colours of a light or a dark palette (BannerForPalette). Only the part that can show
// is rendered: as wide as the widest screen, on a thread of its own from the moment the control is
// made, so that the window's start does not wait for it.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <future>

class BannerPicture : public QWidget {
  Q_OBJECT

 public:
  // resourceId: the picture's number; the control takes the picture's own size.
  BannerPicture(int resourceId, QWidget* parent);
  // Waits for a rendering in progress.
  ~BannerPicture() override;

  // The width rendered so far, in pixels of the window (0 before the first paint).
  int RenderedWidth() const;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int resourceId_;
  QByteArray svg_;
  std::future<QImage> pending_;
  QPixmap rendered_;
};
