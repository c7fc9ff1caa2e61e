/*
 * Paints list cells twice, once with DrawViewItem and once with the Qt style itself, and demands
 * identical images. A Case is turned into a style option by Option, Drawn paints that option into
 * an image, and ExpectDrawnAsTheStyleDraws compares the two results. The first test covers cells
 * that DrawsViewItemText accepts; the second starts from an accepted cell and changes one property
 * at a time, expecting a refusal but still the same pixels.
 */
#include "controls/view_item.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/resources.h"

namespace {

// Option takes only the width from here; a cell's height comes from its Case.
constexpr QSize kCell(330, 26);
const QString kLong = QStringLiteral(
    "facebook.com, www.facebook.com, m.facebook.com, fbcdn.net, static.xx.fbcdn.net");

// widthChange counts only when fitted is true; otherwise the cell has the width of kCell whatever
// the text needs.
struct Case {
  const char* name;
  QString text;
  bool fitted;  // the cell as wide as the text needs, give or take widthChange
  int widthChange;
  bool picture;
  QStyle::State state;
  bool bold;
  int height;
  QColor background;  // invalid: none
};

std::unique_ptr<QStyle> Fusion() {
  return std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("Fusion")));
}

// Fills in the fields that a list view would set for a row, so that cells can be painted without a
// view or a model.
QStyleOptionViewItem Option(const Case& c, const QStyle& style) {
  QStyleOptionViewItem option;
  option.state = c.state;
  option.direction = Qt::LeftToRight;
  option.palette = style.standardPalette();
  // Each colour group its own text colours, so that a text drawn in the wrong one shows.
  option.palette.setColor(QPalette::Inactive, QPalette::Text, QColor(0, 0, 160));
  option.palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(255, 255, 0));
  option.palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 128, 0));
  option.font = QFont(QStringLiteral("MS Shell Dlg"));
  option.font.setPixelSize(12);
  option.font.setBold(c.bold);
  // The metrics are a field of their own that does not follow the font, so they are taken after
  // its size and weight are set.
  option.fontMetrics = QFontMetrics(option.font);
  option.text = c.text;
  option.features = QStyleOptionViewItem::HasDisplay;
  option.decorationPosition = QStyleOptionViewItem::Left;
  option.decorationAlignment = Qt::AlignCenter;
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = Qt::ElideRight;
  option.showDecorationSelected = true;
  // These 24 pixels are the 24 in the fitted width below; the two have to change together.
  option.decorationSize = QSize(24, 24);
  if (c.picture) {
    option.features |= QStyleOptionViewItem::HasDecoration;
    option.icon = ResourceIcon(247);
  }
  if (c.background.isValid()) {
    option.backgroundBrush = c.background;
  }
  int width = kCell.width();
  if (c.fitted) {
    // Room for the text exactly, give or take: both margins of the text and, with a picture,
    // the picture's room.
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
    // If the style's metric were 2, margin would be 3: a cell with a picture and a widthChange of
    // -1 is then the text's width + 6 + 30 - 1, which leaves the text one pixel less than it
    // needs. Bold text is wider, so the measuring uses the option's own font.
    width = QFontMetrics(option.font).horizontalAdvance(c.text) + 2 * margin +
            (c.picture ? 24 + 2 * margin : 0) + c.widthChange;
  }
  // The cell starts away from the image's corner, so drawing that ignores the rectangle's position
  // shows as a difference.
  option.rect = QRect(3, 2, width, c.height);
  return option;
}

QImage Drawn(const QStyleOptionViewItem& option, const std::function<void(QPainter*)>& draw) {
  // Leaves a border of 3 pixels left and right and 2 above and below: a cell of 330 x 26 gives an
  // image of 336 x 30. Paint that spills into this border is compared as well.
  QImage image(option.rect.size() + QSize(6, 4), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  draw(&painter);
  return image;
}

// The cell drawn by DrawViewItem is the cell the style draws, to the pixel.
void ExpectDrawnAsTheStyleDraws(const QStyleOptionViewItem& option, const QStyle& style) {
  const QImage expected = Drawn(option, [&](QPainter* painter) {
    style.drawControl(QStyle::CE_ItemViewItem, &option, painter, nullptr);
  });
  const QImage actual =
      Drawn(option, [&](QPainter* painter) { DrawViewItem(painter, option, &style); });
  // Image equality has no tolerance, so a single pixel of another shade fails. The message does
  // not say which cell it was; the callers' SCOPED_TRACE does.
  EXPECT_TRUE(actual == expected);
}

}  // namespace

// Every cell a list of rows shows comes out as the style draws it, to the pixel: text that fits,
// text one pixel too wide or narrow for its room, shortened text, with and without the picture,
// selected, disabled, inactive, coloured, bold, and in a row lower than the text.
TEST(ViewItem, CellsComeOutAsTheStyleDrawsThem) {
  const std::unique_ptr<QStyle> style = Fusion();
  ASSERT_NE(style, nullptr);
  const QStyle::State normal = QStyle::State_Enabled | QStyle::State_Active;
  const QStyle::State selected = normal | QStyle::State_Selected;
  // Without State_Active the style picks the Inactive colours of the palette, and without
  // State_Enabled, as in the "disabled" case, the Disabled ones. Option gives both groups text
  // colours of their own.
  const QStyle::State inactive = QStyle::State_Enabled;
  const QStyle::State inactiveSelected = inactive | QStyle::State_Selected;
  const QString name = QStringLiteral("Twitter / X");
  const QString host = QStringLiteral("www.youtube.com");
  const QString symbols = QStringLiteral("Caf\u00e9 \u00fcber \u2192 \u00e6\u00f8\u00e5 \u20ac");
  const std::vector<Case> cases = {
      {"short", name, false, 0, true, normal, false, 26, {}},
      {"long, shortened", kLong, false, 0, true, normal, false, 26, {}},
      {"long, no picture", kLong, false, 0, false, normal, false, 26, {}},
      {"exact room", host, true, 0, true, normal, false, 26, {}},
      {"one pixel short", host, true, -1, true, normal, false, 26, {}},
      {"one pixel spare", host, true, 1, true, normal, false, 26, {}},
      {"selected", kLong, false, 0, true, selected, false, 26, {}},
      {"selected, short", name, false, 0, false, selected, false, 26, {}},
      {"disabled", kLong, false, 0, true, QStyle::State_Active, false, 26, {}},
      {"inactive", name, false, 0, true, inactive, false, 26, {}},
      {"inactive, selected", kLong, false, 0, true, inactiveSelected, false, 26, {}},
      {"coloured", kLong, false, 0, true, normal, false, 26, QColor(255, 0, 0)},
      {"bold", kLong, false, 0, true, normal, true, 26, {}},
      {"low row", kLong, false, 0, true, normal, false, 9, {}},
      {"accents and symbols", symbols, false, 0, false, normal, false, 26, {}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStyleOptionViewItem option = Option(c, *style);
    // Without this check the comparison would prove little, since a cell handed on to the style
    // matches it anyway.
    ASSERT_TRUE(DrawsViewItemText(option, style.get()));
    ExpectDrawnAsTheStyleDraws(option, *style);
  }
}

// Cells the list does not show the common way are left to the style whole.
TEST(ViewItem, OtherCellsAreLeftToTheStyle) {
  const std::unique_ptr<QStyle> fusion = Fusion();
  const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  ASSERT_NE(windows, nullptr);
  const Case plain{"plain", QStringLiteral("Facebook"),
                   false,   0,
                   true,    QStyle::State_Enabled | QStyle::State_Active,
                   false,   26,
                   {}};
  const QStyleOptionViewItem base = Option(plain, *fusion);
  ASSERT_TRUE(DrawsViewItemText(base, fusion.get()));
  // The same option is accepted for Fusion and refused here, so the answer depends on the style as
  // well as on the cell.
  EXPECT_FALSE(DrawsViewItemText(base, windows.get()));

  // Each change alone has to cause the refusal. U+2028 starts a new line inside the text, and
  // U+009C is the mark with which Qt separates longer and shorter forms of one text.
  const std::vector<std::pair<const char*, std::function<void(QStyleOptionViewItem&)>>> changes = {
      {"focus", [](QStyleOptionViewItem& o) { o.state |= QStyle::State_HasFocus; }},
      {"editing", [](QStyleOptionViewItem& o) { o.state |= QStyle::State_Editing; }},
      {"right to left", [](QStyleOptionViewItem& o) { o.direction = Qt::RightToLeft; }},
      {"wrapped", [](QStyleOptionViewItem& o) { o.features |= QStyleOptionViewItem::WrapText; }},
      {"check box",
       [](QStyleOptionViewItem& o) { o.features |= QStyleOptionViewItem::HasCheckIndicator; }},
      {"picture on top",
       [](QStyleOptionViewItem& o) { o.decorationPosition = QStyleOptionViewItem::Top; }},
      {"cell selection", [](QStyleOptionViewItem& o) { o.showDecorationSelected = false; }},
      {"right aligned",
       [](QStyleOptionViewItem& o) { o.displayAlignment = Qt::AlignRight | Qt::AlignVCenter; }},
      {"two lines", [](QStyleOptionViewItem& o) { o.text = QStringLiteral("one\u2028two"); }},
      {"variants", [](QStyleOptionViewItem& o) { o.text = QStringLiteral("long\u009cshort"); }},
      {"no text", [](QStyleOptionViewItem& o) { o.text.clear(); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // A fresh copy for each change, so that an earlier change cannot be what causes the refusal.
    QStyleOptionViewItem option = base;
    change(option);
    EXPECT_FALSE(DrawsViewItemText(option, fusion.get()));
    ExpectDrawnAsTheStyleDraws(option, *fusion);
  }
}
