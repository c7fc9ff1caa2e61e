#include "gui/controls/enhanced_list.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <numeric>
#include <utility>

#include "gui/controls/accessible.h"
#include "gui/controls/contrast.h"
#include "gui/controls/qt_shade.h"

namespace {

// A row's stored background as shown under the list's palette. The design's white is the
// palette's base; a pale background of the program's own (a custom website's light blue) stays on
// a light base and becomes a shade of the base in the same hue on a dark one; a strong signal
// colour (the red of a marked row, the blue of a changed one) stays as it is.
QColor ShownBackground(const QColor& stored, const QPalette& palette) {
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  if (stored == QColor(Qt::white)) {
    return base;
  }
  const bool pale = stored.hslSaturation() < 128 || stored.lightness() > 200;
  if (!pale || IsLightColor(FromQColor(base))) {
    return stored;
  }
  return QColor::fromHsl(stored.hslHue(), 90, std::min(255, base.lightness() + 28));
}

// A row's stored text colour on the background it is shown on: the design's black is the
// palette's text; a colour of the program's own (a blocked website's red) stays in its hue,
// readable on that background.
QColor ShownText(const QColor& stored, const QColor& storedBack, const QColor& shownBack,
                 const QPalette& palette) {
  if (stored == QColor(Qt::black) && storedBack == QColor(Qt::white)) {
    return palette.color(QPalette::Active, QPalette::Text);
  }
  return ToQColor(WithContrast(FromQColor(stored), FromQColor(shownBack), kTextContrast));
}

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), text.size());
}

// Draws each row in the colours that the model gives it at paint time, column 0 with the list's
// image, and keeps the icon of a selected row in its own colours.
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
    const bool selected = opt.state & QStyle::State_Selected;
    const QVariant text = index.data(Qt::ForegroundRole);
    const QVariant back = index.data(Qt::BackgroundRole);
    if (!selected && text.isValid() && back.isValid()) {
      // The list's own palette: the one initStyleOption filled in already holds the row's
      // stored text colour as its text.
      const QColor shownBack = ShownBackground(back.value<QColor>(), option.palette);
      opt.backgroundBrush = QBrush(shownBack);
      opt.palette.setColor(QPalette::Text, ShownText(text.value<QColor>(), back.value<QColor>(),
                                                     shownBack, option.palette));
    } else {
      opt.backgroundBrush = QBrush();
    }
    if (selected) {
      // The desktop's selection, its background darkened or lightened as far as its text needs.
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const ColorRef text = FromQColor(option.palette.color(group, QPalette::HighlightedText));
        const ColorRef back = FromQColor(option.palette.color(group, QPalette::Highlight));
        opt.palette.setColor(group, QPalette::Highlight,
                             ToQColor(WithContrast(back, text, kTextContrast)));
      }
    }
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    if (!selected || opt.icon.isNull()) {
      style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
      return;
    }
    const QIcon icon = opt.icon;
    opt.icon = QIcon();  // the layout keeps the decoration's room
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect iconRect =
        style->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, opt.widget);
    icon.paint(painter, iconRect, opt.decorationAlignment, QIcon::Normal);
  }

 protected:
  // Column 0 shows the list's image that the model names, and is measured with it.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant image = index.data(kRowImageRole);
    if (image.isValid() && image.toInt() >= 0 && image.toInt() < list_->Images().size()) {
      option->icon = list_->Images()[image.toInt()];
      option->features |= QStyleOptionViewItem::HasDecoration;
      option->decorationSize = list_->iconSize();
    }
  }

 private:
  CEnhancedListCtrl* list_;
};

}  // namespace

QString ShownCellText(const QModelIndex& index) {
  const QString text = index.data(Qt::DisplayRole).toString();
  qsizetype blanks = 0;
  while (blanks < text.size() && text.at(blanks) == QLatin1Char(' ')) {
    ++blanks;
  }
  return text.mid(blanks);
}

QFont ListHeaderFont() {
  QFont font("MS Shell Dlg");
  font.setPixelSize(12);
  font.setWeight(QFont::DemiBold);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// ---------------------------------------------------------------------------------------------
// CHeaderCtrlEx

CHeaderCtrlEx::CHeaderCtrlEx(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setStretchLastSection(false);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setMinimumSectionSize(0);
}

int CHeaderCtrlEx::Init(QTreeView* view) {
  if (attached_) {
    return 1;
  }
  if (!view) {
    return 0;
  }
  view->setHeader(this);
  // A tree view keeps its first column in place; every column of these lists can be moved.
  setFirstSectionMovable(true);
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

void CHeaderCtrlEx::SetSortMark(int section, SortMark mark) {
  markSection_ = mark == SortMark::None ? -1 : section;
  mark_ = mark;
  viewport()->update();
}

CHeaderCtrlEx::SortMark CHeaderCtrlEx::SortMarkOf(int section) const {
  return section == markSection_ ? mark_ : SortMark::None;
}

void CHeaderCtrlEx::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
  QHeaderView::initStyleOptionForIndex(option, logicalIndex);
  // The style draws SortUp as an arrow pointing up.
  option->sortIndicator = QStyleOptionHeader::None;
  if (logicalIndex == markSection_) {
    option->sortIndicator =
        mark_ == SortMark::Up ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
  }
}

// ---------------------------------------------------------------------------------------------
// CEnhancedListCtrl

CEnhancedListCtrl::CEnhancedListCtrl(QWidget* parent) : QTreeView(parent) {
  InstallQtShadeColors();
  InstallAccessibleInterfaces();
  header_ = new CHeaderCtrlEx(this);
  header_->Init(this);
  cells_ = new CellListModel(this);
  setModel(cells_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setIndentation(0);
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

void CEnhancedListCtrl::SetModel(QAbstractItemModel* model) {
  setModel(model);
  ApplyColumnModes();
}

CellListModel* CEnhancedListCtrl::Cells() const {
  return model() == cells_ ? cells_ : nullptr;
}

int CEnhancedListCtrl::InsertColumn(int column, const std::string& caption, int width,
                                    Qt::Alignment alignment) {
  CellListModel* cells = Cells();
  if (cells == nullptr) {
    return -1;
  }
  std::vector<int> widths;
  for (int c = 0; c < cells->columnCount(); ++c) {
    widths.push_back(header_->sectionSize(c));
  }
  column = cells->InsertColumn(column, caption, alignment);
  if (column < 0) {
    return -1;
  }
  // Columns after the new one keep their widths as they move one place to the right.
  widths.insert(widths.begin() + column, std::max(width, 0));
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
    header_->resizeSection(c, widths[static_cast<size_t>(c)]);
  }
  ApplyColumnModes();
  return column;
}

int CEnhancedListCtrl::GetColumnCount() const {
  return model()->columnCount();
}

int CEnhancedListCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? header_->sectionSize(column) : 0;
}

int CEnhancedListCtrl::SetColumnWidth(int column, int width) {
  if (colorColumnsEnabled_ && (column == backColorColumn_ || column == textColorColumn_)) {
    return 0;
  }
  if (column < 0 || column >= GetColumnCount()) {
    return 0;
  }
  header_->resizeSection(column, std::max(width, 0));
  return 1;
}

void CEnhancedListCtrl::EnableColorColumns() {
  if (colorColumnsEnabled_) {
    return;
  }
  if (CellListModel* cells = Cells()) {
    const int n = cells->columnCount();
    InsertColumn(n, "Back Color Code", 0);
    InsertColumn(n + 1, "Text Color Code", 0);
    cells->SetColorColumns(n, n + 1);
  }
  colorColumnsEnabled_ = true;
  backColorColumn_ = GetColumnCount() - 2;
  textColorColumn_ = GetColumnCount() - 1;
  header_->resizeSection(backColorColumn_, 0);
  header_->resizeSection(textColorColumn_, 0);
  ApplyColumnModes();
}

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

void CEnhancedListCtrl::ApplyColumnModes() {
  for (int c = 0; c < GetColumnCount(); ++c) {
    const bool colour = colorColumnsEnabled_ && (c == backColorColumn_ || c == textColorColumn_);
    header_->setSectionResizeMode(
        c, colour || IsColumnLocked(c) ? QHeaderView::Fixed : QHeaderView::Interactive);
  }
}

void CEnhancedListCtrl::KeepColorColumnsShut(int section, int /*oldSize*/, int newSize) {
  if (colorColumnsEnabled_ && newSize != 0 &&
      (section == backColorColumn_ || section == textColorColumn_)) {
    header_->resizeSection(section, 0);
  }
}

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
  updateGeometries();
}

void CEnhancedListCtrl::SetToolTipText(const std::string& text) {
  toolTipText_ = text;
}

std::string CEnhancedListCtrl::ShownToolTip() const {
  const std::string text = CutText(toolTipText_, kToolTipTextSize);
  return toolTipNote_.empty() ? text : text + "\n\n" + toolTipNote_;
}

void CEnhancedListCtrl::SetImageList(const QList<QIcon>& images, QSize size) {
  images_ = images;
  setIconSize(size);
}

int CEnhancedListCtrl::GetItemCount() const {
  return model()->rowCount();
}

int CEnhancedListCtrl::InsertItem(int row, const std::string& text, int image) {
  CellListModel* cells = Cells();
  return cells != nullptr ? cells->InsertRow(row, text, image) : -1;
}

bool CEnhancedListCtrl::DeleteItem(int row) {
  CellListModel* cells = Cells();
  return cells != nullptr && cells->RemoveRow(row);
}

bool CEnhancedListCtrl::DeleteAllItems() {
  CellListModel* cells = Cells();
  if (cells == nullptr) {
    return false;
  }
  cells->RemoveAllRows();
  return true;
}

std::string CEnhancedListCtrl::GetItemText(int row, int column, int size) const {
  const CellListModel* cells = Cells();
  return cells != nullptr ? CutText(cells->Text(row, column), size) : std::string();
}

bool CEnhancedListCtrl::SetItemText(int row, int column, const std::string& text) {
  CellListModel* cells = Cells();
  return cells != nullptr && cells->SetText(row, column, text);
}

std::intptr_t CEnhancedListCtrl::GetItemData(int row) const {
  const CellListModel* cells = Cells();
  return cells != nullptr ? cells->ItemData(row) : 0;
}

bool CEnhancedListCtrl::SetItemData(int row, std::intptr_t data) {
  CellListModel* cells = Cells();
  return cells != nullptr && cells->SetItemData(row, data);
}

int CEnhancedListCtrl::GetFirstSelectedItem() const {
  int first = -1;
  for (const QModelIndex& index : selectionModel()->selectedRows()) {
    if (first < 0 || index.row() < first) {
      first = index.row();
    }
  }
  return first;
}

bool CEnhancedListCtrl::IsItemSelected(int row) const {
  return row >= 0 && row < GetItemCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

void CEnhancedListCtrl::SetItemSelected(int row, bool selected) {
  if (row < 0 || row >= GetItemCount()) {
    return;
  }
  selectionModel()->select(model()->index(row, 0), (selected ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect) |
                                                       QItemSelectionModel::Rows);
}

void CEnhancedListCtrl::SetFocusedItem(int row) {
  if (row >= 0 && row < GetItemCount()) {
    selectionModel()->setCurrentIndex(model()->index(row, 0), QItemSelectionModel::NoUpdate);
  }
}

int CEnhancedListCtrl::GetFocusedItem() const {
  const QModelIndex current = selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void CEnhancedListCtrl::ClearSelectedAndFocused(int row) {
  if (row < 0 || row >= GetItemCount()) {
    return;
  }
  SetItemSelected(row, false);
  if (GetFocusedItem() == row) {
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  }
}

void CEnhancedListCtrl::SetRowColor(int row, long textColor, long backColor) {
  if (!colorColumnsEnabled_ || Cells() == nullptr || row < 0 || row >= GetItemCount()) {
    return;
  }
  if (backColor == -1) {
    SetItemText(row, textColorColumn_, "");
    SetItemText(row, backColorColumn_, "");
    return;
  }
  SetItemText(row, textColorColumn_, FormatColorText(textColor));
  SetItemText(row, backColorColumn_, FormatColorText(backColor));
}

void CEnhancedListCtrl::RepaintNow() {
  header_->viewport()->repaint();
  viewport()->repaint();
}

bool CEnhancedListCtrl::SortItems(CompareFunc compare, CEnhancedListCtrl* list) {
  CellListModel* cells = Cells();
  if (!compare || cells == nullptr) {
    return false;
  }
  const int n = cells->rowCount();
  std::vector<std::intptr_t> data(static_cast<std::size_t>(n));
  for (int r = 0; r < n; ++r) {
    data[static_cast<std::size_t>(r)] = cells->ItemData(r);
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return compare(data[static_cast<std::size_t>(a)], data[static_cast<std::size_t>(b)], list) < 0;
  });
  // The selected and focused rows stay so as they move.
  cells->Reorder(order);
  return true;
}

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
    return;
  }
  setFocus(Qt::MouseFocusReason);
  state.ascending = !state.ascending;
  if (Cells() != nullptr) {
    if (!SortItems(&CEnhancedListCtrl::CompareRows, this)) {
      return;
    }
  } else {
    model()->sort(column, state.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  SetSortArrow(column, state.ascending);
  RenumberItems();
}

void CEnhancedListCtrl::SetSortArrow(int column, bool ascending) {
  // The desktop's own sort indicator shows the direction.
  header_->SetSortMark(column,
                       ascending ? CHeaderCtrlEx::SortMark::Up : CHeaderCtrlEx::SortMark::Down);
}

void CEnhancedListCtrl::RenumberItems() {
  if (CellListModel* cells = Cells()) {
    for (int r = 0; r < cells->rowCount(); ++r) {
      cells->SetItemData(r, r);
    }
  }
}

bool CEnhancedListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip && !toolTipText_.empty()) {
    const auto* help = static_cast<QHelpEvent*>(event);
    // What the model tells of the row under the pointer comes first.
    const QString row = indexAt(help->pos()).data(Qt::ToolTipRole).toString();
    const QString list = FromBytes(ShownToolTip());
    QToolTip::showText(help->globalPos(), row.isEmpty() ? list : row + "\n\n" + list, viewport());
    return true;
  }
  return QTreeView::viewportEvent(event);
}

void CEnhancedListCtrl::focusInEvent(QFocusEvent* event) {
  // Taken here: the item view would otherwise make a row current on its own.
  QWidget::focusInEvent(event);
  viewport()->update();
}

// The tree view would tell assistive technology of its cells by its own count of columns, the
// shut ones among them: the list tells it of the cells it exposes (see accessible.h).
void CEnhancedListCtrl::selectionChanged(const QItemSelection& selected,
                                         const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::SelectionWithin);
    QAccessible::updateAccessibility(&event);
  }
  emit itemSelectionChanged();
}

void CEnhancedListCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  // Every column shows the focus: both rows are repainted whole.
  for (const QModelIndex& index : {previous, current}) {
    if (index.isValid()) {
      const QRect cell = visualRect(index);
      viewport()->update(QRect(0, cell.top(), viewport()->width(), cell.height()));
    }
  }
  if (QAccessible::isActive() && current.isValid() && hasFocus()) {
    int child = AccessibleCellIndex(*this, current);
    for (int column = 0; child < 0 && column < model()->columnCount(); ++column) {
      child = AccessibleCellIndex(*this, current.siblingAtColumn(column));
    }
    if (child >= 0) {
      QAccessibleEvent event(this, QAccessible::Focus);
      event.setChild(child);
      QAccessible::updateAccessibility(&event);
    }
  }
}

void CEnhancedListCtrl::keyPressEvent(QKeyEvent* event) {
  // The context menu key, and Shift+F10 as on other desktops: the menu of the current row,
  // opened beside it.
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (menuKey && contextMenuPolicy() == Qt::CustomContextMenu) {
    int row = GetFirstSelectedItem();
    if (currentIndex().isValid() && IsItemSelected(currentIndex().row())) {
      row = currentIndex().row();
    }
    QPoint at(viewport()->width() / 4, 0);
    if (row >= 0) {
      scrollTo(model()->index(row, 0));
      const QRect cell = visualRect(model()->index(row, 0));
      at = QPoint(cell.left() + cell.width() / 2, cell.bottom());
    }
    emit customContextMenuRequested(at);
    event->accept();
    return;
  }
  // Ctrl+1 to Ctrl+9 sort by the first to the ninth column shown, as a click on its header does.
  if (event->modifiers() == Qt::ControlModifier && event->key() >= Qt::Key_1 &&
      event->key() <= Qt::Key_9) {
    int wanted = event->key() - Qt::Key_1;
    for (int visual = 0; visual < header_->count(); ++visual) {
      const int column = header_->logicalIndex(visual);
      if (header_->isSectionHidden(column) || header_->sectionSize(column) == 0) {
        continue;
      }
      if (wanted-- == 0) {
        SortColumn(column);
        break;
      }
    }
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void CEnhancedListCtrl::keyboardSearch(const QString& search) {
  const int rows = model()->rowCount();
  if (rows == 0) {
    return;
  }
  // Letters typed within the desktop's interval make one text; a pause starts a new one.
  const bool fresh = search.isEmpty() || !typedTimer_.isValid() ||
                     typedTimer_.elapsed() >= QApplication::keyboardInputInterval();
  typedTimer_.start();
  typed_ = fresh ? search : typed_ + search;
  if (typed_.isEmpty()) {
    return;
  }
  // The same letter typed again steps through the names that start with it.
  const bool sameLetter =
      typed_.size() > 1 && typed_.count(typed_.back()) == static_cast<qsizetype>(typed_.size());
  const QString wanted = sameLetter ? QString(typed_.back()) : typed_;
  const QModelIndex current = currentIndex();
  // A new text or a repeated letter looks from the row after the current one; a longer text
  // from the current row itself, which may still match.
  int first = 0;
  if (current.isValid()) {
    first = fresh || sameLetter ? current.row() + 1 : current.row();
  }
  for (int i = 0; i < rows; ++i) {
    const QModelIndex name = model()->index((first + i) % rows, 0);
    if (ShownCellText(name).startsWith(wanted, Qt::CaseInsensitive)) {
      setCurrentIndex(name);
      scrollTo(name);
      return;
    }
  }
}
