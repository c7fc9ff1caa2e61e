// The login window: asks for the login password before the main window is shown.
#pragma once

#include <QDialog>
#include <string>

class CLoginDlg : public QDialog {
  Q_OBJECT

 public:
  // expectedPassword: the stored login password (at most 999 characters are kept).
  CLoginDlg(QWidget* parent, const std::string& expectedPassword);

 private:
  std::string expected_;
};
