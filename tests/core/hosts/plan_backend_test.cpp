// The hosts file with a plan kept beside it: the plan is written with its section, an edge changes
// only what it has to, a lock refuses every change that would lift it and is put back when the
// section is edited, and a plan that cannot be trusted stops every change.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "core/hosts/hosts_backend.h"
#include "core/platform/paths.h"
#include "core/schedule/plan_store.h"
#include "scratch_dir.h"

namespace {

using schedule::Plan;
using schedule::PlannedWebsite;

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
const std::string kOthers = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";

PlannedWebsite Website(const std::string& name, std::vector<std::string> hosts, bool blocked,
                       const char* periods = "") {
  PlannedWebsite website;
  website.name = name;
  website.hosts = std::move(hosts);
  website.blocked = blocked;
  std::string error;
  if (*periods != '\0') {
    EXPECT_TRUE(schedule::ParsePeriods(periods, website.periods, error)) << error;
  }
  return website;
}

class PlanBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(hosts, kOthers);
    platform::SetHostsBackupDir(state);
    // Time as the test moves it, the boot's count with it.
    backend.SetNow([this] { return now; },
                   [this] {
                     return schedule::BootClock{"test-boot", now - kWednesday + 100};
                   });
    backend.SetWakeUp([this](const std::vector<std::time_t>& at) { wakeUps = at; });
  }
  void TearDown() override { platform::SetHostsBackupDir(""); }

  std::vector<std::string> Section() {
    SectionInForce inForce;
    EXPECT_EQ(backend.ReadSection(inForce), HostsRewriteResult::Done);
    return inForce.BlockedHosts();
  }
  Plan Stored() {
    Plan plan;
    std::string error;
    EXPECT_EQ(schedule::LoadPlan(plan, error), schedule::PlanRead::kRead) << error;
    return plan;
  }

  ScratchDir dir;
  std::string hosts = dir.File("hosts");
  std::string state = dir.File("state");
  std::time_t now = kWednesday;
  HostsFileBackend backend{hosts, SectionOptions{}};
  std::vector<std::time_t> wakeUps;
};

}  // namespace

TEST_F(PlanBackendTest, APlanIsKeptWithItsSectionAndItsEdgesChangeOnlyWhatTheyMust) {
  Plan plan;
  plan.websites = {Website("Reddit", {"reddit.com", "www.reddit.com"}, true, "Mon-Fri 09:00-12:00"),
                   Website("News", {"news.example"}, true)};
  ASSERT_EQ(backend.WritePlan(plan), HostsRewriteResult::Done);
  EXPECT_EQ(Section(), (std::vector<std::string>{"reddit.com", "www.reddit.com", "news.example"}));
  struct stat st {};
  ASSERT_EQ(::stat(schedule::PlanPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644);  // everyone's programs read it
  EXPECT_EQ(Stored().appliedAt, kWednesday);
  ASSERT_FALSE(wakeUps.empty());
  EXPECT_EQ(wakeUps.front(), kWednesday + 99 * 60 + 30);  // noon

  // Another program adds a line inside the section and one outside it meanwhile.
  std::string text = ReadFileBytes(hosts);
  text.insert(text.find("0.0.0.0 news.example"), "0.0.0.0 someone.example\n");
  WriteFileBytes(hosts, text + "10.0.0.1 nas.lan\n");

  // Noon: Reddit's period ends. Its names go; every other line stays as it stands.
  now = kWednesday + 100 * 60;
  ASSERT_EQ(backend.ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_EQ(Section(), (std::vector<std::string>{"someone.example", "news.example"}));
  EXPECT_NE(ReadFileBytes(hosts).find("10.0.0.1 nas.lan\n"), std::string::npos);
  EXPECT_FALSE(Stored().websites[0].blocked);

  // No edge since: an apply changes nothing, not even the file's time.
  const std::string before = ReadFileBytes(hosts);
  ASSERT_EQ(backend.ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts), before);

  // A plan without periods or timed blocks is no plan: its file goes.
  Plan none;
  none.websites = {Website("News", {"news.example"}, true)};
  ASSERT_EQ(backend.WritePlan(none), HostsRewriteResult::Done);
  EXPECT_FALSE(platform::PathExists(schedule::PlanPath()));
  EXPECT_TRUE(wakeUps.empty());
}

// Every way of lifting a lock through the backend is refused with the lock named, and the
// hosts file and the plan stay as they are; after the lock's end the same change is done.
TEST_F(PlanBackendTest, ALockRefusesEveryChangeThatWouldLiftItUntilItsEnd) {
  Plan plan;
  plan.websites = {Website("News", {"news.example"}, true),
                   Website("Mail", {"mail.example"}, true)};
  plan.websites[0].blockedUntil = kWednesday + 3600;
  plan.websites[0].locked = true;
  ASSERT_EQ(backend.WritePlan(plan), HostsRewriteResult::Done);
  const std::string hostsBefore = ReadFileBytes(hosts);
  const std::string planBefore = ReadFileBytes(schedule::PlanPath());

  Plan unblocked = plan;
  unblocked.websites[0].blocked = false;
  Plan shortened = plan;
  shortened.websites[0].blockedUntil = kWednesday + 60;
  struct Case {
    const char* what;
    std::function<HostsRewriteResult()> change;
  } cases[] = {
      {"a write without its hosts", [&] { return backend.WriteSection({"mail.example"}); }},
      {"remove", [&] { return backend.RemoveSection(); }},
      {"restore", [&] { return backend.Restore(); }},
      {"a plan that unblocks it", [&] { return backend.WritePlan(unblocked); }},
      {"a plan that ends it sooner", [&] { return backend.WritePlan(shortened); }},
  };
  now = kWednesday + 1800;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.change(), HostsRewriteResult::Locked);
    ASSERT_TRUE(backend.RefusingLock());
    EXPECT_EQ(backend.RefusingLock()->name, "News");
    EXPECT_EQ(backend.RefusingLock()->until, kWednesday + 3600);
    EXPECT_EQ(ReadFileBytes(hosts), hostsBefore);
    EXPECT_EQ(ReadFileBytes(schedule::PlanPath()), planBefore);
  }
  // What keeps it blocked is done: Mail is unblocked beside it.
  ASSERT_EQ(backend.WriteSection({"news.example"}), HostsRewriteResult::Done);
  EXPECT_FALSE(Stored().websites[1].blocked);

  // Someone edits the section while the lock holds: the guard puts it back.
  std::string text = ReadFileBytes(hosts);
  text.erase(text.find("0.0.0.0 news.example\n"), 21);
  WriteFileBytes(hosts, text);
  ASSERT_EQ(backend.ApplyPlan(true), HostsRewriteResult::Done);
  EXPECT_EQ(Section(), std::vector<std::string>{"news.example"});
  // And it leaves a trace for people to see afterwards.
  const std::vector<schedule::LockTrace> traces = Stored().traces;
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0], (schedule::LockTrace{now, schedule::kTraceSectionChanged, "News"}));
  // Put back, a guard finds nothing more to trace.
  ASSERT_EQ(backend.ApplyPlan(true), HostsRewriteResult::Done);
  EXPECT_EQ(Stored().traces.size(), 1u);

  // The end: the timed block goes with its lock, and what was refused is done.
  now = kWednesday + 3600;
  ASSERT_EQ(backend.ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_TRUE(Section().empty());
  // Nothing is planned any more; the plan stays until a person's next change, so that the
  // programs that show the table learn of the end.
  EXPECT_FALSE(Stored().websites[0].blocked);
  EXPECT_EQ(backend.RemoveSection(), HostsRewriteResult::Done);
  // It keeps only its trace then.
  EXPECT_FALSE(schedule::HasPlannedWebsites(Stored()));
  EXPECT_EQ(Stored().traces.size(), 1u);
}

// The clock set forward a day does not end a lock: it is measured by the boot's own count.
TEST_F(PlanBackendTest, AClockSetForwardDoesNotEndALock) {
  Plan plan;
  plan.websites = {Website("News", {"news.example"}, true)};
  plan.websites[0].blockedUntil = kWednesday + 3600;
  plan.websites[0].locked = true;
  ASSERT_EQ(backend.WritePlan(plan), HostsRewriteResult::Done);
  backend.SetNow([this] { return now; },
                 [] {
                   return schedule::BootClock{"test-boot", 100 + 600};
                 });  // ten minutes on
  now = kWednesday + 86400;
  ASSERT_EQ(backend.ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_EQ(Section(), std::vector<std::string>{"news.example"});
  EXPECT_EQ(backend.RemoveSection(), HostsRewriteResult::Locked);
  // The change of the clock is traced once, not at every apply.
  ASSERT_EQ(backend.ApplyPlan(false), HostsRewriteResult::Done);
  const std::vector<schedule::LockTrace> traces = Stored().traces;
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].what, schedule::kTraceClockChanged);
  EXPECT_EQ(traces[0].name, "News");
}

// A plan that cannot be trusted unblocks nothing: every change stops, and the file stays.
TEST_F(PlanBackendTest, APlanThatCannotBeTrustedStopsEveryChange) {
  Plan plan;
  plan.websites = {Website("News", {"news.example"}, true, "daily 00:00-24:00")};
  ASSERT_EQ(backend.WritePlan(plan), HostsRewriteResult::Done);
  const std::string hostsBefore = ReadFileBytes(hosts);
  const std::string path = schedule::PlanPath();
  const std::string good = ReadFileBytes(path);
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"cut short", [&] { WriteFileBytes(path, good.substr(0, good.size() / 2)); }},
      {"others may write it", [&] { ::chmod(path.c_str(), 0666); }},
      {"a link to another file",
       [&] {
         WriteFileBytes(dir.File("elsewhere"), good);
         ::unlink(path.c_str());
         ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), path.c_str()), 0);
       }},
      {"others may write its folder", [&] { ::chmod(state.c_str(), 0777); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    Plan read;
    std::string error;
    EXPECT_EQ(schedule::LoadPlan(read, error), schedule::PlanRead::kDamaged);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(backend.WriteSection({}), HostsRewriteResult::PlanDamaged);
    EXPECT_EQ(backend.RemoveSection(), HostsRewriteResult::PlanDamaged);
    EXPECT_EQ(backend.ApplyPlan(false), HostsRewriteResult::PlanDamaged);
    EXPECT_EQ(backend.WritePlan(Plan()), HostsRewriteResult::PlanDamaged);
    EXPECT_EQ(ReadFileBytes(hosts), hostsBefore);
    // Mended for the next case.
    ::chmod(state.c_str(), 0755);
    ::unlink(path.c_str());
    WriteFileBytes(path, good);
    ::chmod(path.c_str(), 0644);
  }
}
