// CStaticHyperLink: a text label that acts as a link. Underlined text that changes colour under
// the pointer, a hand pointer, an optional tooltip, and a click that either opens its address
// through the browser launcher or tells the parent window which label was clicked. It takes the
// keyboard focus with Tab (a frame shows it) and Enter or Space act as a click. Its colours
// follow the palette (the link colour, and red under the pointer, both readable on the shaded
// background, whose middle is the button face) unless fixed colours are set.
#pragma once

#include <QEvent>
#include <QLabel>
#include <functional>
#include <string>

#include "gui/controls/colorref.h"

// The message a label sends its parent instead of opening an address.
inline constexpr int WM_LINK_CLICKED = 1125;

// WM_LINK_CLICKED as a Qt event, carrying the label's control id, sent synchronously to the
// label's parent (its customEvent or event handler receives it; type() ==
// LinkClickedEvent::kType).
class LinkClickedEvent : public QEvent {
 public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(WM_LINK_CLICKED);

  explicit LinkClickedEvent(int controlId) : QEvent(kType), controlId_(controlId) {}
  int ControlId() const { return controlId_; }

 private:
  int controlId_;
};

class CStaticHyperLink : public QLabel {
  Q_OBJECT

 public:
  // Opens an address; the program installs its browser launcher, the default hands the address
  // to the desktop.
  using Launcher = std::function<void(const std::string& url)>;

  // Tool id of the label's tooltip.
  static constexpr int kToolId = 1001;

  explicit CStaticHyperLink(QWidget* parent = nullptr, int controlId = 0);
  CStaticHyperLink(const QString& text, QWidget* parent, int controlId = 0);

  void SetLinkUrl(const std::string& url) { url_ = url; }
  const std::string& LinkUrl() const { return url_; }

  // Sets the tooltip text; does nothing unless tooltips are enabled.
  void SetToolTipText(const std::string& text);

  int ControlId() const { return controlId_; }
  void SetControlId(int controlId) { controlId_ = controlId; }

  bool IsHovering() const { return hover_; }
  // The colour the text is drawn in now, and the two it is drawn in.
  ColorRef CurrentColor() const { return hover_ ? HoverColor() : NormalColor(); }
  ColorRef NormalColor() const;
  ColorRef HoverColor() const;

  // Installs the launcher for every label and returns the previous one; an empty launcher
  // restores the default.
  static Launcher SetLauncher(Launcher launcher);

  // A click sends WM_LINK_CLICKED to the parent instead of opening the address.
  void SetNotifyParent(bool notify) { notifyParent_ = notify; }
  // Tooltip texts may be set.
  void SetTipEnabled(bool enabled) { tipEnabled_ = enabled; }
  // Fixed colours for the text, and for the text under the pointer.
  void SetLinkColors(ColorRef normal, ColorRef hover);
  // Colours from the palette (the default): the link colour, and under the pointer hoverHue
  // (kColorNone: the link colour too), both made readable on the window's background.
  void UsePaletteColors(ColorRef hoverHue);
  // The darkest and lightest colours of what the label stands on, which its palette colours must
  // read on. By default the shaded background of the program's windows: the palette's dark and
  // light colours, the ends of its ramp.
  void SetBackdrop(ColorRef darkest, ColorRef lightest);

  // Activates the link as a click does.
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void SetHover(bool hover);

  int controlId_ = 0;
  bool notifyParent_ = false;
  bool tipEnabled_ = false;
  bool paletteColors_ = true;
  ColorRef backdropDark_ = kColorNone;
  ColorRef backdropLight_ = kColorNone;
  ColorRef normalColor_ = Rgb(40, 40, 40);  // dark grey, when fixed colours are asked for
  ColorRef hoverColor_ = Rgb(255, 0, 0);    // red
  bool hover_ = false;
  bool pressed_ = false;
  std::string url_;
};
