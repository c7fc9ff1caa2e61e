/*
 * Carries out the commands that change which websites the hosts file blocks, working between the
 * table of websites, the stored settings, an optional plan of schedules and locks, and a backend
 * that does the writing. The commands that write from the table (a blocking operation, a schedule,
 * a block with an end) take the command lock, catch up with statuses saved elsewhere, read the
 * plan, write, and only after a successful write turn the table's pending marks into settled
 * statuses and save them. Removing the section and restoring a backup go the other way: the hosts
 * file changes first and the table then takes its statuses from it. Failures come back as a
 * CommandOutcome with a message for the user, and the steps after the failing one are not run.
 */
#include "core/service/blocking_service.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "core/catalogue/ascii.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/section.h"
#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/settings/settings_data.h"

platform::Notice BlockingService::LockedNotice(const schedule::HeldLock& lock, std::time_t now) {
  return {platform::FillMessage(platform::TranslateMessage(kLockedMessage),
                                {lock.name, schedule::LocalTimeText(lock.until, now)}),
          platform::MessageIcon::Warning};
}

// Chooses the most telling message for a failed change. A refusal by a lock names that lock if the
// backend still has it, and a damaged plan is described by its own error; everything else goes to
// WriteFailure. A Locked result without a lock to name ends there too, and gets its general
// message.
platform::Notice BlockingService::ChangeFailure(HostsRewriteResult result) const {
  if (result == HostsRewriteResult::Locked && backend_->RefusingLock()) {
    return LockedNotice(*backend_->RefusingLock(), WallNow());
  }
  if (result == HostsRewriteResult::PlanDamaged) {
    // The result code carries no text, so the plan is read once more just for its error; the plan
    // itself is dropped.
    schedule::Plan plan;
    std::string error;
    ReadPlan(plan, error);
    return PlanDamaged(error);
  }
  return WriteFailure(result);
}

platform::Notice BlockingService::PlanDamaged(const std::string& error) {
  return {platform::FillMessage(platform::TranslateMessage(kPlanDamagedMessage),
                                {error, schedule::PlanPath()}),
          platform::MessageIcon::Error};
}

// Three results are handled ahead of the table because their messages end in a path that is known
// only at run time. A result that neither part lists gets the general block message as an error,
// so a newly added one still tells the user something.
platform::Notice BlockingService::WriteFailure(HostsRewriteResult result) {
  using platform::MessageIcon;
  using platform::TranslateMessage;
  // Each way a write can fail, with its message; a cancelled password prompt is a warning.
  struct Failure {
    HostsRewriteResult result;
    const char* message;
    MessageIcon icon;
  };
  // The table is built at compile time and so holds untranslated texts; TranslateMessage runs on
  // the one entry that matches.
  static constexpr Failure kFailures[] = {
      {HostsRewriteResult::HostsNotFound, kHostsNotFoundMessage, MessageIcon::Error},
      {HostsRewriteResult::ReadFailed, kRemoveListingFailedMessage, MessageIcon::Error},
      {HostsRewriteResult::WriteFailed, kOpenResourceFailedMessage, MessageIcon::Error},
      {HostsRewriteResult::ReplaceFailed, kBlockFailedMessage, MessageIcon::Error},
      {HostsRewriteResult::KeptChanging, kHostsKeptChangingMessage, MessageIcon::Error},
      {HostsRewriteResult::NotAuthorized, kPromptCancelledMessage, MessageIcon::Warning},
      {HostsRewriteResult::AuthorizationRefused, kAuthorizationRefusedMessage, MessageIcon::Error},
  };
  if (result == HostsRewriteResult::BackupFailed) {
    return {TranslateMessage(kBackupFailedMessage) + platform::HostsBackupDir(),
            MessageIcon::Error};
  }
  if (result == HostsRewriteResult::NoBackup) {
    return {TranslateMessage(kNoBackupMessage) + platform::HostsBackupDir(), MessageIcon::Warning};
  }
  if (result == HostsRewriteResult::UntrustedHelper) {
    return {TranslateMessage(kUntrustedHelperMessage) + platform::HelperProgram(),
            MessageIcon::Error};
  }
  for (const Failure& failure : kFailures) {
    if (failure.result == result) {
      return {TranslateMessage(failure.message), failure.icon};
    }
  }
  return {TranslateMessage(kBlockFailedMessage), MessageIcon::Error};
}

// Holds nest within one service: the first takes the lock file, later ones only raise the count.
// ChangeThenAdopt depends on this when it calls AdoptHostsFile: the count goes from 1 to 2 and
// back to 1, and the file is let go at 0. A constructor that could not get the lock leaves held_
// unset and the reason in failure_, so the holder has to ask Held() before it changes anything.
BlockingService::CommandHold::CommandHold(BlockingService& service) : service_(service) {
  if (service_.commandHolds_ > 0) {
    ++service_.commandHolds_;
    // outermost_ is left alone here, which is how BeginCommand knows that an enclosing command
    // already has the lock.
    held_ = true;
    return;
  }
  const std::string path = service_.CommandLockPath();
  service_.lastLockResult_ =
      service_.commandLock_.Acquire(path, kCommandLockWait, *service_.clock_);
  switch (service_.lastLockResult_) {
    case platform::FileLock::Result::Locked:
      service_.commandHolds_ = 1;
      held_ = true;
      outermost_ = true;
      return;
    case platform::FileLock::Result::TimedOut:
      failure_ = {platform::TranslateMessage(kCommandBusyMessage), platform::MessageIcon::Warning};
      return;
    case platform::FileLock::Result::Failed: {
      // The error text is taken first, since the translating calls below may overwrite errno.
      const std::string reason = std::strerror(errno);
      failure_ = {platform::FillMessage(platform::TranslateMessage(kCommandLockFailedMessage),
                                        {path, reason}),
                  platform::MessageIcon::Error};
      return;
    }
  }
}

BlockingService::CommandHold::~CommandHold() {
  Release();
}

// May be called ahead of the destructor. held_ is cleared before the count is lowered, so the
// second call returns at once and does not take away a hold that belongs to an enclosing command.
void BlockingService::CommandHold::Release() {
  if (!held_) {
    return;
  }
  held_ = false;
  if (--service_.commandHolds_ == 0) {
    service_.commandLock_.Release();
  }
}

// The lock file lies beside the settings file, so programs that use the same settings path contend
// for the same lock. "/home/u/conf/settings" gives "/home/u/conf/hostgarde.lock"; a path without a
// slash gives the bare name, relative to the working directory.
std::string BlockingService::CommandLockPath() const {
  const std::string settingsPath = settings_.SettingsFilePath();
  const size_t slash = settingsPath.rfind('/');
  return (slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1)) +
         "hostgarde.lock";
}

// Merges three views of each status: the one last read or saved (before), the one in the file now
// (stored) and the one in memory. With 0 before and 1 in the file, memory becomes 1; with 0 before
// and still 0 in the file, a 1 in memory stays. It belongs after the lock is taken, or another
// command could save between this read and the write that follows. A returned notice means that
// the command must stop.
std::optional<platform::Notice> BlockingService::ReloadStoredStatuses(WebsiteTable& table) {
  if (!platform::PathExists(settings_.SettingsFilePath())) {
    return std::nullopt;  // nothing is stored: the statuses in memory are the only ones (and their
                          // save says that it failed)
  }
  // Loading goes into a separate object, so a failed load leaves settings_ as it was.
  SettingsData stored;
  stored.SetSettingsFilePath(settings_.SettingsFilePath());
  stored.InitBuiltinSiteNames();
  const SettingsLoadResult loaded = stored.LoadSettingsFile();
  if (loaded != SettingsLoadResult::kLoaded) {
    // A load result without a notice of its own still returns an empty one: an engaged optional is
    // what stops the caller.
    return stored.LoadNotice(loaded).value_or(platform::Notice{});
  }
  // A status that the file holds otherwise than when this program last read or saved it was
  // changed by another command since: that one is taken. Every other status stays as memory has
  // it (memory may be ahead of the file, when the last save failed).
  const SettingsData::StoredStatuses& before = settings_.storedStatuses;
  // An empty was means that no earlier status is known for the website. There is then nothing to
  // compare with, and memory wins.
  const auto changedElsewhere = [&before](std::optional<int32_t> was, int32_t now) {
    return before.known && was && *was != now;
  };
  for (size_t i = 0; i < settings_.builtinSiteStatus.size(); ++i) {
    if (changedElsewhere(before.builtin[i], stored.builtinSiteStatus[i])) {
      settings_.builtinSiteStatus[i] = stored.builtinSiteStatus[i];
    }
  }
  for (uint32_t j = 0; j < settings_.customSiteCount; ++j) {
    const std::string& name = settings_.customSiteNames[j];
    const int now = stored.FindCustomSite(name);
    // A custom website that the file does not hold keeps its status from memory. Those that only
    // the file holds are not added here; this merges statuses, not the list.
    if (now < 0) {
      continue;
    }
    std::optional<int32_t> was;
    // Custom websites are matched by name, ignoring ASCII case, because their positions may differ
    // between the earlier snapshot, the file and memory.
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
  // Replaced only after both loops: before is a reference to this very member. From here on, the
  // next reload measures changes against what the file held just now.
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
      // The key cell of a built-in row holds its index in the settings, as RefreshListStatus wrote
      // it. Sorting moves the rows, so the row number cannot stand in for it.
      const int index = std::atoi(table.Cell(row, kColumnKey).c_str());
      if (index < 0 || static_cast<size_t>(index) >= settings_.builtinSiteStatus.size()) {
        continue;
      }
      status = settings_.builtinSiteStatus[static_cast<size_t>(index)];
    }
    if (table.IsBlocked(row) != (status == 1)) {
      table.SetCell(row, kColumnStatus, StatusText(status));
      // A marked row keeps the colours of its mark; only an unmarked one is recoloured for the new
      // status.
      if (table.Cell(row, kColumnPending).empty()) {
        table.ColorBySettledStatus(row);
      }
    }
  }
  return std::nullopt;
}

// The service keeps a reference to the settings and a pointer to the backend and owns neither, so
// both have to outlive it.
BlockingService::BlockingService(SettingsData& settings, BlockingBackend& backend)
    : settings_(settings), backend_(&backend) {}

// Both kinds of row are first turned into hosts file entry lines and then reduced to hosts by the
// same function. Writing, comparing, verifying and planning all take a row's hosts from here, so
// they agree on what a website covers.
std::vector<std::string> BlockingService::RowHosts(const WebsiteTable& table, int row) {
  std::string lines;
  GetBuiltinEntryLines(table.Name(row), lines);
  if (table.IsCustomRow(row)) {
    BuildCustomEntryLines(table.Cell(row, kColumnDomains), lines);
  }
  return HostsOfEntryLines(lines);
}

namespace {

// The hosts of the rows that counts, in table order.
std::vector<std::string> HostsOfRows(const WebsiteTable& table,
                                     bool (WebsiteTable::*counts)(int row) const) {
  // Duplicates stay: a host that two counted websites share appears twice in the result.
  std::vector<std::string> hosts;
  for (int row = 0; row < table.RowCount(); ++row) {
    if ((table.*counts)(row)) {
      const std::vector<std::string> rowHosts = BlockingService::RowHosts(table, row);
      hosts.insert(hosts.end(), rowHosts.begin(), rowHosts.end());
    }
  }
  return hosts;
}

}  // namespace

std::vector<std::string> BlockingService::ToBeBlockedHosts(const WebsiteTable& table) {
  return HostsOfRows(table, &WebsiteTable::IsToBeBlocked);
}

std::vector<std::string> BlockingService::BlockedHosts(const WebsiteTable& table) {
  return HostsOfRows(table, &WebsiteTable::IsBlocked);
}

size_t BlockingService::BlockedCount(const WebsiteTable& table) {
  size_t blocked = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    blocked += table.IsBlocked(row) ? 1 : 0;
  }
  return blocked;
}

// Writes only the pending column, so the settled status keeps telling what was last in force.
// SettleRows moves the mark over once the write has succeeded.
void BlockingService::MarkRows(WebsiteTable& table, const std::vector<int>& rows,
                               const char* status) {
  for (int row : rows) {
    table.SetCell(row, kColumnPending, status);
    table.SetRowColor(row, kColorBlack, kColorRed);
  }
}

void BlockingService::MarkAllRows(WebsiteTable& table, const char* status) {
  for (int row = 0; row < table.RowCount(); ++row) {
    table.SetCell(row, kColumnPending, status);
    table.SetRowColor(row, kColorBlack, kColorRed);
  }
}

// Writes the whole table, not just the marked rows: the section is replaced by the hosts of every
// row that is to be blocked. If a plan is kept, the table goes through the plan instead, so that
// schedules survive and locks are checked.
CommandOutcome BlockingService::PerformBlockingOperation(WebsiteTable& table, BlockingMode mode) {
  // Without rows nothing is written, so an empty table does not empty the section in the hosts
  // file.
  if (table.RowCount() == 0) {
    return {};
  }
  // Lives until the function returns, and so covers reading the plan, writing and saving the
  // statuses as one step towards other commands.
  CommandHold hold(*this);
  if (std::optional<CommandOutcome> failure = BeginCommand(hold, table)) {
    return std::move(*failure);
  }
  schedule::Plan stored;
  schedule::PlanRead read = schedule::PlanRead::kNone;
  if (std::optional<CommandOutcome> failure = ReadTrustedPlan(stored, &read)) {
    return std::move(*failure);
  }
  if (read == schedule::PlanRead::kRead) {
    return WriteProposedPlan(table, stored, PlanForTable(table, stored), mode);
  }
  CommandOutcome outcome;
  outcome.change = backend_->WriteSection(ToBeBlockedHosts(table));
  if (*outcome.change != HostsRewriteResult::Done) {
    return CommandOutcome::Failed(ChangeFailure(*outcome.change), outcome.change);
  }
  SettleAndSave(table, mode, outcome);
  return outcome;
}

// To be called only after the hosts file or the plan was written, because it declares the pending
// marks to be in force. A failed save does not undo that: change and rowsSettled keep telling that
// the write was done, while result becomes 0 and a warning names the settings file. Reapplying
// saves nothing.
void BlockingService::SettleAndSave(WebsiteTable& table, BlockingMode mode,
                                    CommandOutcome& outcome) {
  SettleRows(table);
  outcome.rowsSettled = true;

  if (mode != BlockingMode::kReapply && settings_.UpdateAllStatusInFile() == 0) {
    std::string text = platform::TranslateMessage(kStatusNotSavedMessage);
    // The path takes the place of the two characters "%s". A translation that lacks them gets the
    // path on a line of its own, so it is named either way.
    const size_t at = text.find("%s");
    text = at == std::string::npos ? text + "\n" + settings_.SettingsFilePath()
                                   : text.replace(at, 2, settings_.SettingsFilePath());
    outcome.result = 0;
    outcome.message = {std::move(text), platform::MessageIcon::Warning};
  }
}

// For a marked row the mark becomes the status before IsBlocked is asked, so the settings receive
// the new value. Unmarked rows are copied as well, which brings the settings in memory in line
// with the whole table; saving them is left to the caller.
void BlockingService::SettleRows(WebsiteTable& table) {
  for (int row = 0; row < table.RowCount(); ++row) {
    // A copy is needed: the cell is emptied below, before the text is used for the colour.
    std::string pending = table.Cell(row, kColumnPending);
    const bool custom = table.IsCustomRow(row);
    if (!pending.empty()) {
      table.SetCell(row, kColumnStatus, pending);
      table.SetCell(row, kColumnPending, "");
      table.SetRowColor(row, StatusTextColor(IsBlockedText(pending)), RowBackColor(custom));
    }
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

// Rebuilds the table from the settings alone. Pending marks are not carried over, and row numbers
// taken before the call may point to other websites after it.
void BlockingService::RefreshListStatus(WebsiteTable& table) const {
  std::vector<WebsiteRow> rows;
  std::string firstLine;
  for (uint32_t i = 0; i < settings_.builtinSiteCount; ++i) {
    const std::string& name = settings_.builtinSiteNames[i];
    GetBuiltinFirstEntryLine(name, firstLine);
    const size_t blank = firstLine.find(' ');
    if (firstLine.size() > 1 && blank != std::string::npos) {
      firstLine = firstLine.substr(blank + 1);
    }
    WebsiteRow row;
    row.cells[kColumnWebsite] = " " + name;
    row.cells[kColumnDomains] = firstLine;
    row.cells[kColumnStatus] = StatusText(settings_.builtinSiteStatus[i]);
    // The index is noted before the sort, so the row still finds its status in the settings
    // wherever it ends up.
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
    // For a custom row the key is its list of domains, not an index. The key may be read as a
    // number only after IsCustomRow has said no.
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

std::vector<WebsiteHosts> BlockingService::TableWebsites(const WebsiteTable& table) {
  std::vector<WebsiteHosts> websites;
  for (int row = 0; row < table.RowCount(); ++row) {
    websites.push_back({table.Name(row), RowHosts(table, row), table.IsToBeBlocked(row)});
  }
  return websites;
}

// Returns false, with the comparison reset, only when the section cannot be read. A plan that is
// missing or damaged is no failure here: the lines are then compared in the order in which the
// file has them.
bool BlockingService::CompareWithHostsFile(const WebsiteTable& table,
                                           HostsComparison& comparison) const {
  SectionInForce inForce;
  if (backend_->ReadSection(inForce) != HostsRewriteResult::Done) {
    comparison = HostsComparison();
    return false;
  }
  const std::vector<WebsiteHosts> websites = TableWebsites(table);
  schedule::Plan plan;
  std::string error;
  if (ReadPlan(plan, error) == schedule::PlanRead::kRead) {
    // While a plan is kept, whatever writes it (the helper, the system's timer at an edge) leaves
    // a website's lines where the plan or the last edge put them, not in the table's order: their
    // order alone is no disagreement. The lines are taken in the table's order.
    std::map<std::string, std::size_t> rank;
    // Each new host gets the number of hosts before it, and one that comes up again keeps its
    // first rank. Websites with the hosts a, b and b, c give a = 0, b = 1, c = 2.
    for (const WebsiteHosts& website : websites) {
      for (const std::string& host : website.hosts) {
        rank.emplace(host, rank.size());
      }
    }
    const auto rankOf = [&rank](const SectionInForce::Line& line) {
      // Lines that no website of the table accounts for get the highest rank and move behind the
      // others. With the ranks a = 0 and c = 2, the lines c, x, a become a, c, x. The sort is
      // stable, so lines of equal rank, such as two for the same host, keep the file's order.
      const auto it = rank.find(line.host);
      return line.kind == SectionInForce::Line::Kind::kOther || it == rank.end()
                 ? std::numeric_limits<std::size_t>::max()
                 : it->second;
    };
    std::stable_sort(inForce.lines.begin(), inForce.lines.end(),
                     [&rankOf](const SectionInForce::Line& a, const SectionInForce::Line& b) {
                       return rankOf(a) < rankOf(b);
                     });
  }
  comparison = CompareSection(inForce, websites);
  return true;
}

// blockedBefore has to be collected before the change is made, since settling the rows overwrites
// the statuses that it comes from. It is set against the new hosts to find those that were lifted.
VerifyReport BlockingService::VerifyBlocking(const WebsiteTable& table,
                                             const std::vector<std::string>& blockedBefore,
                                             const std::atomic<bool>* cancel) const {
  VerifyOptions options;
  options.ipv6 = backend_->Options().blockIPv6;
  options.cancel = cancel;
  // The hosts of the rows to be blocked, and the first host of each website: with it the
  // resolver confirms what the hosts file reads.
  std::vector<std::string> hosts;
  size_t websites = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    if (!table.IsToBeBlocked(row)) {
      continue;
    }
    // Counted per row, while the hosts are made distinct below: two websites that share a host
    // count as two, but the host is checked once.
    ++websites;
    const std::vector<std::string> rowHosts = RowHosts(table, row);
    if (!rowHosts.empty()) {
      options.probes.push_back(rowHosts.front());
    }
    hosts.insert(hosts.end(), rowHosts.begin(), rowHosts.end());
  }
  options.unblocked = LiftedHosts(blockedBefore, hosts);
  return VerifyBlockedHosts(DistinctHosts(hosts), websites, options);
}

// Entry i of fileBlocked belongs to row i, so the table must still have the order in which it was
// compared. Rows beyond the end count as not blocked: with five rows and three entries, rows 3 and
// 4 get 0. Returns what the save returns, 0 when it failed.
int BlockingService::StoreStatuses(const WebsiteTable& table,
                                   const std::vector<bool>& fileBlocked) {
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

// Takes the hosts file as the truth and overwrites the statuses of the table's rows with it. That
// is why it takes the hold but does not reload stored statuses first. With tell unset the message
// stays empty, for a caller that has its own.
CommandOutcome BlockingService::AdoptHostsFile(WebsiteTable& table, bool tell) {
  CommandHold hold(*this);
  if (!hold.Held()) {
    return CommandOutcome::Failed(hold.Failure());
  }
  HostsComparison comparison;
  if (!CompareWithHostsFile(table, comparison)) {
    return CommandOutcome::Failed(
        {platform::TranslateMessage(kHostsUnreadableMessage) + backend_->Target(),
         platform::MessageIcon::Error});
  }
  // This order matters: the comparison goes by row number, so the statuses have to be stored
  // before the refresh reorders the rows, and the refresh reads them back from the settings. The
  // table is refreshed even if the save failed, so it shows what was found.
  const int saved = StoreStatuses(table, comparison.fileBlocked);
  RefreshListStatus(table);
  if (saved == 0) {
    return CommandOutcome::Failed(
        {platform::TranslateMessage(kAdoptNotSavedMessage), platform::MessageIcon::Warning});
  }
  CommandOutcome outcome;
  if (tell) {
    const size_t blocked = static_cast<size_t>(
        std::count(comparison.fileBlocked.begin(), comparison.fileBlocked.end(), true));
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
    outcome.message = {std::move(text), platform::MessageIcon::Information};
  }
  return outcome;
}

// The common path of removing the section and restoring a backup, which differ only in the backend
// method and the closing message. One hold spans the change and the adopting, so no other command
// that takes the lock can come between them.
CommandOutcome BlockingService::ChangeThenAdopt(WebsiteTable& table,
                                                HostsRewriteResult (BlockingBackend::*change)(),
                                                const char* doneMessage) {
  CommandHold hold(*this);
  if (!hold.Held()) {
    return CommandOutcome::Failed(hold.Failure());
  }
  // Checked again although the callers did so: they asked without the hold, and a lock may have
  // been set while the user was answering the question.
  if (std::optional<CommandOutcome> refused = RefusedWhileLocked()) {
    return std::move(*refused);
  }
  const HostsRewriteResult result = (backend_->*change)();
  if (result != HostsRewriteResult::Done) {
    return CommandOutcome::Failed(ChangeFailure(result), result);
  }
  CommandOutcome outcome = AdoptHostsFile(table, false);
  // Set even when adopting failed, because the hosts file has been changed by then and the caller
  // should learn of it.
  outcome.change = result;
  if (outcome.Done()) {
    outcome.message = {platform::TranslateMessage(doneMessage), platform::MessageIcon::Information};
  }
  return outcome;
}

// Returns nothing when the command may go on. A nested command skips the reload: the lock has been
// held since the outer one began, so no other command that takes it can have saved in between.
std::optional<CommandOutcome> BlockingService::BeginCommand(const CommandHold& hold,
                                                            WebsiteTable& table) {
  if (!hold.Held()) {
    return CommandOutcome::Failed(hold.Failure());
  }
  // Statuses read before the lock was had may be older than another command's.
  if (hold.Outermost()) {
    if (std::optional<platform::Notice> failure = ReloadStoredStatuses(table)) {
      return CommandOutcome::Failed(std::move(*failure));
    }
  }
  return std::nullopt;
}

// Only a damaged plan stops the command. That no plan is kept is an ordinary case, and a caller
// that has to tell it from a plan that was read passes read; the others pass null.
std::optional<CommandOutcome> BlockingService::ReadTrustedPlan(schedule::Plan& stored,
                                                               schedule::PlanRead* read) const {
  std::string error;
  const schedule::PlanRead got = ReadPlan(stored, error);
  if (read != nullptr) {
    *read = got;
  }
  if (got == schedule::PlanRead::kDamaged) {
    return CommandOutcome::Failed(PlanDamaged(error), HostsRewriteResult::PlanDamaged);
  }
  return std::nullopt;
}

std::optional<CommandOutcome> BlockingService::RefusedWhileLocked() const {
  schedule::Plan stored;
  schedule::PlanRead read = schedule::PlanRead::kNone;
  if (std::optional<CommandOutcome> failure = ReadTrustedPlan(stored, &read)) {
    return failure;
  }
  // A lock that holds keeps the section: nothing is asked of the backend (which refuses too).
  if (read == schedule::PlanRead::kRead) {
    // Whether a lock holds is judged by LockNow, while the message is worded with WallNow, the
    // time that the user sees. If several locks hold, the first one is named.
    const std::vector<schedule::HeldLock> locks = schedule::HeldLocks(stored, LockNow(stored));
    if (!locks.empty()) {
      return CommandOutcome::Failed(LockedNotice(locks.front(), WallNow()),
                                    HostsRewriteResult::Locked);
    }
  }
  return std::nullopt;
}

// With a null caller the section is removed without a question. The command lock is not held while
// the question is open, so an unanswered prompt does not keep other commands waiting.
CommandOutcome BlockingService::RemoveProgramSection(WebsiteTable& table, CommandCaller* caller) {
  // Refused before the question: a lock is not asked about.
  if (std::optional<CommandOutcome> refused = RefusedWhileLocked()) {
    return std::move(*refused);
  }
  if (caller != nullptr &&
      !caller->Confirm({Confirmation::Kind::kRemoveSection,
                        platform::TranslateMessage(kRemoveSectionQuestion), nullptr})) {
    return CommandOutcome::Declined();
  }
  return ChangeThenAdopt(table, &BlockingBackend::RemoveSection, kSectionRemovedMessage);
}

CommandOutcome BlockingService::PreviewRestore(RestoreSummary& summary) {
  const HostsRewriteResult result = backend_->PreviewRestore(summary);
  if (result != HostsRewriteResult::Done) {
    return CommandOutcome::Failed(ChangeFailure(result), result);
  }
  return {};
}

// With a null caller both the preview and the question are left out. A preview that fails ends the
// command before anything is asked or changed.
CommandOutcome BlockingService::RestoreOriginalHostsFile(WebsiteTable& table,
                                                         CommandCaller* caller) {
  // Refused before the preview, which may ask for the administrator's password.
  if (std::optional<CommandOutcome> refused = RefusedWhileLocked()) {
    return std::move(*refused);
  }
  if (caller != nullptr) {
    RestoreSummary summary;
    CommandOutcome preview = PreviewRestore(summary);
    if (!preview.Done()) {
      return preview;
    }
    const std::string question =
        platform::TranslateMessage(kRestoreQuestion) + "\n\n" + RestoreSummaryText(summary);
    if (!caller->Confirm({Confirmation::Kind::kRestore, question, &summary})) {
      return CommandOutcome::Declined();
    }
  }
  return ChangeThenAdopt(table, &BlockingBackend::Restore, kRestoredMessage);
}

// ---- The plan ----

schedule::PlanRead BlockingService::ReadPlan(schedule::Plan& plan, std::string& error) const {
  return backend_->ReadPlan(plan, error);
}

std::time_t BlockingService::WallNow() const {
  return std::chrono::system_clock::to_time_t(clock_->WallNow());
}

// The time by which locks are judged, worked out from the plan, the wall clock and the boot clock
// together, so it may differ from WallNow. The callers pass the stored plan, not a proposed one.
std::time_t BlockingService::LockNow(const schedule::Plan& plan) const {
  return schedule::LockClockNow(plan, WallNow(), schedule::ReadBootClock());
}

// A missing and a damaged plan both give no lock; ReadTrustedPlan is the one that tells them
// apart.
std::optional<schedule::HeldLock> BlockingService::LockOn(const std::string& name) const {
  schedule::Plan plan;
  std::string error;
  if (ReadPlan(plan, error) != schedule::PlanRead::kRead) {
    return std::nullopt;
  }
  for (const schedule::HeldLock& lock : schedule::HeldLocks(plan, LockNow(plan))) {
    if (lock.name == name) {
      return lock;
    }
  }
  return std::nullopt;
}

// Builds the plan that the table asks for, on top of the stored one. A row gets an entry if it is
// to be blocked or if its stored entry has periods or an end. So a website outside its scheduled
// hours stays in with blocked unset, while an unblocked one without a schedule drops out, as does
// a stored website that the table no longer has.
schedule::Plan BlockingService::PlanForTable(const WebsiteTable& table,
                                             const schedule::Plan& stored) {
  schedule::Plan proposed;
  proposed.appliedAt = stored.appliedAt;
  proposed.anchor = stored.anchor;
  for (int row = 0; row < table.RowCount(); ++row) {
    const std::string name = table.Name(row);
    const schedule::PlannedWebsite* was = nullptr;
    for (const schedule::PlannedWebsite& w : stored.websites) {
      if (w.name == name) {
        was = &w;
        break;
      }
    }
    const bool planned = was != nullptr && (!was->periods.empty() || was->blockedUntil);
    if (!table.IsToBeBlocked(row) && !planned) {
      continue;
    }
    // The copy carries the periods, the end and the lock over. The hosts are taken anew from the
    // row, so an edited list of domains reaches the plan.
    schedule::PlannedWebsite website = was != nullptr ? *was : schedule::PlannedWebsite();
    website.name = name;
    website.hosts = RowHosts(table, row);
    website.blocked = table.IsToBeBlocked(row);
    proposed.websites.push_back(std::move(website));
  }
  return proposed;
}

// The one place where a proposed plan is written, and so where a proposal that would lift a lock
// is turned down, before the backend is asked. Settling and saving follow only a finished write.
CommandOutcome BlockingService::WriteProposedPlan(WebsiteTable& table, const schedule::Plan& stored,
                                                  const schedule::Plan& proposed,
                                                  BlockingMode mode) {
  if (const std::optional<schedule::HeldLock> lock =
          schedule::LiftedLock(stored, proposed, LockNow(stored))) {
    return CommandOutcome::Failed(LockedNotice(*lock, WallNow()), HostsRewriteResult::Locked);
  }
  CommandOutcome outcome;
  // The stored plan is asked as well as the proposed one. When the last schedule is cleared, the
  // proposed plan has no planned website but the stored one still does, and WritePlan has to
  // replace it. Only if neither has one is the plain section written.
  outcome.change = schedule::HasPlannedWebsites(proposed) || schedule::HasPlannedWebsites(stored)
                       ? backend_->WritePlan(proposed)
                       : backend_->WriteSection(schedule::BlockedHosts(proposed));
  if (*outcome.change != HostsRewriteResult::Done) {
    return CommandOutcome::Failed(ChangeFailure(*outcome.change), outcome.change);
  }
  SettleAndSave(table, mode, outcome);
  return outcome;
}

// Brings the table in line with what the plan says is blocked now, for changes made outside the
// table, such as a period that began. Websites without an entry in the plan are not marked. False
// means that no plan could be read or that nothing differed.
bool BlockingService::FollowPlan(WebsiteTable& table) {
  schedule::Plan plan;
  std::string error;
  if (ReadPlan(plan, error) != schedule::PlanRead::kRead) {
    return false;
  }
  bool changed = false;
  for (int row = 0; row < table.RowCount(); ++row) {
    const std::string name = table.Name(row);
    for (const schedule::PlannedWebsite& w : plan.websites) {
      if (w.name != name || w.blocked == table.IsBlocked(row) ||
          !table.Cell(row, kColumnPending).empty()) {
        continue;
      }
      // The mark fills the pending cell, so a further entry with the same name is passed over by
      // the test above.
      MarkRows(table, {row}, w.blocked ? kStatusBlocked : kStatusNotBlocked);
      changed = true;
    }
  }
  if (changed) {
    SettleRows(table);
    settings_.UpdateAllStatusInFile();
  }
  return changed;
}

// Gives the named rows the same periods, replacing those they had; an empty list clears the
// schedule but leaves an end set by BlockUntil in place.
CommandOutcome BlockingService::SetSchedule(WebsiteTable& table, const std::vector<int>& rows,
                                            const std::vector<schedule::WeeklyPeriod>& periods) {
  CommandHold hold(*this);
  if (std::optional<CommandOutcome> failure = BeginCommand(hold, table)) {
    return std::move(*failure);
  }
  schedule::Plan stored;
  if (std::optional<CommandOutcome> failure = ReadTrustedPlan(stored)) {
    return std::move(*failure);
  }
  const std::time_t now = WallNow();
  const std::time_t lockNow = LockNow(stored);
  schedule::Plan proposed = PlanForTable(table, stored);
  for (int row : rows) {
    const std::string name = table.Name(row);
    auto at = std::find_if(proposed.websites.begin(), proposed.websites.end(),
                           [&name](const schedule::PlannedWebsite& w) { return w.name == name; });
    // PlanForTable leaves out a row that is neither to be blocked nor planned, so its entry is
    // made here. insert returns the new element's position, which stays valid even if the vector
    // had to move its contents.
    if (at == proposed.websites.end()) {
      schedule::PlannedWebsite website;
      website.name = name;
      website.hosts = RowHosts(table, row);
      website.blocked = table.IsBlocked(row);
      at = proposed.websites.insert(proposed.websites.end(), std::move(website));
    }
    at->periods = periods;
    // A website takes what its schedule says now; without one it stays as it is.
    if (!periods.empty() || at->blockedUntil) {
      // An end that is still ahead blocks whatever the periods say. With an end at 1000 and a lock
      // time of 900 the website is blocked; at 1000 exactly the end has passed and the periods
      // alone decide, by the wall clock.
      at->blocked =
          (at->blockedUntil && *at->blockedUntil > lockNow) || schedule::BlockedAt(periods, now);
    }
    MarkRows(table, {row}, at->blocked ? kStatusBlocked : kStatusNotBlocked);
  }
  CommandOutcome outcome = WriteProposedPlan(table, stored, proposed, BlockingMode::kSaveStatuses);
  // A message that is already there is the warning that the statuses were not saved, and must not
  // be covered by the good news.
  if (outcome.Done() && outcome.message.text.empty()) {
    outcome.message = {periods.empty()
                           ? platform::TranslateMessage(kScheduleClearedMessage)
                           : platform::FillMessage(platform::TranslateMessage(kScheduleSetMessage),
                                                   {schedule::PeriodsText(periods)}),
                       platform::MessageIcon::Information};
  }
  return outcome;
}

// Blocks the named rows until the given time, with a lock if asked. Periods that a website already
// has are kept beside the new end.
CommandOutcome BlockingService::BlockUntil(WebsiteTable& table, const std::vector<int>& rows,
                                           std::time_t until, bool lock) {
  CommandHold hold(*this);
  if (std::optional<CommandOutcome> failure = BeginCommand(hold, table)) {
    return std::move(*failure);
  }
  schedule::Plan stored;
  if (std::optional<CommandOutcome> failure = ReadTrustedPlan(stored)) {
    return std::move(*failure);
  }
  // The marks have to come before PlanForTable: it leaves out rows that are not to be blocked, and
  // the loop below could then not find their entries to set the end.
  MarkRows(table, rows, kStatusBlocked);
  const std::time_t lockNow = LockNow(stored);
  schedule::Plan proposed = PlanForTable(table, stored);
  // Entries of the plan and rows of the table do not share positions, so the rows are looked up by
  // name.
  const std::set<std::string> named = [&] {
    std::set<std::string> names;
    for (int row : rows) {
      names.insert(table.Name(row));
    }
    return names;
  }();
  for (schedule::PlannedWebsite& w : proposed.websites) {
    if (named.count(w.name) == 0) {
      continue;
    }
    // A lock that holds is only ever lengthened, by a later locked end; anything else leaves it.
    if (schedule::LockedUntil(w, lockNow)) {
      // With a lock until 1000, a locked request until 1500 moves the end to 1500. A locked
      // request until 800, or one until 1500 without a lock, leaves it at 1000.
      if (lock && *w.blockedUntil < until) {
        w.blockedUntil = until;
      }
    } else {
      // Without a lock in force the new end simply replaces the old one, even by an earlier time,
      // and the lock flag follows the request.
      w.blockedUntil = until;
      w.locked = lock;
    }
    w.blocked = true;
  }
  CommandOutcome outcome = WriteProposedPlan(table, stored, proposed, BlockingMode::kSaveStatuses);
  if (outcome.Done() && outcome.message.text.empty()) {
    outcome.message = {platform::FillMessage(platform::TranslateMessage(lock ? kLockedForMessage
                                                                             : kBlockedForMessage),
                                             {schedule::LocalTimeText(until, WallNow())}),
                       platform::MessageIcon::Information};
  }
  return outcome;
}

// There are two texts: any kind of trace other than a changed clock is told as a change of the
// section.
std::string BlockingService::TraceText(const schedule::LockTrace& trace, std::time_t now) {
  const char* text = trace.what == schedule::kTraceClockChanged ? kTraceClockChangedMessage
                                                                : kTraceSectionChangedMessage;
  return platform::FillMessage(platform::TranslateMessage(text),
                               {trace.name, schedule::LocalTimeText(trace.at, now)});
}

// Has the backend put the kept plan into force and then lets the table follow. No marks are
// written here, so the stored statuses are not reloaded first; the hold is still needed because
// FollowPlan may save the settings.
CommandOutcome BlockingService::ApplyPlan(WebsiteTable& table) {
  CommandHold hold(*this);
  if (!hold.Held()) {
    return CommandOutcome::Failed(hold.Failure());
  }
  CommandOutcome outcome;
  outcome.change = backend_->ApplyPlan(false);
  if (*outcome.change != HostsRewriteResult::Done) {
    return CommandOutcome::Failed(ChangeFailure(*outcome.change), outcome.change);
  }
  FollowPlan(table);
  return outcome;
}
