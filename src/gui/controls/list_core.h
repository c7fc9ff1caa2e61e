// The window-free rules of the enhanced list control: the sort state that every list of the
// program shares, the comparison of two cell texts, the colour cells' text and the reading
// limits of cell texts.
#pragma once

#include <string>
#include <string_view>

#include "gui/controls/colorref.h"

enum SortType {
  SortNone = 0,  // the column does not sort
  SortText = 1,  // by cell text, ignoring ASCII case
};

inline constexpr int kMaxSortColumns = 50;
inline constexpr int kMaxLockedColumns = 10;

// Reading limits, as buffer sizes that include the terminating zero.
inline constexpr int kColorCellSize = 512;   // colour cells read while drawing
inline constexpr int kSortTextSize = 5000;   // cell texts read while comparing
inline constexpr int kToolTipTextSize = 80;  // the list's tooltip: at most 79 characters

// The sort state, one per process and used on the window's thread only. Users of a list may
// set its fields directly before sorting with CompareRows.
struct ListSortState {
  int sortColumn = 0;
  int sortType = SortNone;
  bool ascending = true;
};
ListSortState& SharedSortState();

// text cut to what a buffer of size characters holds (size - 1 characters; nothing for size <= 0).
std::string CutText(std::string_view text, int size);

// The comparison of two cell texts under the shared sort state: for SortText the texts compared
// ignoring ASCII case, first with second when ascending and second with first otherwise;
// negative, zero or positive. Every other sort type gives 0. Both texts are read as cells are
// read for sorting: at most kSortTextSize - 1 characters.
int CompareSortTexts(std::string_view first, std::string_view second);

// A colour as its cell holds it: signed decimal text.
std::string FormatColorText(long value);

// The value of a colour cell: leading white space skipped, optional sign, digits; anything else
// ends the number and no digits give 0. Only the first kColorCellSize - 1 characters count.
long ParseColorText(std::string_view text);
