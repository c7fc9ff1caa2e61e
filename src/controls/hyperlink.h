// CStaticHyperLink: a text label that acts as a link. Underlined text that changes colour under
// the pointer, a hand pointer, an optional tooltip, and a click that either opens its address
// through the browser launcher or tells the parent window which label was clicked.
#pragma once

#include <QEvent>
#include <QLabel>
#include <functional>
#include <string>

#include "controls/colorref.h"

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
  // The colour the text is drawn in now.
  ColorRef CurrentColor() const { return hover_ ? hoverColor_ : normalColor_; }

  // Installs the launcher for every label and returns the previous one; an empty launcher
  // restores the default.
  static Launcher SetLauncher(Launcher launcher);

  // A click sends WM_LINK_CLICKED to the parent instead of opening the address.
  void SetNotifyParent(bool notify) { notifyParent_ = notify; }
  // Tooltip texts may be set.
  void SetTipEnabled(bool enabled) { tipEnabled_ = enabled; }
  // The text's colour, and its colour under the pointer.
  void SetLinkColors(ColorRef normal, ColorRef hover);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void SetHover(bool hover);
  void Click();

  int controlId_ = 0;
  bool notifyParent_ = false;
  bool tipEnabled_ = false;
  ColorRef normalColor_ = Rgb(40, 40, 40);  // dark grey
  ColorRef hoverColor_ = Rgb(255, 0, 0);    // red
  bool hover_ = false;
  bool pressed_ = false;
  std::string url_;
};
