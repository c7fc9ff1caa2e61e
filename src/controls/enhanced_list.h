// CEnhancedListCtrl: the report-view list of the program's windows. Every cell is text; each row
// can carry its own text and background colour in two hidden colour columns; a click on a column
// header sorts the rows by that column; chosen columns keep their width; the header has a fixed
// height; the whole list answers one tooltip text.
//
// Rows are addressed by index, as the website table reads and writes them. Every row operation
// may be called from a worker thread: it is carried out on the window's thread, and the caller
// waits for it (the window's thread must not be waiting for that worker meanwhile).
#pragma once

#include <QHeaderView>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QTreeWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/list_core.h"

class CEnhancedListCtrl;

// True where the desktop draws its own sort indicator in a header. On this desktop it always
// is, and the header's own indicator shows the direction.
bool IsVisualStyleActive();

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

  // A picture shown on the right of a section (the arrows when the desktop has no indicator of
  // its own); a null pixmap removes it.
  void SetSectionBitmap(int section, const QPixmap& bitmap);
  void ClearSectionBitmaps();
  bool HasSectionBitmap(int section) const { return bitmaps_.count(section) != 0; }

  QSize sizeHint() const override;

 protected:
  void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

 private:
  int height_ = 20;
  bool attached_ = false;
  int markSection_ = -1;
  SortMark mark_ = SortMark::None;
  std::map<int, QPixmap> bitmaps_;
};

class CEnhancedListCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  // The platform list's sort comparison: item data of two rows and the list.
  using CompareFunc = int (*)(std::intptr_t itemData1, std::intptr_t itemData2,
                              CEnhancedListCtrl* list);

  explicit CEnhancedListCtrl(QWidget* parent = nullptr);

  // ---- Columns, set up once by the owner ----

  // Inserts a column at column (at the end when column is past the last one), with its caption,
  // width in pixels and alignment of caption and cells. Returns its index, or -1.
  int InsertColumn(int column, const std::string& caption, int width,
                   Qt::Alignment alignment = Qt::AlignLeft);
  int GetColumnCount() const;
  int GetColumnWidth(int column) const;
  // Gives a column a width; refused (0) for the colour columns, 1 otherwise.
  int SetColumnWidth(int column, int width);

  // Adds "Back Color Code" and "Text Color Code" after the existing columns, 0 pixels wide. Once.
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

  // The one tooltip text of the list; an empty text shows no tooltip.
  void SetToolTipText(const std::string& text);
  const std::string& ToolTipText() const { return toolTipText_; }

  // The small images that rows show in column 0, and their size (which sets the row height).
  void SetImageList(const QList<QIcon>& images, QSize size);

  // ---- Rows: the operations the website table is built on ----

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

  // The selected row with the lowest index, or -1.
  int GetFirstSelectedItem() const;
  bool IsItemSelected(int row) const;
  void SetItemSelected(int row, bool selected);
  // Makes row the focused row (the one keyboard commands start from).
  void SetFocusedItem(int row);
  int GetFocusedItem() const;
  // Takes the selected and the focused state off a row.
  void ClearSelectedAndFocused(int row);

  // Stores a row's colours (0x00BBGGRR) in its colour cells as signed decimal text and redraws
  // the row; a background of -1 empties both cells and the row takes the default colours. Does
  // nothing until the colour columns are enabled.
  void SetRowColor(int row, long textColor, long backColor);

  // Repaints the list at once.
  void RepaintNow();

  // ---- Sorting ----

  // Sorts the rows: compare gets the item data of two rows and list. Rows keep their places
  // until every comparison is done, so compare may read cells by row index. Returns false for
  // a null comparison.
  bool SortItems(CompareFunc compare, CEnhancedListCtrl* list);
  // The comparison under the shared sort state: the sort column's texts of the rows whose
  // indexes are the two item data values.
  static int CompareRows(std::intptr_t itemData1, std::intptr_t itemData2, CEnhancedListCtrl* list);
  // A click on a column header: sorts by it unless it is SortNone, reversing the shared direction.
  // Refused, changing nothing, while the owner's condition (SetSortAllowed) says no.
  void SortColumn(int column);
  // The condition under which header clicks sort (always when none is set): the owner refuses
  // them while others address the rows by index.
  void SetSortAllowed(std::function<bool()> allowed);
  // Shows the direction on the header: an up mark when ascending.
  void SetSortArrow(int column, bool ascending);
  // Sets every row's item data to its index.
  void RenumberItems();

 protected:
  bool viewportEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  QTreeWidgetItem* Row(int row) const;
  void ApplyColumnModes();
  void KeepColorColumnsShut(int section, int oldSize, int newSize);
  template <typename F>
  auto OnWindowThread(F&& f) const;

  CHeaderCtrlEx* header_ = nullptr;  // owned by the view
  bool colorColumnsEnabled_ = false;
  int backColorColumn_ = -1;
  int textColorColumn_ = -1;
  int sortTypes_[kMaxSortColumns] = {};
  std::vector<int> lockedColumns_;
  std::string toolTipText_;
  QList<QIcon> images_;
  std::function<bool()> sortAllowed_;
};
