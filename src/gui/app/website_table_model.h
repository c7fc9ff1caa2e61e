// The website table as the main window's list shows it: the table's five columns and the row's
// two colours as decimal text (both colour columns stay shut), the row's colours as values for
// painting, the row icon in column 0. A header click sorts the table itself.
#pragma once

#include <QAbstractTableModel>

#include "core/table/website_table.h"

class WebsiteTableModel : public QAbstractTableModel, private WebsiteTable::Listener {
  Q_OBJECT

 public:
  // Shows table for as long as the model lives; the table tells it of every change.
  explicit WebsiteTableModel(WebsiteTable& table, QObject* parent = nullptr);
  ~WebsiteTableModel() override;

  static constexpr int kBackColorColumn = kWebsiteColumnCount;
  static constexpr int kTextColorColumn = kWebsiteColumnCount + 1;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // Sorts the table's rows by a column's text (Website, Website Domains List or Current Status),
  // ignoring case; the selected rows stay selected.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  void RowsAboutToBeReplaced() override;
  void RowsReplaced() override;
  void RowsAboutToBeReordered() override;
  void RowsReordered(const std::vector<int>& newRowOf) override;
  void RowsChanged(int first, int last) override;

  WebsiteTable& table_;
};
