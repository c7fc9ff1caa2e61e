// The service with a plan: a schedule blocks by itself and the table follows its edges without
// calling them a disagreement; a timed block ends by itself; a lock refuses every command that
// would lift it, before anyone is asked for a password, and says whose it is and until when.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "core/hosts/hosts_backend.h"
#include "core/platform/paths.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"
#include "manual_clock.h"
#include "message_recorder.h"
#include "recorded_caller.h"
#include "scratch_dir.h"

namespace {

struct BerlinTime : ::testing::Environment {
  void SetUp() override {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
};
[[maybe_unused]] ::testing::Environment* const kBerlin =
    ::testing::AddGlobalTestEnvironment(new BerlinTime);

// Wednesday 13 January 2027, 10:20:30 in Berlin.
constexpr std::time_t kWednesday = 1799832030;
const std::string kForeign = "127.0.0.1 localhost\n0.0.0.0 mine.example\n";

int FindRow(const WebsiteTable& table, const std::string& name) {
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.Name(r) == name) {
      return r;
    }
  }
  return -1;
}

class PlanServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(hosts, kForeign);
    platform::SetHostsBackupDir(dir.File("state"));
    clock.Advance(std::chrono::seconds(kWednesday));
    backend.SetNow([this] { return Now(); },
                   [this] {
                     return schedule::BootClock{"test-boot", Now() - kWednesday + 100};
                   });
    service.SetClock(clock);
    settings.SetSettingsFilePath(dir.File("settings.db"));
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    ASSERT_EQ(settings.AddWebsiteListToFile("Focus", "focus.example"), 1);
    service.RefreshListStatus(table);
  }
  void TearDown() override { platform::SetHostsBackupDir(""); }

  std::time_t Now() const { return std::chrono::system_clock::to_time_t(clock.WallNow()); }
  void MoveTo(std::time_t at) { clock.Advance(std::chrono::seconds(at - Now())); }
  int Row(const std::string& name) { return FindRow(table, name); }
  bool InSection(const std::string& host) {
    SectionInForce inForce;
    EXPECT_EQ(backend.ReadSection(inForce), HostsRewriteResult::Done);
    const std::vector<std::string> blocked = inForce.BlockedHosts();
    return std::find(blocked.begin(), blocked.end(), host) != blocked.end();
  }
  bool Agrees() {
    HostsComparison comparison;
    EXPECT_TRUE(service.CompareWithHostsFile(table, comparison));
    return comparison.inStep;
  }

  ScratchDir dir;
  std::string hosts = dir.File("hosts");
  ManualClock clock;
  MessageRecorder messages;
  SettingsData settings;
  WebsiteTable table;
  HostsFileBackend backend{hosts, SectionOptions{}};
  BlockingService service{settings, backend};
};

}  // namespace

TEST_F(PlanServiceTest, AScheduleBlocksByItselfAndTheTableFollowsItsEdges) {
  std::vector<schedule::WeeklyPeriod> periods;
  std::string error;
  ASSERT_TRUE(schedule::ParsePeriods("Mon-Fri 09:00-12:00", periods, error));
  const CommandOutcome set = service.SetSchedule(table, {Row("Focus")}, periods);
  ASSERT_TRUE(set.Done()) << set.message.text;
  EXPECT_EQ(set.message.text, "The schedule is set: Mon-Fri 09:00-12:00.");
  EXPECT_TRUE(table.IsBlocked(Row("Focus")));  // 10:20 is inside the period
  EXPECT_TRUE(InSection("focus.example"));
  EXPECT_TRUE(Agrees());

  // A website blocked by hand beside it stays blocked across the edge.
  BlockingService::MarkRows(table, {Row("Twitch")}, kStatusBlocked);
  ASSERT_TRUE(service.PerformBlockingOperation(table, BlockingMode::kSaveStatuses).Done());

  // Noon passes with the window closed; the system's timer applies the edge.
  MoveTo(kWednesday + 100 * 60);
  ASSERT_EQ(backend.ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_FALSE(InSection("focus.example"));
  // The table takes the edge from the plan: no disagreement is shown for it.
  EXPECT_TRUE(service.FollowPlan(table));
  EXPECT_FALSE(table.IsBlocked(Row("Focus")));
  EXPECT_TRUE(table.IsBlocked(Row("Twitch")));
  EXPECT_TRUE(Agrees());
  // And settings.db holds it.
  SettingsData stored;
  stored.SetSettingsFilePath(settings.SettingsFilePath());
  stored.InitBuiltinSiteNames();
  ASSERT_EQ(stored.LoadSettingsFile(), SettingsLoadResult::kLoaded);
  EXPECT_EQ(stored.customSiteStatus[0], 0);

  // Cleared, the website stays as it is now and the plan's file goes.
  ASSERT_TRUE(service.SetSchedule(table, {Row("Focus")}, {}).Done());
  EXPECT_FALSE(platform::PathExists(schedule::PlanPath()));
  EXPECT_FALSE(table.IsBlocked(Row("Focus")));
}

TEST_F(PlanServiceTest, ATimedBlockEndsByItself) {
  const CommandOutcome blocked =
      service.BlockUntil(table, {Row("Focus")}, kWednesday + 25 * 60, false);
  ASSERT_TRUE(blocked.Done()) << blocked.message.text;
  EXPECT_EQ(blocked.message.text, "Blocked until 10:45.");
  EXPECT_TRUE(InSection("focus.example"));
  // Unlocked, it may be unblocked by hand before its end.
  BlockingService::MarkRows(table, {Row("Focus")}, kStatusNotBlocked);
  const CommandOutcome unblocked =
      service.PerformBlockingOperation(table, BlockingMode::kSaveStatuses);
  ASSERT_TRUE(unblocked.Done()) << unblocked.message.text;
  EXPECT_FALSE(InSection("focus.example"))
      << ReadFileBytes(hosts) << ReadFileBytes(schedule::PlanPath());
  // Blocked again for a while, it ends at its time through the service's apply.
  ASSERT_TRUE(service.BlockUntil(table, {Row("Focus")}, kWednesday + 25 * 60, false).Done());
  MoveTo(kWednesday + 25 * 60);
  ASSERT_TRUE(service.ApplyPlan(table).Done());
  EXPECT_FALSE(InSection("focus.example"));
  EXPECT_FALSE(table.IsBlocked(Row("Focus")));
}

// Every command that would lift a lock is refused by the service itself, with the lock named, and
// changes nothing: the hosts file, the plan and the statuses stay.
TEST_F(PlanServiceTest, ALockRefusesEveryCommandThatWouldLiftIt) {
  const CommandOutcome locked =
      service.BlockUntil(table, {Row("Focus"), Row("Twitch")}, kWednesday + 3600, true);
  ASSERT_TRUE(locked.Done()) << locked.message.text;
  EXPECT_EQ(locked.message.text,
            "Blocked and locked until 11:20: no one can unblock these websites through the "
            "program before then.");
  const std::string hostsBefore = ReadFileBytes(hosts);
  const std::string planBefore = ReadFileBytes(schedule::PlanPath());
  MessageRecorder answers;
  RecordedCaller yes(answers);

  struct Case {
    const char* what;
    std::function<CommandOutcome()> command;
  } cases[] = {
      {"Unblock",
       [&] {
         BlockingService::MarkRows(table, {Row("Focus")}, kStatusNotBlocked);
         return service.PerformBlockingOperation(table, BlockingMode::kSaveStatuses);
       }},
      {"Unblock All",
       [&] {
         BlockingService::MarkAllRows(table, kStatusNotBlocked);
         return service.PerformBlockingOperation(table, BlockingMode::kSaveStatuses);
       }},
      {"the Settings window removes the website",
       [&] {
         std::vector<WebsiteRow> rows = table.Rows();
         rows.erase(rows.begin() + Row("Focus"));
         WebsiteTable without(std::move(rows));
         return service.PerformBlockingOperation(without, BlockingMode::kReapply);
       }},
      {"the Settings window changes its hosts",
       [&] {
         WebsiteTable edited(table.Rows());
         edited.SetCell(Row("Focus"), kColumnDomains, "other.example");
         edited.SetCell(Row("Focus"), kColumnKey, "other.example");
         return service.PerformBlockingOperation(edited, BlockingMode::kReapply);
       }},
      {"Remove", [&] { return service.RemoveProgramSection(table, &yes); }},
      {"Restore", [&] { return service.RestoreOriginalHostsFile(table, &yes); }},
  };
  MoveTo(kWednesday + 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answers.AnswerNext(platform::MessageAnswer::Yes);
    const CommandOutcome outcome = c.command();
    EXPECT_FALSE(outcome.Done());
    EXPECT_EQ(outcome.change, HostsRewriteResult::Locked);
    EXPECT_EQ(outcome.message.icon, platform::MessageIcon::Warning);
    EXPECT_NE(outcome.message.text.find("is locked until 11:20"), std::string::npos)
        << outcome.message.text;
    EXPECT_EQ(ReadFileBytes(hosts), hostsBefore);
    EXPECT_EQ(ReadFileBytes(schedule::PlanPath()), planBefore);
    service.RefreshListStatus(table);
    EXPECT_TRUE(table.IsBlocked(Row("Focus")));
    EXPECT_TRUE(table.IsBlocked(Row("Twitch")));
  }
  // A shorter block, unlocked, and a schedule that would unblock it now leave the lock as it is.
  ASSERT_TRUE(service.BlockUntil(table, {Row("Focus")}, Now() + 60, false).Done());
  std::vector<schedule::WeeklyPeriod> night;
  std::string error;
  ASSERT_TRUE(schedule::ParsePeriods("daily 22:00-06:00", night, error));
  ASSERT_TRUE(service.SetSchedule(table, {Row("Twitch")}, night).Done());
  EXPECT_EQ(ReadFileBytes(hosts), hostsBefore);
  EXPECT_TRUE(table.IsBlocked(Row("Twitch")));
  // Remove and Restore are refused before their question (and Restore's preview, which may ask
  // for the administrator's password).
  EXPECT_TRUE(answers.Texts().empty());
  EXPECT_TRUE(service.LockOn("Focus"));
  EXPECT_FALSE(service.LockOn("Reddit"));

  // What keeps them blocked goes on: another website is blocked beside them.
  BlockingService::MarkRows(table, {Row("Reddit")}, kStatusBlocked);
  EXPECT_TRUE(service.PerformBlockingOperation(table, BlockingMode::kSaveStatuses).Done());

  // At the lock's end the same commands are done.
  MoveTo(kWednesday + 3600);
  ASSERT_TRUE(service.ApplyPlan(table).Done());
  EXPECT_FALSE(table.IsBlocked(Row("Focus")));
  EXPECT_TRUE(service.RemoveProgramSection(table).Done());
}
