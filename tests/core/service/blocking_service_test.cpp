// The blocking engine on a website table, a scratch hosts file and a scratch settings.db: no
// window.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <memory>

#include "child_process.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/file_lock.h"
#include "core/platform/paths.h"
#include "core/platform/replace.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"
#include "manual_clock.h"
#include "message_recorder.h"
#include "recorded_caller.h"
#include "scratch_dir.h"

namespace {

// The backups of every rewrite of this program go into a scratch folder that goes with it, not
// beside the test program.
[[maybe_unused]] ::testing::Environment* const kScratchBackups =
    ::testing::AddGlobalTestEnvironment(new ScratchBackups);

const std::string kForeign =
    "127.0.0.1 localhost\r\n# user's own line \xff\n0.0.0.0 mine.example\n";

int FindRow(WebsiteTable& table, const std::string& name) {
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.Name(r) == name) {
      return r;
    }
  }
  return -1;
}

std::string CatalogueLines(const std::string& name) {
  std::string lines;
  GetBuiltinEntryLines(name, lines);
  return lines;
}

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hosts = dir.File("hosts");
    WriteFileBytes(hosts, kForeign);
    settings.SetSettingsFilePath(dir.File("settings.db"));
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();  // creates the file
  }

  int Perform(BlockingMode mode = BlockingMode::kSaveStatuses, bool* settled = nullptr) {
    const CommandOutcome outcome = engine.PerformBlockingOperation(table_, mode);
    if (settled != nullptr) {
      *settled = outcome.rowsSettled;
    }
    return Told(messages, outcome);
  }
  // Points the commands at another hosts file.
  void UseHosts(const std::string& path) { backend = HostsFileBackend(path); }
  void Refresh() { engine.RefreshListStatus(table_); }

  void AddCustom(const std::string& name, const std::string& list, int status = 0) {
    ASSERT_EQ(settings.AddWebsiteListToFile(name, list), 1);
    settings.SetCustomSiteStatus(name, status);
  }

  void Mark(const std::string& name, const char* status) {
    int row = FindRow(table(), name);
    ASSERT_GE(row, 0) << name;
    table().SetCell(row, kColumnPending, status);
  }

  WebsiteTable& table() { return table_; }

  // The file's own text ends with a line end: one line feed stands before the section.
  std::string Section(const std::string& lines) { return "\n" + BuildHostsSection(lines); }

  // Nothing but the hosts file and settings.db is left in the folder.
  bool OnlyOurFilesLeft() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
      const std::string name = entry.path().filename().string();
      if (name != "hosts" && name != "settings.db" && name != "hostgarde.lock") {
        ADD_FAILURE() << "left behind: " << name;
        return false;
      }
    }
    return true;
  }

  ScratchDir dir;
  std::string hosts;
  MessageRecorder messages;
  SettingsData settings;
  WebsiteTable table_;
  HostsFileBackend backend{dir.File("hosts")};
  BlockingService engine{settings, backend};
};

}  // namespace

TEST_F(ServiceTest, RefreshBuildsTheTableFromTheSettings) {
  AddCustom("Alpha", "alpha.example", 1);
  AddCustom("Beta", "beta.example,www.beta.example");
  AddCustom("Gamma", "a.b");
  settings.builtinSiteStatus[7] = 1;  // Tinder
  settings.builtinSiteStatus[8] = 2;  // Twitch: any other value is Not Blocked
  Refresh();

  ASSERT_EQ(table().RowCount(), 33);
  EXPECT_EQ(table().Cell(0, kColumnWebsite), " Gamma");
  EXPECT_EQ(table().Cell(1, kColumnWebsite), " Beta");
  EXPECT_EQ(table().Cell(2, kColumnWebsite), " Alpha");
  EXPECT_EQ(table().Cell(1, kColumnDomains), "beta.example,www.beta.example");
  EXPECT_EQ(table().Cell(1, kColumnKey), "beta.example,www.beta.example");
  EXPECT_EQ(table().Cell(2, kColumnStatus), "Blocked");
  EXPECT_EQ(table().Cell(3, kColumnWebsite), " Amazon Prime");
  EXPECT_EQ(table().Cell(3, kColumnKey), "25");
  EXPECT_EQ(table().Cell(32, kColumnWebsite), " YouTube");
  EXPECT_EQ(table().Cell(32, kColumnKey), "2");

  for (int r = 3; r + 1 < table().RowCount(); ++r) {
    EXPECT_LT(ToLowerAscii(table().Cell(r, kColumnWebsite)),
              ToLowerAscii(table().Cell(r + 1, kColumnWebsite)));
  }
  int tinder = FindRow(table(), "Tinder");
  EXPECT_EQ(table().Cell(tinder, kColumnStatus), "Blocked");
  EXPECT_EQ(table().Cell(tinder, kColumnKey), "7");
  EXPECT_EQ(table().Cell(FindRow(table(), "Twitch"), kColumnStatus), "Not Blocked");
  std::string first;
  GetBuiltinFirstEntryLine("Tinder", first);
  EXPECT_EQ("0.0.0.0 " + table().Cell(tinder, kColumnDomains), first);

  // Colours: red text when blocked; custom rows on their own background, whatever the list.
  EXPECT_EQ(table().Colors(2), (RowColors{255, 0xFAEFE7}));
  EXPECT_EQ(table().Colors(0), (RowColors{0, 0xFAEFE7}));
  EXPECT_EQ(table().Colors(tinder), (RowColors{255, 0xFFFFFF}));
  EXPECT_TRUE(table().IsCustomRow(0));  // "a.b": three characters, still a custom row

  // Twice in a row gives the same table.
  const std::vector<WebsiteRow> once = table().Rows();
  Refresh();
  EXPECT_EQ(table().Rows(), once);
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ServiceTest, BlockingWritesTheSectionSettlesRowsAndSavesStatuses) {
  AddCustom("News", "news.example", 0);
  AddCustom("Facebook", "fb-mirror.example", 0);  // named like a catalogue entry
  Refresh();
  Mark("Reddit", "Blocked");
  Mark("News", "Blocked");
  Mark("Facebook", "Blocked");  // the custom row, standing first

  bool settled = false;
  ASSERT_EQ(Perform(BlockingMode::kSaveStatuses, &settled), 1);
  EXPECT_TRUE(settled);
  EXPECT_TRUE(messages.Messages().empty());

  // Table order: custom rows first (Facebook above News), then Reddit among the built-in ones.
  std::string expected = CatalogueLines("Facebook") + "\n0.0.0.0 fb-mirror.example" +
                         "\n0.0.0.0 www.fb-mirror.example" + "\n0.0.0.0 news.example" +
                         "\n0.0.0.0 www.news.example" + CatalogueLines("Reddit");
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(expected));

  for (const char* name : {"Reddit", "News", "Facebook"}) {
    int row = FindRow(table(), name);
    EXPECT_EQ(table().Cell(row, kColumnStatus), "Blocked") << name;
    EXPECT_EQ(table().Cell(row, kColumnPending), "") << name;
    EXPECT_EQ(table().Colors(row)->text, 255) << name;
  }
  EXPECT_EQ(settings.builtinSiteStatus[5], 1);
  EXPECT_EQ(Sqlite3(dir.File("settings.db"), "SELECT Name, Status FROM CustomSites ORDER BY Name;"),
            "Facebook|1\nNews|1\n");
  EXPECT_EQ(
      Sqlite3(dir.File("settings.db"), "SELECT ValueInt FROM Settings WHERE Name LIKE '%Reddit%';"),
      "1\n");

  // Unblocking everything leaves an empty section and the user's text as it was.
  for (int r = 0; r < table().RowCount(); ++r) {
    table().SetCell(r, kColumnPending, "Not Blocked");
  }
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(""));
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(""));
  EXPECT_TRUE(OnlyOurFilesLeft());
}

TEST_F(ServiceTest, PendingDecidesOverCurrentStatus) {
  settings.builtinSiteStatus[5] = 1;  // Reddit blocked
  Refresh();
  Mark("Reddit", "Not Blocked");
  Mark("Tinder", "blocked");  // any letter case
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(CatalogueLines("Tinder")));
  EXPECT_EQ(table().Cell(FindRow(table(), "Tinder"), kColumnStatus), "blocked");
  EXPECT_EQ(settings.builtinSiteStatus[7], 1);
  EXPECT_EQ(settings.builtinSiteStatus[5], 0);
}

TEST_F(ServiceTest, AThreeCharacterCustomListIsACustomRow) {
  AddCustom("Tiny", "a.b");
  Refresh();
  Mark("Tiny", "Blocked");
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section("\n0.0.0.0 a.b\n0.0.0.0 www.a.b"));
  EXPECT_EQ(settings.customSiteStatus[0], 1);
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(settings.builtinSiteStatus[i], 0) << i;
  }
}

TEST_F(ServiceTest, AnEmptyTableTouchesNothing) {
  ::unlink(hosts.c_str());
  EXPECT_EQ(Perform(), 1);
  EXPECT_FALSE(platform::PathExists(hosts));
  EXPECT_TRUE(OnlyOurFilesLeft());
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(ServiceTest, FailuresShowTheirMessageAndChangeNothing) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  } cases[] = {
      {"hosts file missing", [&] { ::unlink(hosts.c_str()); }, kHostsNotFoundMessage},
      {"another program keeps changing the hosts file",
       [&] {
         platform::SetRewriteObserverForTests([&](platform::RewriteStage stage) {
           if (stage == platform::RewriteStage::BeforeCheck) {
             WriteFileBytes(hosts, "192.0.2.1 other.lan\n" + ReadFileBytes(hosts));
           }
         });
       },
       kHostsKeptChangingMessage},
      {"hosts file unreadable (a directory)", [&] { UseHosts(dir.Path()); },
       kRemoveListingFailedMessage},
      {"hosts file not replaceable",
       [&] {
         ::unlink(hosts.c_str());
         ASSERT_EQ(::symlink("/dev/null", hosts.c_str()), 0);
       },
       kBlockFailedMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(hosts.c_str());
    WriteFileBytes(hosts, kForeign);
    UseHosts(hosts);
    c.arrange();
    Refresh();
    Mark("Reddit", "Blocked");
    messages.Clear();

    bool settled = true;
    EXPECT_EQ(Perform(BlockingMode::kSaveStatuses, &settled), 0);
    EXPECT_FALSE(settled);
    platform::SetRewriteObserverForTests(nullptr);
    auto shown = messages.Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.message);
    EXPECT_EQ(shown[0].icon, platform::MessageIcon::Error);
    int row = FindRow(table(), "Reddit");
    EXPECT_EQ(table().Cell(row, kColumnPending), "Blocked");
    EXPECT_EQ(table().Cell(row, kColumnStatus), "Not Blocked");
    EXPECT_EQ(settings.builtinSiteStatus[5], 0);
    EXPECT_TRUE(OnlyOurFilesLeft());
  }
}

TEST_F(ServiceTest, AFailedSaveIsReportedButTheHostsFileIsRewritten) {
  Refresh();
  Mark("Reddit", "Blocked");
  ::unlink(dir.File("settings.db").c_str());
  bool settled = false;
  EXPECT_EQ(Perform(BlockingMode::kSaveStatuses, &settled), 0);
  EXPECT_TRUE(settled);
  auto shown = messages.Messages();
  ASSERT_EQ(shown.size(), 1u);
  std::string expected = kStatusNotSavedMessage;
  expected.replace(expected.find("%s"), 2, settings.SettingsFilePath());
  EXPECT_EQ(shown[0].text, expected);
  EXPECT_NE(expected.find(dir.File("settings.db")), std::string::npos);
  EXPECT_EQ(shown[0].icon, platform::MessageIcon::Warning);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(CatalogueLines("Reddit")));
  EXPECT_EQ(table().Cell(FindRow(table(), "Reddit"), kColumnStatus), "Blocked");
  EXPECT_EQ(settings.builtinSiteStatus[5], 1);

  // The re-apply after the settings window does not save, so it cannot fail there.
  messages.Clear();
  Mark("Tinder", "Blocked");
  EXPECT_EQ(Perform(BlockingMode::kReapply), 1);
  EXPECT_TRUE(messages.Messages().empty());
  EXPECT_FALSE(platform::PathExists(dir.File("settings.db")));
}

// Another command (a second window, the command line, a timer) changes statuses while this
// engine's memory still holds the older ones: each command takes what the others saved.
TEST_F(ServiceTest, CommandsOfOtherProgramsAreNotSavedOver) {
  Refresh();
  AddCustom("Mine", "mine.example");
  Refresh();
  SettingsData otherSettings;
  otherSettings.SetSettingsFilePath(settings.SettingsFilePath());
  otherSettings.InitBuiltinSiteNames();
  ASSERT_EQ(otherSettings.LoadSettingsFile(), SettingsLoadResult::kLoaded);
  BlockingService other(otherSettings, backend);
  WebsiteTable otherTable;
  other.RefreshListStatus(otherTable);
  otherTable.SetCell(FindRow(otherTable, "Reddit"), kColumnPending, "Blocked");
  otherTable.SetCell(FindRow(otherTable, "Mine"), kColumnPending, "Blocked");
  ASSERT_EQ(other.PerformBlockingOperation(otherTable, BlockingMode::kSaveStatuses).result, 1);

  Mark("Hulu", "Blocked");
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(Sqlite3(settings.SettingsFilePath(),
                    "SELECT Name FROM Settings WHERE ValueInt = 1 ORDER BY Name;"
                    "SELECT Name FROM CustomSites WHERE Status = 1"),
            "Hulu\nReddit\nMine\n");
  // The table's order: the custom websites on top.
  std::string mine;
  BuildCustomEntryLines("mine.example", mine);
  EXPECT_EQ(ReadFileBytes(hosts),
            kForeign + Section(mine + CatalogueLines("Hulu") + CatalogueLines("Reddit")));
  EXPECT_TRUE(table().IsBlocked(FindRow(table(), "Reddit")));
  EXPECT_TRUE(table().IsBlocked(FindRow(table(), "Mine")));

  // Unblocking here what the other one blocked is a change of this command's own.
  Mark("Reddit", "Not Blocked");
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(Sqlite3(settings.SettingsFilePath(),
                    "SELECT Name FROM Settings WHERE ValueInt = 1 ORDER BY Name"),
            "Hulu\n");
}

// A status that memory holds ahead of the file (its save failed) is not taken back by the next
// command: only statuses that another program changed in the file are.
TEST_F(ServiceTest, StatusesAheadOfAFailedSaveStay) {
  Refresh();
  const int reddit = FindRow(table(), "Reddit");
  const int index = std::atoi(table().Cell(reddit, kColumnKey).c_str());
  settings.builtinSiteStatus[static_cast<size_t>(index)] = 1;  // as a failed save leaves it
  table().SetCell(reddit, kColumnStatus, "Blocked");
  Mark("Hulu", "Blocked");
  ASSERT_EQ(Perform(), 1);
  EXPECT_EQ(ReadFileBytes(hosts),
            kForeign + Section(CatalogueLines("Hulu") + CatalogueLines("Reddit")));
}

TEST_F(ServiceTest, ACommandThatCannotHaveTheLockChangesNothing) {
  Refresh();
  const std::string db = ReadFileBytes(settings.SettingsFilePath());
  platform::FileLock held;
  ASSERT_EQ(held.Acquire(engine.CommandLockPath(), std::chrono::milliseconds(0)),
            platform::FileLock::Result::Locked);
  // Each refusal waits the whole minute, as the manual clock tells, and not a moment longer.
  ManualClock clock;
  engine.SetClock(clock);
  for (const std::function<int()>& command : std::vector<std::function<int()>>{
           [this] {
             Mark("Reddit", "Blocked");
             return Perform();
           },
           [this] { return Told(messages, engine.AdoptHostsFile(table(), false)); },
           [this] { return Told(messages, engine.RemoveProgramSection(table())); },
           [this] { return Told(messages, engine.RestoreOriginalHostsFile(table())); },
       }) {
    messages.Clear();
    const auto before = clock.Elapsed();
    EXPECT_EQ(command(), 0);
    EXPECT_GE(clock.Elapsed() - before, kCommandLockWait);
    EXPECT_LT(clock.Elapsed() - before, kCommandLockWait + std::chrono::milliseconds(100));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCommandBusyMessage});
    EXPECT_EQ(ReadFileBytes(hosts), kForeign);
    EXPECT_EQ(ReadFileBytes(settings.SettingsFilePath()), db);
  }

  held.Release();
  messages.Clear();
  EXPECT_EQ(Perform(), 1);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(CatalogueLines("Reddit")));

  // A lock file that cannot be made stops the command too, and says where.
  settings.SetSettingsFilePath(dir.File("no-such-folder/settings.db"));
  messages.Clear();
  Mark("Hulu", "Blocked");
  EXPECT_EQ(Perform(), 0);
  ASSERT_EQ(messages.Texts().size(), 1u);
  EXPECT_NE(messages.Texts()[0].find(dir.File("no-such-folder/hostgarde.lock")), std::string::npos);
  EXPECT_EQ(ReadFileBytes(hosts), kForeign + Section(CatalogueLines("Reddit")));
}

TEST_F(ServiceTest, AColumnSortAfterARefreshWithCustomWebsitesSortsEveryRow) {
  AddCustom("Zulu", "zulu.example");
  AddCustom("Alpha", "alpha.example");
  Refresh();
  table().SortRows(kColumnWebsite, false);
  for (int r = 0; r + 1 < table().RowCount(); ++r) {
    EXPECT_GT(ToLowerAscii(table().Cell(r, kColumnWebsite)),
              ToLowerAscii(table().Cell(r + 1, kColumnWebsite)))
        << r;
  }
}
