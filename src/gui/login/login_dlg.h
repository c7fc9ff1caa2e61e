// The login window: asks for the login password before the main window is shown. It ends with
// QDialog::Accepted after the right password and QDialog::Rejected otherwise (Cancel, Escape,
// the close box); a wrong password only shows a warning, as often as it is typed.
#pragma once

#include <QDialog>
#include <string>

#include "core/platform/message.h"
#include "gui/controls/shaded_background.h"

class QLabel;
class QLineEdit;
class CxShadeButton;

// Dialog template and control ids of the login window.
inline constexpr int kLoginDialogTemplate = 197;
inline constexpr int kLoginBannerBitmap = 166;
inline constexpr int kIdLoginHeading = 1054;
inline constexpr int kIdLoginPassword = 1038;
inline constexpr int kIdLoginOk = 1;
inline constexpr int kIdLoginCancel = 1056;
inline constexpr int kIdLoginNote = 1006;

inline constexpr const char* kLoginCaption =
    QT_TRANSLATE_NOOP("CLoginDlg", "Korvane Hostgarde - Login Password");
inline constexpr const char* kWrongPasswordText = HG_TRANSLATE_NOOP(
    "Messages", "Login Password is not correct. Please check and re-enter again.");

class CLoginDlg : public QDialog {
  Q_OBJECT

 public:
  // expectedPassword: the stored login password (at most 999 characters are kept).
  CLoginDlg(QWidget* parent, const std::string& expectedPassword);
  ~CLoginDlg() override;

  // Command 1 (the Login button, also Enter): accepts when the field holds exactly the expected
  // password, otherwise warns and stays open with the field as it was.
  void OnLogin();
  // Command 1056, Escape and the close box: ends the window with the cancel result.
  void OnCancel();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CreateControls();
  void OnInitDialog();

  std::string expected_;
  QLabel* banner_ = nullptr;
  QLabel* heading_ = nullptr;
  QLineEdit* password_ = nullptr;
  CxShadeButton* login_ = nullptr;
  CxShadeButton* cancel_ = nullptr;
  QLabel* note_ = nullptr;
  ShadedBackground background_;
};
