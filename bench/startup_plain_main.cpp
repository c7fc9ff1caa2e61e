// The baseline of the start-up benchmark: a plain Qt program that shows the same kind of window as
// the program (plain_window.h), reports its first frame and closes as soon as the window has been
// painted.
#include <QApplication>
#include <QTimer>

#include "first_frame.h"
#include "plain_window.h"

namespace {

class FirstFrameWindow : public PlainWindow {
 protected:
  void paintEvent(QPaintEvent* event) override {
    PlainWindow::paintEvent(event);
    if (!painted_) {
      painted_ = true;
      QTimer::singleShot(0, this, [this] {
        ReportFirstFrame();
        reject();
      });
    }
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  FirstFrameWindow window;
  ShowMaximizedOnScreen(window);
  window.exec();
  return 0;
}
