/*
 * Turns the website table's pending marks into a rewritten section of the hosts file, and can also
 * take statuses back from that file. A blocking command runs in a fixed order: take the lock,
 * reload the stored statuses, write the hosts file, settle the rows, save the statuses. Remove and
 * restore change the hosts file first and then go through the same adopt step, which compares,
 * stores, saves and rebuilds the table. The settings in memory, the table's rows and the last
 * known stored statuses are the shared state, and the nested holds keep the lock across these
 * steps.
 */
#include "core/service/blocking_engine.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/catalogue/ascii.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/section.h"
#include "core/hosts/section_writer.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/settings/settings_data.h"

// Expects a result other than Done, since anything without its own case ends in the general
// blocking error at the bottom. The results whose message ends in a path are handled first,
// because the list of fixed messages cannot carry a path.
void BlockingEngine::ShowWriteFailure(HostsRewriteResult result) const {
  // Each way a write can fail, with its message; a cancelled password prompt is a warning.
  struct Failure {
    HostsRewriteResult result;
    const char* message;
    platform::MessageIcon icon;
  };
  static constexpr Failure kFailures[] = {
      {HostsRewriteResult::HostsNotFound, kHostsNotFoundMessage, platform::MessageIcon::Error},
      {HostsRewriteResult::ReadFailed, kRemoveListingFailedMessage, platform::MessageIcon::Error},
      {HostsRewriteResult::WriteFailed, kOpenResourceFailedMessage, platform::MessageIcon::Error},
      {HostsRewriteResult::ReplaceFailed, kBlockFailedMessage, platform::MessageIcon::Error},
      {HostsRewriteResult::KeptChanging, kHostsKeptChangingMessage, platform::MessageIcon::Error},
      {HostsRewriteResult::NotAuthorized, kPromptCancelledMessage, platform::MessageIcon::Warning},
  };
  if (result == HostsRewriteResult::BackupFailed || result == HostsRewriteResult::NoBackup) {
    platform::ShowMessage(
        owner_,
        platform::TranslateMessage(result == HostsRewriteResult::BackupFailed ? kBackupFailedMessage
                                                                              : kNoBackupMessage) +
            platform::HostsBackupDir(),
        result == HostsRewriteResult::BackupFailed ? platform::MessageIcon::Error
                                                   : platform::MessageIcon::Warning);
    return;
  }
  if (result == HostsRewriteResult::UntrustedHelper) {
    platform::ShowMessage(
        owner_, platform::TranslateMessage(kUntrustedHelperMessage) + platform::HelperProgram(),
        platform::MessageIcon::Error);
    return;
  }
  for (const Failure& failure : kFailures) {
    if (failure.result == result) {
      platform::ShowMessage(owner_, failure.message, failure.icon);
      return;
    }
  }
  platform::ShowMessage(owner_, kBlockFailedMessage, platform::MessageIcon::Error);
}

// A hold inside another one touches no file and only raises the engine's count. With a caller's
// hold around PerformBlockingOperation the count goes 1, 2, 1, 0, and the lock file is let go at
// the last step. Callers must check Held(), because a failed hold still constructs normally.
BlockingEngine::CommandHold::CommandHold(BlockingEngine& engine) : engine_(engine) {
  if (engine_.commandHolds_ > 0) {
    ++engine_.commandHolds_;
    held_ = true;
    return;
  }
  const std::string path = engine_.CommandLockPath();
  engine_.lastLockResult_ = engine_.commandLock_.Acquire(path, kCommandLockWait, *engine_.clock_);
  switch (engine_.lastLockResult_) {
    case platform::FileLock::Result::Locked:
      engine_.commandHolds_ = 1;
      held_ = true;
      outermost_ = true;
      return;
    case platform::FileLock::Result::TimedOut:
      platform::ShowMessage(engine_.owner_, kCommandBusyMessage, platform::MessageIcon::Warning);
      return;
    case platform::FileLock::Result::Failed: {
      // errno is read before the message functions run, since their own library calls could
      // overwrite the reason.
      const std::string reason = std::strerror(errno);
      platform::ShowMessage(
          engine_.owner_,
          platform::FillMessage(platform::TranslateMessage(kCommandLockFailedMessage),
                                {path, reason}),
          platform::MessageIcon::Error);
      return;
    }
  }
}

// Covers the early returns of the operations, so that no path out of them leaves the lock taken.
BlockingEngine::CommandHold::~CommandHold() {
  Release();
}

// Clearing held_ first makes a second call do nothing, so an early release followed by the
// destructor lowers the count once. The file lock goes when the count reaches 0, so an outermost
// hold released while an inner one lives leaves the lock in place until the inner one ends.
void BlockingEngine::CommandHold::Release() {
  if (!held_) {
    return;
  }
  held_ = false;
  if (--engine_.commandHolds_ == 0) {
    engine_.commandLock_.Release();
  }
}

// Keeps the settings path up to and including its last slash: "/a/b/settings.db" gives
// "/a/b/hostgarde.lock". A path without a slash gives the bare file name, which is relative to the
// working directory.
std::string BlockingEngine::CommandLockPath() const {
  const std::string settingsPath = settings_.SettingsFilePath();
  const size_t slash = settingsPath.rfind('/');
  return (slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1)) +
         "hostgarde.lock";
}

// Merges three views of each status: the file now, the file as last read or saved, and memory. It
// must run under the lock, or another command could save between this read and the write that
// follows.
int BlockingEngine::ReloadStoredStatuses(WebsiteTable& table) {
  if (!platform::PathExists(settings_.SettingsFilePath())) {
    return 1;  // nothing is stored: the statuses in memory are the only ones (and their save says
               // that it failed)
  }
  // The file is loaded into a separate object, so a failed load leaves the statuses in memory and
  // the table as they were.
  SettingsData stored;
  stored.SetSettingsFilePath(settings_.SettingsFilePath());
  stored.InitBuiltinSiteNames();
  const SettingsLoadResult loaded = stored.LoadSettingsFile();
  if (loaded != SettingsLoadResult::kLoaded) {
    settings_.ReportSettingsLoad(loaded);
    return 0;
  }
  // A status that the file holds otherwise than when this program last read or saved it was
  // changed by another command since: that one is taken. Every other status stays as memory has
  // it (memory may be ahead of the file, when the last save failed).
  const SettingsData::StoredStatuses& before = settings_.storedStatuses;
  // With 0 known before and 1 in the file now, the file's 1 is taken. With 0 before and 0 now, a 1
  // in memory stays, as it is a change not yet saved. Without an earlier value there is nothing to
  // compare with, and memory wins.
  const auto changedElsewhere = [&before](std::optional<int32_t> was, int32_t now) {
    return before.known && was && *was != now;
  };
  for (size_t i = 0; i < settings_.builtinSiteStatus.size(); ++i) {
    if (changedElsewhere(before.builtin[i], stored.builtinSiteStatus[i])) {
      settings_.builtinSiteStatus[i] = stored.builtinSiteStatus[i];
    }
  }
  // Custom websites are matched by name, not by position, because the file's list may differ from
  // the one in memory. One missing from the file keeps its status, and one found only in the file
  // is not added here.
  for (uint32_t j = 0; j < settings_.customSiteCount; ++j) {
    const std::string& name = settings_.customSiteNames[j];
    const int now = stored.FindCustomSite(name);
    if (now < 0) {
      continue;
    }
    std::optional<int32_t> was;
    for (const CustomSite& site : before.custom) {
      if (EqualsIgnoreAsciiCase(site.name, name)) {
        was = site.status;
        break;
      }
    }
    const int32_t status = stored.customSiteStatus[static_cast<size_t>(now)];
    if (changedElsewhere(was, status)) {
      settings_.customSiteStatus[j] = status;
    }
  }
  // This must come after both loops: "before" refers to this same member, and replacing it earlier
  // would make each comparison see the new values as the old ones.
  settings_.storedStatuses = stored.StatusesInMemory();

  // The rows show the statuses that the command starts from; their marks stay.
  for (int row = 0; row < table.RowCount(); ++row) {
    int32_t status = 0;
    if (table.IsCustomRow(row)) {
      const int at = settings_.FindCustomSite(table.Name(row));
      if (at < 0) {
        continue;
      }
      status = settings_.customSiteStatus[static_cast<size_t>(at)];
    } else {
      // The row number is no index into the statuses, since the table is sorted; the key cell of a
      // built-in row holds that index as text. The range check keeps a bad key from reaching
      // outside the array.
      const int index = std::atoi(table.Cell(row, kColumnKey).c_str());
      if (index < 0 || static_cast<size_t>(index) >= settings_.builtinSiteStatus.size()) {
        continue;
      }
      status = settings_.builtinSiteStatus[static_cast<size_t>(index)];
    }
    if (table.IsBlocked(row) != (status == 1)) {
      table.SetCell(row, kColumnStatus, StatusText(status));
      // A row with a pending mark keeps its present colour, and SettleRows colours it when the
      // mark is carried out.
      if (table.Cell(row, kColumnPending).empty()) {
        table.ColorBySettledStatus(row);
      }
    }
  }
  return 1;
}

BlockingEngine::BlockingEngine(SettingsData& settings, platform::MessageOwner owner)
    : settings_(settings), owner_(owner) {
  GetHostsFilePath(hostsPath_);
}

// Marks count here, not just settled statuses, so the text describes the table as it will be after
// the command. rowLines is reused without being cleared in the loop, so GetBuiltinEntryLines has
// to start it afresh for each row before the custom lines are added.
std::string BlockingEngine::CollectEntryLines(const WebsiteTable& table) const {
  std::string lines;
  std::string rowLines;
  for (int row = 0; row < table.RowCount(); ++row) {
    if (!table.IsToBeBlocked(row)) {
      continue;
    }
    // A custom website named like a catalogue entry brings the catalogue's lines, then its own.
    GetBuiltinEntryLines(table.Name(row), rowLines);
    if (table.IsCustomRow(row)) {
      BuildCustomEntryLines(table.Cell(row, kColumnDomains), rowLines);
    }
    lines += rowLines;
  }
  return lines;
}

// The steps are ordered so that a failure before the write leaves the hosts file and the pending
// marks untouched. lastRewrite_ is also empty when the lock or the reload failed; LastLockResult
// tells about the lock.
int BlockingEngine::PerformBlockingOperation(WebsiteTable& table, BlockingMode mode,
                                             bool* rowsSettled) {
  if (rowsSettled != nullptr) {
    *rowsSettled = false;
  }
  lastRewrite_.reset();
  if (table.RowCount() == 0) {
    return 1;
  }
  CommandHold hold(*this);
  if (!hold.Held()) {
    return 0;
  }
  // Statuses read before the lock was had may be older than another command's.
  if (hold.Outermost() && ReloadStoredStatuses(table) == 0) {
    return 0;
  }
  if (!platform::PathExists(hostsPath_)) {
    lastRewrite_ = HostsRewriteResult::HostsNotFound;
    ShowWriteFailure(HostsRewriteResult::HostsNotFound);
    return 0;
  }

  lastRewrite_ = WriteHostsSection(hostsPath_, CollectEntryLines(table), ProgramSectionOptions());
  if (*lastRewrite_ != HostsRewriteResult::Done) {
    ShowWriteFailure(*lastRewrite_);
    return 0;
  }

  // Rows are settled only after the write is done. After a failed write the marks remain, and the
  // same command can be tried again.
  SettleRows(table);
  if (rowsSettled != nullptr) {
    *rowsSettled = true;
  }

  // The mode is tested first, so a re-apply does not reach the save at all. When the save fails
  // the result is 0 although the hosts file is already changed; rowsSettled, set just above, lets
  // the caller tell this from a failed write.
  if (mode != BlockingMode::kReapply && settings_.UpdateAllStatusInFile() == 0) {
    std::string text = platform::TranslateMessage(kStatusNotSavedMessage);
    const size_t at = text.find("%s");
    // The path is put in by plain text replacement, and a translation that lacks "%s" still shows
    // it, on a line of its own.
    text = at == std::string::npos ? text + "\n" + settings_.SettingsFilePath()
                                   : text.replace(at, 2, settings_.SettingsFilePath());
    platform::ShowMessage(owner_, text, platform::MessageIcon::Warning);
    return 0;
  }
  return 1;
}

// Brings table and settings in memory to the state just written, without saving anything. It goes
// through unmarked rows too, so the settings end up equal to the whole table.
void BlockingEngine::SettleRows(WebsiteTable& table) {
  for (int row = 0; row < table.RowCount(); ++row) {
    std::string pending = table.Cell(row, kColumnPending);
    const bool custom = table.IsCustomRow(row);
    if (!pending.empty()) {
      table.SetCell(row, kColumnStatus, pending);
      table.SetCell(row, kColumnPending, "");
      table.SetRowColor(row, StatusTextColor(IsBlockedText(pending)), RowBackColor(custom));
    }
    // Read after the pending text has moved into the status cell, so it gives the new status for a
    // marked row and the unchanged one for the rest.
    const int status = table.IsBlocked(row) ? 1 : 0;
    if (custom) {
      settings_.SetCustomSiteStatus(table.Name(row), status);
    } else {
      const int index = std::atoi(table.Cell(row, kColumnKey).c_str());
      if (index >= 0 && static_cast<size_t>(index) < settings_.builtinSiteStatus.size()) {
        settings_.builtinSiteStatus[static_cast<size_t>(index)] = status;
      }
    }
  }
}

// Builds fresh rows, so pending marks in the old table are lost; callers settle or store what they
// need beforehand.
void BlockingEngine::RefreshListStatus(WebsiteTable& table) const {
  std::vector<WebsiteRow> rows;
  std::string firstLine;
  for (uint32_t i = 0; i < settings_.builtinSiteCount; ++i) {
    const std::string& name = settings_.builtinSiteNames[i];
    GetBuiltinFirstEntryLine(name, firstLine);
    // Drops the first word of the entry line and its blank, so "a b" shows as "b". A line without
    // a blank is shown whole.
    const size_t blank = firstLine.find(' ');
    if (firstLine.size() > 1 && blank != std::string::npos) {
      firstLine = firstLine.substr(blank + 1);
    }
    WebsiteRow row;
    row.cells[kColumnWebsite] = " " + name;
    row.cells[kColumnDomains] = firstLine;
    row.cells[kColumnStatus] = StatusText(settings_.builtinSiteStatus[i]);
    // The index is stored before sorting, which moves the rows, so that a row can still find its
    // status in the settings.
    row.cells[kColumnKey] = std::to_string(i);
    rows.push_back(std::move(row));
  }
  // The built-in websites by name, ascending; then the custom ones on top, the one stored last
  // first. The rows are built aside and handed to the table in one step.
  WebsiteTable built(std::move(rows));
  built.SortRows(kColumnWebsite, true);
  rows = built.Rows();
  for (uint32_t j = 0; j < settings_.customSiteCount; ++j) {
    WebsiteRow row;
    row.cells[kColumnWebsite] = " " + settings_.customSiteNames[j];
    row.cells[kColumnDomains] = settings_.customSiteLists[j];
    // Here the key is the domain list, not a number, which is why other methods ask IsCustomRow
    // before they read a key as an index.
    row.cells[kColumnKey] = settings_.customSiteLists[j];
    row.cells[kColumnStatus] = StatusText(settings_.customSiteStatus[j]);
    rows.insert(rows.begin(), std::move(row));
  }
  built.ReplaceRows(std::move(rows));
  for (int row = 0; row < built.RowCount(); ++row) {
    built.ColorBySettledStatus(row);
  }
  table.ReplaceRows(built.Rows());
}

// Gives one element per row, blocked or not, in row order. The lines are built as in
// CollectEntryLines, and the two must stay alike, or a section just written would no longer match
// the table.
std::vector<WebsiteLines> BlockingEngine::TableWebsites(const WebsiteTable& table) const {
  std::vector<WebsiteLines> websites;
  for (int row = 0; row < table.RowCount(); ++row) {
    WebsiteLines site;
    site.name = table.Name(row);
    GetBuiltinEntryLines(site.name, site.entryLines);
    if (table.IsCustomRow(row)) {
      BuildCustomEntryLines(table.Cell(row, kColumnDomains), site.entryLines);
    }
    site.shownBlocked = table.IsToBeBlocked(row);
    websites.push_back(std::move(site));
  }
  return websites;
}

bool BlockingEngine::CompareWithHostsFile(const WebsiteTable& table,
                                          HostsComparison& comparison) const {
  std::string hostsText;
  if (!platform::ReadFileText(hostsPath_, hostsText)) {
    // Clears the caller's object, so that results of an earlier comparison cannot pass for those
    // of this one.
    comparison = HostsComparison();
    return false;
  }
  comparison = CompareHostsSection(hostsText, TableWebsites(table), WrittenSectionOptions());
  return true;
}

// fileBlocked is matched to the table by row number, so the rows must not be reordered between the
// comparison and this call. A row beyond its end is stored as not blocked.
int BlockingEngine::StoreStatuses(const WebsiteTable& table, const std::vector<bool>& fileBlocked) {
  for (int row = 0; row < table.RowCount(); ++row) {
    const int status =
        static_cast<size_t>(row) < fileBlocked.size() && fileBlocked[static_cast<size_t>(row)] ? 1
                                                                                               : 0;
    if (table.IsCustomRow(row)) {
      settings_.SetCustomSiteStatus(table.Name(row), status);
    } else {
      const int index = std::atoi(table.Cell(row, kColumnKey).c_str());
      if (index >= 0 && static_cast<size_t>(index) < settings_.builtinSiteStatus.size()) {
        settings_.builtinSiteStatus[static_cast<size_t>(index)] = status;
      }
    }
  }
  return settings_.UpdateAllStatusInFile();
}

// Taken inside a remove or restore, this hold joins the outer one, so no other command gets in
// between the change of the hosts file and the saving of its statuses.
int BlockingEngine::AdoptHostsFile(WebsiteTable& table, bool tell) {
  CommandHold hold(*this);
  if (!hold.Held()) {
    return 0;
  }
  HostsComparison comparison;
  if (!CompareWithHostsFile(table, comparison)) {
    platform::ShowMessage(owner_, platform::TranslateMessage(kHostsUnreadableMessage) + hostsPath_,
                          platform::MessageIcon::Error);
    return 0;
  }
  const int saved = StoreStatuses(table, comparison.fileBlocked);
  // Comes after StoreStatuses, which needs the compared row order, and before the check of the
  // save, so the table shows the adopted statuses even when they could not be saved.
  RefreshListStatus(table);
  if (saved == 0) {
    platform::ShowMessage(owner_, kAdoptNotSavedMessage, platform::MessageIcon::Warning);
    return 0;
  }
  if (tell) {
    size_t blocked = 0;
    for (bool b : comparison.fileBlocked) {
      blocked += b ? 1 : 0;
    }
    std::string text = platform::TranslateCount(
        "The table now shows the statuses of the hosts file: %n website is blocked.",
        HG_TRANSLATE_N_NOOP(
            "Messages",
            "The table now shows the statuses of the hosts file: %n websites are blocked."),
        blocked);
    if (!comparison.strayLines.empty()) {
      text += "\n\n" +
              platform::FillMessage(
                  platform::TranslateCount(
                      "%n line inside the program's section belong to no website of the table: "
                      "%1. They stay in the hosts file until the section is next written; add "
                      "them as a custom website in Settings to keep them blocked.",
                      HG_TRANSLATE_N_NOOP(
                          "Messages",
                          "%n lines inside the program's section belong to no website of the "
                          "table: %1. They stay in the hosts file until the section is next "
                          "written; add them as a custom website in Settings to keep them "
                          "blocked."),
                      comparison.strayLines.size()),
                  {JoinedNames(comparison.strayLines, 10)});
    }
    platform::ShowMessage(owner_, text, platform::MessageIcon::Information);
  }
  return 1;
}

// The question comes before the lock, so a box left open does not keep other commands waiting.
int BlockingEngine::RemoveProgramSection(WebsiteTable& table, bool ask) {
  if (ask &&
      platform::ShowMessage(owner_, kRemoveSectionQuestion, platform::MessageIcon::Question,
                            platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
    return 0;
  }
  CommandHold hold(*this);
  if (!hold.Held()) {
    return 0;
  }
  const HostsRewriteResult result = ChangeHostsFile(hostsPath_, HostsFileAction::kRemoveSection);
  if (result != HostsRewriteResult::Done) {
    ShowWriteFailure(result);
    return 0;
  }
  // The section is already gone at this point. A 0 from here means that adopting failed, not that
  // the hosts file is unchanged; AdoptHostsFile has shown the reason.
  if (AdoptHostsFile(table, false) == 0) {
    return 0;
  }
  platform::ShowMessage(owner_, kSectionRemovedMessage, platform::MessageIcon::Information);
  return 1;
}

// Takes no lock and leaves table and settings alone. A failure has been shown by the time it
// returns 0, so a caller simply stops.
int BlockingEngine::PreviewRestore(RestoreSummary& summary) {
  const HostsRewriteResult result =
      ChangeHostsFile(hostsPath_, HostsFileAction::kPreviewRestore, &summary);
  if (result != HostsRewriteResult::Done) {
    ShowWriteFailure(result);
    return 0;
  }
  return 1;
}

// Without ask the preview is skipped too, and a missing copy is then reported by the restore
// itself. The summary describes the file at the time of the preview, before the lock is taken.
int BlockingEngine::RestoreOriginalHostsFile(WebsiteTable& table, bool ask) {
  if (ask) {
    RestoreSummary summary;
    if (PreviewRestore(summary) == 0) {
      return 0;
    }
    const std::string question =
        platform::TranslateMessage(kRestoreQuestion) + "\n\n" + RestoreSummaryText(summary);
    if (platform::ShowMessage(owner_, question, platform::MessageIcon::Question,
                              platform::MessageButtons::YesNo) != platform::MessageAnswer::Yes) {
      return 0;
    }
  }
  CommandHold hold(*this);
  if (!hold.Held()) {
    return 0;
  }
  const HostsRewriteResult result = ChangeHostsFile(hostsPath_, HostsFileAction::kRestore);
  if (result != HostsRewriteResult::Done) {
    ShowWriteFailure(result);
    return 0;
  }
  // The restored file may hold other entries than the table shows, so the statuses are read back
  // from it rather than assumed.
  if (AdoptHostsFile(table, false) == 0) {
    return 0;
  }
  platform::ShowMessage(owner_, kRestoredMessage, platform::MessageIcon::Information);
  return 1;
}
