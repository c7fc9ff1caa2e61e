/*
 * Shows how the hosts file and the table differ, and signals when the file changes on disk.
 * ShowDifferences sets the text and visibility, and Place then splits the list's rectangle, so the
 * caller lays out again when ShowDifferences returns true. HostsFileWatch sends file and folder
 * events through OnChange into a single-shot timer, whose timeout emits changed.
 */
#include "gui/app/hosts_bar.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

namespace {

// How long the watch waits for a burst of changes (a rewrite is several) to settle.
constexpr int kSettleMs = 150;
constexpr int kMargin = 6;
constexpr int kGapBelow = 4;

}  // namespace

HostsBar::HostsBar(QWidget* parent)
    : QFrame(parent),
      icon_(new QLabel(this)),
      text_(new QLabel(this)),
      repair_(new QPushButton(tr("Repair"), this)),
      adopt_(new QPushButton(tr("Adopt"), this)) {
  setObjectName("hostsBar");
  setAccessibleName(tr("The hosts file and the table disagree"));
  setFrameShape(QFrame::StyledPanel);
  // The palette's tooltip colours: a note that stands out in light and dark themes alike.
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
  setPalette(colours);

  const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
  icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize, iconSize));
  icon_->setAlignment(Qt::AlignTop);
  text_->setObjectName("hostsBarText");
  text_->setWordWrap(true);
  // Markup characters in a difference appear as written instead of being interpreted.
  text_->setTextFormat(Qt::PlainText);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  repair_->setObjectName("repairButton");
  repair_->setToolTip(tr("Write the table's section into the hosts file"));
  adopt_->setObjectName("adoptButton");
  adopt_->setToolTip(tr("Take the statuses from the hosts file and save them"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  row->addWidget(icon_, 0, Qt::AlignTop);
  row->addWidget(text_, 1);
  row->addWidget(repair_, 0, Qt::AlignVCenter);
  row->addWidget(adopt_, 0, Qt::AlignVCenter);
  connect(repair_, &QPushButton::clicked, this, &HostsBar::repairClicked);
  connect(adopt_, &QPushButton::clicked, this, &HostsBar::adoptClicked);
  // An explicit hide keeps the bar out of sight when the parent is shown, until ShowDifferences
  // has something to tell.
  hide();
}

bool HostsBar::ShowDifferences(const std::vector<std::string>& texts) {
  // isHidden() gives the bar's own state, even while the window itself is not on screen yet;
  // isVisible() would be false then.
  const bool wasShown = !isHidden();
  QStringList lines;
  for (const std::string& text : texts) {
    lines << QString::fromUtf8(text);
  }
  const QString joined = lines.join('\n');
  const bool textChanged = joined != text_->text();
  text_->setText(joined);
  setAccessibleDescription(joined);
  setVisible(!texts.empty());
  // A new text counts while the bar stays shown, since its wrapped height may differ: one line
  // becoming three returns true, the same text again false.
  return wasShown != !texts.empty() || (textChanged && !texts.empty());
}

QString HostsBar::Text() const {
  return isHidden() ? QString() : text_->text();
}

QRect HostsBar::Place(const QRect& listRect) {
  if (isHidden()) {
    return listRect;
  }
  // At most half the list's place: the list keeps room for its header and some rows.
  const int height = std::min(
      heightForWidth(listRect.width()) > 0 ? heightForWidth(listRect.width()) : sizeHint().height(),
      listRect.height() / 2);
  setGeometry(listRect.x(), listRect.y(), listRect.width(), height);
  raise();
  // Only the top edge moves: under a bar 60 pixels high, a list of 400 starts 64 lower and keeps
  // 336.
  return listRect.adjusted(0, height + kGapBelow, 0, 0);
}

HostsFileWatch::HostsFileWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), settle_(new QTimer(this)) {
  settle_->setSingleShot(true);
  settle_->setInterval(kSettleMs);
  connect(settle_, &QTimer::timeout, this, &HostsFileWatch::changed);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, &HostsFileWatch::OnChange);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &HostsFileWatch::OnChange);
}

void HostsFileWatch::Watch(const std::string& path) {
  const QString file = QString::fromStdString(path);
  if (file == path_) {
    return;
  }
  // removePaths() warns when given an empty list, hence the checks.
  if (!watcher_->files().isEmpty()) {
    watcher_->removePaths(watcher_->files());
  }
  if (!watcher_->directories().isEmpty()) {
    watcher_->removePaths(watcher_->directories());
  }
  path_ = file;
  // The folder is watched even when the file does not exist, so that its creation is noticed too.
  watcher_->addPath(QFileInfo(file).absolutePath());
  if (QFileInfo::exists(file)) {
    watcher_->addPath(file);
  }
}

void HostsFileWatch::OnChange() {
  // A rename over the file ends the watch on the old one: the new file is watched again.
  if (!path_.isEmpty() && !watcher_->files().contains(path_) && QFileInfo::exists(path_)) {
    watcher_->addPath(path_);
  }
  // Starting a running timer restarts it: events at 0, 100 and 200 ms give one changed signal, at
  // about 350 ms.
  settle_->start();
}
