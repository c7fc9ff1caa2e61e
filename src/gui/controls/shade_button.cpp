/*
 * Paints a push button by hand from prebuilt shaded faces, adding an icon, an edge, a focus frame
 * and a caption. ApplyShade builds the faces, paintEvent picks one by the enabled, down, checked
 * and hover states, and the mouse handlers keep the flags it reads. Text colours are worked out at
 * paint time, either fixed or taken from the palette and made readable on a face. ApplyShade and
 * SetIcon measure the button when they are called, so it needs its size first.
 */
#include "gui/controls/shade_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include "gui/controls/accessible.h"
#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/resources.h"

namespace {

// Counts bytes of the std::string, not letters; SetLabelFont cuts longer names to it.
constexpr int kMaxFaceNameLength = 31;

QRect ToQRect(const ButtonRect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

// One bevel of a 3-D edge: the top and left lines in one colour, the bottom and right in another.
void DrawBevel(QPainter& painter, const QRect& r, const QColor& topLeft,
               const QColor& bottomRight) {
  painter.setPen(topLeft);
  // The top and left lines stop one pixel short, so the second colour owns the top right and
  // bottom left corners. In a 10 by 10 rectangle at 0, 0 the top line covers x 0 to 8 and the
  // right line takes x 9 from y 0 down.
  painter.drawLine(r.left(), r.top(), r.right() - 1, r.top());
  painter.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
  painter.setPen(bottomRight);
  painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
  painter.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

}  // namespace

CxShadeButton::CxShadeButton(QWidget* parent) : CxShadeButton(QString(), parent) {}

CxShadeButton::CxShadeButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  InstallQtShadeColors();
  InstallAccessibleInterfaces();
  // A starting value for fixed colours: SetHoverTextColor alone also leaves palette mode, and
  // TextColor then returns this.
  textColor_ = FromQColor(palette().color(QPalette::Active, QPalette::ButtonText));
  // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent could not
  // start the hover look.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint, so paintEvent must cover the whole button
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  flat_ = isFlat();
}

bool CxShadeButton::SetLabelFont(const std::string& face, int height, int weight, bool italic,
                                 bool underline) {
  captionFont_ = MakeLogFont(face.substr(0, kMaxFaceNameLength), height, weight, italic, underline);
  update();
  return true;
}

void CxShadeButton::SetTipTexts(const std::string& text, const std::string& checkedText) {
  tipText_ = text;
  checkedTipText_ = checkedText;
  setToolTip(TipText());
}

QString CxShadeButton::TipText() const {
  // An empty checked text falls back to the ordinary one, so a button given a single text shows it
  // in both states.
  const std::string& shown = isChecked() && !checkedTipText_.empty() ? checkedTipText_ : tipText_;
  return QString::fromStdString(shown);
}

void CxShadeButton::ApplyShade(int shadeType) {
  shadeType_ = shadeType;
  // paintEvent copies the faces 1:1 and never stretches them, so they fit only the size the button
  // has at this call.
  BuildButtonFaces(faces_, width(), height(), focusRectMargin_, shadeType);
  update();
}

void CxShadeButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  // A desktop that changes its palette (a dark theme chosen, or applied once the program runs)
  // gets faces built from the new colours.
  if (event->type() == QEvent::PaletteChange && shadeType_ >= 0 && HasShade()) {
    // Only the faces need rebuilding; palette text colours are worked out afresh whenever they are
    // asked for.
    ApplyShade(shadeType_);
  }
}

void CxShadeButton::SetIcon(int iconId, int disabledIconId, int hoverIconId, int leftOffset) {
  // Clearing comes first so that an unknown iconId leaves no icon and an empty box, not a mixture
  // of old and new.
  icon_ = QIcon();
  hoverIcon_ = QIcon();
  disabledIcon_ = QIcon();
  iconBox_ = ButtonRect{};
  icon_ = ResourceIcon(iconId);
  if (icon_.isNull()) {
    update();
    return;
  }
  iconSize_ = ResourceSize(iconId);
  iconBox_ =
      IconBoxFor(iconSize_.width(), iconSize_.height(), leftOffset, focusRectMargin_, height());
  iconAlign_ = IconAlign::Left;
  hoverIcon_ = hoverIconId != 0 ? ResourceIcon(hoverIconId) : QIcon();
  if (hoverIcon_.isNull()) {
    hoverIcon_ = icon_;
  }
  // There is no fallback to the main icon here: while disabledIcon_ is null, paintEvent draws the
  // main icon in Disabled mode, which greys it.
  if (disabledIconId != 0) {
    disabledIcon_ = ResourceIcon(disabledIconId);
  }
  update();
}

QRect CxShadeButton::IconBox() const {
  return ToQRect(iconBox_);
}

void CxShadeButton::DrawEdge(QPainter& painter, const QRect& rect, bool sunken) const {
  const QPalette& pal = palette();
  const QColor light = pal.color(QPalette::Midlight);     // 3-D light
  const QColor highlight = pal.color(QPalette::Light);    // 3-D highlight
  const QColor shadow = pal.color(QPalette::Dark);        // 3-D shadow
  const QColor darkShadow = pal.color(QPalette::Shadow);  // 3-D dark shadow
  if (flat_) {
    DrawBevel(painter, rect, sunken ? shadow : highlight, sunken ? highlight : shadow);
    return;
  }
  // The second bevel lies one pixel further in, so a non-flat edge is two pixels deep. The darkest
  // colour falls on the outer bottom right when raised and on the inner top left when sunken.
  const QRect inner = rect.adjusted(1, 1, -1, -1);
  if (sunken) {
    DrawBevel(painter, rect, shadow, highlight);
    DrawBevel(painter, inner, darkShadow, light);
  } else {
    DrawBevel(painter, rect, light, darkShadow);
    DrawBevel(painter, inner, highlight, shadow);
  }
}

void CxShadeButton::DrawIcon(QPainter& painter, const QIcon& icon, QIcon::Mode mode,
                             QPoint offset) const {
  if (!icon.isNull() && iconBox_.Width() > 0) {
    icon.paint(&painter, ToQRect(iconBox_).translated(offset), Qt::AlignCenter, mode);
  }
}

void CxShadeButton::DrawCaption(QPainter& painter, const QRect& rect, const QColor& color) const {
  painter.setPen(color);
  painter.drawText(rect,
                   static_cast<int>(captionAlign_) | Qt::AlignVCenter | Qt::TextSingleLine |
                       Qt::TextShowMnemonic,
                   text());
}

// Later layers cover earlier ones: fill, face, icon, edge, focus frame, caption. The disabled
// branch returns early, so a disabled button gets no focus frame and no hover look.
void CxShadeButton::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& pal = palette();
  const int w = width();
  const int h = height();
  const QRect item(0, 0, w, h);
  const bool hasIcon = !icon_.isNull();
  QRect caption = ToQRect(CaptionRectFor(w, h, focusRectMargin_, hasIcon, iconBox_, iconAlign_));
  painter.setFont(LabelFont());
  // The fill shows wherever no face is drawn, for example before ApplyShade has built one. The
  // Active group keeps the colour the same when the window loses activation.
  painter.fillRect(item, pal.color(QPalette::Active, QPalette::Button));

  if (!isEnabled()) {
    DrawAt(&painter, faces_.disabled, 0, 0);
    if (!disabledIcon_.isNull()) {
      DrawIcon(painter, disabledIcon_, QIcon::Normal, {});
    } else {
      DrawIcon(painter, icon_, QIcon::Disabled, {});
    }
    if (border_ && !flat_) {
      DrawEdge(painter, item, false);
    }
    // Embossed: the highlight colour, then the grey text one pixel up and to the left.
    DrawCaption(painter, caption, pal.color(QPalette::Active, QPalette::Light));
    DrawCaption(painter, caption.translated(-1, -1), pal.color(QPalette::Disabled, QPalette::Text));
    return;
  }

  if (isDown() || isChecked()) {
    // With a border the face moves one pixel right and down, and the sunken edge covers the row
    // and column this leaves bare. The icon and caption move only when pressedOffset_ is set.
    DrawAt(&painter, faces_.pressed, border_ ? 1 : 0, border_ ? 1 : 0);
    const QPoint shift = pressedOffset_ ? QPoint(1, 1) : QPoint();
    caption.translate(shift);
    DrawIcon(painter, icon_, QIcon::Normal, shift);
    if (border_) {
      DrawEdge(painter, item, true);
    }
  } else {
    DrawAt(&painter, hover_ ? faces_.hover : faces_.normal, 0, 0);
    DrawIcon(painter, hover_ && !hoverIcon_.isNull() ? hoverIcon_ : icon_, QIcon::Normal, {});
    if (border_ && (hover_ || !flat_)) {
      // A default button gets a sunken ring with a raised edge one pixel inside it. A flat button
      // comes here only while hovered.
      if (isDefault()) {
        DrawEdge(painter, item, true);
        DrawEdge(painter, item.adjusted(1, 1, -1, -1), false);
      } else {
        DrawEdge(painter, item, false);
      }
    }
  }

  if (hasFocus() && focusRectMargin_ > 0) {
    // A solid frame two pixels wide in the highlight colour: the keyboard's place must be seen
    // at a glance, on a light face or a dark one.
    const ButtonRect frame = FocusFrameFor(w, h, focusRectMargin_);
    painter.save();
    painter.setPen(QPen(FocusFrameColor(), 2));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is the middle of a two-pixel line. For a frame with left 4 and right 95 it
    // runs from x 5 to 95, so the pen fills columns 4 and 5 and columns 94 and 95.
    painter.drawRect(QRectF(frame.left + 1, frame.top + 1, frame.right - frame.left - 1,
                            frame.bottom - frame.top - 1));
    painter.restore();
  }
  // A left press clears hover_, so a button held by the mouse uses the normal colour; a checked
  // one under the pointer still takes the hover colour.
  DrawCaption(painter, caption, ToQColor(hover_ ? HoverTextColor() : TextColor()));
}

// The position is tested because a widget with another mouse button held down also receives moves
// from outside its area.
void CxShadeButton::mouseMoveEvent(QMouseEvent* event) {
  // While held, the base class keeps the pressed look in step with the pointer.
  if (!held_ && !hover_ && rect().contains(event->position().toPoint())) {
    hover_ = true;
    update();
  }
  QPushButton::mouseMoveEvent(event);
}

void CxShadeButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QPushButton::mousePressEvent(event);
    return;
  }
  if (hover_) {
    hover_ = false;
    update();
  }
  QPushButton::mousePressEvent(event);
  held_ = true;
}

void CxShadeButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Cleared before the base class runs, because that call emits clicked and a handler may open a
    // dialog or delete the button. No member is touched after it.
    held_ = false;
  }
  QPushButton::mouseReleaseEvent(event);
}

void CxShadeButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is a second press, so it gives a second click.
  mousePressEvent(event);
}

void CxShadeButton::leaveEvent(QEvent* event) {
  if (hover_) {
    hover_ = false;
    update();
  }
  QPushButton::leaveEvent(event);
}

void CxShadeButton::focusOutEvent(QFocusEvent* event) {
  // A press interrupted by losing the focus may never see its release, and a held_ left set would
  // block the hover look.
  held_ = false;
  QPushButton::focusOutEvent(event);
}

void CxShadeButton::SetTextColor(ColorRef color) {
  textColor_ = color;
  paletteTextColors_ = false;
  update();
}

void CxShadeButton::SetHoverTextColor(ColorRef color) {
  hoverTextColor_ = color;
  paletteTextColors_ = false;
  update();
}

void CxShadeButton::UsePaletteTextColors(ColorRef hoverHue) {
  hoverHue_ = hoverHue;
  paletteTextColors_ = true;
  update();
}

namespace {

// The caption's colour made readable on every pixel of the face it is drawn on (the face's
// darkest and lightest colours), or on the palette's button face before the faces are built.
ColorRef ReadableOnFace(ColorRef color, const CShadeDib& face, const QPalette& pal) {
  // The outer two pixels are left out because a non-flat edge covers them: a face of 100 by 24
  // passes 2, 2, 98, 22.
  const ColorRange range = ImageColorRange(face, 2, 2, face.Width() - 2, face.Height() - 2);
  if (range.darkest == kColorNone) {
    return WithContrast(color, FromQColor(pal.color(QPalette::Active, QPalette::Button)),
                        kTextContrast);
  }
  return ReadableOn(color, range.darkest, range.lightest, kTextContrast);
}

}  // namespace

ColorRef CxShadeButton::TextColor() const {
  if (!paletteTextColors_) {
    return textColor_;
  }
  return ReadableOnFace(FromQColor(palette().color(QPalette::Active, QPalette::ButtonText)),
                        faces_.normal, palette());
}

// With fixed colours, an unset hover colour falls back to the normal one. In palette mode the hue
// is measured against the hover face, not the normal one.
ColorRef CxShadeButton::HoverTextColor() const {
  if (!paletteTextColors_) {
    return hoverTextColor_ != kColorNone ? hoverTextColor_ : textColor_;
  }
  if (hoverHue_ == kColorNone) {
    return TextColor();
  }
  return ReadableOnFace(hoverHue_, faces_.hover, palette());
}

QColor CxShadeButton::FocusFrameColor() const {
  // A frame is no text: the guidelines ask 3:1 of what marks a control's state.
  const QPalette& pal = palette();
  return ToQColor(WithContrast(FromQColor(pal.color(QPalette::Active, QPalette::Highlight)),
                               FromQColor(pal.color(QPalette::Active, QPalette::Button)), 3.0));
}

// The button must already have its final size, and toolTip must not be null, since it becomes a
// std::string.
void DecorateDialogButton(CxShadeButton* button, const char* toolTip, int icon, int disabledIcon,
                          int hoverIcon, CaptionFont font) {
  if (font == CaptionFont::kDialogBold) {
    // A positive height is a cell height, so this picks the largest size whose ascent plus descent
    // fits 12 pixels.
    button->SetLabelFont("MS Shell Dlg", 12, 600, false, false);
  }
  button->SetTipTexts(toolTip);
  button->ApplyShade(SHADE_VCURVE);
  button->SetIcon(icon, disabledIcon, hoverIcon, 4);
  button->UsePaletteTextColors(Rgb(255, 0, 0));
}
