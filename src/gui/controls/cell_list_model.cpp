/*
 * Keeps a flat table of text cells in memory and answers a Qt view's questions about it. Changes
 * to rows, columns and cell texts are announced through Qt's model signals, so attached views and
 * persistent indexes stay in step. Text comes in and goes out as UTF-8 and is held as QString. A
 * row's colours are not stored apart: they are parsed from two of its own cells each time a view
 * asks.
 */
#include "gui/controls/cell_list_model.h"

#include <QColor>
#include <algorithm>

#include "gui/controls/list_core.h"
#include "gui/controls/qt_shade.h"

namespace {

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CellListModel::CellListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CellListModel::InsertColumn(int column, const std::string& caption, Qt::Alignment alignment) {
  if (column < 0) {
    return -1;
  }
  // A position past the end appends: 7 with three columns becomes 3, and that real position is
  // what Qt is told and the caller gets back.
  column = std::min(column, static_cast<int>(columns_.size()));
  beginInsertColumns(QModelIndex(), column, column);
  columns_.insert(columns_.begin() + column, Column{FromBytes(caption), alignment});
  // Each row gains an empty cell too, since Exists checks a column against columns_ alone and Text
  // then indexes the row's cells unchecked.
  for (Row& row : rows_) {
    row.cells.insert(row.cells.begin() + column, QString());
  }
  endInsertColumns();
  return column;
}

void CellListModel::SetColorColumns(int backColumn, int textColumn) {
  backColumn_ = backColumn;
  textColumn_ = textColumn;
}

int CellListModel::InsertRow(int row, const std::string& text, int image) {
  if (row < 0) {
    return -1;
  }
  row = std::min(row, static_cast<int>(rows_.size()));
  beginInsertRows(QModelIndex(), row, row);
  Row added;
  // With no columns yet the row has no cells and its text is dropped; columns added later give it
  // empty cells.
  added.cells.resize(columns_.size());
  if (!added.cells.empty()) {
    added.cells[0] = FromBytes(text);
  }
  added.image = image;
  rows_.insert(rows_.begin() + row, std::move(added));
  endInsertRows();
  return row;
}

bool CellListModel::RemoveRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    return false;
  }
  beginRemoveRows(QModelIndex(), row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  return true;
}

void CellListModel::RemoveAllRows() {
  // A reset, not a row removal: views drop their selection and current row, and persistent indexes
  // become invalid.
  beginResetModel();
  rows_.clear();
  endResetModel();
}

bool CellListModel::Exists(int row, int column) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && column >= 0 &&
         column < static_cast<int>(columns_.size());
}

std::string CellListModel::Text(int row, int column) const {
  return Exists(row, column)
             ? rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)].toStdString()
             : std::string();
}

bool CellListModel::SetText(int row, int column, const std::string& text) {
  if (!Exists(row, column)) {
    return false;
  }
  rows_[static_cast<size_t>(row)].cells[static_cast<size_t>(column)] = FromBytes(text);
  // A colour cell changes how the whole row looks.
  const bool colour = column == backColumn_ || column == textColumn_;
  emit dataChanged(index(row, colour ? 0 : column),
                   index(row, colour ? columnCount() - 1 : column));
  return true;
}

std::intptr_t CellListModel::ItemData(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].itemData
                                                          : 0;
}

bool CellListModel::SetItemData(int row, std::intptr_t data) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    return false;
  }
  rows_[static_cast<size_t>(row)].itemData = data;
  return true;
}

// newOrder must name every row exactly once, because rows are moved out of rows_ and one left out
// is lost. With newOrder {2, 0, 1}, newRowOf becomes {1, 2, 0}: old row 2 now stands at 0 and old
// row 0 at 1.
void CellListModel::Reorder(const std::vector<int>& newOrder) {
  // Must come before any row moves: views answer it by saving what they track as persistent
  // indexes, which are remapped below.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Row> sorted;
  sorted.reserve(rows_.size());
  std::vector<int> newRowOf(rows_.size());
  for (int oldRow : newOrder) {
    newRowOf[static_cast<size_t>(oldRow)] = static_cast<int>(sorted.size());
    sorted.push_back(std::move(rows_[static_cast<size_t>(oldRow)]));
  }
  rows_ = std::move(sorted);
  QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  for (const QModelIndex& old : from) {
    to.append(index(newRowOf[static_cast<size_t>(old.row())], old.column()));
  }
  changePersistentIndexList(from, to);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int CellListModel::rowCount(const QModelIndex& parent) const {
  // A cell has no children; a tree view would otherwise find the whole table again under each row.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CellListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

bool CellListModel::RowColors(int row, ColorRef& text, ColorRef& back) const {
  // On a false return text and back are left untouched, and data() answers with nothing so that
  // the view's own colours apply.
  if (backColumn_ < 0 || textColumn_ < 0) {
    return false;
  }
  const std::string textCell = CutText(Text(row, textColumn_), kColorCellSize);
  const std::string backCell = CutText(Text(row, backColumn_), kColorCellSize);
  if (textCell.empty() || backCell.empty()) {
    return false;
  }
  text = static_cast<ColorRef>(ParseColorText(textCell));
  back = static_cast<ColorRef>(ParseColorText(backCell));
  return true;
}

QVariant CellListModel::data(const QModelIndex& index, int role) const {
  if (!Exists(index.row(), index.column())) {
    return {};
  }
  const Row& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return row.cells[static_cast<size_t>(index.column())];
    case Qt::TextAlignmentRole:
      return static_cast<int>(columns_[static_cast<size_t>(index.column())].alignment |
                              Qt::AlignVCenter);
    case kRowImageRole:
      // Without an image, or in any column but the first, the QVariant is invalid, which the
      // list's delegate takes as no icon.
      return index.column() == 0 && row.image >= 0 ? QVariant(row.image) : QVariant();
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
      ColorRef text = 0;
      ColorRef back = 0;
      if (!RowColors(index.row(), text, back)) {
        return {};
      }
      return ToQColor(role == Qt::ForegroundRole ? text : back);
    }
    default:
      return {};
  }
}

QVariant CellListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 ||
      section >= static_cast<int>(columns_.size())) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return columns_[static_cast<size_t>(section)].caption;
  }
  if (role == Qt::TextAlignmentRole) {
    return static_cast<int>(columns_[static_cast<size_t>(section)].alignment | Qt::AlignVCenter);
  }
  return {};
}
