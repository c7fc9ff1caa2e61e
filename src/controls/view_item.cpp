#include "controls/view_item.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTextOption>
#include <cstring>

namespace {

// The style whose cells are drawn as Qt's common style draws them, exactly that class: a style
// sheet or any other style may draw cells its own way.
bool CommonCellStyle(const QStyle* style) {
  return style != nullptr && std::strcmp(style->metaObject()->className(), "QFusionStyle") == 0;
}

bool OneLine(const QString& text) {
  // A shown line break is a line separator; a variant separator picks among texts that fit.
  return !text.contains(QChar::LineSeparator) && !text.contains(QLatin1Char('\n')) &&
         !text.contains(QChar(0x9C));
}

}  // namespace

bool DrawsViewItemText(const QStyleOptionViewItem& option, const QStyle* style) {
  const QStyleOptionViewItem::ViewItemFeatures features = option.features;
  return CommonCellStyle(style) && (features & QStyleOptionViewItem::HasDisplay) &&
         !(features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator)) &&
         option.direction == Qt::LeftToRight &&
         option.decorationPosition == QStyleOptionViewItem::Left && option.showDecorationSelected &&
         !(option.state & (QStyle::State_Editing | QStyle::State_HasFocus)) &&
         (option.displayAlignment & Qt::AlignHorizontal_Mask) == Qt::AlignLeft &&
         !option.text.isEmpty() && OneLine(option.text);
}

void DrawViewItem(QPainter* painter, const QStyleOptionViewItem& option, const QStyle* style) {
  if (!DrawsViewItemText(option, style)) {
    style->drawControl(QStyle::CE_ItemViewItem, &option, painter, option.widget);
    return;
  }
  // Background, picture and the rest, from the style: its layout of them does not depend on the
  // text, only on whether there is any.
  QStyleOptionViewItem bare(option);
  bare.text.clear();
  style->drawControl(QStyle::CE_ItemViewItem, &bare, painter, option.widget);

  const QWidget* const widget = option.widget;
  // The text's room: the cell right of the picture and its margins, less the text's margins.
  QRect display = option.rect;
  if ((option.features & QStyleOptionViewItem::HasDecoration) && option.decorationSize.isValid()) {
    const int pictureMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
    display.setLeft(display.left() + option.decorationSize.width() + 2 * pictureMargin);
  }
  const int textMargin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = display.adjusted(textMargin, 0, -textMargin, 0);

  QTextOption textOption;
  textOption.setWrapMode(QTextOption::ManualWrap);
  textOption.setTextDirection(option.direction);
  textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
  QTextLayout layout(option.text, option.font);
  layout.setTextOption(textOption);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(textRect.width());
    line.setPosition(QPointF(0, 0));
  }
  layout.endLayout();
  if (!line.isValid()) {
    return;
  }
  const QRect layoutRect = QStyle::alignedRect(option.direction, option.displayAlignment,
                                               layout.boundingRect().size().toSize(), textRect);
  const QPointF position = layoutRect.topLeft();

  painter->save();
  painter->setClipRect(option.rect);
  QPalette::ColorGroup group =
      (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) {
    group = QPalette::Inactive;
  }
  painter->setPen(option.palette.color(
      group, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
  if (line.naturalTextWidth() > textRect.width()) {
    const QString shortened =
        QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textRect.width());
    painter->setFont(option.font);
    painter->drawText(QPointF(position.x() + line.x(), position.y() + line.y() + line.ascent()),
                      shortened);
  } else {
    line.draw(painter, position);
  }
  painter->restore();
}
