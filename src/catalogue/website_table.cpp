/*
 * Presents the list control as a table of websites. Reads and writes go straight to the control's
 * cells, and the questions about a row are answered from its cell texts, so changing a cell
 * changes the answers.
 */
#include "catalogue/website_table.h"

#include "controls/enhanced_list.h"
#include "settings/website_list.h"

namespace {

int CellSize(WebsiteColumn column) {
  return column == kColumnDomains || column == kColumnKey ? kLongCellSize : kShortCellSize;
}

}  // namespace

int WebsiteTable::RowCount() const {
  return list_.GetItemCount();
}

std::string WebsiteTable::Cell(int row, WebsiteColumn column) const {
  return list_.GetItemText(row, column, CellSize(column));
}

void WebsiteTable::SetCell(int row, WebsiteColumn column, const std::string& text) {
  list_.SetItemText(row, column, text);
}

int WebsiteTable::InsertRow(int position, const std::string& websiteText) {
  return list_.InsertItem(position, websiteText, 0);
}

void WebsiteTable::DeleteAllRows() {
  list_.DeleteAllItems();
}

int WebsiteTable::FirstSelectedRow() const {
  return list_.GetFirstSelectedItem();
}

void WebsiteTable::Deselect(int row) {
  list_.ClearSelectedAndFocused(row);
}

void WebsiteTable::SetRowColor(int row, long textColor, long backColor) {
  list_.SetRowColor(row, textColor, backColor);
}

void WebsiteTable::RepaintNow() {
  list_.RepaintNow();
}

// Drops the first character of the website cell, so " Facebook" gives "Facebook". An empty cell is
// returned as it is, because substr(1) would throw on it.
std::string WebsiteTable::Name(int row) const {
  std::string website = Cell(row, kColumnWebsite);
  return website.empty() ? website : website.substr(1);
}

bool WebsiteTable::IsCustomRow(int row) const {
  return !IsBuiltinKey(Cell(row, kColumnKey));
}

bool WebsiteTable::IsBlocked(int row) const {
  return IsBlockedText(Cell(row, kColumnStatus));
}

// A pending text, when there is one, overrides the status: "Blocked" with "Not Blocked" pending
// gives false. A custom row must also have a domains list that VerifyWebsiteList accepts with 1;
// built-in rows skip that check.
bool WebsiteTable::IsToBeBlocked(int row) const {
  std::string pending = Cell(row, kColumnPending);
  if (!(pending.empty() ? IsBlocked(row) : IsBlockedText(pending))) {
    return false;
  }
  std::string normal;
  return !IsCustomRow(row) || VerifyWebsiteList(Cell(row, kColumnDomains), normal) == 1;
}

void WebsiteTable::ColorBySettledStatus(int row) {
  SetRowColor(row, StatusTextColor(IsBlocked(row)), RowBackColor(IsCustomRow(row)));
}
