// CStaticHyperLink: a text label that acts as a link. Underlined text that changes colour under
// the pointer, a hand pointer, an optional tooltip, and a click that either opens its address
// through the browser launcher or tells the parent window which label was clicked.
#pragma once

#include <QEvent>
#include <QLabel>
#include <functional>
#include <string>

#include "controls/colorref.h"

// The message a label sends its parent instead of opening an address; its wParam is the label's
// control id, its lParam 0.
inline constexpr int WM_LINK_CLICKED = 1125;

// WM_LINK_CLICKED as a Qt event, sent synchronously to the label's parent (its customEvent or
// event handler receives it; type() == LinkClickedEvent::kType).
class LinkClickedEvent : public QEvent {
 public:
  static constexpr QEvent::Type kType = static_cast<QEvent::Type>(WM_LINK_CLICKED);

  explicit LinkClickedEvent(int controlId) : QEvent(kType), controlId_(controlId) {}
  int Message() const { return WM_LINK_CLICKED; }
  int WParam() const { return controlId_; }
  int LParam() const { return 0; }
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

  // Sets the tooltip text; does nothing unless tipEnabled is set.
  void SetToolTipText(const std::string& text);

  int ControlId() const { return controlId_; }
  void SetControlId(int controlId) { controlId_ = controlId; }

  bool IsHovering() const { return hover_; }
  // The colour the text is drawn in now.
  ColorRef CurrentColor() const { return hover_ ? hoverColor : normalColor; }

  // Installs the launcher for every label and returns the previous one; an empty launcher
  // restores the default.
  static Launcher SetLauncher(Launcher launcher);

  // Written directly by the dialog after the label exists.
  int notifyParent = 0;                    // a click sends WM_LINK_CLICKED to the parent
  int tipEnabled = 0;                      // tooltip texts may be set
  ColorRef normalColor = Rgb(40, 40, 40);  // dark grey
  ColorRef hoverColor = Rgb(255, 0, 0);    // red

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
  bool hover_ = false;
  bool pressed_ = false;
  std::string url_;
};
