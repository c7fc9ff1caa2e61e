// The plan as stored: written and read back whole, anything else refused whole; what must be
// blocked at an instant, a lock's end, and the plan's next change.
#include "core/schedule/plan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

using schedule::Plan;
using schedule::PlannedWebsite;

// Berlin time for the whole test program: the periods are wall time.
struct BerlinTime : ::testing::Environment {
  void SetUp() override {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
};
[[maybe_unused]] ::testing::Environment* const kBerlin =
    ::testing::AddGlobalTestEnvironment(new BerlinTime);

// Wednesday 13 January 2027, 10:20:30 in Berlin (09:20:30 UTC).
constexpr std::time_t kWednesday = 1799832030;

Plan Sample() {
  Plan plan;
  PlannedWebsite reddit;
  reddit.name = "Reddit";
  reddit.hosts = {"reddit.com", "www.reddit.com"};
  std::string error;
  EXPECT_TRUE(
      schedule::ParsePeriods("Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00", reddit.periods, error));
  PlannedWebsite news;
  news.name = "News \"daily\"";
  news.hosts = {"news.example"};
  news.blockedUntil = kWednesday + 25 * 60;
  news.locked = true;
  plan.websites = {reddit, news};
  return plan;
}

}  // namespace

TEST(Plan, WrittenAndReadBackWhole) {
  const Plan plan = Sample();
  const std::string json = schedule::PlanJson(plan);
  EXPECT_EQ(json.rfind("{\"format\":\"korvane-hostgarde-plan\",\"version\":1,\"websites\":[", 0),
            0u);
  Plan read;
  std::string error;
  ASSERT_TRUE(schedule::ReadPlan(json, read, error)) << error;
  EXPECT_EQ(read, plan);
  ASSERT_TRUE(schedule::ReadPlan(schedule::PlanJson(Plan()), read, error)) << error;
  EXPECT_TRUE(read.websites.empty());
}

// A damaged plan is never taken in part: each of these is refused whole, with a reason.
TEST(Plan, AnythingElseIsRefusedWhole) {
  const std::string good = schedule::PlanJson(Sample());
  const auto with = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  };
  const std::string cases[] = {
      "",
      "{}",
      good.substr(0, good.size() / 2),
      with("korvane-hostgarde-plan", "another-plan"),
      with("\"version\":1", "\"version\":2"),
      with("\"version\":1", "\"version\":1,\"extra\":0"),
      with("\"name\":\"Reddit\"", "\"name\":\"\""),
      with("\"name\":\"Reddit\"", "\"name\":\"Reddit\",\"colour\":\"red\""),
      with("\"reddit.com\"", "\"reddit com\""),
      with("\"reddit.com\"", "7"),
      with("Mon-Fri 09:00-12:00", "Mon-Fri 09:00-09:00"),
      with("\"blockedUntil\":", "\"blockedUntil\":-"),
      with("\"locked\":true", "\"locked\":1"),
      with("\"name\":\"News \\\"daily\\\"\"", "\"name\":\"Reddit\""),  // twice
      with("\"news.example\"", "\"news.example\xff\""),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    Plan read = Sample();
    std::string error;
    EXPECT_FALSE(schedule::ReadPlan(text, read, error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(read.websites.empty());
  }
  // A lock without an end cannot hold anything.
  std::string error;
  Plan read;
  EXPECT_FALSE(schedule::ReadPlan(
      "{\"format\":\"korvane-hostgarde-plan\",\"version\":1,\"websites\":[{\"name\":\"A\","
      "\"hosts\":[\"a.example\"],\"locked\":true}]}",
      read, error));
}

TEST(Plan, WhatMustBeBlockedTheLockAndTheNextChange) {
  const Plan plan = Sample();
  const PlannedWebsite& reddit = plan.websites[0];
  const PlannedWebsite& news = plan.websites[1];
  // 10:20 on a Wednesday: inside Reddit's morning period; News is blocked for 25 minutes, locked.
  EXPECT_TRUE(schedule::MustBeBlocked(reddit, kWednesday));
  EXPECT_TRUE(schedule::MustBeBlocked(news, kWednesday));
  EXPECT_EQ(schedule::LockedUntil(news, kWednesday), kWednesday + 25 * 60);
  EXPECT_EQ(schedule::LockedUntil(reddit, kWednesday), std::nullopt);
  // The next change is the timed block's end at 10:45, then Reddit's lunch at 12:00.
  EXPECT_EQ(schedule::NextPlanChange(plan, kWednesday), kWednesday + 25 * 60);
  const std::time_t later = kWednesday + 25 * 60;
  EXPECT_FALSE(schedule::MustBeBlocked(news, later));
  EXPECT_EQ(schedule::LockedUntil(news, later), std::nullopt);
  const std::time_t noon = kWednesday - 20 * 60 - 30 + 120 * 60;
  EXPECT_EQ(schedule::NextPlanChange(plan, later), noon);
  EXPECT_FALSE(schedule::MustBeBlocked(reddit, noon));
  EXPECT_TRUE(schedule::MustBeBlocked(reddit, noon - 1));
}

// Edges applied as time goes on: each row applies at its instant the plan that the rows before
// left, after the change a person made by hand, if any.
TEST(Plan, EdgesAreAppliedAndAPersonsChangeBetweenThemHolds) {
  const std::time_t ten = kWednesday - 20 * 60 - 30;  // 10:00 in Berlin
  const auto at = [ten](int hours, int minutes) {
    return ten + (hours - 10) * 3600 + minutes * 60;
  };
  struct Step {
    const char* what;
    std::time_t now;
    int byHand;  // -1: nothing; 0 or 1: Reddit set so by a person before the apply
    bool reddit;
    bool news;
    bool newsLocked;
  } steps[] = {
      {"the first apply takes what the periods and the timed block say", at(10, 20), -1, true, true,
       true},
      {"a person unblocks Reddit between edges: it holds", at(10, 30), 0, false, true, true},
      {"no edge passed since", at(10, 40), -1, false, true, true},
      {"the timed block ends: News is unblocked, its lock goes", at(10, 46), -1, false, false,
       false},
      {"noon's end of a period passes", at(12, 0), -1, false, false, false},
      {"a person blocks Reddit over lunch", at(12, 30), 1, true, false, false},
      {"13:00 starts a period: blocked as it already is", at(13, 0), -1, true, false, false},
      {"a sleep through 17:00 and the night: the morning's period holds", at(33, 30), -1, true,
       false, false},
      {"the clock set back applies no edge", at(9, 0), 0, false, false, false},
  };
  Plan plan = Sample();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.byHand >= 0) {
      plan.websites[0].blocked = step.byHand == 1;
    }
    plan = schedule::ApplyEdges(plan, step.now);
    EXPECT_EQ(plan.websites[0].blocked, step.reddit);
    EXPECT_EQ(plan.websites[1].blocked, step.news);
    EXPECT_EQ(plan.websites[1].locked, step.newsLocked);
  }
  EXPECT_EQ(plan.appliedAt, at(33, 30));  // not moved back by the clock
}

TEST(Plan, ALockKeepsItsWebsiteBlockedWhateverIsSetByHand) {
  Plan plan = schedule::ApplyEdges(Sample(), kWednesday);
  plan.websites[1].blocked = false;  // as an Unblock would leave it
  plan = schedule::ApplyEdges(plan, kWednesday + 60);
  EXPECT_TRUE(plan.websites[1].blocked);
  EXPECT_EQ(schedule::BlockedHosts(plan),
            (std::vector<std::string>{"reddit.com", "www.reddit.com", "news.example"}));
  // Stored and read back as it is.
  Plan read;
  std::string error;
  ASSERT_TRUE(schedule::ReadPlan(schedule::PlanJson(plan), read, error)) << error;
  EXPECT_EQ(read, plan);
  const std::string bare = schedule::PlanJson(Sample());
  for (const char* anchor :
       {"{\"boot\":\"a\",\"bootSeconds\":1}", "{\"boot\":\"a b\",\"bootSeconds\":1,\"at\":2}",
        "{\"boot\":\"a\",\"bootSeconds\":-1,\"at\":2}", "[]"}) {
    SCOPED_TRACE(anchor);
    std::string text = bare;
    text.insert(text.find("\"websites\""), std::string("\"anchor\":") + anchor + ",");
    EXPECT_FALSE(schedule::ReadPlan(text, read, error));
  }
}

// The count of time a lock is measured by: the boot's own seconds while it is the same boot, so
// that a clock set forward does not end a lock early; the clock's time when the boot is another
// one (a boot cannot vouch for time it did not see) or the clock stands earlier.
TEST(Plan, ALockIsMeasuredByTheBootsOwnCountOfTime) {
  Plan plan = Sample();
  plan.anchor = schedule::ClockAnchor{"boot-a", 1000, kWednesday};
  const std::time_t lockEnd = *plan.websites[1].blockedUntil;  // 25 minutes on
  struct Case {
    const char* what;
    std::time_t clock;
    const char* boot;
    std::int64_t bootSeconds;
    std::time_t expected;
  } cases[] = {
      {"ten minutes on, the clock agrees", kWednesday + 600, "boot-a", 1600, kWednesday + 600},
      {"the clock set a day forward", kWednesday + 86400 + 600, "boot-a", 1600, kWednesday + 600},
      {"the clock set back an hour", kWednesday - 3600, "boot-a", 1600, kWednesday - 3600},
      {"another boot: the clock's time", kWednesday + 86400, "boot-b", 20, kWednesday + 86400},
      {"no boot count", kWednesday + 86400, "", 0, kWednesday + 86400},
      {"a count before the anchor is not this boot's", kWednesday + 86400, "boot-a", 10,
       kWednesday + 86400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(schedule::LockClock(plan, c.clock, c.boot, c.bootSeconds), c.expected);
  }
  // Set a day forward within the same boot, the lock still holds and the website stays blocked.
  const std::time_t forward = kWednesday + 86400 + 600;
  const std::time_t lockNow = schedule::LockClock(plan, forward, "boot-a", 1600);
  plan.appliedAt = kWednesday;
  const Plan applied = schedule::ApplyEdges(plan, forward, lockNow);
  EXPECT_TRUE(applied.websites[1].blocked);
  EXPECT_EQ(applied.websites[1].blockedUntil, lockEnd);
  EXPECT_TRUE(applied.websites[1].locked);
  // The anchor travels with the plan.
  Plan read;
  std::string error;
  ASSERT_TRUE(schedule::ReadPlan(schedule::PlanJson(plan), read, error)) << error;
  EXPECT_EQ(read, plan);
  const std::string bare = schedule::PlanJson(Sample());
  for (const char* anchor :
       {"{\"boot\":\"a\",\"bootSeconds\":1}", "{\"boot\":\"a b\",\"bootSeconds\":1,\"at\":2}",
        "{\"boot\":\"a\",\"bootSeconds\":-1,\"at\":2}", "[]"}) {
    SCOPED_TRACE(anchor);
    std::string text = bare;
    text.insert(text.find("\"websites\""), std::string("\"anchor\":") + anchor + ",");
    EXPECT_FALSE(schedule::ReadPlan(text, read, error));
  }
}

// What a change would lift: every way of taking a lock away is one, and what keeps or lengthens
// it is not.
TEST(Plan, AChangeThatWouldLiftALockIsFound) {
  const Plan stored = [] {
    Plan plan = Sample();
    plan.websites[1].blocked = true;
    return plan;
  }();
  const std::time_t now = kWednesday + 60;
  struct Case {
    const char* what;
    void (*change)(Plan&);
    bool lifted;
  } cases[] = {
      {"nothing changes", [](Plan&) {}, false},
      {"the website is unblocked", [](Plan& p) { p.websites[1].blocked = false; }, true},
      {"the website is gone", [](Plan& p) { p.websites.pop_back(); }, true},
      {"the lock is taken off", [](Plan& p) { p.websites[1].locked = false; }, true},
      {"the end is moved earlier", [](Plan& p) { *p.websites[1].blockedUntil -= 60; }, true},
      {"the end is moved later", [](Plan& p) { *p.websites[1].blockedUntil += 60; }, false},
      {"a host of it is left out", [](Plan& p) { p.websites[1].hosts = {"other.example"}; }, true},
      {"a host is added", [](Plan& p) { p.websites[1].hosts.push_back("more.example"); }, false},
      {"another website blocks the host instead",
       [](Plan& p) {
         p.websites[1].hosts = {"other.example"};
         p.websites[0].hosts.push_back("news.example");
         p.websites[0].blocked = true;
       },
       false},
      {"the other website is unblocked", [](Plan& p) { p.websites[0].blocked = false; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plan proposed = stored;
    c.change(proposed);
    const std::optional<schedule::HeldLock> lock = schedule::LiftedLock(stored, proposed, now);
    EXPECT_EQ(lock.has_value(), c.lifted);
    if (lock) {
      EXPECT_EQ(lock->name, "News \"daily\"");
      EXPECT_EQ(lock->until, *stored.websites[1].blockedUntil);
    }
  }
  // After its end nothing is locked any more.
  Plan unblocked = stored;
  unblocked.websites[1].blocked = false;
  EXPECT_FALSE(schedule::LiftedLock(stored, unblocked, *stored.websites[1].blockedUntil));

  // A write of hosts that leaves a locked host out, and the plan that follows a written section.
  EXPECT_TRUE(schedule::LockOutside(stored, {"reddit.com"}, now));
  EXPECT_FALSE(schedule::LockOutside(stored, {"news.example"}, now));
  const Plan followed = schedule::FollowWrittenHosts(stored, {"reddit.com", "www.reddit.com"});
  EXPECT_TRUE(followed.websites[0].blocked);
  EXPECT_FALSE(followed.websites[1].blocked);
}
