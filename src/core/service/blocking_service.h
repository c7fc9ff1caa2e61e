// The blocking service runs every command on the website table: Block, Unblock, Block All,
// Unblock All, the Settings re-apply and Repair (all one apply of the table's marks), Adopt,
// Remove, Restore, the check of what was written and the comparison with what is in force. The
// window runs it on its worker and shows what it returns; the command line runs it inline and
// prints what it returns. It writes through a backend its caller passes in, asks its questions
// through a caller passed in, and returns how each command ended as a value.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/dns/dns_driver.h"
#include "core/dns/dns_export.h"
#include "core/dns/dns_query.h"
#include "core/dns/dns_server.h"
#include "core/hosts/backend.h"
#include "core/hosts/compare.h"
#include "core/hosts/rewrite.h"
#include "core/hosts/verify.h"
#include "core/platform/clock.h"
#include "core/platform/file_lock.h"
#include "core/platform/message.h"
#include "core/schedule/plan.h"
#include "core/schedule/plan_store.h"
#include "core/table/website_table.h"

class SettingsData;

// The checks of a custom website, as the Settings window and the command line make them.
inline constexpr const char* kEmptyWebsiteFieldsMessage =
    HG_TRANSLATE_NOOP("Messages", "Please enter the Website Name and Website List.");
inline constexpr const char* kInvalidWebsiteListMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Website List you have entered is not valid. Please check again and enter the Website list "
    "correctly. \n\nExample: example.com,www.example.com,mail.example.com");
inline constexpr const char* kCustomWebsiteLimitMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "You can keep at most 100 custom websites. Please remove a website you no longer need before "
    "adding a new one.");
inline constexpr const char* kDuplicateWebsiteMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Specified Website Name is already present. Please use any different name (Name is just used "
    "for reference)");
// "%1" stands for the name given.
inline constexpr const char* kNoCustomWebsiteMessage =
    HG_TRANSLATE_NOOP("Messages", "No custom website is named \"%1\". Nothing has been changed.");
// The most custom websites the table keeps, and what of a typed domain list is checked and kept.
inline constexpr int kMaxCustomWebsites = 100;
inline constexpr size_t kMaxTypedListChars = 990;

// A custom website's name and domain list as typed, made ready to keep: the name's first letter
// a capital, the list cut to kMaxTypedListChars and in its normal form (VerifyWebsiteList). The
// message of what is wrong otherwise.
std::optional<platform::Notice> CheckTypedWebsite(std::string& name, std::string& list);

// "%1" stands for the file's path.
inline constexpr const char* kDnsExportNotAFileMessage = HG_TRANSLATE_NOOP(
    "Messages", "The DNS server's file was not written: %1 is not a regular file.");
// "%1" stands for the name refused and why.
inline constexpr const char* kDnsExportBadNameMessage =
    HG_TRANSLATE_NOOP("Messages", "Nothing was written: %1.");
// "%1" stands for what failed.
inline constexpr const char* kDnsExportWriteFailedMessage =
    HG_TRANSLATE_NOOP("Messages", "The DNS server's file was not written: %1.");

// "%1" stands for the server's address.
inline constexpr const char* kDnsVerifiedMessage =
    HG_TRANSLATE_NOOP("Messages", "Asked at %1, the server answers every blocked name blocked.");
// "%1" stands for the server's address, "%2" for the first name, its answer and the cause.
inline constexpr const char* kDnsLeaksMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Asked at %1, the server does not answer every blocked name blocked: %2. \"hostgarde-cli "
    "dns verify\" lists them all.");
inline constexpr const char* kDnsNoAnswerMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Nothing answers at %1, so the blocked names could not be asked there. \"hostgarde-cli dns "
    "verify --server ADDRESS\" asks the server where it answers.");

// How an export for a DNS server ended.
struct DnsExportOutcome {
  enum class Kind { kDone, kNotAFile, kBadNames, kWriteFailed };
  Kind kind = Kind::kDone;
  std::size_t names = 0;     // the names written, each once
  platform::Notice message;  // the failure, for people
  bool Done() const { return kind == Kind::kDone; }
};

// What a blocking operation does with the statuses it settles (the design's modes 0 and -5).
enum class BlockingMode {
  kSaveStatuses = 0,  // a blocking command: the statuses are saved to settings.db
  kReapply = -5,      // the re-apply after the settings window: they are not saved
};

inline constexpr const char* kHostsNotFoundMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to find required resource on your computer. Please try again and if the problem "
    "persists then please see \"Troubleshooting\" in the user guide.");
inline constexpr const char* kRemoveListingFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to remove old listing from your computer. Please make sure you have admin "
    "permissions and try running this application again with administrator rights (sudo, or "
    "confirming the password prompt).");
inline constexpr const char* kOpenResourceFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Failed to open required resource on your computer. Please make sure you have admin "
    "permissions and try running this application with administrator rights (sudo, or "
    "confirming the password prompt).");
inline constexpr const char* kBlockFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to Block or Unblock websites. Please make sure you have admin permissions and try "
    "running this application with administrator rights (sudo, or confirming the password "
    "prompt).");
inline constexpr const char* kHostsKeptChangingMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to Block or Unblock websites: another program keeps changing the hosts file. Please "
    "try again when it has finished.");
inline constexpr const char* kPromptCancelledMessage = HG_TRANSLATE_NOOP(
    "Messages", "Blocking needs administrator rights: the password prompt was cancelled");
inline constexpr const char* kAuthorizationRefusedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Blocking needs administrator rights, and they were not granted: the password was not "
    "accepted, or nothing could ask for it (no authentication agent runs, or the system bus "
    "cannot be reached). Nothing has been changed.");
// "%s" stands for the settings file's path.
inline constexpr const char* kStatusNotSavedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Successfully Blocked or Unblocked selected websites. \n\nBut could not save changes to "
    "Settings file (%s).  Please check file permissions again and make sure Settings file is "
    "writable. ");

inline constexpr const char* kBackupFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "The hosts file was not changed: a copy of it could not be kept first, and without it the way "
    "back to the file as it was would be lost. Please make sure that this folder can be written: ");
inline constexpr const char* kNoBackupMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "No copy of the hosts file from before the first block is kept. The copy is made when the "
    "program first writes its section into a hosts file that holds none; it is kept in: ");
// The helper's path follows.
inline constexpr const char* kUntrustedHelperMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "The hosts file was not changed: the helper that changes it with administrator rights must "
    "belong to root, in folders that only root can change, and this one does not. Please install "
    "the program, or run it with sudo. The helper: ");
inline constexpr const char* kHostsUnreadableMessage =
    HG_TRANSLATE_NOOP("Messages", "The hosts file cannot be read: ");
inline constexpr const char* kAdoptNotSavedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "The table shows the statuses of the hosts file, but they could not be saved to the settings "
    "file (settings.db). Please check its permissions and make sure it is writable.");
inline constexpr const char* kRemoveSectionQuestion = HG_TRANSLATE_NOOP(
    "Messages",
    "Remove the program's section from the hosts file?\n\nEvery website it blocks is unblocked; "
    "every other line of the file stays as it is.");
inline constexpr const char* kSectionRemovedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "The program's section was taken out of the hosts file; every other line is as it was. No "
    "website is blocked now.");
inline constexpr const char* kRestoreQuestion =
    HG_TRANSLATE_NOOP("Messages", "Restore the hosts file as it was before the first block?");
inline constexpr const char* kRestoredMessage = HG_TRANSLATE_NOOP(
    "Messages", "The hosts file is as it was before the first block. No website is blocked now.");
inline constexpr const char* kCommandBusyMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to Block or Unblock websites: another command of Korvane Hostgarde (in a window, on "
    "the "
    "command line or from a timer) is still changing them. Nothing has been changed. Please try "
    "again when it has finished.");
// "%1" stands for the lock file's path, "%2" for the reason.
inline constexpr const char* kCommandLockFailedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Unable to Block or Unblock websites: the lock file %1 that keeps two commands apart cannot be "
    "made (%2). Nothing has been changed. Please make sure that its folder can be written.");

// "%1" stands for the website's name, "%2" for the lock's end ("17:00", or a date and time).
inline constexpr const char* kLockedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "%1 is locked until %2: it stays blocked until then, whoever asks. Nothing has been changed.");
// "%1" stands for what is wrong, "%2" for the plan file's path.
inline constexpr const char* kPlanDamagedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "The schedule of blocked websites cannot be trusted (%1). Nothing has been changed, and no "
    "website is unblocked by it while it is so. An administrator can look at the file, or remove "
    "it to start again without schedules and locks: %2");
// "%1" stands for the end ("17:00", or a date and time).
inline constexpr const char* kBlockedForMessage =
    HG_TRANSLATE_NOOP("Messages", "Blocked until %1.");
inline constexpr const char* kLockedForMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "Blocked and locked until %1: no one can unblock these websites through the program before "
    "then.");
// "%1" stands for the periods as people write them.
inline constexpr const char* kScheduleSetMessage =
    HG_TRANSLATE_NOOP("Messages", "The schedule is set: %1.");
inline constexpr const char* kScheduleClearedMessage = HG_TRANSLATE_NOOP(
    "Messages", "The schedule is cleared; the website stays as it is now until it is changed.");

// What a lock could not stop, found afterwards: "%1" stands for the website, "%2" for when it was
// found.
inline constexpr const char* kTraceSectionChangedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "While %1 was locked, its lines in the hosts file were changed (by hand, by another program "
    "or from another system); this was found at %2 and they were put back.");
inline constexpr const char* kTraceClockChangedMessage = HG_TRANSLATE_NOOP(
    "Messages",
    "While %1 was locked, the clock was set ahead of the time that passed (found at %2); the lock "
    "kept its end.");

// How long a command waits for another one, of this or another process, to finish.
inline constexpr std::chrono::milliseconds kCommandLockWait{60000};

// How a command ended: 1 or 0 as the design has it, and the message that tells it (empty when
// there is nothing to tell), for the window's message box or the command line's output.
struct CommandOutcome {
  int result = 1;
  platform::Notice message;
  // How the change of the hosts file ended, when the command came to one.
  std::optional<HostsRewriteResult> change;
  // The hosts file was written and the rows settled (the window then takes the selection off the
  // first selected row).
  bool rowsSettled = false;
  // The caller answered No to its question: nothing was done.
  bool declined = false;

  bool Done() const { return result == 1; }
  static CommandOutcome Declined() {
    CommandOutcome outcome;
    outcome.result = 0;
    outcome.declined = true;
    return outcome;
  }
  static CommandOutcome Failed(platform::Notice message,
                               std::optional<HostsRewriteResult> change = std::nullopt) {
    CommandOutcome outcome;
    outcome.result = 0;
    outcome.message = std::move(message);
    outcome.change = change;
    return outcome;
  }
};

// A question a command asks before it changes the hosts file.
struct Confirmation {
  enum class Kind { kRemoveSection, kRestore };
  Kind kind = Kind::kRemoveSection;
  std::string text;                         // in the user's language, for a message box
  const RestoreSummary* summary = nullptr;  // kRestore: what the restore changes
};

// Who runs a command and answers its questions: the window asks in a message box, the command
// line at its terminal or from --yes.
class CommandCaller {
 public:
  virtual ~CommandCaller() = default;
  // True to go on.
  virtual bool Confirm(const Confirmation& question) = 0;
};

class BlockingService {
 public:
  // settings: the in-memory settings the commands read and save; backend: where the section is
  // kept. Both must outlive the service.
  BlockingService(SettingsData& settings, BlockingBackend& backend);

  BlockingBackend& Backend() const { return *backend_; }
  void SetBackend(BlockingBackend& backend) { backend_ = &backend; }

  // ---- One command at a time ----
  //
  // A command that changes statuses (Block, Unblock, Block All, Unblock All, the Settings re-apply,
  // Adopt, Remove, Restore) holds a lock from reading the statuses to saving them: the window, the
  // command line and anything else of this user that runs the service take turns, and none saves
  // statuses it read before another command changed them. The lock file lies beside settings.db
  // ("hostgarde.lock"). The commands below take it themselves; a caller may hold it around more
  // (the command line holds it for its whole command), and the commands inside share that hold.
  class CommandHold {
   public:
    // Takes the lock unless this service already holds it; holds nothing when another command
    // held it for longer than the wait, or it cannot be made (Failure() says which).
    explicit CommandHold(BlockingService& service);
    ~CommandHold();
    CommandHold(const CommandHold&) = delete;
    CommandHold& operator=(const CommandHold&) = delete;
    bool Held() const { return held_; }
    // True for the hold that took the lock (not one inside another).
    bool Outermost() const { return outermost_; }
    // Why the lock could not be had.
    const platform::Notice& Failure() const { return failure_; }
    // Lets go early (for the outermost hold).
    void Release();

   private:
    BlockingService& service_;
    bool held_ = false;
    bool outermost_ = false;
    platform::Notice failure_;
  };
  // Why the last hold could not be had: TimedOut or Failed (Locked when it was had).
  platform::FileLock::Result LastLockResult() const { return lastLockResult_; }
  std::string CommandLockPath() const;
  // The clock by which a hold waits for another command: the system's unless a caller gives its
  // own. It must outlive the service.
  void SetClock(const platform::Clock& clock) { clock_ = &clock; }

  // ---- The table ----

  // Rebuilds the table from the settings: custom websites on top (the one stored last first),
  // then the built-in websites sorted by name. No message, cannot fail.
  void RefreshListStatus(WebsiteTable& table) const;
  // Block, Unblock (the rows given), Block All, Unblock All (every row): marks the rows with the
  // status asked for, shown in black on red until the command has run.
  static void MarkRows(WebsiteTable& table, const std::vector<int>& rows, const char* status);
  static void MarkAllRows(WebsiteTable& table, const char* status);
  // The rows blocked (settled).
  static size_t BlockedCount(const WebsiteTable& table);
  // The hosts of one row, in the order their section lines stand: a custom website named like a
  // catalogue entry brings the catalogue's hosts, then its own.
  static std::vector<std::string> RowHosts(const WebsiteTable& table, int row);
  // The hosts the section holds for the rows to be blocked, in table order.
  static std::vector<std::string> ToBeBlockedHosts(const WebsiteTable& table);
  // The hosts of the rows blocked now, whatever their marks ask for.
  static std::vector<std::string> BlockedHosts(const WebsiteTable& table);
  // The table's rows as the comparison takes them: name, hosts, shown blocked.
  static std::vector<WebsiteHosts> TableWebsites(const WebsiteTable& table);

  // ---- Commands ----

  // Makes the backend's section agree with the table's marks, settles every row's pending status,
  // stores the statuses in the settings and, unless mode is BlockingMode::kReapply, saves them.
  // An empty table is a success that touches nothing.
  CommandOutcome PerformBlockingOperation(WebsiteTable& table, BlockingMode mode);
  // Adopt: takes the statuses from what is in force (a website counts as blocked when all its
  // hosts are in the section), saves them to settings.db and rebuilds the table. Nothing is
  // written there; lines of the section that belong to no website are named in the message
  // (which only a command that tells carries).
  CommandOutcome AdoptHostsFile(WebsiteTable& table, bool tell = true);
  // Takes the program's section out, then adopts the statuses (none blocked). Asks the caller
  // first when one is given.
  CommandOutcome RemoveProgramSection(WebsiteTable& table, CommandCaller* caller = nullptr);
  // What a restore of the original hosts file would change.
  CommandOutcome PreviewRestore(RestoreSummary& summary);
  // Gives the hosts file back its bytes from before the first block, then adopts its statuses.
  // With a caller, tells it what changes (PreviewRestore) and asks first.
  CommandOutcome RestoreOriginalHostsFile(WebsiteTable& table, CommandCaller* caller = nullptr);

  // ---- What is in force ----

  // Compares the backend's section with the one the table would write (while a plan is kept, in
  // whatever order its lines stand). False, without a message, when it cannot be read.
  bool CompareWithHostsFile(const WebsiteTable& table, HostsComparison& comparison) const;
  // True when the check can ask the system's resolver about what the backend writes.
  bool CanVerify() const { return backend_->ResolverReadsIt(); }
  // Checks every host the table's rows block, with the backend's options (VerifyBlockedHosts; the
  // resolver confirms the hosts file's reading with the first host of each website); the
  // hosts of blockedBefore that are no longer blocked are looked for in the lines outside the
  // section (the check names those that other lines still block). cancel cuts the check short.
  VerifyReport VerifyBlocking(const WebsiteTable& table,
                              const std::vector<std::string>& blockedBefore,
                              const std::atomic<bool>* cancel = nullptr) const;

  // The message of a change of the hosts file that failed.
  static platform::Notice WriteFailure(HostsRewriteResult result);
  // The refusal of a lock that holds: whose it is and until when, beside now.
  static platform::Notice LockedNotice(const schedule::HeldLock& lock, std::time_t now);
  // The message of a backend's failure: a lock names itself and its end.
  platform::Notice ChangeFailure(HostsRewriteResult result) const;

  // ---- Custom websites (the Settings window's list, for the command line) ----

  // Adds a custom website, not blocked, checked as the Settings window checks it.
  CommandOutcome AddCustomWebsite(WebsiteTable& table, std::string name, std::string domains);
  // Gives the custom website of that name (ASCII case ignored) a new name. Refused while a lock
  // holds on it.
  CommandOutcome RenameCustomWebsite(WebsiteTable& table, const std::string& name,
                                     std::string newName);
  // Removes the custom website of that name; refused while a lock holds on it. The section loses
  // its lines when it was blocked.
  CommandOutcome RemoveCustomWebsite(WebsiteTable& table, const std::string& name);

  // ---- DNS servers ----

  // Writes the names of the websites blocked now (with a plan kept, as the plan has them in
  // force), in the table's order, as a file of the format for a DNS server at path: both families
  // as the backend's options say, each name's subtree too with subdomains, the header's time from
  // the wall clock, an RPZ serial one after the replaced file's. The file is replaced whole; a
  // device or a FIFO at the path is refused before anything is read.
  DnsExportOutcome ExportForDns(const WebsiteTable& table, DnsFormat format, bool subdomains,
                                const std::string& path) const;
  // Makes a DNS server of this machine block the names the section blocks now, or no longer
  // (remove; refused while a lock holds), through the driver. The command hold keeps it apart
  // from a Block or Unblock meanwhile. change: how the server went, when the driver ran.
  CommandOutcome ChangeDnsServer(DnsServerDriver& driver, DnsServerKind kind, bool remove,
                                 DnsChangeOutcome& change);
  // Asks the DNS server at the address directly about every name the section blocks now (A, and
  // AAAA as the backend's options say), all at once within a time limit that grows with their
  // number, and about the first names of a few websites that are not blocked, which must resolve.
  // A server that has just been reloaded is given until the last name answers blocked (within the
  // same limit) before the names are asked. False when the section cannot be read.
  bool VerifyOnDnsServer(const WebsiteTable& table, const DnsServerAddress& server,
                         DnsVerifyReport& report) const;
  // What that found, in one sentence for a person.
  static std::string DnsVerifyText(const DnsVerifyReport& report, const DnsServerAddress& server);

  // ---- The plan: schedules, timed blocks, locks ----
  //
  // While a plan is kept, a website that it holds is blocked or not as the plan has it in force
  // (as the last edge or a person left it), and every command writes through the plan, so that a
  // lock that holds is refused before anyone is asked for a password (the helper refuses it too).

  // The stored plan; kNone when nothing is planned, kDamaged (with the reason) when it cannot be
  // trusted.
  schedule::PlanRead ReadPlan(schedule::Plan& plan, std::string& error) const;
  // The wall clock's time now, and the instant by which the plan's locks are measured now.
  std::time_t WallNow() const;
  std::time_t LockNow(const schedule::Plan& plan) const;
  // The lock on the website of this name that holds now.
  std::optional<schedule::HeldLock> LockOn(const std::string& name) const;
  // Takes the plan's statuses into the table's rows of the websites it holds (and settings.db):
  // the table shows what is in force by the plan, also after the edge that ended the last
  // schedule or timed block. True when a status changed.
  bool FollowPlan(WebsiteTable& table);
  // Sets the weekly periods of the rows' websites (empty: clears them). The websites take what
  // their periods say now.
  CommandOutcome SetSchedule(WebsiteTable& table, const std::vector<int>& rows,
                             const std::vector<schedule::WeeklyPeriod>& periods);
  // Blocks the rows' websites until the instant, locked when lock is set; then they are unblocked
  // by themselves (unless their schedule says otherwise).
  CommandOutcome BlockUntil(WebsiteTable& table, const std::vector<int>& rows, std::time_t until,
                            bool lock);
  // A trace of what a lock could not stop, for people.
  static std::string TraceText(const schedule::LockTrace& trace, std::time_t now);
  // Applies the plan's edges that have passed (what the system's timer does at each edge), then
  // follows it.
  CommandOutcome ApplyPlan(WebsiteTable& table);

 private:
  // The plan the table's marks make of the stored one: every website to be blocked or planned,
  // with its hosts as the table has them.
  static schedule::Plan PlanForTable(const WebsiteTable& table, const schedule::Plan& stored);
  // Writes the proposed plan, after asking whether it lifts a lock; settles the rows on success.
  CommandOutcome WriteProposedPlan(WebsiteTable& table, const schedule::Plan& stored,
                                   const schedule::Plan& proposed, BlockingMode mode);
  // The start of a command that changes statuses: its failure when the hold was not had, or the
  // statuses stored since could not be taken in (by the outermost hold).
  std::optional<CommandOutcome> BeginCommand(const CommandHold& hold, WebsiteTable& table);
  // Reads the stored plan (read: how); the failure when it cannot be trusted.
  std::optional<CommandOutcome> ReadTrustedPlan(schedule::Plan& stored,
                                                schedule::PlanRead* read = nullptr) const;
  // Remove and Restore: refused while a lock holds or the plan cannot be trusted.
  std::optional<CommandOutcome> RefusedWhileLocked() const;
  // The failure of a plan that cannot be read.
  static platform::Notice PlanDamaged(const std::string& error);

  void SettleRows(WebsiteTable& table);
  // Settles the rows and saves the statuses (unless mode is kReapply); a failed save is the
  // outcome's warning.
  void SettleAndSave(WebsiteTable& table, BlockingMode mode, CommandOutcome& outcome);
  // Takes the statuses that settings.db holds now into the settings and the table's rows
  // (another command may have changed them since they were read). Its message when it fails.
  std::optional<platform::Notice> ReloadStoredStatuses(WebsiteTable& table);
  // Remove and Restore: the change of the backend under the command lock, then Adopt of what it
  // left; doneMessage tells a success.
  CommandOutcome ChangeThenAdopt(WebsiteTable& table,
                                 HostsRewriteResult (BlockingBackend::*change)(),
                                 const char* doneMessage);
  // Stores the statuses of the rows that fileBlocked gives and saves them; 1/0.
  int StoreStatuses(const WebsiteTable& table, const std::vector<bool>& fileBlocked);

  SettingsData& settings_;
  BlockingBackend* backend_;
  platform::FileLock commandLock_;
  int commandHolds_ = 0;
  const platform::Clock* clock_ = &platform::SystemClock();
  platform::FileLock::Result lastLockResult_ = platform::FileLock::Result::Locked;
};
