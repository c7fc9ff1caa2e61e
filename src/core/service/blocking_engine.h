// The blocking engine: makes the hosts file agree with the website table, and rebuilds the table
// from the settings. The main window owns one and answers its commands with it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/hosts/compare.h"
#include "core/hosts/rewrite.h"
#include "core/platform/clock.h"
#include "core/platform/file_lock.h"
#include "core/platform/message.h"
#include "core/table/website_table.h"

class SettingsData;

// Re-apply after the settings window: statuses are not saved to settings.db.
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

// How long a command waits for another one, of this or another process, to finish.
inline constexpr std::chrono::milliseconds kCommandLockWait{60000};

// The blocking engine works on a website table and the in-memory settings; it knows no window.
class BlockingEngine {
 public:
  // owner: the window that owns the engine's message boxes.
  BlockingEngine(SettingsData& settings, platform::MessageOwner owner);

  // ---- One command at a time ----
  //
  // A command that changes statuses (Block, Unblock, Block All, Unblock All, the Settings re-apply,
  // Adopt, Remove, Restore) holds a lock from reading the statuses to saving them: the window, the
  // command line and anything else of this user that runs the engine take turns, and none saves
  // statuses it read before another command changed them. The lock file lies beside settings.db
  // ("hostgarde.lock"). The operations below take it themselves; a caller may hold it around more
  // (the command line holds it for its whole command), and the operations inside share that hold.
  class CommandHold {
   public:
    // Takes the lock unless this engine already holds it; shows the message and holds nothing
    // when another command held it for longer than the wait, or it cannot be made.
    explicit CommandHold(BlockingEngine& engine);
    ~CommandHold();
    CommandHold(const CommandHold&) = delete;
    CommandHold& operator=(const CommandHold&) = delete;
    bool Held() const { return held_; }
    // True for the hold that took the lock (not one inside another).
    bool Outermost() const { return outermost_; }
    // Lets go early (for the outermost hold).
    void Release();

   private:
    BlockingEngine& engine_;
    bool held_ = false;
    bool outermost_ = false;
  };
  // Why the last hold could not be had: TimedOut or Failed (Locked when it was had).
  platform::FileLock::Result LastLockResult() const { return lastLockResult_; }
  std::string CommandLockPath() const;
  // The clock by which a hold waits for another command: the system's unless a test gives its
  // own. It must outlive the engine.
  void SetClock(const platform::Clock& clock) { clock_ = &clock; }

  // The hosts file; by default the system hosts file.
  void SetHostsPath(const std::string& path) { hostsPath_ = path; }
  const std::string& HostsPath() const { return hostsPath_; }

  // Rewrites the hosts file's section from the table, settles every row's pending status, stores
  // the statuses in the settings and, unless mode is BlockingMode::kReapply, saves them. Shows its
  // own failure messages; 1 on success, 0 on failure. An empty table is a success that touches
  // nothing. rowsSettled, when given, tells whether the hosts file was rewritten and the rows
  // settled (the window then takes the selection off the first selected row).
  int PerformBlockingOperation(WebsiteTable& table, BlockingMode mode, bool* rowsSettled = nullptr);

  // How the last PerformBlockingOperation's rewrite of the hosts file ended (HostsNotFound when
  // there was no file to rewrite); none when it had nothing to do (an empty table).
  std::optional<HostsRewriteResult> LastRewriteResult() const { return lastRewrite_; }

  // Rebuilds the table from the settings: custom websites on top (the one stored last first),
  // then the built-in websites sorted by name. No message, cannot fail.
  void RefreshListStatus(WebsiteTable& table) const;

  // The entry lines that the table's rows to be blocked put into the section, in table order.
  std::string CollectEntryLines(const WebsiteTable& table) const;

  // ---- The hosts file against the table ----

  // The table's rows as the comparison takes them: name, entry lines, shown blocked.
  std::vector<WebsiteLines> TableWebsites(const WebsiteTable& table) const;
  // Compares the hosts file's section with the one the table would write (with the options of
  // the writer in force). False, without a message, when the hosts file cannot be read.
  bool CompareWithHostsFile(const WebsiteTable& table, HostsComparison& comparison) const;
  // Adopt: takes the statuses from the hosts file (a website counts as blocked when all its
  // lines are in the section), saves them to settings.db and rebuilds the table. Nothing is
  // written to the hosts file; lines of its section that belong to no website are named in the
  // message. 1/0; shows its own messages (the success message only when tell is set).
  int AdoptHostsFile(WebsiteTable& table, bool tell = true);
  // Takes the program's section out of the hosts file (through the helper when not root), then
  // adopts the file's statuses (none blocked). Asks first when ask is set. 1/0, own messages.
  int RemoveProgramSection(WebsiteTable& table, bool ask = true);
  // What a restore of the original hosts file would change. 1/0; shows its own failures
  // (no copy kept, the hosts file unreadable, the prompt cancelled).
  int PreviewRestore(RestoreSummary& summary);
  // Gives the hosts file back its bytes from before the first block, then adopts its statuses.
  // When ask is set, shows the summary of PreviewRestore first and asks. 1/0, own messages.
  int RestoreOriginalHostsFile(WebsiteTable& table, bool ask = true);

 private:
  void SettleRows(WebsiteTable& table);
  // Takes the statuses that settings.db holds now into the settings and the table's rows
  // (another command may have changed them since they were read). 1/0, its own message.
  int ReloadStoredStatuses(WebsiteTable& table);
  void ShowWriteFailure(HostsRewriteResult result) const;
  // Stores the statuses of the rows that fileBlocked gives and saves them; 1/0.
  int StoreStatuses(const WebsiteTable& table, const std::vector<bool>& fileBlocked);

  SettingsData& settings_;
  platform::MessageOwner owner_;
  std::string hostsPath_;
  std::optional<HostsRewriteResult> lastRewrite_;
  platform::FileLock commandLock_;
  int commandHolds_ = 0;
  const platform::Clock* clock_ = &platform::SystemClock();
  platform::FileLock::Result lastLockResult_ = platform::FileLock::Result::Locked;
};
