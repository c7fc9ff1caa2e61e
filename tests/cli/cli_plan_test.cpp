// The command line's schedules, timed blocks and locks, run in this process on a manual clock in
// Berlin's time zone: the system's hosts file is a scratch one in a private mount namespace (so
// that the check after each command asks the system's own resolver), the plan lies in a scratch
// state folder, and the backend applies the plan by the same clock. Qt's parser reads the JSON,
// the sqlite3 shell the statuses saved.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "cli/cli.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"
#include "core/schedule/plan_store.h"
#include "manual_clock.h"
#include "mount_namespace.h"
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

// Wednesday 13 January 2027, 10:20:30 in Berlin (CET).
constexpr std::time_t kWednesday = 1799832030;
const std::string kForeign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";
const std::string kNothingChanged = "Nothing has been changed.";

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string BlockedSection(std::initializer_list<const char*> names) {
  std::string lines;
  std::string one;
  for (const char* name : names) {  // in the table's order: the built-in ones by name
    GetBuiltinEntryLines(name, one);
    lines += one;
  }
  return ComposeHostsFile(kForeign, BuildHostsSection(lines));
}

QJsonObject Json(const std::string& text) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.object();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

class CliPlan : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(etc_.c_str(), 0755);
    scratchEtc_.emplace(etc_, kForeign);
    if (!scratchEtc_->Mounted()) {
      GTEST_SKIP() << "a private mount namespace needs root";
    }
    platform::SetHostsBackupDir(state_);
    clock_.Advance(std::chrono::seconds(kWednesday));
    // The plan is applied by the same clock, and the boot's count of time moves with it.
    backend_.SetNow([this] { return Now(); },
                    [this] {
                      return schedule::BootClock{"test-boot", Now() - kWednesday + 100};
                    });
  }
  void TearDown() override { platform::SetHostsBackupDir(""); }

  std::time_t Now() const { return std::chrono::system_clock::to_time_t(clock_.WallNow()); }
  void Advance(std::chrono::seconds by) { clock_.Advance(by); }

  CliRun Cli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const cli::Console console{out, err, {}, {}};
    CliRun run;
    run.exitCode = cli::Run(args, console, {&clock_, &backend_, Db()});
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  std::string Hosts() const { return ReadFileBytes("/etc/hosts"); }
  std::string Db() const { return dir_.File("settings.db"); }
  std::string BlockedInDb() const {
    return Sqlite3(Db(), "SELECT Name FROM Settings WHERE ValueInt = 1 ORDER BY Name");
  }
  std::string PlanFile() const { return schedule::PlanPath(); }
  schedule::Plan Plan() const {
    schedule::Plan plan;
    std::string error;
    EXPECT_EQ(schedule::LoadPlan(plan, error), schedule::PlanRead::kRead) << error;
    return plan;
  }
  static const schedule::PlannedWebsite* Planned(const schedule::Plan& plan,
                                                 const std::string& name) {
    for (const schedule::PlannedWebsite& w : plan.websites) {
      if (w.name == name) {
        return &w;
      }
    }
    return nullptr;
  }
  // Everything a command may change: the hosts file, the plan and settings.db.
  std::string State() const {
    return Hosts() + "\n--\n" +
           (std::filesystem::exists(PlanFile()) ? ReadFileBytes(PlanFile()) : "no plan") +
           "\n--\n" + BlockedInDb();
  }
  // No settings.db, no plan, the hosts file without a section.
  void StartAfresh() {
    std::filesystem::remove(Db());
    std::filesystem::remove(PlanFile());
    WriteFileBytes("/etc/hosts", kForeign);
  }

  ScratchDir dir_;
  std::string etc_ = dir_.File("etc");
  std::string state_ = dir_.File("state");
  std::optional<ScratchEtc> scratchEtc_;
  ManualClock clock_;
  HostsFileBackend backend_{"/etc/hosts"};
};

}  // namespace

// Each step in turn: what it prints first, and what is blocked after it.
TEST_F(CliPlan, AScheduleBlocksByItsPeriodsFromNowOn) {
  struct Step {
    std::vector<std::string> args;
    std::string printed;  // the start of standard output
    std::string said;     // standard error
    std::string hosts;
    const char* periodsOfReddit;  // as the plan holds them; nullptr: not planned
  } steps[] = {
      // Wednesday 10:20: inside the first period.
      {{"schedule", "reddit", "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"},
       "Reddit: Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00; blocked now.\n1 of 30 websites is "
       "blocked.\n",
       "hostgarde-cli: The schedule is set: Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00.\n",
       BlockedSection({"Reddit"}),
       "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"},
      // Over midnight at the weekend: not now.
      {{"schedule", "YouTube", "sat,sun 22:00-06:00"},
       "YouTube: Sat,Sun 22:00-06:00; not blocked now.\n1 of 30 websites is blocked.\n",
       "hostgarde-cli: The schedule is set: Sat,Sun 22:00-06:00.\n",
       BlockedSection({"Reddit"}),
       "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"},
      {{"schedule", "YOUTUBE", "daily 10:00-10:30", "--no-verify"},
       "YouTube: daily 10:00-10:30; blocked now.\n2 of 30 websites are blocked.\n",
       "hostgarde-cli: The schedule is set: daily 10:00-10:30.\n",
       BlockedSection({"Reddit", "YouTube"}),
       "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"},
      // Cleared: it stays as it is now.
      {{"schedule", "Reddit", "--clear"},
       "Reddit: no schedule; blocked now.\n2 of 30 websites are blocked.\n",
       "hostgarde-cli: The schedule is cleared; the website stays as it is now until it is "
       "changed.\n",
       BlockedSection({"Reddit", "YouTube"}),
       nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.args));
    const CliRun run = Cli(step.args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, step.printed.size()), step.printed) << run.out;
    EXPECT_EQ(run.err, step.said);
    EXPECT_EQ(Hosts(), step.hosts);
    const schedule::Plan plan = Plan();
    const schedule::PlannedWebsite* reddit = Planned(plan, "Reddit");
    ASSERT_NE(reddit, nullptr);
    EXPECT_EQ(schedule::PeriodsText(reddit->periods),
              step.periodsOfReddit ? step.periodsOfReddit : "");
    EXPECT_TRUE(reddit->blocked);
  }
  EXPECT_EQ(BlockedInDb(), "Reddit\nYouTube\n");

  // For programs: the websites as schedules lists them.
  const CliRun run = Cli({"schedule", "Facebook", "Sat 08:00-09:00", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json["changed"].toArray(), QJsonArray{"Facebook"});
  EXPECT_EQ(json["websites"].toArray(), (QJsonArray{QJsonObject{{"name", "Facebook"},
                                                                {"periods", "Sat 08:00-09:00"},
                                                                {"blocked", false},
                                                                {"blockedUntil", QJsonValue()},
                                                                {"locked", false}}}));
  EXPECT_TRUE(json["verify"].toObject()["passed"].toBool());
}

// Periods, durations and ends that cannot be read or are refused, and unknown names: the reason,
// exit status 65, and nothing changed.
TEST_F(CliPlan, BadDataChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"schedule", "Reddit", "Mo-Fr 09:00-17:00"},
       "hostgarde-cli: \"Mo-Fr 09:00-17:00\" is not a period: write the days and the times, as "
       "in \"Mon-Fri 09:00-17:00\". Nothing has been changed.\n"},
      {{"schedule", "Reddit", "Mon-Fri 9-17"}, "\"Mon-Fri 9-17\" is not a period"},
      {{"schedule", "Reddit", "Mon 09:00-10:00; Tue 25:00-26:00"},
       "\"Tue 25:00-26:00\" is not a period"},
      {{"schedule", "Reddit", "Mon 09:00-09:00"}, "\"Mon 09:00-09:00\" is an empty period"},
      {{"schedule", "Reddit", " "}, "No periods were given"},
      {{"schedule", "Redit", "Mon 09:00-10:00"}, "No website is named \"Redit\". Did you mean: "},
      {{"block", "--for", "0m", "Reddit"}, "--for 0m is no time at all"},
      {{"block", "--for", "-25m", "Reddit"}, "--for -25m is negative"},
      {{"block", "--for", "8d", "Reddit"}, "--for takes hours and minutes"},
      {{"block", "--for", "169h", "--lock", "Reddit"}, "at most 7 days (168h)"},
      {{"block", "--until", "2027-01-13 10:00", "Reddit"},
       "hostgarde-cli: --until 2027-01-13 10:00 has passed: it is 2027-01-13 10:20 now. Nothing "
       "has been changed.\n"},
      {{"block", "--until", "2027-01-21 09:00", "--lock", "Reddit"}, "at most 7 days from now"},
      {{"block", "--until", "5pm", "Reddit"}, "--until takes a time of day"},
      {{"block", "--for", "25m", "Reddit", "Nonesuch"}, "No website is named \"Nonesuch\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    StartAfresh();
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exitCode, 65);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, kNothingChanged), 1u) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Hosts(), kForeign);
    EXPECT_FALSE(std::filesystem::exists(PlanFile()));
    EXPECT_EQ(BlockedInDb(), "");
  }
}

// The end is taken from the service's clock: exactly now and the duration, or the time given.
TEST_F(CliPlan, ABlockForAWhileEndsAtItsInstant) {
  struct Case {
    std::vector<std::string> options;
    std::time_t until;
    bool locked;
    const char* printed;
  } cases[] = {
      {{"--for", "25m"}, kWednesday + 25 * 60, false, "Blocked until 10:45 today: Reddit."},
      {{"--for", "1h30m"}, kWednesday + 90 * 60, false, "Blocked until 11:50 today: Reddit."},
      {{"--for", "14h", "--lock"},
       kWednesday + 14 * 3600,
       true,
       "Blocked and locked until 2027-01-14 00:20 tomorrow: Reddit."},
      {{"--until", "17:00", "--lock"},
       1799856000,
       true,
       "Blocked and locked until 17:00 today: Reddit."},
      {{"--until", "09:00"}, 1799913600, false, "Blocked until 2027-01-14 09:00 tomorrow: Reddit."},
      {{"--until", "2027-01-15 09:00"},
       1799913600 + 86400,
       false,
       "Blocked until 2027-01-15 09:00: Reddit."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    StartAfresh();
    std::vector<std::string> args = {"block", "reddit"};
    args.insert(args.begin() + 1, c.options.begin(), c.options.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.printed);
    EXPECT_EQ(Hosts(), BlockedSection({"Reddit"}));
    EXPECT_EQ(BlockedInDb(), "Reddit\n");
    const schedule::Plan plan = Plan();
    const schedule::PlannedWebsite* reddit = Planned(plan, "Reddit");
    ASSERT_NE(reddit, nullptr);
    EXPECT_EQ(reddit->blockedUntil, c.until);
    EXPECT_EQ(reddit->locked, c.locked);
  }

  // For programs: the end as an instant, and the websites as schedules lists them.
  StartAfresh();
  const CliRun run = Cli({"block", "--for", "2h", "--json", "Reddit", "YouTube"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject json = Json(run.out);
  EXPECT_EQ(json["blockedUntil"].toInteger(), kWednesday + 7200);
  EXPECT_FALSE(json["locked"].toBool(true));
  EXPECT_EQ(json["changed"].toArray(), (QJsonArray{"Reddit", "YouTube"}));
  EXPECT_EQ(json["websites"].toArray()[1].toObject(),
            (QJsonObject{{"name", "YouTube"},
                         {"periods", ""},
                         {"blocked", true},
                         {"blockedUntil", static_cast<qint64>(kWednesday + 7200)},
                         {"locked", false}}));
}

// A lock refuses every command that would unblock its website before its end, with its name and
// end, exit status 75 and nothing changed; what leaves it blocked goes on; at its end it is gone.
TEST_F(CliPlan, ALockRefusesWhatWouldLiftItUntilItEnds) {
  ASSERT_EQ(Cli({"block", "--for", "2h", "--lock", "Reddit"}).exitCode, 0);
  ASSERT_EQ(Cli({"block", "YouTube", "Facebook"}).exitCode, 0);
  const std::string locked =
      "hostgarde-cli: Reddit is locked until 12:20: it stays blocked until then, whoever asks. "
      "Nothing has been changed.\n";
  const std::vector<std::vector<std::string>> refused = {
      {"unblock", "reddit"}, {"unblock", "YouTube", "Reddit"}, {"unblock-all"}, {"remove-section"},
      {"restore", "--yes"},
  };
  const std::string before = State();
  for (std::vector<std::string> args : refused) {
    SCOPED_TRACE(::testing::PrintToString(args));
    CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 75);
    EXPECT_NE(run.err.find(locked), std::string::npos) << run.err;
    EXPECT_EQ(Count(run.err, kNothingChanged), 1u) << run.err;
    EXPECT_EQ(State(), before);

    args.push_back("--json");
    run = Cli(args);
    EXPECT_EQ(run.exitCode, 75);
    const QJsonObject json = Json(run.out);
    EXPECT_EQ(json["exitCode"].toInt(), 75);
    EXPECT_EQ(json["lockedName"].toString(), "Reddit");
    EXPECT_EQ(json["lockedUntil"].toInteger(), kWednesday + 7200);
    EXPECT_EQ(State(), before);
  }

  // What leaves it blocked goes on: another website, a schedule, a shorter block (the lock keeps
  // its end), a later locked end.
  CliRun run = Cli({"unblock", "YouTube"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hosts(), BlockedSection({"Facebook", "Reddit"}));
  run = Cli({"block", "--for", "30m", "Reddit"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("\n2 of")),
            "Blocked until 10:50 today: Reddit.\nReddit stays locked until 12:20 today.");
  run = Cli({"schedule", "Reddit", "Sat 10:00-11:00"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            "Reddit: Sat 10:00-11:00; blocked now, locked until 12:20 today.");
  ASSERT_EQ(Cli({"block", "--until", "13:00", "--lock", "reddit"}).exitCode, 0);
  EXPECT_EQ(Hosts(), BlockedSection({"Facebook", "Reddit"}));

  run = Cli({"lock"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Reddit is locked until 13:00 today.\n");
  run = Cli({"lock", "--json"});
  EXPECT_EQ(Json(run.out)["locks"].toArray(),
            (QJsonArray{QJsonObject{{"name", "Reddit"}, {"lockedUntil", 1799841600}}}));
  EXPECT_EQ(Json(run.out)["traces"].toArray(), QJsonArray());

  // Someone takes the locked lines out by hand: the next apply puts them back, and lock tells of
  // it afterwards.
  std::string edited;
  std::istringstream lines(Hosts());
  for (std::string line; std::getline(lines, line);) {
    if (line.find("reddit.com") == std::string::npos) {
      edited += line + "\n";
    }
  }
  WriteFileBytes("/etc/hosts", edited);
  ASSERT_EQ(Cli({"apply"}).exitCode, 0);
  EXPECT_EQ(Hosts(), BlockedSection({"Facebook", "Reddit"}));
  run = Cli({"lock"});
  EXPECT_EQ(
      run.out,
      "Reddit is locked until 13:00 today.\n"
      "While Reddit was locked, its lines in the hosts file were changed (by hand, by another "
      "program or from another system); this was found at 10:20 and they were put back.\n");
  EXPECT_EQ(
      Json(Cli({"lock", "--json"}).out)["traces"].toArray(),
      (QJsonArray{QJsonObject{
          {"at", static_cast<qint64>(Now())}, {"what", "section-changed"}, {"name", "Reddit"}}}));

  // 13:00:30: the lock has ended, by the clock alone.
  Advance(std::chrono::seconds(1799841630 - kWednesday));
  run = Cli({"lock", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Json(run.out)["locks"].toArray(), QJsonArray());
  // The trace stays to be seen after the lock's end.
  EXPECT_EQ(Cli({"lock"}).out.rfind("Nothing is locked.\nWhile Reddit was locked, ", 0), 0u);
  run = Cli({"unblock", "Reddit"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Hosts(), BlockedSection({"Facebook"}));
  EXPECT_EQ(BlockedInDb(), "Facebook\n");
}

TEST_F(CliPlan, SchedulesListsEveryPlannedWebsite) {
  CliRun run = Cli({"schedules"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "No website has a schedule or a timed block.\n");
  EXPECT_EQ(Json(Cli({"schedules", "--json"}).out)["websites"].toArray(), QJsonArray());
  EXPECT_EQ(Cli({"lock"}).out, "Nothing is locked.\n");

  ASSERT_EQ(Cli({"schedule", "Reddit", "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"}).exitCode, 0);
  ASSERT_EQ(Cli({"block", "--until", "17:00", "--lock", "YouTube"}).exitCode, 0);
  ASSERT_EQ(Cli({"block", "--for", "25m", "Amazon Prime"}).exitCode, 0);
  ASSERT_EQ(Cli({"schedule", "Tinder", "Sat,Sun 22:00-06:00"}).exitCode, 0);
  ASSERT_EQ(Cli({"block", "Facebook"}).exitCode, 0);  // blocked, but not by the plan

  run = Cli({"schedules"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Website       Blocked  Until  Locked  Periods\n"
            "Amazon Prime  yes      10:45  no      -\n"
            "Reddit        yes      -      no      Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00\n"
            "Tinder        no       -      no      Sat,Sun 22:00-06:00\n"
            "YouTube       yes      17:00  yes     -\n");
  run = Cli({"schedules", "--json"});
  EXPECT_EQ(run.exitCode, 0);
  const auto website = [](const char* name, const char* periods, bool blocked,
                          std::optional<std::time_t> until, bool locked) {
    return QJsonObject{
        {"name", name},
        {"periods", periods},
        {"blocked", blocked},
        {"blockedUntil", until ? QJsonValue(static_cast<qint64>(*until)) : QJsonValue()},
        {"locked", locked}};
  };
  EXPECT_EQ(Json(run.out)["websites"].toArray(),
            (QJsonArray{website("Amazon Prime", "", true, kWednesday + 1500, false),
                        website("Reddit", "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00", true,
                                std::nullopt, false),
                        website("Tinder", "Sat,Sun 22:00-06:00", false, std::nullopt, false),
                        website("YouTube", "", true, 1799856000, true)}));

  // The next day the ends are dates.
  Advance(std::chrono::hours(24));
  run = Cli({"schedules"});
  EXPECT_NE(run.out.find("YouTube       yes      2027-01-13 17:00  no "), std::string::npos)
      << run.out;
}

// apply from cron: the edges that have passed since the plan was last applied, then the section
// written anew; nothing more when no edge has passed.
TEST_F(CliPlan, ApplyTakesTheEdgesThatHavePassed) {
  ASSERT_EQ(Cli({"schedule", "Reddit", "daily 10:00-11:00"}).exitCode, 0);
  ASSERT_EQ(Cli({"block", "--for", "25m", "YouTube"}).exitCode, 0);
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit", "YouTube"}));

  // 11:05: both edges have passed, but no timer ran.
  Advance(std::chrono::seconds(45 * 60 - 30));
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit", "YouTube"}));
  CliRun run = Cli({"apply"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find("\n0 of 30")),
            "Applied the schedules and timed blocks: unblocked Reddit, YouTube.\n"
            "Wrote the hosts file's section from the stored statuses.");
  EXPECT_EQ(Hosts(), BlockedSection({}));
  EXPECT_EQ(BlockedInDb(), "");
  const schedule::Plan plan = Plan();
  EXPECT_FALSE(Planned(plan, "Reddit")->blocked);
  EXPECT_EQ(Planned(plan, "YouTube"), nullptr);  // its timed block has ended

  run = Cli({"apply", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Json(run.out)["changed"].toArray(), QJsonArray());

  // Thursday 10:01: the next period has begun.
  Advance(std::chrono::seconds(22 * 3600 + 56 * 60));
  run = Cli({"apply", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Json(run.out)["changed"].toArray(), QJsonArray{"Reddit"});
  EXPECT_EQ(Hosts(), BlockedSection({"Reddit"}));
  EXPECT_EQ(BlockedInDb(), "Reddit\n");
}

// The timer applies the edges as root, beside settings.db: the command line shows what is in
// force, and a command that writes does not put back what they took away (a period's end, and a
// timed block's, after which the plan holds neither).
TEST_F(CliPlan, EdgesTheTimerAppliedAreNotPutBack) {
  ASSERT_EQ(Cli({"schedule", "Reddit", "Wed 10:00-11:00"}).exitCode, 0);
  ASSERT_EQ(Cli({"block", "--for", "25m", "YouTube"}).exitCode, 0);
  EXPECT_EQ(BlockedInDb(), "Reddit\nYouTube\n");
  Advance(std::chrono::seconds(45 * 60 - 30));
  ASSERT_EQ(backend_.ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_EQ(Hosts(), BlockedSection({}));

  CliRun run = Cli({"list"});
  for (const std::string name : {"Reddit", "YouTube"}) {
    const size_t row = run.out.find("\n" + name + " ");
    ASSERT_NE(row, std::string::npos) << run.out;
    EXPECT_NE(run.out.substr(row, run.out.find('\n', row + 1) - row).find(" Not Blocked "),
              std::string::npos)
        << run.out;
  }
  run = Cli({"status"});
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(Cli({"verify"}).exitCode, 0);
  EXPECT_EQ(BlockedInDb(), "Reddit\nYouTube\n");  // read only: nothing saved

  run = Cli({"block", "Facebook"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Blocked: Facebook.");
  EXPECT_EQ(Hosts(), BlockedSection({"Facebook"}));
  EXPECT_EQ(BlockedInDb(), "Facebook\n");
}

// A plan that cannot be trusted stops every command that would change what is blocked, with exit
// status 65; what only reads the table goes on.
TEST_F(CliPlan, APlanThatCannotBeTrustedStopsEveryChange) {
  ASSERT_EQ(Cli({"block", "--for", "2h", "Reddit"}).exitCode, 0);
  WriteFileBytes(PlanFile(), "{\"format\":\"something else\"}");
  const std::string before = State();
  const std::vector<std::vector<std::string>> refused = {
      {"block", "YouTube"},
      {"unblock", "Reddit"},
      {"block-all"},
      {"unblock-all"},
      {"block", "--for", "25m", "YouTube"},
      {"schedule", "YouTube", "Mon 09:00-10:00"},
      {"apply"},
      {"remove-section"},
      {"restore", "--yes"},
      {"schedules"},
      {"lock"},
  };
  for (const std::vector<std::string>& args : refused) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 65);
    EXPECT_NE(run.err.find("hostgarde-cli: The schedule of blocked websites cannot be trusted ("),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(PlanFile()), std::string::npos) << run.err;
    EXPECT_EQ(State(), before);
  }
  EXPECT_EQ(Cli({"list"}).exitCode, 0);
  EXPECT_EQ(Cli({"status"}).exitCode, 0);
}
