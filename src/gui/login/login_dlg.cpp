/*
 * Compares a typed password with the stored one and turns the result into the dialog's result. The
 * constructor builds the controls first and then sets the heading font and button decoration,
 * which need those controls to exist. Afterwards everything is driven by events: showing the
 * window puts the cursor in the field, the Login button runs the comparison, and the Cancel button
 * rejects. A mismatch ends neither way, so the same dialog keeps running with the field untouched.
 */
#include "gui/login/login_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

#include "gui/controls/qt_shade.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/qt_dialog_units.h"
#include "gui/platform/qt_message.h"

namespace {

constexpr int kMaxPasswordChars = 999;  // what the field and the stored copy hold

// The size of the dialog template in dialog units.
constexpr int kWidth = 299;
constexpr int kHeight = 189;

// The field's limit counts UTF-16 units but this cut counts UTF-8 bytes: 999 letters "é" fit the
// field, make 1998 bytes and are cut to 999. The constructor cuts expected_ at the same byte, so a
// longer password still compares equal. Change both cuts together.
std::string FieldBytes(const QString& text) {
  std::string bytes = text.toUtf8().toStdString();
  if (bytes.size() > static_cast<size_t>(kMaxPasswordChars)) {
    bytes.resize(kMaxPasswordChars);
  }
  return bytes;
}

QFrame* EtchedLine(QWidget* parent, const QRect& rect, const char* name) {
  auto* line = new QFrame(parent);
  line->setObjectName(name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  // The height in rect is ignored, so the line stays two pixels thick however large the dialog
  // font is.
  line->setGeometry(rect.x(), rect.y(), rect.width(), 2);  // shadow and highlight
  return line;
}

}  // namespace

CLoginDlg::CLoginDlg(QWidget* parent, const std::string& expectedPassword)
    : QDialog(parent), expected_(expectedPassword.substr(0, kMaxPasswordChars)) {
  CreateControls();
  OnInitDialog();
}

CLoginDlg::~CLoginDlg() = default;

void CLoginDlg::CreateControls() {
  setObjectName("loginDialog");
  const platform::DialogUnits du =
      platform::SetUpTemplateWindow(*this, tr(kLoginCaption), kWidth, kHeight);

  banner_ = new QLabel(this);
  banner_->setObjectName("bannerPicture");
  banner_->setGeometry(du.Rect(0, 0, 300, 40));
  // The pixmap is made for the label's current size, so the geometry has to be set before this
  // call.
  banner_->setPixmap(BannerPixmap(kLoginBannerBitmap, banner_->size(), banner_->devicePixelRatioF(),
                                  banner_->palette()));

  heading_ = new QLabel(tr("Enter Login Password"), this);
  heading_->setObjectName("headingLabel");
  heading_->setGeometry(du.Rect(91, 54, 162, 12));

  EtchedLine(this, du.Rect(4, 75, 289, 1), "topLine");

  password_ = new QLineEdit(this);
  password_->setObjectName("passwordEdit");
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(kMaxPasswordChars);
  password_->setGeometry(du.Rect(36, 94, 228, 16));
  password_->setAccessibleName(tr("Login Password"));

  login_ = new CxShadeButton(tr("Login"), this);
  login_->setObjectName("loginButton");
  login_->setGeometry(du.Rect(58, 126, 76, 21));
  // As the default button, Login is also pressed by Enter in the password field.
  login_->setDefault(true);
  connect(login_, &QPushButton::clicked, this, &CLoginDlg::OnLogin);

  cancel_ = new CxShadeButton(tr("Cancel"), this);
  cancel_->setObjectName("cancelButton");
  cancel_->setGeometry(du.Rect(165, 126, 76, 21));
  // Without this, Cancel would become the default button when it gets the focus, and Enter would
  // then cancel.
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &CLoginDlg::OnCancel);

  EtchedLine(this, du.Rect(5, 167, 289, 1), "bottomLine");

  note_ = new QLabel(
      tr("Note: If you have forgotten the password then please remove settings.db to reset."),
      this);
  note_->setToolTip(
      tr("Removing settings.db resets all settings: every website Not Blocked, no "
         "custom websites and no login password."));
  note_->setObjectName("noteLabel");
  note_->setGeometry(du.Rect(7, 172, 287, 8));
}

void CLoginDlg::OnInitDialog() {
  heading_->setFont(MakeLogFont("MS Shell Dlg", 19, 700));
  DecorateDialogButton(login_, tr("Click here to login & launch 'Hostgarde'").toStdString().c_str(),
                       280, 280, 281);
  DecorateDialogButton(
      cancel_, tr("Click here to cancel the login operation").toStdString().c_str(), 250, 251, 252);
}

void CLoginDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for instance on restoring a minimised window;
  // the focus then stays where the user left it.
  if (!event->spontaneous()) {
    password_->setFocus(Qt::OtherFocusReason);
  }
}

void CLoginDlg::paintEvent(QPaintEvent* event) {
  background_.Paint(*this, *event);
}

void CLoginDlg::OnLogin() {
  if (FieldBytes(password_->text()) == expected_) {
    accept();
    return;
  }
  // The text is passed untranslated, because the Qt message handler looks it up in the
  // translations itself.
  platform::ShowMessage(static_cast<const QWidget*>(this), kWrongPasswordText,
                        platform::MessageIcon::Warning);
}

void CLoginDlg::OnCancel() {
  reject();
}
