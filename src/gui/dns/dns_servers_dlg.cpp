/*
 * Shows how three DNS servers stand and runs changes to them on a worker thread, so that the
 * window's event loop goes on meanwhile. showEvent and Change both lead to Start, whose worker
 * makes the change, reads every status and posts Finish to the window's thread; there the results
 * are stored and UpdateRows shows them. A joinable worker_ is the busy flag: until Finish has
 * joined it, no second worker starts and the window refuses to close. The worker touches no widget
 * and no row, it only hands over a Result.
 */
#include "gui/dns/dns_servers_dlg.h"

#include <QFrame>
#include <QLabel>
#include <QMetaObject>
#include <QShowEvent>

#include "core/platform/message.h"
#include "gui/controls/resources.h"
#include "gui/controls/shade_button.h"
#include "gui/platform/message_box.h"
#include "gui/platform/qt_dialog_units.h"

namespace {

// The window in dialog units.
constexpr int kWidth = 330;
constexpr int kHeight = 160;
constexpr int kMargin = 7;
constexpr int kNameWidth = 44;
// The columns are measured from both edges: the status starts at 55, Remove at 330 - 7 - 48 = 275
// and Apply at 275 - 4 - 48 = 223, which leaves the status 164 units.
constexpr int kStatusLeft = kMargin + kNameWidth + 4;
constexpr int kButtonWidth = 48;
constexpr int kRemoveLeft = kWidth - kMargin - kButtonWidth;
constexpr int kApplyLeft = kRemoveLeft - 4 - kButtonWidth;
constexpr int kRowsTop = 62;
constexpr int kRowStep = 22;
constexpr int kBannerBitmap = 166;

struct ServerText {
  DnsServerKind kind;
  const char* title;
};

constexpr ServerText kServerTexts[] = {
    {DnsServerKind::kDnsmasq, QT_TRANSLATE_NOOP("DnsServersDialog", "dnsmasq")},
    {DnsServerKind::kUnbound, QT_TRANSLATE_NOOP("DnsServersDialog", "Unbound")},
    {DnsServerKind::kBind, QT_TRANSLATE_NOOP("DnsServersDialog", "BIND")},
};

// The form for one is English only: the translation has a form for every count.
constexpr const char* kRunsNamesOne = "Runs, blocks %n name";
constexpr const char* kRunsNamesMany = HG_TRANSLATE_N_NOOP("Messages", "Runs, blocks %n names");
constexpr const char* kStoppedNamesOne = "Does not run, blocks %n name when it starts";
constexpr const char* kStoppedNamesMany =
    HG_TRANSLATE_N_NOOP("Messages", "Does not run, blocks %n names when it starts");

void EtchedLine(QWidget* parent, const QRect& rect) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(rect.x(), rect.y(), rect.width(), 2);  // shadow and highlight
}

}  // namespace

// The order of the tests matters: a server that is not installed says only that, and names is used
// only when applied is set. Installed, applied, stopped and 23 names gives "Does not run, blocks
// 23 names when it starts".
QString DnsServerStatusText(const DnsServerStatus& status) {
  if (!status.installed) {
    return DnsServersDialog::tr("Not installed");
  }
  if (status.applied) {
    return QString::fromStdString(
        status.running
            ? platform::TranslateCount(kRunsNamesOne, kRunsNamesMany, status.names)
            : platform::TranslateCount(kStoppedNamesOne, kStoppedNamesMany, status.names));
  }
  return status.running ? DnsServersDialog::tr("Runs, blocks nothing of this program")
                        : DnsServersDialog::tr("Does not run");
}

DnsServersDialog::DnsServersDialog(DnsServerChanger change, DnsServerStatusReader status,
                                   QWidget* parent)
    : QDialog(parent), change_(std::move(change)), status_(std::move(status)) {
  setObjectName("dnsServersDialog");
  CreateControls();
}

// The worker uses change_ and status_, so it has to end before the members go; a std::thread
// destroyed while joinable would also end the program. Qt drops a posted Finish together with its
// receiver, so the busy callback gets its closing false here.
DnsServersDialog::~DnsServersDialog() {
  if (worker_.joinable()) {
    worker_.join();
    if (busy_) {
      busy_(false);
    }
  }
}

void DnsServersDialog::CreateControls() {
  const platform::DialogUnits du =
      platform::SetUpTemplateWindow(*this, tr(kDnsServersCaption), kWidth, kHeight);
  const int inner = kWidth - 2 * kMargin;

  auto* banner = new QLabel(this);
  banner->setObjectName("bannerPicture");
  banner->setGeometry(du.Rect(0, 0, kWidth, 32));
  banner->setPixmap(ResourcePixmap(kBannerBitmap, banner->size(), banner->devicePixelRatioF()));

  auto* intro = new QLabel(tr("A DNS server of this computer can block the same websites for "
                              "every computer that asks it."),
                           this);
  intro->setObjectName("introLabel");
  intro->setWordWrap(true);
  intro->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  intro->setGeometry(du.Rect(kMargin, 37, inner, 20));

  QWidget* previous = nullptr;
  int y = kRowsTop;
  for (const ServerText& text : kServerTexts) {
    // Found by kind, not by position in the table, so the table's order sets only the order on
    // screen. Each of the three kinds needs an entry there, since UpdateRows uses the widgets of
    // every row.
    Row& row = rows_[Index(text.kind)];
    const QString name = QString::fromLatin1(DnsServerName(text.kind));
    const QString title = tr(text.title);
    auto* label = new QLabel(title, this);
    label->setObjectName(name + "Name");
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(du.Rect(kMargin, y, kNameWidth, 16));

    row.status = new QLabel(this);
    row.status->setObjectName(name + "Status");
    row.status->setTextFormat(Qt::PlainText);
    row.status->setWordWrap(true);
    row.status->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Four units higher than the buttons and begun two above them, so wrapped text has more room
    // and stays centred on the row.
    row.status->setGeometry(du.Rect(kStatusLeft, y - 2, kApplyLeft - 4 - kStatusLeft, 20));

    row.apply = new CxShadeButton(tr("Apply"), this);
    row.apply->setObjectName(name + "Apply");
    row.apply->setGeometry(du.Rect(kApplyLeft, y, kButtonWidth, 16));
    // Enter stays with Close, the default button, and does not start a change when the focus is
    // here.
    row.apply->setAutoDefault(false);
    DecorateDialogButton(
        row.apply,
        tr("Make %1 block the websites blocked on this computer").arg(title).toStdString().c_str(),
        0, 0, 0);
    // The buttons of all rows carry the same text; only this name tells a screen reader which
    // server is meant.
    row.apply->setAccessibleName(tr("Apply to %1").arg(title));
    row.remove = new CxShadeButton(tr("Remove"), this);
    row.remove->setObjectName(name + "Remove");
    row.remove->setGeometry(du.Rect(kRemoveLeft, y, kButtonWidth, 16));
    row.remove->setAutoDefault(false);
    DecorateDialogButton(
        row.remove, tr("Take the names of this program out of %1").arg(title).toStdString().c_str(),
        0, 0, 0);
    row.remove->setAccessibleName(tr("Remove from %1").arg(title));
    const DnsServerKind kind = text.kind;
    connect(row.apply, &QPushButton::clicked, this, [this, kind] { Change(kind, false); });
    connect(row.remove, &QPushButton::clicked, this, [this, kind] { Change(kind, true); });
    if (previous != nullptr) {
      setTabOrder(previous, row.apply);
    }
    setTabOrder(row.apply, row.remove);
    previous = row.remove;
    // Rows start at 62, 84 and 106. The last status ends at 124, clear of the line at 160 - 30 =
    // 130; a fourth row would cross it.
    y += kRowStep;
  }

  EtchedLine(this, du.Rect(kMargin, kHeight - 30, inner, 1));
  close_ = new CxShadeButton(tr("Close"), this);
  close_->setObjectName("closeButton");
  close_->setGeometry(du.Rect((kWidth - 66) / 2, kHeight - 26, 66, 21));
  close_->setDefault(true);
  DecorateDialogButton(close_, tr("Close the window").toStdString().c_str(), 250, 251, 252);
  setTabOrder(previous, close_);
  connect(close_, &QPushButton::clicked, this, [this] { reject(); });
  // Nothing has been read yet, so each row says "Looking…" with its buttons disabled, while Close
  // already works.
  UpdateRows();
}

QString DnsServersDialog::StatusText(DnsServerKind kind) const {
  return rows_[Index(kind)].status->text();
}

void DnsServersDialog::Change(DnsServerKind kind, bool remove) {
  // Start assigns to worker_, and assigning to a std::thread that is still joinable ends the
  // program.
  if (IsBusy()) {
    return;
  }
  Start(std::make_pair(kind, remove));
}

// Call it on the window's thread with no worker left to join. The busy callback hears true before
// the thread exists, so it cannot come after the work has begun.
void DnsServersDialog::Start(std::optional<std::pair<DnsServerKind, bool>> change) {
  if (busy_) {
    busy_(true);
  }
  // The change is captured by copy, because the parameter is gone once Start returns.
  worker_ = std::thread([this, change] {
    Result result;
    if (change) {
      result.outcome = change_(change->first, change->second);
    }
    // Read after the change, so the rows show what it led to. All servers are read, not just the
    // changed one.
    for (const DnsServerKind kind : kDnsServerKinds) {
      result.statuses[Index(kind)] = status_(kind);
    }
    // Queued onto the window's thread, because Finish touches widgets and joins the worker, which
    // a thread cannot do to itself. The result travels as a copy, since the local one ends with
    // the worker.
    QMetaObject::invokeMethod(
        this, [this, result] { Finish(result); }, Qt::QueuedConnection);
  });
  // Comes after worker_ is set, so that IsBusy() is true and the buttons get disabled. Finish
  // cannot come in between: it waits for the event loop of this same thread.
  UpdateRows();
}

void DnsServersDialog::Finish(const Result& result) {
  // Joined first, as this is what makes IsBusy() false; UpdateRows would otherwise leave the
  // buttons disabled. The wait is short, since posting this call was the worker's last step.
  worker_.join();
  for (const DnsServerKind kind : kDnsServerKinds) {
    rows_[Index(kind)].read = result.statuses[Index(kind)];
  }
  UpdateRows();
  if (busy_) {
    busy_(false);
  }
  // Last, so the rows and the busy callback are up to date behind the message. A plain read has no
  // outcome and shows nothing.
  if (result.outcome && !result.outcome->message.text.empty()) {
    platform::ShowMessage(static_cast<QWidget*>(this), result.outcome->message.text,
                          result.outcome->message.icon);
  }
}

// While a worker runs, the rows keep the texts of the last read. Apply stays enabled for a server
// that already has the names, so they can be applied again; Remove needs applied as well.
void DnsServersDialog::UpdateRows() {
  const bool busy = IsBusy();
  for (Row& row : rows_) {
    if (row.read) {
      row.status->setText(DnsServerStatusText(*row.read));
    } else {
      row.status->setText(tr("Looking…"));
    }
    const bool installed = row.read && row.read->installed;
    row.apply->setEnabled(!busy && installed);
    row.remove->setEnabled(!busy && installed && row.read->applied);
  }
  close_->setEnabled(!busy);
}

// Escape and the title bar's close button end up here too, so disabling the Close button alone
// would not keep the window open.
void DnsServersDialog::reject() {
  if (!IsBusy()) {
    QDialog::reject();
  }
}

void DnsServersDialog::paintEvent(QPaintEvent* event) {
  background_.Paint(*this, *event);
}

void DnsServersDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, for example after being minimised; read_ keeps the first
  // read from being repeated.
  if (!read_ && !IsBusy()) {
    read_ = true;
    Start(std::nullopt);
  }
}

void ShowDnsServers(QWidget* parent, DnsServerChanger change, DnsServerStatusReader status,
                    std::function<void(bool busy)> busy) {
  DnsServersDialog dialog(std::move(change), std::move(status), parent);
  // Has to come before exec(), which shows the window and so starts the first read; set later, the
  // callback would miss its true.
  dialog.SetBusyCallback(std::move(busy));
  dialog.exec();
}
