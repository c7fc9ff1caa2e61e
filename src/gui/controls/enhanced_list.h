// CEnhancedListCtrl: the report-view list of the program's windows. It shows a model: its own text
// cells, or the rows kept elsewhere (the main window's website table). Each row can carry its own
// text and background colour; a click on a column header sorts the rows by that column; chosen
// columns keep their width; the header has a fixed height; the whole list answers one tooltip
// text. It is used on the window's thread only.
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QList>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/controls/cell_list_model.h"
#include "gui/controls/list_core.h"

class CEnhancedListCtrl;

// A cell's text as the user reads it: without the blanks that the first column's texts start
// with (they only place the text beside the row's image).
QString ShownCellText(const QModelIndex& index);

// The font of the lists' headers: "MS Shell Dlg", 12 pixels, weight 600, antialiased.
QFont ListHeaderFont();

class CHeaderCtrlEx : public QHeaderView {
  Q_OBJECT

 public:
  enum class SortMark { None, Up, Down };

  explicit CHeaderCtrlEx(QWidget* parent = nullptr);

  // Takes over the view's header. 1 when attached (also when it was already), 0 without a view.
  int Init(QTreeView* view);
  bool IsAttached() const { return attached_; }

  // The fixed height that every layout of the header gets.
  void SetHeight(int height);
  int Height() const { return height_; }

  // The desktop's sort indicator on one section; every other section loses its indicator.
  void SetSortMark(int section, SortMark mark);
  SortMark SortMarkOf(int section) const;

  QSize sizeHint() const override;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;

 private:
  int height_ = 20;
  bool attached_ = false;
  int markSection_ = -1;
  SortMark mark_ = SortMark::None;
};

class CEnhancedListCtrl : public QTreeView {
  Q_OBJECT

 public:
  // The platform list's sort comparison: item data of two rows and the list.
  using CompareFunc = int (*)(std::intptr_t itemData1, std::intptr_t itemData2,
                              CEnhancedListCtrl* list);

  explicit CEnhancedListCtrl(QWidget* parent = nullptr);

  // Shows model instead of the list's own cells (the main window's website table). The model
  // answers the roles of CellListModel and sorts itself when a header is clicked; the row and
  // column operations below that name the list's own cells do nothing then.
  void SetModel(QAbstractItemModel* model);

  // ---- Columns, set up once by the owner ----

  // Inserts a column of the list's own cells at column (at the end when column is past the last
  // one), with its caption, width in pixels and alignment of caption and cells. Returns its
  // index, or -1.
  int InsertColumn(int column, const std::string& caption, int width,
                   Qt::Alignment alignment = Qt::AlignLeft);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  // Gives a column a width; refused (0) for the colour columns, 1 otherwise.
  int SetColumnWidth(int column, int width);

  // The last two columns become "Back Color Code" and "Text Color Code", 0 pixels wide: added to
  // the list's own cells after the existing columns, or the model's own last two. Once.
  void EnableColorColumns();
  bool ColorColumnsEnabled() const { return colorColumnsEnabled_; }
  int BackColorColumn() const { return backColorColumn_; }
  int TextColorColumn() const { return textColorColumn_; }

  // A column whose divider the user cannot drag (at most kMaxLockedColumns).
  void LockColumn(int column);
  bool IsColumnLocked(int column) const;

  void SetColumnSortType(int column, int type);
  int ColumnSortType(int column) const;

  void SetHeaderHeight(int height);
  CHeaderCtrlEx* GetHeaderCtrl() const { return header_; }

  // The one tooltip text of the list; an empty text shows no tooltip. A row whose model gives a
  // tooltip (Qt::ToolTipRole) shows that above it.
  void SetToolTipText(const std::string& text);
  const std::string& ToolTipText() const { return toolTipText_; }
  // A note the tooltip shows whole below its text (empty: none), such as the outcome of the last
  // check of what the hosts file blocks.
  void SetToolTipNote(const std::string& note) { toolTipNote_ = note; }
  // The tooltip as it is shown: the text cut to its size, then the note.
  std::string ShownToolTip() const;

  // The small images that rows show in column 0, and their size (which sets the row height).
  void SetImageList(const QList<QIcon>& images, QSize size);
  const QList<QIcon>& Images() const { return images_; }

  // ---- Rows of the list's own cells ----

  int GetItemCount() const;
  // Inserts a row at row (at the end when past the last one) with its column-0 text and image;
  // the other cells are empty and the item data is 0. Returns its index, or -1.
  int InsertItem(int row, const std::string& text, int image = 0);
  bool DeleteItem(int row);
  bool DeleteAllItems();
  // The cell text as read into a buffer of size characters (at most size - 1 of them); empty
  // for a row or column that does not exist.
  std::string GetItemText(int row, int column, int size) const;
  bool SetItemText(int row, int column, const std::string& text);
  std::intptr_t GetItemData(int row) const;
  bool SetItemData(int row, std::intptr_t data);
  // Stores a row's colours (0x00BBGGRR) in its colour cells as signed decimal text and redraws
  // the row; a background of -1 empties both cells and the row takes the default colours. Does
  // nothing until the colour columns are enabled.
  void SetRowColor(int row, long textColor, long backColor);

  // ---- Selection, whatever the model ----

  // The selected row with the lowest index, or -1.
  int GetFirstSelectedItem() const;
  bool IsItemSelected(int row) const;
  void SetItemSelected(int row, bool selected);
  // Makes row the focused row (the one keyboard commands start from).
  void SetFocusedItem(int row);
  int GetFocusedItem() const;
  // Takes the selected and the focused state off a row.
  void ClearSelectedAndFocused(int row);

  // Repaints the list at once.
  void RepaintNow();

  // ---- Sorting ----

  // Sorts the rows of the list's own cells: compare gets the item data of two rows and list. Rows
  // keep their places until every comparison is done, so compare may read cells by row index.
  // Returns false for a null comparison or another model.
  bool SortItems(CompareFunc compare, CEnhancedListCtrl* list);
  // The comparison under the shared sort state: the sort column's texts of the rows whose
  // indexes are the two item data values.
  static int CompareRows(std::intptr_t itemData1, std::intptr_t itemData2, CEnhancedListCtrl* list);
  // A click on a column header: sorts by it unless it is SortNone, reversing the shared direction.
  // The list's own cells sort with CompareRows; another model sorts itself. Refused, changing
  // nothing, while the owner's condition (SetSortAllowed) says no.
  void SortColumn(int column);
  // The condition under which header clicks sort (always when none is set).
  void SetSortAllowed(std::function<bool()> allowed);
  // Shows the direction on the header: an up mark when ascending.
  void SetSortArrow(int column, bool ascending);
  // Sets every own row's item data to its index.
  void RenumberItems();

 signals:
  // The selected rows changed.
  void itemSelectionChanged();

 protected:
  bool viewportEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Typing a name's first letters makes the next row whose shown name (column 0) starts with them
  // current and selected; the same letter again goes on to the next such row.
  void keyboardSearch(const QString& search) override;

 private:
  // The list's own cells, or nullptr while another model is shown.
  CellListModel* Cells() const;
  void ApplyColumnModes();
  void KeepColorColumnsShut(int section, int oldSize, int newSize);

  CHeaderCtrlEx* header_ = nullptr;  // owned by the view
  CellListModel* cells_ = nullptr;   // owned by the view
  bool colorColumnsEnabled_ = false;
  int backColorColumn_ = -1;
  int textColorColumn_ = -1;
  int sortTypes_[kMaxSortColumns] = {};
  std::vector<int> lockedColumns_;
  std::string toolTipText_;
  std::string toolTipNote_;
  QList<QIcon> images_;
  std::function<bool()> sortAllowed_;
  QString typed_;             // the letters typed so far
  QElapsedTimer typedTimer_;  // since the last of them
};
