// CxShadeButton: the program's push button. It paints itself from pre-built shaded faces (see
// shade_button_core.h) with an optional icon, its own caption font and colours, lights up while
// the pointer is over it and shows a pressed face shifted by one pixel while held down.
#pragma once

#include <QIcon>
#include <QPushButton>
#include <cstdint>
#include <optional>
#include <string>

#include "gui/controls/colorref.h"
#include "gui/controls/shade_button_core.h"

class CxShadeButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CxShadeButton(QWidget* parent = nullptr);
  explicit CxShadeButton(const QString& text, QWidget* parent = nullptr);

  // Replaces the caption font: face (at most 31 characters), height in pixels (see MakeLogFont),
  // weight 1 to 1000, italic, underline. True when the font was made.
  bool SetLabelFont(const std::string& face, int height, int weight, bool italic, bool underline);

  // The font the caption is drawn in: the one SetLabelFont made, otherwise the button's own.
  QFont LabelFont() const { return captionFont_ ? *captionFont_ : font(); }

  // The tooltip text, and the one for the checked state (push buttons are never checked).
  void SetTipTexts(const std::string& text, const std::string& checkedText = std::string());

  // Builds the faces for the button's current size with a pattern of ShadeType. Call it once the
  // button has its size; the faces keep that size.
  void ApplyShade(int shadeType);

  // Icons by resource number: the icon, the icon while disabled (0: the icon greyed) and while
  // the pointer is over it (0 or a missing picture: the icon). The icon sits vertically centred,
  // leftOffset + FocusRectMargin() pixels from the left edge. An icon that does not load leaves
  // the button without an icon.
  void SetIcon(int iconId, int disabledIconId, int hoverIconId, int leftOffset);

  // The caption colour (the desktop's button text at first) and the one while hovering
  // (kColorNone: the caption colour).
  void SetTextColor(ColorRef color);
  void SetHoverTextColor(ColorRef color);
  // Caption colours that follow the palette, light or dark: ButtonText, and under the pointer
  // hoverHue; each made readable (kTextContrast) on the button's face. Fixed colours set later
  // replace them.
  void UsePaletteTextColors(ColorRef hoverHue);
  // The colours the caption is drawn in now.
  ColorRef TextColor() const;
  ColorRef HoverTextColor() const;
  // The colour of the focus frame: the palette's highlight, made visible on the face.
  QColor FocusFrameColor() const;
  // The inset of the focus rectangle and the caption.
  int FocusRectMargin() const { return focusRectMargin_; }

  // State, for the owner and for checks.
  bool IsHovering() const { return hover_; }
  bool IsHeld() const { return held_; }
  bool HasShade() const { return !faces_.normal.IsEmpty(); }
  const ButtonFaces& Faces() const { return faces_; }
  bool HasIcon() const { return !icon_.isNull(); }
  QRect IconBox() const;
  QString TipText() const;

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawEdge(QPainter& painter, const QRect& rect, bool sunken) const;
  void DrawIcon(QPainter& painter, const QIcon& icon, QIcon::Mode mode, QPoint offset) const;
  void DrawCaption(QPainter& painter, const QRect& rect, const QColor& color) const;

  ColorRef textColor_;
  ColorRef hoverTextColor_ = kColorNone;
  bool paletteTextColors_ = false;
  ColorRef hoverHue_ = kColorNone;
  std::int16_t focusRectMargin_ = 4;
  std::optional<QFont> captionFont_;
  std::string tipText_;
  std::string checkedTipText_;
  ButtonFaces faces_;
  int shadeType_ = -1;  // as last applied
  bool hover_ = false;
  bool held_ = false;
  bool border_ = true;
  bool flat_ = false;
  bool pressedOffset_ = true;
  QIcon icon_;
  QIcon hoverIcon_;
  QIcon disabledIcon_;
  QSize iconSize_;
  ButtonRect iconBox_;
  IconAlign iconAlign_ = IconAlign::Centre;
  Qt::Alignment captionAlign_ = Qt::AlignHCenter;
};

// The caption font of a dialog's push button: "MS Shell Dlg", 12 pixels, weight 600, or the
// button's own default font.
enum class CaptionFont { kDialogBold, kDefault };

// The look of the push buttons of the program's smaller windows: the caption font; the
// vertical-curve shade; the palette's button text that turns red under the pointer (both readable
// on the face); an icon 4 pixels from the left edge. Set the button's geometry first.
void DecorateDialogButton(CxShadeButton* button, const char* toolTip, int icon, int disabledIcon,
                          int hoverIcon, CaptionFont font = CaptionFont::kDialogBold);
