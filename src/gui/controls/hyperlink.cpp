/*
 * Draws a text label as a link and turns a left click or an activating key into one action,
 * Click(). That either sends the parent an event with the link's control id or hands the address
 * to a launcher shared by all links, with the desktop as fallback. Colours are fixed or taken from
 * the palette, whichever of SetLinkColors and UsePaletteColors was called last; only palette
 * colours are adjusted to stay readable on the backdrop.
 */
#include "gui/controls/hyperlink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <utility>

#include "gui/controls/accessible.h"
#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"

namespace {

// Built on first use, so it can be reached even during static initialisation. Empty means the
// desktop opens addresses.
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
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);  // reached with Tab, as a button is
  InstallAccessibleInterfaces();
}

CStaticHyperLink::Launcher CStaticHyperLink::SetLauncher(Launcher launcher) {
  // The previous launcher goes back to the caller, who can reinstall it later.
  return std::exchange(InstalledLauncher(), std::move(launcher));
}

void CStaticHyperLink::SetToolTipText(const std::string& text) {
  // While tips are off the text is dropped, not kept for later.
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
  const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  painter.drawText(area, flags, text());
  if (hasFocus()) {
    // A solid frame around the text in the colour of the text: seen at once, light theme or dark.
    QRect box = painter.boundingRect(area, flags, text()).adjusted(-2, -1, 2, 1) & rect();
    painter.setPen(QPen(ToQColor(CurrentColor()), 1, Qt::SolidLine));
    // A one-pixel pen draws one pixel beyond the rectangle's size: a box 50 wide at x 0 must be
    // passed as 49 to end on column 49.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
  }
}

void CStaticHyperLink::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
      // A held key activates the link once; its repeats are still accepted, so they don't travel
      // on to the parent.
      if (!event->isAutoRepeat()) {
        Click();
      }
      event->accept();
      return;
    default:
      QLabel::keyPressEvent(event);
  }
}

void CStaticHyperLink::focusInEvent(QFocusEvent* event) {
  QLabel::focusInEvent(event);
  update();
}

void CStaticHyperLink::focusOutEvent(QFocusEvent* event) {
  QLabel::focusOutEvent(event);
  update();
}

namespace {

ColorRef ReadableOnBackdrop(ColorRef color, ColorRef dark, ColorRef light, const QPalette& pal) {
  // No backdrop was set: both ends come from the palette, whatever light holds.
  if (dark == kColorNone) {
    dark = FromQColor(pal.color(QPalette::Active, QPalette::Dark));
    light = FromQColor(pal.color(QPalette::Active, QPalette::Light));
  }
  return ReadableOn(color, dark, light, kTextContrast);
}

}  // namespace

void CStaticHyperLink::SetBackdrop(ColorRef darkest, ColorRef lightest) {
  backdropDark_ = darkest;
  backdropLight_ = lightest;
  update();
}

ColorRef CStaticHyperLink::NormalColor() const {
  if (!paletteColors_) {
    return normalColor_;
  }
  return ReadableOnBackdrop(FromQColor(palette().color(QPalette::Active, QPalette::Link)),
                            backdropDark_, backdropLight_, palette());
}

ColorRef CStaticHyperLink::HoverColor() const {
  if (!paletteColors_) {
    return hoverColor_;
  }
  // Without a hover hue, the link keeps its normal colour under the mouse.
  if (hoverColor_ == kColorNone) {
    return NormalColor();
  }
  return ReadableOnBackdrop(hoverColor_, backdropDark_, backdropLight_, palette());
}

void CStaticHyperLink::UsePaletteColors(ColorRef hoverHue) {
  paletteColors_ = true;
  hoverColor_ = hoverHue;
  update();
}

void CStaticHyperLink::mouseMoveEvent(QMouseEvent* event) {
  QLabel::mouseMoveEvent(event);
  // With a button held, moves keep arriving from outside the label, hence the test.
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
  // Read before the flag is cleared below. A press dragged off the label and released there is no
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
    if (QWidget* parent = parentWidget()) {
      LinkClickedEvent clicked(controlId_);
      // Delivered before sendEvent returns, so the event can live on the stack. The handler must
      // not delete this link directly, as update() still follows.
      QCoreApplication::sendEvent(parent, &clicked);
    }
  } else {
    // The launcher works on a copy, unaffected if url_ changes during the call.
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
  paletteColors_ = false;
  normalColor_ = normal;
  hoverColor_ = hover;
  update();
}
