// The executable: a thin main around the application object.
#include <QApplication>
#include <QDialog>

#include "platform/qt_message.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Korvane Hostgarde");
  platform::InstallQtMessageHandler();
  QDialog dialog;
  dialog.setWindowTitle("Korvane Hostgarde");
  dialog.resize(760, 580);
  return dialog.exec() == QDialog::Accepted ? 0 : 0;
}
