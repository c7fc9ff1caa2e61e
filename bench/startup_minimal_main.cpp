// The baseline of the start-up benchmark: a Qt program that shows one empty dialog and closes it
// as soon as it has been painted.
#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

class EmptyDialog : public QDialog {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (!painted_) {
      painted_ = true;
      QTimer::singleShot(0, this, &QDialog::reject);
    }
  }

 private:
  bool painted_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  EmptyDialog dialog;
  dialog.setWindowTitle("Empty");
  dialog.exec();
  return 0;
}
