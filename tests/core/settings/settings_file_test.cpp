// settings.db as a file: its exact schema and default content as an outside reader sees them, its
// permissions, and what every operation does when the file is missing, unusable or locked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <errno.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "core/platform/paths.h"
#include "core/settings/settings_data.h"
#include "core/settings/sqlite_handle.h"
#include "damaged_settings.h"
#include "message_recorder.h"
#include "scratch_dir.h"
#include "settings_test_util.h"

namespace {

// The schema as the sqlite3 shell prints it: the creation texts, each followed by ";".
const char* const kExpectedSchema =
    "CREATE TABLE Settings (  \t\t\t\t\t\t\t\tName TEXT PRIMARY KEY NOT NULL,  \t\t\t\t\t\t\t\t"
    "ValueType INT NOT NULL, \t\t\t\t\t\t\t\tValueInt INT, \t\t\t\t\t\t\t\tValueString TEXT, "
    "\t\t\t\t\t\t\t\tValueBinary BLOB \t\t\t\t\t\t\t\t);\n"
    "CREATE TABLE CustomSites (  \t\t\t\t\t\t\t\tName TEXT PRIMARY KEY NOT NULL,  "
    "\t\t\t\t\t\t\t\tStatus INT NOT NULL, \t\t\t\t\t\t\t\tSiteList TEXT \t\t\t\t\t\t\t\t);\n";

// The names are spelled out here and not taken from SettingsData, so that a changed spelling or
// order in the program makes the test fail. The order counts: rows are compared by rowid, and
// index 5 is Reddit in the tests below.
const char* const kDefaultNames[] = {
    "Facebook",     "Twitter",         "YouTube",    "Pinterest", "Instagram",
    "Reddit",       "TikTok",          "Tinder",     "Twitch",    "Netflix",
    "Linkedin",     "WhatsApp",        "Myspace",    "Tumblr",    "VK",
    "Flickr",       "Meetup",          "QQ & QZone", "Snapchat",  "Tagged",
    "Crunchyroll",  "Coinbase",        "BuzzFeed",   "Hulu",      "Vimeo",
    "Amazon Prime", "Disney+ Hotstar", "Bet365",     "Miniclip",  "MSN Games"};

// The file's path, then its folder, follow "settings file" and "the folder".
std::string CreateFailed(const std::string& path, const std::string& folder) {
  // Built by a function because it needs two different values, the file and its folder, while
  // WithPath puts the same path in each place.
  return "Unable to create new settings file " + path +
         " for saving Settings. Please make sure the folder " + folder +
         " is writable and you have necessary permissions. \n\nIf nothing works, please try "
         "running this application with administrator rights (sudo, or confirming the password "
         "prompt)";
}
// Every "%s" stands for the file's path.
constexpr const char* kLoadOpenFailed =
    "Unable to open settings file %s to read saved settings. Please make sure the file is not "
    "open or used by another application\n\nIf nothing works, please remove %s to reset all "
    "settings and launch the application again";
// Adding, updating and removing a website share this text; the password save has its own wording
// for a missing file.
constexpr const char* kListMissing =
    "Settings file %s not found. Please check again or relaunch this application to create new "
    "Settings file.";
constexpr const char* kListOpenFailed =
    "Unable to open settings file %s for saving new changes. Please make sure the file is not "
    "opened by another application\n\nIf nothing works, please remove %s to reset all settings "
    "and relaunch this application.";
// It has no "%s", so WithPath returns it unchanged.
constexpr const char* kAddFailed =
    "Failed to add new website list to Settings file. Please make sure the file is not open or "
    "used by another application";
constexpr const char* kUpdateFailed =
    "Failed to save new website list in Settings file. Please make sure the file is not open or "
    "used by another application";
constexpr const char* kDeleteFailed =
    "Failed to delete selected Website from Settings file. Please make sure you have proper "
    "permissions for editing Settings file";
constexpr const char* kSaveMissing =
    "Settings file %s not found for saving new changes. Please check again or relaunch this "
    "application to create new Settings file.";
constexpr const char* kSaveOpenFailed =
    "Unable to open settings file %s for saving new changes. Please make sure the file is not "
    "used by another application\n\nIf nothing works, please remove %s to reset all settings "
    "and relaunch this application.";
// Shown when the file could be opened but the password was not stored, whether the file is locked
// or no database.
constexpr const char* kSaveFailed =
    "Failed to save one or more settings. Please make sure the settings file %s is not opened by "
    "another application";
// The file is there but cannot be read whole; "%s" stands for its path.
constexpr const char* kReadFailed =
    "Unable to read the saved settings from the file\n%s\n\nIt is locked by another application, "
    "damaged, or not a settings file of this application. Nothing has been changed, and this "
    "application will now close.\n\nPlease close any other application that uses the file and "
    "launch this application again. If the file is damaged, restore it from a backup, or move it "
    "elsewhere to start again with the default settings (every Website Not Blocked, no login "
    "password).";
// Kept apart from kReadFailed because here the rest of the file can be read and the pass phrase
// may be the cause.
constexpr const char* kUnsealFailed =
    "Unable to read the login password saved in the file\n%s\n\nThe file is damaged, or the pass "
    "phrase (sealPassphrase in hostgarde.conf) is not the one the password was saved with. Nothing "
    "has been changed, and this application will now close.\n\nPlease restore the file or the pass "
    "phrase and launch this application again.";

// A message with "%s" replaced by the path.
std::string WithPath(const char* message, const std::string& path) {
  std::string text = message;
  // The search goes on behind the inserted path. Starting again at the same place would never end
  // if the path itself contained "%s".
  for (size_t at = text.find("%s"); at != std::string::npos;
       at = text.find("%s", at + path.size())) {
    text.replace(at, 2, path);
  }
  return text;
}

// A folder whose file system has no hard links, as link(2) answers there.
int NoHardLinks(const char*, const char*) {
  // Like the system call, it fails with -1 and leaves the reason in errno, which is what the
  // caller can tell a folder without hard links by.
  errno = EPERM;
  return -1;
}

// The ways a new file is made: under a scratch name and linked in, and, where the folder has no
// hard links, under its own name in one transaction.
struct CreationWay {
  const char* name;
  // nullptr selects the program's own way of linking, the same value that CreationWayScope sets
  // when it ends.
  HardLinkFunction link;
};
const CreationWay kCreationWays[] = {{"linked in", nullptr}, {"no hard links", NoHardLinks}};

// The link function is a setting of the whole process, so it is put back in the destructor, which
// also runs when a failed ASSERT leaves the test early. It goes back to the default and not to the
// value before, so scopes must not be nested.
class CreationWayScope {
 public:
  explicit CreationWayScope(const CreationWay& way) { SetSettingsHardLinkFunction(way.link); }
  ~CreationWayScope() { SetSettingsHardLinkFunction(nullptr); }
};

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::string& folder) {
  // The folder is listed in no particular order, hence the sort. Hidden names are included and "."
  // and ".." are not, so a left-over scratch or journal file shows up in the comparison.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(SettingsFile, FirstStartCreatesExactSchemaAndDefaultRowsOwnerOnly) {
  // Both ways of creation have to end in the same file, so each check below runs for both.
  for (const CreationWay& way : kCreationWays) {
    SCOPED_TRACE(way.name);
    const CreationWayScope scope(way);
    ScratchDir dir;
    MessageRecorder recorder;
    const std::string path = dir.File("settings.db");
    // With a mask of 0 the system removes no permission bits, so the 0600 checked below has to
    // come from the program. The old mask is put back right after the read because it holds for
    // the whole process.
    const mode_t oldMask = ::umask(0);  // the mode must not depend on the umask
    SettingsData settings;
    settings.SetSettingsFilePath(path);
    settings.ReadSettingsFromFile();
    ::umask(oldMask);

    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_EQ(Sqlite3(path, ".schema"), kExpectedSchema);
    std::string rows;
    // A built-in row reads, for example, "Facebook|1|integer|0|null|null": type 1 with the number
    // 0 and no text or blob.
    for (const char* name : kDefaultNames) {
      rows += std::string(name) + "|1|integer|0|null|null\n";
    }
    // The password row has type 3 and nothing stored. The shell prints a NULL ValueInt as nothing,
    // which leaves the two bars side by side.
    rows += "bWebsiteProtection|3|null||null|null\n";
    EXPECT_EQ(Sqlite3(path,
                      "SELECT Name, ValueType, typeof(ValueInt), ValueInt, typeof(ValueString), "
                      "typeof(ValueBinary) FROM Settings ORDER BY rowid"),
              rows);
    EXPECT_EQ(Sqlite3(path, "SELECT count(*) FROM CustomSites"), "0\n");
    // A file in the usual journal mode, as every other program that reads it expects.
    EXPECT_EQ(Sqlite3(path, "PRAGMA journal_mode"), "delete\n");
    EXPECT_EQ(platform::GetFileMode(path), 0600);
    // Creating the file and loading it has to leave memory equal to a new object, so a first start
    // shows the defaults.
    EXPECT_EQ(Describe(settings), Describe(SettingsData()));
    // Neither a scratch name nor a journal may remain next to the finished file.
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"settings.db"});
  }
}

TEST(SettingsFile, CreationNeverTouchesAnExistingFile) {
  for (const CreationWay& way : kCreationWays) {
    SCOPED_TRACE(way.name);
    const CreationWayScope scope(way);
    ScratchDir dir;
    const std::string path = dir.File("settings.db");
    // The content is plain text and no database: the mere presence of the name has to stop the
    // creation, whatever the file holds.
    WriteFileBytes(path, "someone else's file");
    SettingsData settings;
    EXPECT_EQ(settings.CreateSettingsFile(path), 0);
    EXPECT_EQ(ReadFileBytes(path), "someone else's file");
    EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"settings.db"});
  }
}

TEST(SettingsFile, FailedStatementLeavesNoPartialFile) {
  for (const CreationWay& way : kCreationWays) {
    SCOPED_TRACE(way.name);
    const CreationWayScope scope(way);
    ScratchDir dir;
    const std::string path = dir.File("settings.db");
    SettingsData settings;
    // Name is the primary key, so the second default row is refused after the table and the first
    // row were made. The failure thus comes when there is partial work to undo.
    settings.builtinSiteNames[1] = settings.builtinSiteNames[0];  // the default rows collide
    EXPECT_EQ(settings.CreateSettingsFile(path), 0);
    // The folder has to be empty: no settings.db, no scratch name and no journal, or the next
    // start would find a half-made file.
    EXPECT_TRUE(FolderNames(dir.Path()).empty());
  }
}

TEST(SettingsFile, UnwritableFolderShowsCreationMessageAndLeavesNothing) {
  ScratchDir dir;
  // With 0755 another user can enter the folder but not write in it, so the file is found missing
  // and its creation is what fails.
  ASSERT_TRUE(platform::SetFileMode(dir.Path(), 0755));
  const std::string path = dir.File("settings.db");
  // The function run as the other user hands back one text, so the number of messages and the icon
  // are checked inside it and a mismatch is returned as a text that cannot equal the expected
  // message.
  const std::string outcome = RunAsNobody([&] {
    MessageRecorder recorder;
    SettingsData settings;
    settings.SetMessageSink(&recorder);
    settings.SetSettingsFilePath(path);
    settings.ReadSettingsFromFile();
    const auto messages = recorder.Messages();
    if (messages.size() != 1 || messages[0].icon != platform::MessageIcon::Warning) {
      return std::string("unexpected messages");
    }
    return messages[0].text;
  });
  EXPECT_EQ(outcome, CreateFailed(path, dir.Path()));
  EXPECT_FALSE(platform::PathExists(path));
}

// What the file looks like when an operation runs.
enum class Condition { kMissing, kDirectory, kNotDatabase, kLocked, kUnreadable };
enum class Operation { kRead, kAdd, kUpdate, kRemove, kSavePassword, kUpdateAllStatus };

struct FailureCase {
  Condition condition;
  Operation operation;
  int result;           // the operation's result; the password save as -1/0/1, a load as 1
                        // when the program may go on
  const char* message;  // the one warning shown ("%s" for the file's path), or nullptr for none
};

// A file that cannot be opened gives the open message and -1 for the password; one that opens but
// fails later gives the operation's own message and 0. UpdateAllStatus shows nothing in any row,
// so its caller has just the 0 to go by. Reading has no row for a missing file because it creates
// one.
const FailureCase kFailureCases[] = {
    {Condition::kMissing, Operation::kAdd, 0, kListMissing},
    {Condition::kMissing, Operation::kUpdate, 0, kListMissing},
    {Condition::kMissing, Operation::kRemove, 0, kListMissing},
    {Condition::kMissing, Operation::kSavePassword, -1, kSaveMissing},
    {Condition::kMissing, Operation::kUpdateAllStatus, 0, nullptr},
    {Condition::kDirectory, Operation::kRead, 0, kLoadOpenFailed},
    {Condition::kDirectory, Operation::kAdd, 0, kListOpenFailed},
    {Condition::kDirectory, Operation::kUpdate, 0, kListOpenFailed},
    {Condition::kDirectory, Operation::kRemove, 0, kListOpenFailed},
    {Condition::kDirectory, Operation::kSavePassword, -1, kSaveOpenFailed},
    {Condition::kDirectory, Operation::kUpdateAllStatus, 0, nullptr},
    {Condition::kUnreadable, Operation::kRead, 0, kLoadOpenFailed},
    {Condition::kUnreadable, Operation::kAdd, 0, kListOpenFailed},
    {Condition::kUnreadable, Operation::kUpdate, 0, kListOpenFailed},
    {Condition::kUnreadable, Operation::kRemove, 0, kListOpenFailed},
    {Condition::kUnreadable, Operation::kSavePassword, -1, kSaveOpenFailed},
    {Condition::kUnreadable, Operation::kUpdateAllStatus, 0, nullptr},
    {Condition::kNotDatabase, Operation::kRead, 0, kReadFailed},
    {Condition::kNotDatabase, Operation::kAdd, 0, kAddFailed},
    {Condition::kNotDatabase, Operation::kUpdate, 0, kUpdateFailed},
    {Condition::kNotDatabase, Operation::kRemove, 0, kDeleteFailed},
    {Condition::kNotDatabase, Operation::kSavePassword, 0, kSaveFailed},
    {Condition::kNotDatabase, Operation::kUpdateAllStatus, 0, nullptr},
    {Condition::kLocked, Operation::kRead, 0, kReadFailed},
    {Condition::kLocked, Operation::kAdd, 0, kAddFailed},
    {Condition::kLocked, Operation::kUpdate, 0, kUpdateFailed},
    {Condition::kLocked, Operation::kRemove, 0, kDeleteFailed},
    {Condition::kLocked, Operation::kSavePassword, 0, kSaveFailed},
    {Condition::kLocked, Operation::kUpdateAllStatus, 0, nullptr},
};

// Brings the operations' different result types to one int, so that a single table can hold what
// is expected of them.
int Perform(Operation operation, SettingsData& settings) {
  switch (operation) {
    // Loading returns its result without a message; ReportSettingsLoad turns it into one. Both are
    // called here, so the row covers what the user would see.
    case Operation::kRead: {
      const SettingsLoadResult result = settings.LoadSettingsFile();
      settings.ReportSettingsLoad(result);
      return SettingsLoadUsable(result) ? 1 : 0;
    }
    case Operation::kAdd:
      return settings.AddWebsiteListToFile("Newcomer", "newcomer.com");
    // "Existing" has to be the name that Outcome puts in memory and MakeSettingsFile in the file;
    // otherwise update and removal would have nothing to work on.
    case Operation::kUpdate:
      return settings.UpdateWebsiteListInFile("Renamed", "renamed.com", "Existing");
    case Operation::kRemove:
      return settings.RemoveWebsiteFromFile("Existing");
    case Operation::kSavePassword:
      switch (settings.SaveLoginPassword("new password")) {
        case PasswordSaveResult::kFileUnusable:
          return -1;
        case PasswordSaveResult::kFailed:
          return 0;
        case PasswordSaveResult::kSaved:
          return 1;
      }
      // Reached if the save returns a value outside the three cases. No row of the table expects
      // 2, so this makes the test fail.
      return 2;
    case Operation::kUpdateAllStatus:
      return settings.UpdateAllStatusInFile();
  }
  return 2;
}

// Runs one operation on settings that hold some state and returns its result, its messages and
// whether memory stayed as it was, as text.
std::string Outcome(const std::string& path, Operation operation) {
  MessageRecorder recorder;
  OwnedSettings settings;
  settings.SetSettingsFilePath(path);
  // These values differ from the file made by MakeSettingsFile, where this built-in status and
  // that of "Existing" are 0 and no password is stored. An operation that loaded any of them into
  // memory would change the description.
  settings.builtinSiteStatus[3] = 1;
  settings.AddCustomWebsiteList("Existing", "existing.com", 1);
  settings.loginPassword = "old password";
  const std::string before = Describe(settings);
  std::string out = "result " + std::to_string(Perform(operation, settings)) + "\n";
  // Each message is added to the text, so a second one, a missing one, another icon or a wrong
  // owner makes the comparison fail without checks of its own.
  for (const auto& m : recorder.Messages()) {
    const bool warning = m.icon == platform::MessageIcon::Warning;
    out += std::string(warning ? "warning" : "other icon") +
           (m.owner == static_cast<const void*>(&settings) ? "" : " (wrong owner)") + ": " +
           m.text + "\n";
  }
  out +=
      Describe(settings) == before ? "memory unchanged" : "memory changed:\n" + Describe(settings);
  return out;
}

// Has to follow the format of Outcome exactly. A silent failure, for example, reads "result 0" and
// then "memory unchanged", with a message line between them when one is expected.
std::string Expected(const FailureCase& c, const std::string& path) {
  std::string out = "result " + std::to_string(c.result) + "\n";
  if (c.message != nullptr) {
    out += "warning: " + WithPath(c.message, path) + "\n";
  }
  return out + "memory unchanged";
}

// A good settings file holding the custom website "Existing".
void MakeSettingsFile(const std::string& path) {
  // CreateSettingsFile gets the path as an argument, but AddWebsiteListToFile uses the object's
  // own, which is why it is set in between. The function returns void because ASSERT leaves by a
  // plain return; a failure here ends this helper and not the test that called it.
  SettingsData maker;
  ASSERT_EQ(maker.CreateSettingsFile(path), 1);
  maker.SetSettingsFilePath(path);
  ASSERT_EQ(maker.AddWebsiteListToFile("Existing", "existing.com"), 1);
}

TEST(SettingsFile, EveryOperationReportsAnUnusableFileAndKeepsMemory) {
  const BusyTimeoutScope shortWait(100);  // the lock below is held throughout
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE("condition " + std::to_string(static_cast<int>(c.condition)) + ", operation " +
                 std::to_string(static_cast<int>(c.operation)));
    ScratchDir dir;
    const std::string path = dir.File("settings.db");
    // Declared after dir, so it is destroyed first: the connection and its lock are gone before
    // the folder is.
    SqliteConnection locker;
    std::string outcome;
    switch (c.condition) {
      case Condition::kMissing:
        outcome = Outcome(path, c.operation);
        // No operation in the table may create the missing file on its own, as that would hide the
        // loss of the user's settings.
        EXPECT_FALSE(platform::PathExists(path));
        break;
      case Condition::kDirectory:
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        outcome = Outcome(path, c.operation);
        break;
      case Condition::kNotDatabase:
        // These bytes have no SQLite header. SQLite looks at the content not when it opens a file
        // but at the first access, so the failure comes from a statement and the operation's own
        // message is due.
        WriteFileBytes(path, std::string(4096, 'x'));
        outcome = Outcome(path, c.operation);
        EXPECT_EQ(ReadFileBytes(path), std::string(4096, 'x'));
        break;
      case Condition::kLocked: {
        MakeSettingsFile(path);
        // Read before the lock is taken. SQLite's usual locks on Unix belong to the process, and
        // closing any descriptor of the file drops them, so reading it between BEGIN and the
        // operation could undo the lock.
        const std::string content = ReadFileBytes(path);
        ASSERT_TRUE(locker.Open(path, SQLITE_OPEN_READWRITE));
        // In the file's journal mode an exclusive transaction shuts out readers as well as
        // writers, so the load meets the lock too.
        ASSERT_TRUE(locker.Exec("BEGIN EXCLUSIVE"));
        outcome = Outcome(path, c.operation);
        EXPECT_EQ(ReadFileBytes(path), content);
        break;
      }
      case Condition::kUnreadable:
        // The program's own file is its owner's only: another user cannot open it.
        MakeSettingsFile(path);
        // Opens the folder alone, not the file, so the failure comes from the file's own 0600 and
        // not from the way to it.
        ASSERT_TRUE(platform::SetFileMode(dir.Path(), 0755));
        outcome = RunAsNobody([&] { return Outcome(path, c.operation); });
        break;
    }
    EXPECT_EQ(outcome, Expected(c, path));
  }
}

// Another program's write that ends within the wait is waited for: the file is read whole.
TEST(SettingsFile, ALockReleasedWithinTheWaitIsWaitedFor) {
  ScratchDir dir;
  const std::string path = dir.File("settings.db");
  MakeSettingsFile(path);
  // A value other than the default, so that the status checked at the end shows that the file was
  // read and not merely that memory was set up.
  Sqlite3(path, "UPDATE Settings SET ValueInt = 1 WHERE Name = 'Reddit'");
  SqliteConnection locker;
  ASSERT_TRUE(locker.Open(path, SQLITE_OPEN_READWRITE));
  ASSERT_TRUE(locker.Exec("BEGIN EXCLUSIVE"));
  // The read runs in the background because this thread holds the lock and has to release it. The
  // wait is not shortened here, unlike in the tests where the lock stays.
  std::future<LoadedSettings> pending = ReadSettingsInBackground(path);
  // The reader meets the lock; it goes well before the wait is over.
  EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  // A timeout above means that the reader was still waiting. The rollback changes nothing in the
  // file and lets that same read finish, without a second attempt by the caller.
  ASSERT_TRUE(locker.Exec("ROLLBACK"));
  const LoadedSettings loaded = pending.get();
  EXPECT_EQ(loaded.result, SettingsLoadResult::kLoaded);
  EXPECT_EQ(loaded.data.builtinSiteStatus[5], 1);
  EXPECT_EQ(loaded.data.customSiteCount, 1u);
}

// A file that is there but cannot be read whole is not taken for a first start: memory keeps
// what it had, the file and its folder stay as they are, and the message names the file.
TEST(SettingsFile, AFileThatCannotBeReadWholeIsNeitherLoadedNorChanged) {
  const BusyTimeoutScope shortWait(100);
  std::vector<SettingsDamage> ways = SettingsDamages();
  // The lock joins the list of damages so that it passes through the same checks; false says that
  // the trouble is not confined to the password.
  ways.push_back({"locked throughout", false});
  for (const SettingsDamage& way : ways) {
    SCOPED_TRACE(way.name);
    ScratchDir dir;
    const std::string path = dir.File("settings.db");
    MakeSettingsFile(path);
    {
      // A password is stored first, since the damages that concern it alone need a sealed text to
      // spoil. The object lives in its own block and is gone before the file is damaged.
      SettingsData saving;
      saving.SetSettingsFilePath(path);
      ASSERT_EQ(saving.SaveLoginPassword("s3cret"), PasswordSaveResult::kSaved);
    }
    const bool locked = std::string(way.name) == "locked throughout";
    if (!locked) {
      DamageSettingsFile(path, way.name);
    }
    // Taken after the damage, so that it shows what the load itself does to the file, and before
    // the lock, which closing the file again in this process could drop.
    const std::string bytes = ReadFileBytes(path);
    const std::vector<std::string> names = FolderNames(dir.Path());
    SqliteConnection locker;
    if (locked) {
      ASSERT_TRUE(locker.Open(path, SQLITE_OPEN_READWRITE));
      ASSERT_TRUE(locker.Exec("BEGIN EXCLUSIVE"));
    }

    MessageRecorder recorder;
    OwnedSettings settings;
    settings.SetSettingsFilePath(path);
    // Status 2 for this website is not in the file, so a load that took over even some of the
    // built-in rows before failing would show.
    settings.builtinSiteStatus[3] = 2;
    const std::string before = Describe(settings);
    const SettingsLoadResult result = settings.LoadSettingsFile();
    // When just the password is spoilt, the tables can still be read, yet the load has to fail as
    // a whole: taking the rest would leave the program running as if no password were set.
    EXPECT_EQ(result, way.passwordOnly ? SettingsLoadResult::kUnsealFailed
                                       : SettingsLoadResult::kReadFailed);
    EXPECT_FALSE(SettingsLoadUsable(result));
    EXPECT_EQ(Describe(settings), before);
    // The message is made from the result, after loading. One message in total therefore also
    // shows that the load added none of its own.
    settings.ReportSettingsLoad(result);
    ASSERT_EQ(recorder.Messages().size(), 1u);
    EXPECT_EQ(recorder.Messages()[0].text,
              WithPath(way.passwordOnly ? kUnsealFailed : kReadFailed, path));
    EXPECT_EQ(recorder.Messages()[0].icon, platform::MessageIcon::Warning);
    // Compared byte for byte, as the message promises that nothing has been changed; the folder's
    // names show that no journal or replacement was left beside the file.
    EXPECT_EQ(ReadFileBytes(path), bytes);
    EXPECT_EQ(FolderNames(dir.Path()), names);
  }
}

TEST(SettingsFile, ReadingInTheBackgroundLoadsAsTheWindowDoesAndLeavesTheMessageToTheCaller) {
  struct Case {
    Condition condition;
    SettingsLoadResult result;
    const char* message;  // shown by ReportSettingsLoad, or nullptr
  };
  const Case cases[] = {
      {Condition::kMissing, SettingsLoadResult::kCreated, nullptr},
      {Condition::kLocked, SettingsLoadResult::kLoaded, nullptr},  // a good file, not locked
      {Condition::kDirectory, SettingsLoadResult::kOpenFailed, kLoadOpenFailed},
      {Condition::kNotDatabase, SettingsLoadResult::kReadFailed, kReadFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.condition));
    ScratchDir dir;
    const std::string path = dir.File("settings.db");
    if (c.condition == Condition::kDirectory) {
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    } else if (c.condition == Condition::kNotDatabase) {
      WriteFileBytes(path, std::string(4096, 'x'));
    } else if (c.condition == Condition::kLocked) {
      MakeSettingsFile(path);
    }
    MessageRecorder recorder;
    // For the missing file it is this read that creates it, so the direct read further on finds it
    // there and loads the defaults from it.
    std::future<LoadedSettings> pending = ReadSettingsInBackground(path);
    LoadedSettings loaded = pending.get();
    // The background read must stay silent, failures included; its result carries what the caller
    // needs for the message.
    EXPECT_TRUE(recorder.Texts().empty());
    EXPECT_EQ(loaded.result, c.result);

    // The same memory as a plain read on the window's thread.
    SettingsData direct;
    direct.SetMessageSink(&recorder);
    direct.SetSettingsFilePath(path);
    direct.ReadSettingsFromFile();
    EXPECT_EQ(Describe(loaded.data), Describe(direct));
    // ReadSettingsFromFile reports failures itself, so its message is thrown away before the
    // report for the background result is checked.
    recorder.Clear();

    // The sink is set on the loaded data before the report, so the message goes to the recorder. A
    // created or loaded file produces none, hence the empty list for those two cases.
    loaded.data.SetMessageSink(&recorder);
    loaded.data.ReportSettingsLoad(loaded.result);
    EXPECT_EQ(recorder.Texts(), c.message ? std::vector<std::string>{WithPath(c.message, path)}
                                          : std::vector<std::string>{});
  }
}

TEST(SettingsFile, FileDeletedWhileRunningMakesChangesReportMissingFile) {
  ScratchDir dir;
  MessageRecorder recorder;
  const std::string path = dir.File("settings.db");
  SettingsData settings;
  settings.SetMessageSink(&recorder);
  settings.SetSettingsFilePath(path);
  settings.ReadSettingsFromFile();
  ASSERT_EQ(settings.AddWebsiteListToFile("Existing", "existing.com"), 1);
  ASSERT_TRUE(recorder.Texts().empty());
  // The object stays as it was while its file goes. Each operation therefore has to look for the
  // path again: on Unix a connection kept open would go on working with the unlinked file and
  // report success.
  ASSERT_EQ(::unlink(path.c_str()), 0);

  // This save fails without a message, so the one text expected below belongs to the removal.
  EXPECT_EQ(settings.UpdateAllStatusInFile(), 0);
  EXPECT_EQ(settings.RemoveWebsiteFromFile("Existing"), 0);
  EXPECT_EQ(recorder.Texts(), std::vector<std::string>{WithPath(kListMissing, path)});
  // The website stays in memory because its removal did not reach the file.
  EXPECT_EQ(settings.customSiteCount, 1u);
  EXPECT_FALSE(platform::PathExists(path));  // nothing but start-up creates the file
}

}  // namespace
