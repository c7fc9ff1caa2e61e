// An item view cell drawn as the style draws it, with its text laid out once.
#pragma once

class QPainter;
class QStyle;
class QStyleOptionViewItem;

// Draws the cell as style->drawControl(QStyle::CE_ItemViewItem, ...) does, to the pixel. The
// style lays a cell's text out once to place it and again to draw it (and once more to shorten
// it); for a style whose cells are Qt's common ones (Fusion), in the cells a list of rows shows
// (left to right, one line, the picture on the left, whole rows selected, no check box, not being
// edited), the text is laid out once here and the rest is left to the style. Any other cell is
// left to the style whole.
void DrawViewItem(QPainter* painter, const QStyleOptionViewItem& option, const QStyle* style);

// Whether DrawViewItem lays the cell's text out itself (for the tests).
bool DrawsViewItemText(const QStyleOptionViewItem& option, const QStyle* style);
