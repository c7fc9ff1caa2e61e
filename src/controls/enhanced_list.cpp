/*
 * A list of flat rows on top of QTreeWidget, with its own header, row colours and sorting by
 * header clicks. Row colours are kept as text in two columns of no width: SetRowColor writes them
 * and the delegate reads them back at each paint. Calls on items may come from another thread;
 * they run on the widget's thread while the caller waits. A header click sets the shared sort
 * state, orders the rows through CompareRows, marks the header and renumbers the rows. CompareRows
 * takes the item data for row numbers, so these must match the rows before a sort starts.
 */
#include "controls/enhanced_list.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMetaObject>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QThread>
#include <QToolTip>
#include <algorithm>
#include <numeric>
#include <type_traits>
#include <utility>

#include "controls/qt_shade.h"
#include "controls/resources.h"
#include "controls/view_item.h"

namespace {

// The item data live under this role in column 0, apart from the text and the icon of that cell.
constexpr int kItemDataRole = Qt::UserRole;
constexpr int kBitmapAscending = 131;   // triangle pointing down
constexpr int kBitmapDescending = 132;  // triangle pointing up

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), text.size());
}

std::string ToBytes(const QString& text) {
  return text.toUtf8().toStdString();
}

// Draws each row in the colours that its colour cells hold at paint time, and keeps the icon of a
// selected row in its own colours.
class RowColorDelegate : public QStyledItemDelegate {
 public:
  explicit RowColorDelegate(CEnhancedListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The view hands over every column up to its right edge, the shut ones (no width) too: they
    // show nothing, so they are not laid out at all.
    if (option.rect.isEmpty()) {
      return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // Cells follow the alignment that InsertColumn stored in the header item; the rows themselves
    // carry none.
    const QVariant alignment = list_->headerItem()->data(index.column(), Qt::TextAlignmentRole);
    if (alignment.isValid()) {
      opt.displayAlignment = Qt::Alignment(alignment.toInt()) | Qt::AlignVCenter;
    }
    const bool selected = opt.state & QStyle::State_Selected;
    ColorRef text = 0;
    ColorRef back = 0;
    // A selected row skips its own colours, so the selection stays visible on coloured rows.
    if (!selected && RowColors(index, text, back)) {
      opt.backgroundBrush = QBrush(ToQColor(back));
      opt.palette.setColor(QPalette::Text, ToQColor(text));
    }
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    if (!selected || opt.icon.isNull()) {
      DrawViewItem(painter, opt, style);
      return;
    }
    // A style tints the icon of a selected item. So the cell is drawn without it first, and the
    // icon is then painted in normal mode into the room left for it.
    const QIcon icon = opt.icon;
    opt.icon = QIcon();  // the layout keeps the decoration's room
    DrawViewItem(painter, opt, style);
    const QRect iconRect =
        style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, opt.widget);
    icon.paint(painter, iconRect, opt.decorationAlignment, QIcon::Normal);
  }

 private:
  // Reads the row's two colour cells, whichever column is being painted. False, so that the cell
  // keeps the list's usual colours, when colour columns are off or either cell is empty; one
  // colour alone is not applied.
  bool RowColors(const QModelIndex& index, ColorRef& text, ColorRef& back) const {
    if (!list_->ColorColumnsEnabled()) {
      return false;
    }
    const std::string textCell = CutText(
        ToBytes(index.siblingAtColumn(list_->TextColorColumn()).data().toString()), kColorCellSize);
    if (textCell.empty()) {
      return false;
    }
    const std::string backCell = CutText(
        ToBytes(index.siblingAtColumn(list_->BackColorColumn()).data().toString()), kColorCellSize);
    if (backCell.empty()) {
      return false;
    }
    text = static_cast<ColorRef>(ParseColorText(textCell));
    back = static_cast<ColorRef>(ParseColorText(backCell));
    return true;
  }

  CEnhancedListCtrl* list_;
};

}  // namespace

bool IsVisualStyleActive() {
  return true;
}

// ---------------------------------------------------------------------------------------------
// CHeaderCtrlEx

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setStretchLastSection(false);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Lets a section shrink to nothing. The colour columns depend on it: a larger minimum would hold
  // them open.
  setMinimumSectionSize(0);
}

// Attaches the header once. Later calls return 1 and change nothing, which lets SetHeaderHeight
// call it every time; 0 means there was no view to attach to.
int CHeaderCtrlEx::Init(QTreeView* view) {
  if (attached_) {
    return 1;
  }
  if (!view) {
    return 0;
  }
  view->setHeader(this);
  attached_ = true;
  return 1;
}

void CHeaderCtrlEx::SetHeight(int height) {
  height_ = height;
  updateGeometry();
}

QSize CHeaderCtrlEx::sizeHint() const {
  // Both sides are known without measuring a caption: the fixed height, and the sections' own
  // widths end to end.
  return QSize(length(), height_);
}

// At most one section carries the mark, so setting it on one takes it off another. None clears it
// wherever it is, whatever section is given.
void CHeaderCtrlEx::SetSortMark(int section, SortMark mark) {
  markSection_ = mark == SortMark::None ? -1 : section;
  mark_ = mark;
  viewport()->update();
}

CHeaderCtrlEx::SortMark CHeaderCtrlEx::SortMarkOf(int section) const {
  return section == markSection_ ? mark_ : SortMark::None;
}

// Keeps one bitmap for a section; a null one removes the entry, so paintSection finds nothing to
// draw.
void CHeaderCtrlEx::SetSectionBitmap(int section, const QPixmap& bitmap) {
  if (bitmap.isNull()) {
    bitmaps_.erase(section);
  } else {
    bitmaps_[section] = bitmap;
  }
  viewport()->update();
}

void CHeaderCtrlEx::ClearSectionBitmaps() {
  bitmaps_.clear();
  viewport()->update();
}

void CHeaderCtrlEx::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  // The style draws SortUp as an arrow pointing up.
  option->sortIndicator = QStyleOptionHeader::None;
  // With no mark set, markSection_ is -1, which equals no section's index.
  if (logicalIndex == markSection_) {
    option->sortIndicator =
        mark_ == SortMark::Up ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
  }
}

void CHeaderCtrlEx::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  QHeaderView::paintSection(painter, rect, logicalIndex);
  const auto it = bitmaps_.find(logicalIndex);
  if (it == bitmaps_.end() || rect.width() <= 0) {
    return;
  }
  // The size in layout units, so a pixmap for a high-density screen takes no more room than a
  // plain one.
  const QSize size = it->second.deviceIndependentSize().toSize();
  // Near the right edge and centred in height: with rect.right() at 99 and a bitmap 8 wide, it
  // starts at 99 - 6 - 8 = 85.
  const QRect place(rect.right() - 6 - size.width(), rect.center().y() - size.height() / 2,
                    size.width(), size.height());
  painter->save();
  // In a section narrower than the bitmap, the drawing would otherwise run into the neighbouring
  // one.
  painter->setClipRect(rect);
  painter->drawPixmap(place, it->second);
  painter->restore();
}

// ---------------------------------------------------------------------------------------------
// CEnhancedListCtrl

template <typename F>
auto CEnhancedListCtrl::OnWindowThread(F&& f) const {
  using Result = std::invoke_result_t<F>;
  // invokeMethod wants a non-const object, while the getters that come through here are const.
  auto* self = const_cast<CEnhancedListCtrl*>(this);
  // A direct call is required here: a blocking queued call to one's own thread would wait for
  // itself forever.
  if (QThread::currentThread() == thread()) {
    return f();
  }
  // The caller blocks until f has run, so lambdas may capture its locals by reference. The
  // widget's thread must be running its event loop and must not be waiting for the caller, or
  // neither goes on. A result type needs a default constructor, as its value is filled in
  // afterwards.
  if constexpr (std::is_void_v<Result>) {
    QMetaObject::invokeMethod(self, std::forward<F>(f), Qt::BlockingQueuedConnection);
  } else {
    Result result{};
    QMetaObject::invokeMethod(self, std::forward<F>(f), Qt::BlockingQueuedConnection, &result);
    return result;
  }
}

CEnhancedListCtrl::CEnhancedListCtrl(QWidget* parent) : QTreeWidget(parent) {
  InstallQtShadeColors();
  header_ = new CHeaderCtrlEx(this);
  header_->Init(this);
  setColumnCount(0);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
  // Lets the view take one row's height for all of them instead of measuring each, which counts in
  // long lists.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSortingEnabled(false);  // the list sorts itself on header clicks
  header_->setSectionsClickable(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTextElideMode(Qt::ElideRight);
  setItemDelegate(new RowColorDelegate(this));
  connect(header_, &QHeaderView::sectionClicked, this, &CEnhancedListCtrl::SortColumn);
  connect(header_, &QHeaderView::sectionResized, this, &CEnhancedListCtrl::KeepColorColumnsShut);
}

// Null for a row out of range. The item calls build on this: they turn null into their failure
// value or do nothing.
QTreeWidgetItem* CEnhancedListCtrl::Row(int row) const {
  return row >= 0 && row < topLevelItemCount() ? topLevelItem(row) : nullptr;
}

// Returns the index the column really got: one past the end is appended, a negative one is refused
// with -1. Qt can only add a column at the end here, so the contents are shifted by hand to open
// the gap.
int CEnhancedListCtrl::InsertColumn(int column, const std::string& caption, int width,
                                    Qt::Alignment alignment) {
  if (column < 0) {
    return -1;
  }
  const int count = columnCount();
  column = std::min(column, count);
  QTreeWidgetItem* head = headerItem();
  // Taken before any section is resized. Widths 50, 60, 70 with a column of 40 inserted at 1
  // become 50, 40, 60, 70.
  std::vector<int> widths;
  for (int c = 0; c < count; ++c) {
    widths.push_back(header_->sectionSize(c));
  }
  setColumnCount(count + 1);
  // Columns after the new one move one place to the right, captions and cells alike.
  for (int c = count; c > column; --c) {
    head->setText(c, head->text(c - 1));
    head->setData(c, Qt::TextAlignmentRole, head->data(c - 1, Qt::TextAlignmentRole));
    for (int r = 0; r < topLevelItemCount(); ++r) {
      // Only the text moves. The icon and the item data stay in column 0.
      topLevelItem(r)->setText(c, topLevelItem(r)->text(c - 1));
    }
    header_->resizeSection(c, widths[static_cast<std::size_t>(c - 1)]);
  }
  head->setText(column, FromBytes(caption));
  head->setData(column, Qt::TextAlignmentRole, static_cast<int>(alignment | Qt::AlignVCenter));
  // These cells still hold the text that was just copied one place to the right.
  for (int r = 0; r < topLevelItemCount(); ++r) {
    topLevelItem(r)->setText(column, QString());
  }
  header_->resizeSection(column, std::max(width, 0));
  // The section added at the end has the header's default mode, and locks go by column number, so
  // the modes are worked out afresh.
  ApplyColumnModes();
  return column;
}

int CEnhancedListCtrl::GetColumnCount() const {
  return columnCount();
}

int CEnhancedListCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < columnCount() ? header_->sectionSize(column) : 0;
}

int CEnhancedListCtrl::SetColumnWidth(int column, int width) {
  // The colour columns stay at no width; a request to widen them is refused like one for a column
  // that does not exist.
  if (colorColumnsEnabled_ && (column == backColorColumn_ || column == textColorColumn_)) {
    return 0;
  }
  if (column < 0 || column >= columnCount()) {
    return 0;
  }
  header_->resizeSection(column, std::max(width, 0));
  return 1;
}

void CEnhancedListCtrl::EnableColorColumns() {
  if (colorColumnsEnabled_) {
    return;
  }
  // Set together with both indexes before the columns exist, so that InsertColumn already fixes
  // their modes. The pair goes at the end and leaves the other numbers alone: with 3 columns, the
  // back colour gets 3 and the text colour 4.
  colorColumnsEnabled_ = true;
  const int n = columnCount();
  backColorColumn_ = n;
  textColorColumn_ = n + 1;
  InsertColumn(n, "Back Color Code", 0);
  InsertColumn(n + 1, "Text Color Code", 0);
}

// A column already locked, or one beyond kMaxLockedColumns, is ignored without notice. The number
// is not checked against the columns: one that does not exist yet is kept and takes effect when
// InsertColumn sets the modes.
void CEnhancedListCtrl::LockColumn(int column) {
  if (static_cast<int>(lockedColumns_.size()) >= kMaxLockedColumns || IsColumnLocked(column)) {
    return;
  }
  lockedColumns_.push_back(column);
  ApplyColumnModes();
}

bool CEnhancedListCtrl::IsColumnLocked(int column) const {
  return std::find(lockedColumns_.begin(), lockedColumns_.end(), column) != lockedColumns_.end();
}

// Derives every column's mode from the locks and the colour columns, so it can be called again
// after any change to them.
void CEnhancedListCtrl::ApplyColumnModes() {
  for (int c = 0; c < columnCount(); ++c) {
    const bool colour = colorColumnsEnabled_ && (c == backColorColumn_ || c == textColorColumn_);
    header_->setSectionResizeMode(
        c, colour || IsColumnLocked(c) ? QHeaderView::Fixed : QHeaderView::Interactive);
  }
}

// Runs on every section resize and undoes one that opens a colour column. Its own resizeSection
// emits the signal again, this time with size 0, and the newSize test ends the recursion there.
void CEnhancedListCtrl::KeepColorColumnsShut(int section, int /*oldSize*/, int newSize) {
  if (colorColumnsEnabled_ && newSize != 0 &&
      (section == backColorColumn_ || section == textColorColumn_)) {
    header_->resizeSection(section, 0);
  }
}

// Columns outside the table of types are ignored here and read back as SortNone, so a click on
// their header does not sort.
void CEnhancedListCtrl::SetColumnSortType(int column, int type) {
  if (column >= 0 && column < kMaxSortColumns) {
    sortTypes_[column] = type;
  }
}

int CEnhancedListCtrl::ColumnSortType(int column) const {
  return column >= 0 && column < kMaxSortColumns ? sortTypes_[column] : SortNone;
}

void CEnhancedListCtrl::SetHeaderHeight(int height) {
  header_->Init(this);
  header_->SetHeight(height);
  // The view asks the header for its sizeHint in this call, so the new height shows at once.
  updateGeometries();
}

void CEnhancedListCtrl::SetToolTipText(const std::string& text) {
  toolTipText_ = text;
}

// InsertItem copies the icon into the row, so rows already in the list keep the icons they were
// given.
void CEnhancedListCtrl::SetImageList(const QList<QIcon>& images, QSize size) {
  images_ = images;
  setIconSize(size);
}

int CEnhancedListCtrl::GetItemCount() const {
  return OnWindowThread([this] { return topLevelItemCount(); });
}

int CEnhancedListCtrl::InsertItem(int row, const std::string& text, int image) {
  return OnWindowThread([&]() -> int {
    if (row < 0) {
      return -1;
    }
    // A row past the end is appended, and the caller gets the index actually used.
    row = std::min(row, topLevelItemCount());
    auto* item = new QTreeWidgetItem();
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setText(0, FromBytes(text));
    // An image index outside the list, such as -1, simply gives a row without an icon.
    if (image >= 0 && image < images_.size()) {
      item->setIcon(0, images_[image]);
    }
    // Every new row starts with 0. Before a sort through CompareRows, the rows need their own
    // numbers, from SetItemData or RenumberItems.
    item->setData(0, kItemDataRole, QVariant::fromValue<qint64>(0));
    insertTopLevelItem(row, item);
    return row;
  });
}

bool CEnhancedListCtrl::DeleteItem(int row) {
  return OnWindowThread([&] {
    QTreeWidgetItem* item = Row(row);
    if (!item) {
      return false;
    }
    // Deleting a QTreeWidgetItem also takes it out of its tree, and the rows below move up by one.
    delete item;
    return true;
  });
}

bool CEnhancedListCtrl::DeleteAllItems() {
  return OnWindowThread([this] {
    clear();
    return true;
  });
}

// An empty result stands for a row or column out of range as well as for an empty cell.
std::string CEnhancedListCtrl::GetItemText(int row, int column, int size) const {
  return OnWindowThread([&]() -> std::string {
    const QTreeWidgetItem* item = Row(row);
    if (!item || column < 0 || column >= columnCount()) {
      return {};
    }
    return CutText(ToBytes(item->text(column)), size);
  });
}

bool CEnhancedListCtrl::SetItemText(int row, int column, const std::string& text) {
  return OnWindowThread([&] {
    QTreeWidgetItem* item = Row(row);
    if (!item || column < 0 || column >= columnCount()) {
      return false;
    }
    item->setText(column, FromBytes(text));
    return true;
  });
}

// 0 for a row that does not exist, which cannot be told from a stored 0.
std::intptr_t CEnhancedListCtrl::GetItemData(int row) const {
  return OnWindowThread([&]() -> std::intptr_t {
    const QTreeWidgetItem* item = Row(row);
    return item ? static_cast<std::intptr_t>(item->data(0, kItemDataRole).toLongLong()) : 0;
  });
}

bool CEnhancedListCtrl::SetItemData(int row, std::intptr_t data) {
  return OnWindowThread([&] {
    QTreeWidgetItem* item = Row(row);
    if (item) {
      item->setData(0, kItemDataRole, QVariant::fromValue<qint64>(data));
    }
    return item != nullptr;
  });
}

int CEnhancedListCtrl::GetFirstSelectedItem() const {
  return OnWindowThread([this] {
    for (int r = 0; r < topLevelItemCount(); ++r) {
      if (topLevelItem(r)->isSelected()) {
        return r;
      }
    }
    return -1;
  });
}

bool CEnhancedListCtrl::IsItemSelected(int row) const {
  return OnWindowThread([&] {
    const QTreeWidgetItem* item = Row(row);
    return item && item->isSelected();
  });
}

void CEnhancedListCtrl::SetItemSelected(int row, bool selected) {
  OnWindowThread([&] {
    if (QTreeWidgetItem* item = Row(row)) {
      item->setSelected(selected);
    }
  });
}

void CEnhancedListCtrl::SetFocusedItem(int row) {
  OnWindowThread([&] {
    if (QTreeWidgetItem* item = Row(row)) {
      // NoUpdate moves the focus alone; by default, making an item current would change the
      // selection too.
      setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
  });
}

int CEnhancedListCtrl::GetFocusedItem() const {
  return OnWindowThread([this] {
    QTreeWidgetItem* item = currentItem();
    return item ? indexOfTopLevelItem(item) : -1;
  });
}

void CEnhancedListCtrl::ClearSelectedAndFocused(int row) {
  OnWindowThread([&] {
    QTreeWidgetItem* item = Row(row);
    if (!item) {
      return;
    }
    item->setSelected(false);
    // The focus is dropped only if it is on this row; elsewhere it stays. The invalid index leaves
    // no row current.
    if (currentItem() == item) {
      selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
  });
}

void CEnhancedListCtrl::SetRowColor(int row, long textColor, long backColor) {
  OnWindowThread([&] {
    QTreeWidgetItem* item = Row(row);
    if (!colorColumnsEnabled_ || !item) {
      return;
    }
    // A back colour of -1 means no colours: with both cells empty, the delegate falls back to the
    // list's own.
    if (backColor == -1) {
      item->setText(textColorColumn_, QString());
      item->setText(backColorColumn_, QString());
      return;
    }
    item->setText(textColorColumn_, FromBytes(FormatColorText(textColor)));
    item->setText(backColorColumn_, FromBytes(FormatColorText(backColor)));
    // The cells just written have no width, so their own change would repaint nothing visible. The
    // whole line is repainted instead, across the full viewport.
    QRect line = visualItemRect(item);
    line.setLeft(0);
    line.setRight(viewport()->width());
    viewport()->update(line);
  });
}

// repaint() draws before it returns, where update() would wait for the event loop; progress thus
// shows during long work on the window's thread.
void CEnhancedListCtrl::RepaintNow() {
  OnWindowThread([this] {
    header_->viewport()->repaint();
    viewport()->repaint();
  });
}

// Sorts by what compare says of two rows' item data; below 0 puts the first one earlier. It works
// on the widget directly, without OnWindowThread, so it has to be called on the window's thread.
bool CEnhancedListCtrl::SortItems(CompareFunc compare, CEnhancedListCtrl* list) {
  if (!compare) {
    return false;
  }
  const int n = topLevelItemCount();
  std::vector<std::intptr_t> data(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    data[static_cast<std::size_t>(r)] = GetItemData(r);
  }
  // For each new place, the old row that goes there: texts c, a, b give 1, 2, 0. No row moves
  // until this is complete, because compare may look up texts by row number. The stable sort keeps
  // equal rows in their order.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return compare(data[static_cast<std::size_t>(a)], data[static_cast<std::size_t>(b)], list) < 0;
  });
  // Reorder the rows, keeping their selected and focused states.
  QTreeWidgetItem* current = currentItem();
  // Taking an item out of the tree loses its selection, so the selected items are remembered by
  // pointer and selected again afterwards.
  std::vector<QTreeWidgetItem*> selected;
  for (QTreeWidgetItem* item : selectedItems()) {
    selected.push_back(item);
  }
  std::vector<QTreeWidgetItem*> rows(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    rows[static_cast<std::size_t>(r)] = topLevelItem(r);
  }
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  {
    // Removing and reselecting rows would otherwise report selection changes that are none to the
    // user. The view misses these signals as well, hence the full update at the end.
    const QSignalBlocker quiet(selectionModel());
    // takeTopLevelItem hands the item over without deleting it; rows holds the pointers until they
    // are inserted again. Going from the end spares shifting the remaining ones.
    while (topLevelItemCount() > 0) {
      takeTopLevelItem(topLevelItemCount() - 1);
    }
    QList<QTreeWidgetItem*> sorted;
    for (int index : order) {
      sorted.append(rows[static_cast<std::size_t>(index)]);
    }
    insertTopLevelItems(0, sorted);
    for (QTreeWidgetItem* item : selected) {
      item->setSelected(true);
    }
    if (current) {
      selectionModel()->setCurrentIndex(indexFromItem(current), QItemSelectionModel::NoUpdate);
    }
  }
  // Back to the earlier value rather than to true, in case the caller had updates switched off.
  setUpdatesEnabled(updates);
  viewport()->update();
  return true;
}

// The item data are used as row numbers: 2 and 0 compare the texts of rows 2 and 0 in the shared
// sort column. Without a list, or with a type other than SortText, all rows count as equal and
// keep their order.
int CEnhancedListCtrl::CompareRows(std::intptr_t itemData1, std::intptr_t itemData2,
                                   CEnhancedListCtrl* list) {
  const ListSortState& state = SharedSortState();
  if (state.sortType != SortText || !list) {
    return 0;
  }
  const std::string first =
      list->GetItemText(static_cast<int>(itemData1), state.sortColumn, kSortTextSize);
  const std::string second =
      list->GetItemText(static_cast<int>(itemData2), state.sortColumn, kSortTextSize);
  return CompareSortTexts(first, second);
}

// Asked at each header click, before anything changes. An empty function allows every sort.
void CEnhancedListCtrl::SetSortAllowed(std::function<bool()> allowed) {
  sortAllowed_ = std::move(allowed);
}

void CEnhancedListCtrl::SortColumn(int column) {
  if (sortAllowed_ && !sortAllowed_()) {
    return;  // refused: nothing changes, not even the shared sort state
  }
  ListSortState& state = SharedSortState();
  state.sortColumn = column;
  state.sortType = ColumnSortType(column);
  if (state.sortType == SortNone) {
    // Leaves before the direction is turned, so a click on a column that does not sort keeps the
    // direction for the next one that does.
    return;
  }
  setFocus(Qt::MouseFocusReason);
  // Turns on every sorting click, also when the column is a new one: after an ascending sort by
  // column 0, a click on column 2 sorts descending.
  state.ascending = !state.ascending;
  if (!SortItems(&CEnhancedListCtrl::CompareRows, this)) {
    return;
  }
  SetSortArrow(column, state.ascending != 0);
  // The data moved with their rows and read, say, 1, 2, 0 from top to bottom. They must be 0, 1, 2
  // again, or the next sort would compare the wrong rows.
  RenumberItems();
}

void CEnhancedListCtrl::SetSortArrow(int column, bool ascending) {
  if (IsVisualStyleActive()) {
    header_->SetSortMark(column,
                         ascending ? CHeaderCtrlEx::SortMark::Up : CHeaderCtrlEx::SortMark::Down);
    return;
  }
  header_->ClearSectionBitmaps();
  header_->SetSectionBitmap(column,
                            ResourcePixmap(ascending ? kBitmapAscending : kBitmapDescending));
}

void CEnhancedListCtrl::RenumberItems() {
  OnWindowThread([this] {
    for (int r = 0; r < topLevelItemCount(); ++r) {
      topLevelItem(r)->setData(0, kItemDataRole, QVariant::fromValue<qint64>(r));
    }
  });
}

bool CEnhancedListCtrl::viewportEvent(QEvent* event) {
  // One text serves the whole list, wherever the pointer is. Without it the event goes on to the
  // tree widget, which can show tips of its own.
  if (event->type() == QEvent::ToolTip && !toolTipText_.empty()) {
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), FromBytes(CutText(toolTipText_, kToolTipTextSize)),
                       viewport());
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

void CEnhancedListCtrl::focusInEvent(QFocusEvent* event) {
  // Taken here: the item view would otherwise make a row current on its own.
  QWidget::focusInEvent(event);
  // The item view's own handler, passed over here, would have repainted the viewport; the look of
  // selected rows can depend on the focus.
  viewport()->update();
}
