/*
 * Copies the expected password into the dialog and sets its title.
 */
#include "protect/login_dlg.h"

CLoginDlg::CLoginDlg(QWidget* parent, const std::string& expectedPassword)
    : QDialog(parent), expected_(expectedPassword.substr(0, 999)) {
  setWindowTitle("Korvane Hostgarde - Login Password");
}
