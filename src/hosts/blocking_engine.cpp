/*
 * Carries the website table into the hosts file and the settings, and rebuilds the table from the
 * settings. A blocking run collects the lines of the rows to be blocked, rewrites the section,
 * then settles the pending statuses into the table and the in-memory settings, which are saved
 * last unless the mode is kReapplyMode. RefreshListStatus goes the other way. Both directions rely
 * on the key column: in a built-in row it holds the index into the settings, so it has to stay
 * with its row through a sort.
 */
#include "hosts/blocking_engine.h"

#include <cstdlib>

#include "catalogue/catalogue.h"
#include "controls/enhanced_list.h"
#include "hosts/rewrite.h"
#include "hosts/section.h"
#include "platform/paths.h"
#include "settings/settings_data.h"

BlockingEngine::BlockingEngine(WebsiteTable& table, SettingsData& settings,
                               platform::MessageOwner owner)
    : table_(table), settings_(settings), owner_(owner) {
  GetWindowsHostFilePath(hostsPath_);
}

std::string BlockingEngine::CollectEntryLines() const {
  std::string lines;
  std::string rowLines;
  for (int row = 0; row < table_.RowCount(); ++row) {
    if (!table_.IsToBeBlocked(row)) {
      continue;
    }
    // A custom website named like a catalogue entry brings the catalogue's lines, then its own.
    GetBuiltinDNSLines(table_.Name(row), rowLines);
    if (table_.IsCustomRow(row)) {
      BuildCustomDNSLines(table_.Cell(row, kColumnDomains), rowLines);
    }
    lines += rowLines;
  }
  // With no row to be blocked this is empty, and PerformBlockingOperation still passes it on, so
  // that unblocking the last website reaches the rewrite too.
  return lines;
}

int BlockingEngine::PerformBlockingOperation(int mode) {
  // Tested before the path, so an empty table succeeds even when the hosts file is missing.
  if (table_.RowCount() == 0) {
    return 1;
  }
  if (!platform::PathExists(hostsPath_)) {
    platform::ShowMessage(owner_, kHostsNotFoundMessage, platform::MessageIcon::Error);
    return 0;
  }

  // The failures named here return before SettleRows, so the pending statuses stay in the table
  // for another attempt.
  switch (RewriteHostsSection(hostsPath_, CollectEntryLines(), ProgramSectionOptions())) {
    case HostsRewriteResult::Done:
      break;
    // The file can vanish between the check above and the rewrite, so this case is needed as well.
    case HostsRewriteResult::HostsNotFound:
      platform::ShowMessage(owner_, kHostsNotFoundMessage, platform::MessageIcon::Error);
      return 0;
    case HostsRewriteResult::CopyFailed:
      platform::ShowMessage(owner_, kRemoveListingFailedMessage, platform::MessageIcon::Error);
      return 0;
    case HostsRewriteResult::AppendFailed:
      platform::ShowMessage(owner_, kOpenResourceFailedMessage, platform::MessageIcon::Error);
      return 0;
    case HostsRewriteResult::ReplaceFailed:
      platform::ShowMessage(owner_, kBlockFailedMessage, platform::MessageIcon::Error);
      return 0;
    case HostsRewriteResult::KeptChanging:
      platform::ShowMessage(owner_, kHostsKeptChangingMessage, platform::MessageIcon::Error);
      return 0;
  }

  SettleRows();

  int selected = table_.FirstSelectedRow();
  if (selected >= 0) {
    table_.Deselect(selected);
    table_.RepaintNow();
  }

  // By now the hosts file and the rows have changed, and a failed save undoes neither: the result
  // is 0, but the message is a warning, not an error.
  if (mode != kReapplyMode && settings_.UpdateAllStatusInFile() == 0) {
    platform::ShowMessage(owner_, kStatusNotSavedMessage, platform::MessageIcon::Warning);
    return 0;
  }
  return 1;
}

// Moves each pending text into the status column, then copies the status of every row into the
// settings, including rows that had nothing pending.
void BlockingEngine::SettleRows() {
  for (int row = 0; row < table_.RowCount(); ++row) {
    std::string pending = table_.Cell(row, kColumnPending);
    const bool custom = table_.IsCustomRow(row);
    if (!pending.empty()) {
      table_.SetCell(row, kColumnStatus, pending);
      table_.SetCell(row, kColumnPending, "");
      table_.SetRowColor(row, StatusTextColor(IsBlockedText(pending)), RowBackColor(custom));
    }
    // Read only after the pending text has become the status, so the settings get the new state.
    const int status = table_.IsBlocked(row) ? 1 : 0;
    if (custom) {
      settings_.SetCustomSiteStatus(table_.Name(row), status);
    } else {
      // The row number would be wrong here once the list is sorted; the key still names the entry
      // RefreshListStatus took the row from. The range test keeps a stray key from writing outside
      // the array.
      const int index = std::atoi(table_.Cell(row, kColumnKey).c_str());
      if (index >= 0 && static_cast<size_t>(index) < settings_.builtinSiteStatus.size()) {
        settings_.builtinSiteStatus[static_cast<size_t>(index)] = status;
      }
    }
  }
}

// The built-in rows are inserted and sorted before the custom ones go in on top, so this sort
// cannot mix the two groups.
void BlockingEngine::RefreshListStatus() {
  CEnhancedListCtrl& list = table_.List();
  table_.DeleteAllRows();

  std::string firstLine;
  for (uint32_t i = 0; i < settings_.builtinSiteCount; ++i) {
    const std::string& name = settings_.builtinSiteNames[i];
    const int row = table_.InsertRow(static_cast<int>(i), " " + name);
    GetBuiltinFirstDNSLine(name, firstLine);
    size_t blank = firstLine.find(' ');
    if (firstLine.size() > 1 && blank != std::string::npos) {
      firstLine = firstLine.substr(blank + 1);
    }
    table_.SetCell(row, kColumnDomains, firstLine);
    table_.SetCell(row, kColumnStatus, StatusText(settings_.builtinSiteStatus[i]));
    table_.SetCell(row, kColumnKey, std::to_string(i));
  }
  if (table_.RowCount() > 0) {
    list.RenumberItems();
  }

  // SortItems is not passed a column or direction, so both are set in the shared state before the
  // call.
  ListSortState& sort = SharedSortState();
  sort.sortColumn = kColumnWebsite;
  sort.ascending = 1;
  sort.sortType = list.ColumnSortType(kColumnWebsite);
  if (sort.sortType != SortNone && list.SortItems(&CEnhancedListCtrl::CompareRows, &list) &&
      table_.RowCount() > 0) {
    // Sorting moves the rows, so the numbers given before it no longer match their positions.
    list.RenumberItems();
  }
  list.SetSortArrow(kColumnWebsite, true);
  if (table_.RowCount() > 0) {
    list.RenumberItems();
  }

  for (uint32_t j = 0; j < settings_.customSiteCount; ++j) {
    // Each insertion at row 0 pushes the earlier ones down: stored as A, B, C, they appear as C,
    // B, A.
    const int row = table_.InsertRow(0, " " + settings_.customSiteNames[j]);
    table_.SetCell(row, kColumnDomains, settings_.customSiteLists[j]);
    // A custom row's key is its domain list, not an index; SettleRows finds its setting by name
    // instead.
    table_.SetCell(row, kColumnKey, settings_.customSiteLists[j]);
    table_.SetCell(row, kColumnStatus, StatusText(settings_.customSiteStatus[j]));
  }
  // A later column sort finds every row by its item data: the rows inserted on top are numbered
  // too, or a sort would compare the wrong rows.
  if (settings_.customSiteCount > 0) {
    list.RenumberItems();
  }

  // Colours come last, when no further insertion or sort can shift the row numbers.
  for (int row = 0; row < table_.RowCount(); ++row) {
    table_.ColorBySettledStatus(row);
  }
}
