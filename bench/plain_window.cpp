/*
 * Builds a dialog from stock Qt widgets to be timed as a baseline. The constructor does all the
 * work: it draws the banner once into a pixmap, fills the list with fixed rows and stacks
 * everything in one vertical layout. Widgets get the dialog as parent, which deletes them, so
 * list_ is a borrowed pointer.
 */
#include "plain_window.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kRows = 30;
constexpr int kBannerHeight = 80;

// The left part of the banner picture that the screen can show, at the picture's own scale.
QPixmap BannerPixmap(int width) {
  QPixmap banner(width, kBannerHeight);
  banner.fill(Qt::transparent);
  QSvgRenderer picture(QStringLiteral(":/plain/129-banner-main.svg"));
  // The view box has the same size as the target rectangle, so one picture unit covers one pixel
  // and a wider screen shows more instead of stretching.
  picture.setViewBox(QRectF(0, 0, width, kBannerHeight));
  QPainter painter(&banner);
  picture.render(&painter, QRectF(0, 0, width, kBannerHeight));
  return banner;
}

}  // namespace

PlainWindow::PlainWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Plain window");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* banner = new QLabel(this);
  banner->setPixmap(BannerPixmap(screen()->geometry().width()));
  layout->addWidget(banner);

  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"Website", "Website Domains List", "Current Status"});
  for (int i = 1; i <= kRows; ++i) {
    const QString name = QStringLiteral("website%1").arg(i);
    new QTreeWidgetItem(list_, {" Website " + QString::number(i),
                                name + ".example, www." + name + ".example, m." + name + ".example",
                                i % 3 == 0 ? "Blocked" : "Not Blocked"});
  }
  list_->setColumnWidth(0, 200);
  list_->setColumnWidth(1, 900);
  // Sorting starts only after the rows are in, so inserting does not reorder them. The order is by
  // text: " Website 10" comes before " Website 2".
  list_->sortItems(0, Qt::AscendingOrder);
  list_->setSortingEnabled(true);
  layout->addWidget(list_, 1);

  auto* commands = new QHBoxLayout;
  for (const char* caption : {"Block", "Unblock", "Block All", "Unblock All"}) {
    commands->addWidget(new QPushButton(caption, this));
  }
  layout->addLayout(commands);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(new QPushButton("Settings", this));
  bottom->addWidget(new QPushButton("Report", this));
  layout->addLayout(bottom);
}

void ShowMaximizedOnScreen(QWidget& window) {
  // Setting the geometry first gives the full size even if nothing acts on the maximise request.
  window.setGeometry(window.screen()->availableGeometry());
  window.showMaximized();
}
