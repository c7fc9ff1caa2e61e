/*
 * Describes the program's own controls to assistive tools such as screen readers.
 * InstallAccessibleInterfaces registers a factory with Qt, and the factory picks an interface by
 * class name: a table for the list, a link, a status line or a window. The list's table makes its
 * cells on demand and numbers them row by row after the column headers; AccessibleCellIndex gives
 * callers outside the same numbers. Both sides count columns through ShownColumns and must go on
 * doing so, or the numbers would no longer agree.
 */
#include "gui/controls/accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

#include "gui/controls/enhanced_list.h"
#include "gui/controls/hyperlink.h"
#include "gui/controls/status_line.h"

namespace {

// The model columns a user can see, in the order the header shows them.
std::vector<int> ShownColumns(const CEnhancedListCtrl& list) {
  // Holds model columns by their place on screen. With widths 200, 330, 202, 0 and 0 and the third
  // column dragged to the front, the result is {2, 0, 1}: a width of 0 counts as not shown.
  std::vector<int> columns;
  const QHeaderView* header = list.header();
  if (list.model() == nullptr || header == nullptr) {
    return columns;
  }
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (logical >= 0 && !header->isSectionHidden(logical) && header->sectionSize(logical) > 0) {
      columns.push_back(logical);
    }
  }
  return columns;
}

QString CellText(const QModelIndex& index) {
  return ShownCellText(index);
}

class ListAccessible;

// One cell of the list, or (row -1) one column header.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  // shownColumn is a place among the shown columns, not a model column; Column() translates it.
  CellAccessible(CEnhancedListCtrl* list, int row, int shownColumn)
      : list_(list), row_(row), shownColumn_(shownColumn) {}

  // A cell needs a model index that still exists; a header needs just a column that is still
  // shown.
  bool isValid() const override { return ModelIndex().isValid() || (row_ < 0 && Column() >= 0); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  // The list is asked for through Qt, which hands back its registered interface; once the list is
  // destroyed the pointer is null.
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(list_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !list_) {
      return QString();
    }
    if (row_ < 0) {
      return list_->model()->headerData(Column(), Qt::Horizontal).toString();
    }
    return CellText(ModelIndex());
  }
  QAccessible::Role role() const override {
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!list_ || row_ < 0) {
      return state;
    }
    const QModelIndex index = ModelIndex();
    state.selectable = true;
    state.selected = isSelected();
    state.focusable = true;
    // Focus goes by row: while the list has the keyboard, each cell of the current row reports it.
    state.focused = list_->hasFocus() && list_->currentIndex().row() == row_;
    const QRect shown = list_->visualRect(index);
    // Two different things: invisible means that the list itself is not visible, offscreen that
    // the cell is scrolled out of the viewport. visualRect is in viewport coordinates, as is the
    // rectangle it is compared with.
    state.invisible = !list_->isVisible();
    state.offscreen = !list_->viewport()->rect().intersects(shown);
    return state;
  }
  QRect rect() const override {
    if (!list_) {
      return QRect();
    }
    if (row_ < 0) {
      const QHeaderView* header = list_->header();
      // The section's place in the header's viewport takes horizontal scrolling into account; it
      // is then mapped to the screen, as callers expect screen coordinates.
      const QRect r(header->sectionViewportPosition(Column()), 0, header->sectionSize(Column()),
                    header->height());
      return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    const QRect r = list_->visualRect(ModelIndex());
    return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  // Headers do not offer the cell interface, so a caller must be ready for a null pointer when
  // row_ is -1.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface && row_ >= 0
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  // QAccessibleTableCellInterface
  bool isSelected() const override {
    return list_ && row_ >= 0 && list_->selectionModel() &&
           list_->selectionModel()->isRowSelected(row_, QModelIndex());
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return shownColumn_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // Worked out anew at each call, so the answer follows the header as it stands. It is -1 when the
  // list is gone or fewer columns are shown than this cell's place needs.
  int Column() const {
    if (!list_) {
      return -1;
    }
    const std::vector<int> columns = ShownColumns(*list_);
    return shownColumn_ >= 0 && shownColumn_ < static_cast<int>(columns.size())
               ? columns[static_cast<size_t>(shownColumn_)]
               : -1;
  }
  QModelIndex ModelIndex() const {
    // The order of the tests matters: without a model no column is shown, so Column() is -1 and
    // the model pointer is not touched.
    if (!list_ || row_ < 0 || Column() < 0 || row_ >= list_->model()->rowCount()) {
      return QModelIndex();
    }
    return list_->model()->index(row_, Column());
  }

  // A guarded pointer, because an assistive tool may still hold the cell after the list is
  // destroyed; the methods that use the list test it first.
  QPointer<CEnhancedListCtrl> list_;
  int row_;
  int shownColumn_;
};

// The list as a table. Its children are one flat run: first a header for each shown column, then
// the cells row by row, so a child's index is (row + 1) * columns + column, with row -1 for the
// headers.
class ListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit ListAccessible(CEnhancedListCtrl* list) : QAccessibleWidget(list, QAccessible::Table) {
    // Children are made on demand and kept; every change of rows or columns drops them.
    auto drop = [this] { DropChildren(); };
    QAbstractItemModel* model = list->model();
    if (model != nullptr) {
      connections_ << QObject::connect(model, &QAbstractItemModel::modelReset, list, drop)
                   << QObject::connect(model, &QAbstractItemModel::layoutChanged, list, drop)
                   << QObject::connect(model, &QAbstractItemModel::rowsInserted, list, drop)
                   << QObject::connect(model, &QAbstractItemModel::rowsRemoved, list, drop)
                   << QObject::connect(model, &QAbstractItemModel::columnsInserted, list, drop)
                   << QObject::connect(model, &QAbstractItemModel::columnsRemoved, list, drop);
    }
    // A resize can bring a column to or from width 0, and a move changes the order; either way a
    // kept index could stand for another column.
    connections_ << QObject::connect(list->header(), &QHeaderView::sectionResized, list, drop)
                 << QObject::connect(list->header(), &QHeaderView::sectionMoved, list, drop);
  }
  // The connections live as long as the list, not this object, and their lambda holds this. They
  // must be cut first, or a later signal would call into a destroyed object.
  ~ListAccessible() override {
    for (const QMetaObject::Connection& c : connections_) {
      QObject::disconnect(c);
    }
    DropChildren();
  }

  CEnhancedListCtrl* List() const { return static_cast<CEnhancedListCtrl*>(widget()); }

  // The extra row is the headers': 10 rows with 3 shown columns make 33 children, and an empty
  // table still has 3.
  int childCount() const override { return (rowCount() + 1) * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    // The test for no columns also guards the division below.
    if (index < 0 || columns == 0 || index >= childCount()) {
      return nullptr;
    }
    const auto kept = children_.constFind(index);
    if (kept != children_.constEnd()) {
      return QAccessible::accessibleInterface(*kept);
    }
    // With 3 shown columns, index 1 gives row -1 and column 1, a header; index 7 gives 7 / 3 - 1 =
    // 1 and 7 % 3 = 1, the second cell of the second row.
    auto* cell = new CellAccessible(List(), index / columns - 1, index % columns);
    // Registering hands the cell to Qt's cache, which owns it from then on; only its id is kept
    // here, and DropChildren deletes by that id.
    children_.insert(index, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  // Looks through the children made so far, by pointer. A cell that child() did not hand out, or
  // that has been dropped since, gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto it = children_.constBegin(); it != children_.constEnd(); ++it) {
      if (QAccessible::accessibleInterface(it.value()) == child) {
        return it.key();
      }
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    // The point comes in screen coordinates and indexAt wants the viewport's. Where there is no
    // cell the index is invalid, which AccessibleCellIndex turns into -1 and this method into
    // null.
    const QModelIndex index = List()->indexAt(List()->viewport()->mapFromGlobal(QPoint(x, y)));
    const int child = AccessibleCellIndex(*List(), index);
    return child >= 0 ? this->child(child) : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) {
      return List()->accessibleDescription();
    }
    return t == QAccessible::Name ? List()->accessibleName() : QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiSelectable = List()->selectionMode() != QAbstractItemView::SingleSelection;
    state.extSelectable = List()->selectionMode() == QAbstractItemView::ExtendedSelection;
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) {
      return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  // QAccessibleTableInterface
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Adds one to the row to step over the headers: with 3 columns, row 0 and column 0 is child 3.
    return child((row + 1) * columnCount() + column);
  }
  // Selection is counted by whole rows: 2 selected rows with 3 shown columns give 6 cells.
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) {
        cells << cellAt(row, column);
      }
    }
    return cells;
  }
  QString columnDescription(int column) const override {
    // The column asked for is a place on screen, so it is turned into a model column before the
    // model is asked for its caption.
    const std::vector<int> columns = ShownColumns(*List());
    return column >= 0 && column < static_cast<int>(columns.size())
               ? List()
                     ->model()
                     ->headerData(columns[static_cast<size_t>(column)], Qt::Horizontal)
                     .toString()
               : QString();
  }
  QString rowDescription(int) const override { return QString(); }
  // Columns cannot be selected here: the count is 0, the list is empty, and selectColumn and
  // unselectColumn refuse.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return static_cast<int>(ShownColumns(*List()).size()); }
  int rowCount() const override { return List()->model() ? List()->model()->rowCount() : 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    if (List()->selectionModel() != nullptr) {
      // Qt's selectedRows gives one index for each row that is selected across all its columns, so
      // no row is counted twice.
      for (const QModelIndex& index : List()->selectionModel()->selectedRows()) {
        rows << index.row();
      }
    }
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override {
    return List()->selectionModel() != nullptr &&
           List()->selectionModel()->isRowSelected(row, QModelIndex());
  }
  bool selectRow(int row) override {
    // The row comes from outside the program and may be out of date; one outside the table is
    // refused before it reaches the list.
    if (row < 0 || row >= rowCount()) {
      return false;
    }
    List()->SetItemSelected(row, true);
    return true;
  }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override {
    if (row < 0 || row >= rowCount()) {
      return false;
    }
    List()->SetItemSelected(row, false);
    return true;
  }
  bool unselectColumn(int) override { return false; }
  // A change reported through Qt's accessibility events makes the kept indexes as stale as one of
  // the signals connected above.
  void modelChange(QAccessibleTableModelChangeEvent*) override { DropChildren(); }

 private:
  void DropChildren() const {
    // The map is emptied before the first deletion, so a call that comes back in meanwhile finds
    // no id that is about to vanish.
    const QHash<int, QAccessible::Id> kept = std::exchange(children_, {});
    for (QAccessible::Id id : kept) {
      QAccessible::deleteAccessibleInterface(id);
    }
  }

  // Child index to the id Qt gave the cell. It is mutable because child() is const in Qt's
  // interface and still has to fill it.
  mutable QHash<int, QAccessible::Id> children_;
  QList<QMetaObject::Connection> connections_;
};

QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const {
  QAccessibleInterface* table = parent();
  // The headers are the table's first children, so a column's place is also the child index of its
  // header.
  QAccessibleInterface* header = table != nullptr ? table->child(shownColumn_) : nullptr;
  return header != nullptr ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

// A link: its text, and a click as its action.
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(CStaticHyperLink* link)
      : QAccessibleWidget(link, QAccessible::Link, link->text()) {
    addControllingSignal(QStringLiteral("linkActivated(QString)"));
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      // A name set on the widget goes before the link's own text.
      const QString name = widget()->accessibleName();
      return name.isEmpty() ? static_cast<CStaticHyperLink*>(widget())->text() : name;
    }
    if (t == QAccessible::Value) {
      return QString::fromStdString(static_cast<CStaticHyperLink*>(widget())->LinkUrl());
    }
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override {
    // Press is put in front of the actions the base class offers, such as taking the focus.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) {
      // A press takes the same path as the link's Click() and ends here; other actions are left to
      // the base class.
      static_cast<CStaticHyperLink*>(widget())->Click();
      return;
    }
    QAccessibleWidget::doAction(action);
  }
};

// A status line: static text whose name is its whole text (the label may show it cut), with its
// details as the description and the whole text through the text interface, read only.
class StatusLineAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusLineAccessible(StatusLine* line)
      : QAccessibleWidget(line, QAccessible::StaticText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // Without this cast Qt would not find the text methods below, even though the class implements
    // them.
    if (t == QAccessible::TextInterface) {
      return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      return Line()->WholeText();
    }
    if (t == QAccessible::Description) {
      return Line()->Details();
    }
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    return s;
  }

  // QAccessibleTextInterface: the whole text, with no caret and nothing selected.
  void selection(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = 0;
  }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override {
    const QString& whole = Line()->WholeText();
    // The start is clamped first and the end is then held at or after it, so a bad range cannot
    // give a negative length. With 10 characters, 4 to 99 gives the last 6, and 8 to 3 gives an
    // empty text.
    startOffset = std::clamp(startOffset, 0, static_cast<int>(whole.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(whole.size()));
    return whole.mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(Line()->WholeText().size()); }
  QRect characterRect(int) const override { return {}; }
  // Like the empty rectangle above, -1 says that no place on screen is known for a character.
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole text is reported as a single run without attributes, whatever offset is asked for.
  QString attributes(int, int* startOffset, int* endOffset) const override {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

 private:
  StatusLine* Line() const { return static_cast<StatusLine*>(widget()); }
};

// A window of the program: the controls it shows, without the hidden ones.
class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Dialog) {}

  // This method, child and indexOfChild all count within Shown(), so their numbers agree with one
  // another but not with the base class's numbering. The list is built anew each time, so an index
  // can change its meaning when a control is hidden or shown.
  int childCount() const override { return static_cast<int>(Shown().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAccessibleInterface*> shown = Shown();
    return index >= 0 && index < shown.size() ? shown.at(index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // The cast serves the comparison alone, as the list holds non-const pointers; the child is not
    // changed.
    return static_cast<int>(Shown().indexOf(const_cast<QAccessibleInterface*>(child)));
  }
  QString text(QAccessible::Text t) const override {
    // The window title stands in only while no accessible name is set.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      return widget()->windowTitle();
    }
    return QAccessibleWidget::text(t);
  }

 private:
  QList<QAccessibleInterface*> Shown() const {
    QList<QAccessibleInterface*> shown;
    // The base class must be named here and below: a plain childCount() or child() would reach the
    // overrides above, which call Shown() again without end.
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      QAccessibleInterface* child = QAccessibleWidget::child(i);
      if (child == nullptr) {
        continue;
      }
      // A child that is not a widget gives null here and is kept, as there is no hidden state to
      // test.
      auto* control = qobject_cast<QWidget*>(child->object());
      // A control that is hidden on its own (not only because the window is not shown yet).
      if (control != nullptr && control->isHidden()) {
        continue;
      }
      shown << child;
    }
    return shown;
  }
};

// Qt calls this with a class name, starting at the object's own class and going up through its
// base classes, so a derived control is caught as well. The name is what justifies each cast: a
// key must stay tied to the exact class it is cast to.
QAccessibleInterface* ProgramInterfaces(const QString& key, QObject* object) {
  if (key == QLatin1String("CEnhancedListCtrl")) {
    return new ListAccessible(static_cast<CEnhancedListCtrl*>(object));
  }
  if (key == QLatin1String("CStaticHyperLink")) {
    return new LinkAccessible(static_cast<CStaticHyperLink*>(object));
  }
  if (key == QLatin1String("StatusLine")) {
    return new StatusLineAccessible(static_cast<StatusLine*>(object));
  }
  if (key == QLatin1String("CQuillmereDlg") || key == QLatin1String("SettingsDlg") ||
      key == QLatin1String("CLoginDlg") || key == QLatin1String("CAboutDlg")) {
    return new WindowAccessible(static_cast<QWidget*>(object));
  }
  // Null leaves the object to Qt's other factories and its built-in interfaces.
  return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() {
  // The static is initialised at the first call alone, so later calls do not install the factory
  // again.
  static const bool installed = [] {
    QAccessible::installFactory(ProgramInterfaces);
    return true;
  }();
  Q_UNUSED(installed);
}

int AccessibleCellIndex(const CEnhancedListCtrl& list, const QModelIndex& index) {
  if (!index.isValid()) {
    return -1;
  }
  const std::vector<int> columns = ShownColumns(list);
  for (size_t shown = 0; shown < columns.size(); ++shown) {
    if (columns[shown] == index.column()) {
      // The reverse of the split in ListAccessible::child. Row 4 in the second of 3 shown columns
      // gives (4 + 1) * 3 + 1 = 16, and there 16 / 3 - 1 = 4 and 16 % 3 = 1 lead back to the same
      // cell.
      return (index.row() + 1) * static_cast<int>(columns.size()) + static_cast<int>(shown);
    }
  }
  // The index is valid but its column is not shown, so it has no child number.
  return -1;
}
