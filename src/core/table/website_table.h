// The website table: one row for every website the main window shows, as plain data. The blocking
// engine, the commands and the reports read and write it here; the window's list only shows it.
// It lives on the window's thread: a blocking command's worker takes a copy of the rows when it
// starts and hands the settled rows back in one step when it ends.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/site_status.h"

enum WebsiteColumn {
  kColumnWebsite = 0,  // a blank, then the website's name
  kColumnDomains = 1,  // built-in: its main host; custom: its domain list
  kColumnStatus = 2,   // "Blocked" or "Not Blocked"
  kColumnPending = 3,  // the status a blocking command asked for, or empty (hidden)
  kColumnKey = 4,      // built-in: catalogue index; custom: its domain list (hidden)
};
inline constexpr int kWebsiteColumnCount = 5;

// Reading sizes of the cells (buffer sizes: at most one character less is read).
inline constexpr int kShortCellSize = 1000;  // Website, Current Status, Pending
inline constexpr int kLongCellSize = 10000;  // Website Domains List, Key

// A row's own colours, 0x00BBGGRR.
struct RowColors {
  long text = kColorBlack;
  long back = kColorWhite;
  bool operator==(const RowColors&) const = default;
};

struct WebsiteRow {
  std::string cells[kWebsiteColumnCount];
  std::optional<RowColors> colors;  // none: the list's own colours

  const std::string& Cell(WebsiteColumn column) const { return cells[column]; }
  bool operator==(const WebsiteRow&) const = default;
};

class WebsiteTable {
 public:
  // Told of every change, in the order the changes happen (the window's list model).
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void RowsAboutToBeReplaced() = 0;  // rows come or go: all are new
    virtual void RowsReplaced() = 0;
    virtual void RowsAboutToBeReordered() = 0;
    // newRowOf[i]: where the row that stood at i stands now.
    virtual void RowsReordered(const std::vector<int>& newRowOf) = 0;
    virtual void RowsChanged(int first, int last) = 0;  // cells or colours of these rows
  };

  WebsiteTable() = default;
  // A table of its own over a copy of rows, told to no one (a worker's copy).
  explicit WebsiteTable(std::vector<WebsiteRow> rows) : rows_(std::move(rows)) {}
  WebsiteTable(const WebsiteTable&) = delete;
  WebsiteTable& operator=(const WebsiteTable&) = delete;

  void SetListener(Listener* listener) { listener_ = listener; }

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const std::vector<WebsiteRow>& Rows() const { return rows_; }
  // New rows in place of the current ones: the list shows them from scratch.
  void ReplaceRows(std::vector<WebsiteRow> rows);
  // The same rows in the same places with their contents changed: a worker's settled copy of the
  // table comes back this way. (Rows in another number replace the current ones.)
  void UpdateRows(std::vector<WebsiteRow> rows);

  // The cell's text as it is read: cut to its reading size. Empty for a row that does not exist.
  std::string Cell(int row, WebsiteColumn column) const;
  void SetCell(int row, WebsiteColumn column, const std::string& text);
  std::optional<RowColors> Colors(int row) const;
  // A background of -1 takes the row's own colours away: the list's colours show.
  void SetRowColor(int row, long textColor, long backColor);

  // Rules every reader of a row follows.
  std::string Name(int row) const;  // the Website cell without its leading blank
  bool IsCustomRow(int row) const;  // by the Key cell
  bool IsBlocked(int row) const;    // Current Status is "Blocked" (ASCII case ignored)
  // The status a blocking operation applies: the Pending cell when set, else Current Status. A
  // custom row whose domain list fails the check of a typed list (VerifyWebsiteList) is never to
  // be blocked: such a list came from a settings.db changed elsewhere, and its lines are not
  // written into the hosts file.
  bool IsToBeBlocked(int row) const;
  // Colours the row by its settled status and kind.
  void ColorBySettledStatus(int row);

  // Sorts the rows from `first` on by a column's text, ignoring ASCII case (the first 4999
  // characters count), ascending or descending. Rows that compare equal keep their order.
  void SortRows(WebsiteColumn column, bool ascending, int first = 0);

 private:
  bool Exists(int row) const { return row >= 0 && row < RowCount(); }
  void Changed(int row) {
    if (listener_ != nullptr) {
      listener_->RowsChanged(row, row);
    }
  }

  std::vector<WebsiteRow> rows_;
  Listener* listener_ = nullptr;
};
