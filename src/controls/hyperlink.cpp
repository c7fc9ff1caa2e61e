/*
 * Paints underlined link text and turns pointer events into hover colours and clicks. A left press
 * followed by a release inside the label reaches Click, which either sends the parent an event or
 * hands the address to the launcher that the labels share.
 */
#include "controls/hyperlink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <utility>

#include "controls/qt_shade.h"

namespace {

// Built on first use, so it exists whenever SetLauncher or Click asks for it. It starts empty,
// which Click takes as the default.
CStaticHyperLink::Launcher& InstalledLauncher() {
  static CStaticHyperLink::Launcher launcher;
  return launcher;
}

void OpenWithDesktop(const std::string& url) {
  QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(url)));
}

}  // namespace

CStaticHyperLink::CStaticHyperLink(QWidget* parent, int controlId)
    : CStaticHyperLink(QString(), parent, controlId) {}

CStaticHyperLink::CStaticHyperLink(const QString& text, QWidget* parent, int controlId)
    : QLabel(text, parent), controlId_(controlId) {
  QFont linkFont = font();
  linkFont.setUnderline(true);
  setFont(linkFont);
  setCursor(Qt::PointingHandCursor);
  // Without tracking, Qt delivers moves only while a button is held, and pointing alone would not
  // change the colour.
  setMouseTracking(true);
}

CStaticHyperLink::Launcher CStaticHyperLink::SetLauncher(Launcher launcher) {
  return std::exchange(InstalledLauncher(), std::move(launcher));
}

void CStaticHyperLink::SetToolTipText(const std::string& text) {
  if (tipEnabled_) {
    setToolTip(QString::fromStdString(text));
  }
}

void CStaticHyperLink::SetHover(bool hover) {
  if (hover_ != hover) {
    hover_ = hover;
    repaint();
  }
}

void CStaticHyperLink::paintEvent(QPaintEvent* /*event*/) {
  // Drawn with a transparent background, so the parent's picture shows through.
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(ToQColor(CurrentColor()));
  // QLabel's own painting is not called, so alignment, wrapping and margin are applied here.
  const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  painter.drawText(contentsRect().adjusted(margin(), margin(), -margin(), -margin()), flags,
                   text());
}

void CStaticHyperLink::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  // A held button keeps moves coming from outside the label: at x = 120 on a 100-pixel label,
  // hover goes off.
  SetHover(rect().contains(event->position().toPoint()));
}

void CStaticHyperLink::leaveEvent(QEvent* event) {
  SetHover(false);
  QLabel::leaveEvent(event);
}

void CStaticHyperLink::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
  }
  QLabel::mousePressEvent(event);
}

void CStaticHyperLink::mouseReleaseEvent(QMouseEvent* event) {
  // Decided before pressed_ is cleared below; a press dragged off and released outside is no
  // click.
  const bool click =
      event->button() == Qt::LeftButton && pressed_ && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) {
    pressed_ = false;
  }
  QLabel::mouseReleaseEvent(event);
  if (click) {
    Click();
  }
}

void CStaticHyperLink::Click() {
  if (notifyParent_) {
    // Without a parent the click does nothing; the address is not opened instead.
    if (QWidget* parent = parentWidget()) {
      LinkClickedEvent clicked(controlId_);
      QCoreApplication::sendEvent(parent, &clicked);
    }
  } else {
    // The copy keeps the launcher's argument unchanged even if it sets a new address on this
    // label.
    const std::string address = url_;
    if (InstalledLauncher()) {
      InstalledLauncher()(address);
    } else {
      OpenWithDesktop(address);
    }
  }
  update();
}

void CStaticHyperLink::SetLinkColors(ColorRef normal, ColorRef hover) {
  normalColor_ = normal;
  hoverColor_ = hover;
  update();
}
