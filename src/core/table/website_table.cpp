/*
 * Holds the website rows and tells an optional listener about each change, so that a view can
 * follow without owning data. The row rules read through Cell, which limits the length and gives
 * empty text for a missing row. Edits of a single row report just that row, while replacing and
 * sorting notify the listener both before and after the rows move.
 */
#include "core/table/website_table.h"

#include <algorithm>
#include <numeric>

#include "core/catalogue/ascii.h"
#include "core/table/website_list.h"

namespace {

int CellSize(WebsiteColumn column) {
  return column == kColumnDomains || column == kColumnKey ? kLongCellSize : kShortCellSize;
}

// Sorting reads at most this many characters of a cell.
constexpr size_t kSortTextChars = 4999;

}  // namespace

void WebsiteTable::ReplaceRows(std::vector<WebsiteRow> rows) {
  if (listener_ != nullptr) {
    listener_->RowsAboutToBeReplaced();
  }
  rows_ = std::move(rows);
  if (listener_ != nullptr) {
    listener_->RowsReplaced();
  }
}

void WebsiteTable::UpdateRows(std::vector<WebsiteRow> rows) {
  if (rows.size() != rows_.size()) {
    ReplaceRows(std::move(rows));
    return;
  }
  rows_ = std::move(rows);
  // An empty table has no valid range to report: it would run from 0 to -1.
  if (listener_ != nullptr && !rows_.empty()) {
    listener_->RowsChanged(0, RowCount() - 1);
  }
}

std::string WebsiteTable::Cell(int row, WebsiteColumn column) const {
  if (!Exists(row)) {
    return {};
  }
  const std::string& text = rows_[static_cast<size_t>(row)].Cell(column);
  // The sizes leave room for a terminator, so a status yields at most 999 characters and a domain
  // list 9999.
  return text.substr(0, static_cast<size_t>(CellSize(column) - 1));
}

void WebsiteTable::SetCell(int row, WebsiteColumn column, const std::string& text) {
  if (Exists(row)) {
    rows_[static_cast<size_t>(row)].cells[column] = text;
    Changed(row);
  }
}

std::optional<RowColors> WebsiteTable::Colors(int row) const {
  return Exists(row) ? rows_[static_cast<size_t>(row)].colors : std::nullopt;
}

void WebsiteTable::SetRowColor(int row, long textColor, long backColor) {
  if (!Exists(row)) {
    return;
  }
  auto& colors = rows_[static_cast<size_t>(row)].colors;
  if (backColor == -1) {
    colors.reset();
  } else {
    colors = RowColors{textColor, backColor};
  }
  Changed(row);
}

std::string WebsiteTable::Name(int row) const {
  std::string website = Cell(row, kColumnWebsite);
  // The empty case is kept apart because substr(1) throws on an empty string.
  return website.empty() ? website : website.substr(1);
}

bool WebsiteTable::IsCustomRow(int row) const {
  return !IsBuiltinKey(Cell(row, kColumnKey));
}

bool WebsiteTable::IsBlocked(int row) const {
  return IsBlockedText(Cell(row, kColumnStatus));
}

bool WebsiteTable::IsToBeBlocked(int row) const {
  std::string pending = Cell(row, kColumnPending);
  // A pending status wins in both directions: a blocked row with "Not Blocked" pending gives
  // false.
  if (!(pending.empty() ? IsBlocked(row) : IsBlockedText(pending))) {
    return false;
  }
  std::string normal;
  return !IsCustomRow(row) || VerifyWebsiteList(Cell(row, kColumnDomains), normal) == 1;
}

void WebsiteTable::ColorBySettledStatus(int row) {
  SetRowColor(row, StatusTextColor(IsBlocked(row)), RowBackColor(IsCustomRow(row)));
}

void WebsiteTable::SortRows(WebsiteColumn column, bool ascending, int first) {
  first = std::clamp(first, 0, RowCount());
  std::vector<int> order(static_cast<size_t>(RowCount() - first));
  std::iota(order.begin(), order.end(), first);
  // Gives views into rows_, so the rows must stay in place until the sort is done; that is why
  // indices are sorted.
  const auto text = [&](int row) {
    return std::string_view(rows_[static_cast<size_t>(row)].Cell(column)).substr(0, kSortTextChars);
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = CompareIgnoreAsciiCase(text(a), text(b));
    // Descending order flips the comparison instead of reversing the result, which keeps equal
    // rows in their old order.
    return ascending ? c < 0 : c > 0;
  });
  if (listener_ != nullptr) {
    listener_->RowsAboutToBeReordered();
  }
  std::vector<WebsiteRow> sorted(rows_.begin(), rows_.begin() + first);
  std::vector<int> newRowOf(rows_.size());
  // Rows above first keep their places, so they map to themselves.
  std::iota(newRowOf.begin(), newRowOf.begin() + first, 0);
  for (int oldRow : order) {
    // For rows C, A, B sorted ascending from 0, order is 1, 2, 0 and newRowOf becomes 2, 0, 1.
    newRowOf[static_cast<size_t>(oldRow)] = static_cast<int>(sorted.size());
    sorted.push_back(std::move(rows_[static_cast<size_t>(oldRow)]));
  }
  rows_ = std::move(sorted);
  if (listener_ != nullptr) {
    listener_->RowsReordered(newRowOf);
  }
}
