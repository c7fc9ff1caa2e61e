// The list's own cells: rows of text cells with an item data value and an image each, for lists
// whose rows are not kept anywhere else (the settings window's list of custom websites). Colour
// columns hold a row's colours as decimal text, as the list writes them.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/controls/colorref.h"

// What every model that a CEnhancedListCtrl shows answers besides Qt's own roles: column 0's
// image as an index into the list's images (Qt::ForegroundRole and Qt::BackgroundRole give a
// row's own colours as QColor, nothing for the list's own colours).
inline constexpr int kRowImageRole = Qt::UserRole + 1;

class CellListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit CellListModel(QObject* parent = nullptr);

  // ---- Columns ----
  int InsertColumn(int column, const std::string& caption, Qt::Alignment alignment);
  // The two columns that hold each row's background and text colours, or -1.
  void SetColorColumns(int backColumn, int textColumn);

  // ---- Rows ----
  int InsertRow(int row, const std::string& text, int image);
  bool RemoveRow(int row);
  void RemoveAllRows();
  std::string Text(int row, int column) const;  // whole; empty where there is no cell
  bool SetText(int row, int column, const std::string& text);
  std::intptr_t ItemData(int row) const;
  bool SetItemData(int row, std::intptr_t data);
  // Reorders the rows: newOrder[i] is the row that comes to stand at i.
  void Reorder(const std::vector<int>& newOrder);

  // ---- QAbstractTableModel ----
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  struct Row {
    std::vector<QString> cells;
    std::intptr_t itemData = 0;
    int image = -1;
  };
  struct Column {
    QString caption;
    Qt::Alignment alignment;
  };
  bool Exists(int row, int column) const;
  // A row's colours from its colour cells; false when either cell is empty.
  bool RowColors(int row, ColorRef& text, ColorRef& back) const;

  std::vector<Column> columns_;
  std::vector<Row> rows_;
  int backColumn_ = -1;
  int textColumn_ = -1;
};
