#include "gui/app/about_dlg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>

#include "gui/app/app_config.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/resources.h"
#include "gui/platform/qt_dialog_units.h"

namespace {

// Dialog template 100, in dialog units.
constexpr int kWidth = 299;
constexpr int kHeight = 189;
constexpr int kBannerBitmap = 166;

QLabel* Label(QWidget* parent, const char* text, const char* name, const QRect& rect) {
  auto* label = new QLabel(QCoreApplication::translate("CAboutDlg", text), parent);
  label->setObjectName(name);
  label->setGeometry(rect);
  return label;
}

void EtchedLine(QWidget* parent, const QRect& rect) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(rect.x(), rect.y(), rect.width(), 2);  // shadow and highlight
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  CreateControls();
  OnInitDialog();
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::CreateControls() {
  setObjectName("aboutDialog");
  const platform::DialogUnits du =
      platform::SetUpTemplateWindow(*this, tr(kAboutCaption), kWidth, kHeight);

  auto* banner = new QLabel(this);
  banner->setObjectName("bannerPicture");
  banner->setGeometry(du.Rect(0, 0, 300, 40));
  banner->setPixmap(
      BannerPixmap(kBannerBitmap, banner->size(), banner->devicePixelRatioF(), banner->palette()));

  heading_ = Label(this, QT_TRANSLATE_NOOP("CAboutDlg", "Product Information"), "headingLabel",
                   du.Rect(7, 48, 144, 9));
  EtchedLine(this, du.Rect(7, 58, 285, 1));
  productName_ = Label(this, kProductName, "productNameLabel", du.Rect(7, 63, 260, 9));
  version_ = Label(this, kProductVersion, "versionLabel", du.Rect(7, 73, 149, 9));

  link_ = new CStaticHyperLink(QString::fromStdString(WebLinkText()), this, kIdLink);
  link_->setObjectName("webLink");
  const QRect linkRect = du.Rect(7, 93, 98, 10);
  // The link is as wide as its text needs, never narrower than the template's.
  link_->setGeometry(linkRect.x(), linkRect.y(),
                     std::max(linkRect.width(), link_->sizeHint().width()),
                     std::max(linkRect.height(), link_->sizeHint().height()));

  EtchedLine(this, du.Rect(7, 123, 285, 1));
  EtchedLine(this, du.Rect(6, 169, 286, 1));
}

void CAboutDlg::OnInitDialog() {
  heading_->setFont(MakeLogFont("Tahoma", 12, 700));
  link_->SetLinkUrl(WebUrl());
  // The palette's link colour (blue in a light theme) whether or not the pointer is over it.
  link_->UsePaletteColors(kColorNone);
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
  background_.Paint(*this, *event);
}

void CAboutDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The box opens with no control focused, so that Enter closes it as Escape does; Tab reaches
  // the link, and Enter or Space then opens it.
  if (!event->spontaneous()) {
    link_->clearFocus();
    setFocus(Qt::OtherFocusReason);
  }
}

void CAboutDlg::keyPressEvent(QKeyEvent* event) {
  // Enter closes the box as Escape does; there is no button to press.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
