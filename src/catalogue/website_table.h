// The website table: the rows of the main window's list, one per website. It has no record of its
// own; every cell is text in the list control, read and written only through these operations.
// Each operation may be called from the worker thread of a blocking command: the list carries it
// out on the window's thread.
#pragma once

#include <string>

#include "catalogue/site_status.h"

class CEnhancedListCtrl;

enum WebsiteColumn {
  kColumnWebsite = 0,  // a blank, then the website's name
  kColumnDomains = 1,  // built-in: its main host; custom: its domain list
  kColumnStatus = 2,   // "Blocked" or "Not Blocked"
  kColumnPending = 3,  // the status a blocking command asked for, or empty (hidden)
  kColumnKey = 4,      // built-in: catalogue index; custom: its domain list (hidden)
};

// Reading sizes of the cells (buffer sizes: at most one character less is read).
inline constexpr int kShortCellSize = 1000;  // Website, Current Status, Pending
inline constexpr int kLongCellSize = 10000;  // Website Domains List, Key

class WebsiteTable {
 public:
  explicit WebsiteTable(CEnhancedListCtrl& list) : list_(list) {}

  CEnhancedListCtrl& List() const { return list_; }

  int RowCount() const;
  std::string Cell(int row, WebsiteColumn column) const;
  void SetCell(int row, WebsiteColumn column, const std::string& text);
  // Inserts a row at position with its Website text (" " + name) and icon 0; returns its index.
  int InsertRow(int position, const std::string& websiteText);
  void DeleteAllRows();
  int FirstSelectedRow() const;
  void Deselect(int row);
  void SetRowColor(int row, long textColor, long backColor);
  void RepaintNow();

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

 private:
  CEnhancedListCtrl& list_;
};
