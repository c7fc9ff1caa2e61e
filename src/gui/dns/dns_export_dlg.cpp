/*
 * Builds a window in which the user picks a file format, and turns a click on Export into one call
 * of the exporter handed in. The table kFormatTexts drives the radio buttons, their explanations
 * and the file names offered. The id of each radio button is its DnsFormat value, so the checked
 * id converts straight back to a format. A change of format updates the subdomains box; Export
 * reads both choices, asks for a path and closes the window only after a successful write.
 */
#include "gui/dns/dns_export_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStandardPaths>

#include "core/platform/message.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/qt_dialog_units.h"

namespace {

// The window in dialog units.
constexpr int kWidth = 340;
constexpr int kHeight = 196;
constexpr int kMargin = 7;
constexpr int kFormatLeft = 14;
constexpr int kFormatWidth = 62;
constexpr int kFormatTop = 74;
constexpr int kFormatStep = 13;
constexpr int kBannerBitmap = 166;

struct FormatText {
  DnsFormat format;
  const char* title;
  const char* use;  // what the file is for
  const char* fileName;
};

// The order here is the order of the radio buttons, and the first row is also what TextOf falls
// back to. CreateControls lays out one line per row.
constexpr FormatText kFormatTexts[] = {
    {DnsFormat::kDnsmasq, QT_TRANSLATE_NOOP("DnsExportDialog", "dnsmasq"),
     QT_TRANSLATE_NOOP("DnsExportDialog", "For the folder dnsmasq reads its configuration from"),
     "hostgarde-dnsmasq.conf"},
    {DnsFormat::kUnbound, QT_TRANSLATE_NOOP("DnsExportDialog", "Unbound"),
     QT_TRANSLATE_NOOP("DnsExportDialog", "For a file that the configuration of Unbound includes"),
     "hostgarde-unbound.conf"},
    {DnsFormat::kRpz, QT_TRANSLATE_NOOP("DnsExportDialog", "RPZ zone"),
     QT_TRANSLATE_NOOP("DnsExportDialog",
                       "A response policy zone, for BIND and the other servers that load one"),
     "hostgarde.rpz"},
    {DnsFormat::kHosts, QT_TRANSLATE_NOOP("DnsExportDialog", "hosts file"),
     QT_TRANSLATE_NOOP("DnsExportDialog",
                       "Lines of 0.0.0.0 and a name, for servers that read them"),
     "hostgarde.hosts"},
    {DnsFormat::kAdblock, QT_TRANSLATE_NOOP("DnsExportDialog", "adblock list"),
     QT_TRANSLATE_NOOP("DnsExportDialog", "Lines of ||name^, for the DNS filters that read them"),
     "hostgarde-adblock.txt"},
};

const FormatText& TextOf(DnsFormat format) {
  for (const FormatText& text : kFormatTexts) {
    if (text.format == format) {
      return text;
    }
  }
  // Reached only for a format without a row: the caller still gets a valid reference, to the
  // dnsmasq texts.
  return kFormatTexts[0];
}

// A hosts file names single hosts: it cannot say "this name and every name under it".
bool CanBlockSubdomains(DnsFormat format) {
  return format != DnsFormat::kHosts;
}

// The rect is in pixels already; its height is ignored, since the line is two pixels high at every
// scale. The parent owns the frame.
void EtchedLine(QWidget* parent, const QRect& rect) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(rect.x(), rect.y(), rect.width(), 2);  // shadow and highlight
}

}  // namespace

std::string DnsExportFileName(DnsFormat format) {
  return TextOf(format).fileName;
}

// A free function has no tr() of the dialog, so the context is named; it must match the one the
// table marks its titles with.
QString DnsFormatTitle(DnsFormat format) {
  return QCoreApplication::translate("DnsExportDialog", TextOf(format).title);
}

// owner must point to a QWidget or be null, as the cast from void checks nothing. path is left as
// it was when the user cancels.
bool AskDnsExportFile(platform::MessageOwner owner, const std::string& initialName,
                      std::string& path) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The empty case needs its own test: QDir takes an empty path for the current directory, which
  // exists.
  if (folder.isEmpty() || !QDir(folder).exists()) {
    folder = QDir::homePath();
  }
  const QString chosen =
      QFileDialog::getSaveFileName(static_cast<QWidget*>(const_cast<void*>(owner)), QString(),
                                   QDir(folder).filePath(QString::fromStdString(initialName)));
  if (chosen.isEmpty()) {
    return false;
  }
  path = chosen.toStdString();
  return true;
}

DnsExportDialog::DnsExportDialog(DnsExporter exporter, QWidget* parent)
    : QDialog(parent), exporter_(std::move(exporter)), fileDialog_(AskDnsExportFile) {
  setObjectName("dnsExportDialog");
  CreateControls();
  // Called by hand, because the first format is checked before the toggle signal is connected.
  UpdateSubdomainsBox();
}

DnsExportDialog::~DnsExportDialog() = default;

void DnsExportDialog::CreateControls() {
  const platform::DialogUnits du =
      platform::SetUpTemplateWindow(*this, tr(kDnsExportCaption), kWidth, kHeight);
  const int inner = kWidth - 2 * kMargin;

  auto* banner = new QLabel(this);
  banner->setObjectName("bannerPicture");
  // Set before the pixmap, which is made to the size of the label.
  banner->setGeometry(du.Rect(0, 0, kWidth, 32));
  banner->setPixmap(ResourcePixmap(kBannerBitmap, banner->size(), banner->devicePixelRatioF()));

  auto* intro = new QLabel(tr("Writes the names of the websites blocked now as a file that a DNS "
                              "server loads, so that it blocks them for every computer that asks "
                              "it."),
                           this);
  intro->setObjectName("introLabel");
  intro->setWordWrap(true);
  intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  intro->setGeometry(du.Rect(kMargin, 37, inner, 20));

  auto* heading = new QLabel(tr("Format:"), this);
  heading->setObjectName("formatLabel");
  heading->setGeometry(du.Rect(kMargin, 60, inner, 10));

  formats_ = new QButtonGroup(this);
  QWidget* previous = nullptr;
  // Five rows take y from 74 to 74 + 5 * 13 = 139. The line below then stands at 142 and the box
  // from 148 to 160, just above the lower line at 196 - 30 = 166. A sixth row would push the box
  // to 173, over that line, so kHeight has to grow with the table.
  int y = kFormatTop;
  for (const FormatText& text : kFormatTexts) {
    const QString name = QString::fromLatin1(DnsFormatName(text.format));
    auto* choice = new QRadioButton(tr(text.title), this);
    choice->setObjectName(name + "Choice");
    choice->setGeometry(du.Rect(kFormatLeft, y, kFormatWidth, 12));
    auto* use = new QLabel(tr(text.use), this);
    use->setObjectName(name + "Use");
    use->setTextFormat(Qt::PlainText);
    // The explanation fills the rest of the row: it starts at 14 + 62 + 2 = 78 and is 255 wide, so
    // it ends at 333, the right margin.
    use->setGeometry(du.Rect(kFormatLeft + kFormatWidth + 2, y + 1,
                             kWidth - kMargin - kFormatLeft - kFormatWidth - 2, 10));
    use->setBuddy(choice);
    // The explanation is a separate label, so a screen reader on the radio button would not read
    // it without this.
    choice->setAccessibleDescription(use->text());
    formats_->addButton(choice, static_cast<int>(text.format));
    if (previous != nullptr) {
      setTabOrder(previous, choice);
    }
    previous = choice;
    y += kFormatStep;
  }
  // Must stay ahead of the connect below: subdomains_ is still null here, and UpdateSubdomainsBox
  // would use it.
  formats_->button(static_cast<int>(DnsFormat::kDnsmasq))->setChecked(true);

  EtchedLine(this, du.Rect(kMargin, y + 3, inner, 1));
  subdomains_ = new QCheckBox(tr("&Block the names under each name too"), this);
  subdomains_->setObjectName("subdomainsBox");
  subdomains_->setGeometry(du.Rect(kMargin, y + 9, inner, 12));

  EtchedLine(this, du.Rect(kMargin, kHeight - 30, inner, 1));
  export_ = new CxShadeButton(tr("&Export…"), this);
  export_->setObjectName("exportButton");
  // Two buttons of 66 with a gap of 12, centred on 170: this one spans 98 to 164, Close 176 to
  // 242.
  export_->setGeometry(du.Rect(kWidth / 2 - 72, kHeight - 26, 66, 21));
  export_->setDefault(true);
  DecorateDialogButton(export_, tr("Choose the file and write it").toStdString().c_str(), 200, 253,
                       254);
  close_ = new CxShadeButton(tr("Close"), this);
  close_->setObjectName("closeButton");
  close_->setGeometry(du.Rect(kWidth / 2 + 6, kHeight - 26, 66, 21));
  // An auto-default button becomes the default while it has the focus; without this, Enter on
  // Close would no longer mean Export.
  close_->setAutoDefault(false);
  DecorateDialogButton(close_, tr("Close it without writing a file").toStdString().c_str(), 250,
                       251, 252);
  setTabOrder(previous, subdomains_);
  setTabOrder(subdomains_, export_);
  setTabOrder(export_, close_);

  // A change of format toggles two buttons, so this runs twice. The slot reads the checked id, not
  // the signal's arguments, so the second run gives the same result.
  connect(formats_, &QButtonGroup::idToggled, this, [this] { UpdateSubdomainsBox(); });
  connect(export_, &QPushButton::clicked, this, [this] { Export(); });
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });
}

// The group is exclusive and CreateControls checks a button, so there is a checked id to convert.
DnsFormat DnsExportDialog::Format() const {
  return static_cast<DnsFormat>(formats_->checkedId());
}

// The format needs a row in kFormatTexts, or there is no button with its id. Checking the button
// fires idToggled, which brings the subdomains box in line.
void DnsExportDialog::SetFormat(DnsFormat format) {
  formats_->button(static_cast<int>(format))->setChecked(true);
}

// A disabled box keeps its check mark, so both are tested. Checked for Unbound, it counts as false
// after a switch to the hosts file and as true again after a switch back.
bool DnsExportDialog::Subdomains() const {
  return subdomains_->isEnabled() && subdomains_->isChecked();
}

void DnsExportDialog::UpdateSubdomainsBox() {
  const bool can = CanBlockSubdomains(Format());
  subdomains_->setEnabled(can);
  subdomains_->setToolTip(can ? QString()
                              : tr("A hosts file names single names: it cannot block the names "
                                   "under a name."));
}

// The format is read once, so the name offered, the file written and the message agree. exporter_
// must hold a function: calling an empty one throws.
void DnsExportDialog::Export() {
  const DnsFormat format = Format();
  std::string path;
  // An empty file dialog function counts as a cancel.
  if (!fileDialog_ || !fileDialog_(static_cast<QWidget*>(this), DnsExportFileName(format), path)) {
    return;
  }
  const DnsExportOutcome outcome = exporter_(format, Subdomains(), path);
  // The window stays open with its choices, so the user can try again with another path.
  if (!outcome.Done()) {
    platform::ShowMessage(static_cast<QWidget*>(this), outcome.message.text, outcome.message.icon);
    return;
  }
  const std::string text = platform::FillMessage(
      platform::TranslateCount(kDnsExportWroteOne, kDnsExportWroteMany, outcome.names),
      {DnsFormatTitle(format).toStdString(), path});
  platform::ShowMessage(static_cast<QWidget*>(this), text, platform::MessageIcon::Information);
  accept();
}

void DnsExportDialog::paintEvent(QPaintEvent* event) {
  background_.Paint(*this, *event);
}

// exec() returns only when the window has closed, so whatever the exporter refers to has to live
// just as long as this call.
void ShowDnsExport(QWidget* parent, DnsExporter exporter) {
  DnsExportDialog dialog(std::move(exporter), parent);
  dialog.exec();
}
