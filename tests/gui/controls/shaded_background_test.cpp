#include "gui/controls/shaded_background.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace {

class ShadedWindow : public QWidget {
 public:
  ShadedWindow() { setAttribute(Qt::WA_OpaquePaintEvent); }
  const ShadePattern& Pattern() const { return background_.Pattern(); }
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    background_.Paint(*this, *event);
    ++paints;
  }

 private:
  ShadedBackground background_;
};

// Rows of picture that differ from the pattern inside area (window coordinates), as
// "y:first differing x"; empty when every pixel is the pattern's.
std::vector<std::string> Differences(const QImage& picture, const ShadePattern& pattern,
                                     const QRect& area) {
  std::vector<std::string> rows;
  std::vector<std::uint32_t> expected(static_cast<std::size_t>(area.width()));
  for (int y = area.top(); y <= area.bottom(); ++y) {
    pattern.Pixels(y, area.left(), area.width(), expected.data());
    for (int i = 0; i < area.width(); ++i) {
      if (picture.pixel(area.left() + i, y) != expected[static_cast<std::size_t>(i)]) {
        rows.push_back(std::to_string(y) + ":" + std::to_string(area.left() + i));
        break;
      }
    }
  }
  return rows;
}

QImage BackingStorePicture(QWidget& window) {
  QPaintDevice* device = window.backingStore()->paintDevice();
  EXPECT_EQ(device->devType(), QInternal::Image);
  return static_cast<QImage*>(device)->copy();
}

// Shows window at size and waits for its first paint.
void ShowPainted(ShadedWindow& window, QSize size) {
  window.resize(size);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTRY_VERIFY(window.paints > 0);
}

TEST(ShadedBackground, ShownWindowHoldsThePatternInEveryPixel) {
  ShadedWindow window;
  ASSERT_NO_FATAL_FAILURE(ShowPainted(window, QSize(333, 257)));
  const ShadePattern& pattern = window.Pattern();
  ASSERT_EQ(pattern.Width(), 333);
  ASSERT_EQ(pattern.Height(), 257);
  EXPECT_EQ(Differences(BackingStorePicture(window), pattern, window.rect()),
            std::vector<std::string>{});
}

TEST(ShadedBackground, PartialRepaintDrawsTheSamePictureAgain) {
  ShadedWindow window;
  ASSERT_NO_FATAL_FAILURE(ShowPainted(window, QSize(200, 150)));
  const QImage before = BackingStorePicture(window);
  const int paints = window.paints;
  window.repaint(QRect(30, 20, 120, 110));
  ASSERT_GT(window.paints, paints);
  EXPECT_EQ(BackingStorePicture(window), before);
}

TEST(ShadedBackground, GrabDrawsIntoThePictureNotTheWindow) {
  ShadedWindow window;
  ASSERT_NO_FATAL_FAILURE(ShowPainted(window, QSize(180, 120)));
  const QImage onScreen = BackingStorePicture(window);
  // A full repaint makes a new grain: the grabbed picture holds the new pattern, and the window's
  // own pixels are left as they were.
  const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(Differences(grabbed, window.Pattern(), window.rect()), std::vector<std::string>{});
  EXPECT_EQ(BackingStorePicture(window), onScreen);
}

}  // namespace
