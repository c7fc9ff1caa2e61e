// The plan: what must be blocked when, kept by root (the helper, or the program run as root) and
// read by whatever applies it at an edge. Each website with its host names, its weekly periods and
// a timed block (until an instant, perhaps locked).
//
// Stored as one JSON object:
//   {"format":"korvane-hostgarde-plan","version":1,
//    "appliedAt":1799832030,
//    "anchor":{"boot":"6f1c…","bootSeconds":5400,"at":1799832030},
//    "traces":[{"at":1799832100,"what":"section-changed","name":"Reddit"}],
//    "websites":[{"name":"Reddit","hosts":["reddit.com","www.reddit.com"],"blocked":true,
//                 "periods":"Mon-Fri 09:00-17:00","blockedUntil":1800000000,"locked":true}]}
// "blocked" is what is in force now (as the last edge or a person left it); "periods" is written
// as people write periods (ParsePeriods); "blockedUntil" and "appliedAt" are instants in seconds
// since 1970 UTC, so that a change of time zone does not move them; "locked" only with
// "blockedUntil". "anchor" ties the last apply to the boot it ran in (the kernel's boot id and the
// seconds that boot had run, sleep included), so that a lock is measured by time that a changed
// clock does not move. Members other than these are refused: a plan that is not exactly this is
// damaged.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/schedule/schedule.h"

namespace schedule {

inline constexpr const char* kPlanFormat = "korvane-hostgarde-plan";
inline constexpr int kPlanVersion = 1;
// Bounds of a plan: more websites, hosts or bytes than a table can hold is damage.
inline constexpr std::size_t kMaxPlanWebsites = 1000;
inline constexpr std::size_t kMaxWebsiteHosts = 2000;
inline constexpr std::size_t kMaxPlanBytes = 16 << 20;

struct PlannedWebsite {
  std::string name;
  std::vector<std::string> hosts;
  bool blocked = false;  // in force now
  std::vector<WeeklyPeriod> periods;
  std::optional<std::time_t> blockedUntil;
  bool locked = false;

  friend bool operator==(const PlannedWebsite&, const PlannedWebsite&) = default;
};

// Where time stood at the last apply, by a count that only the passing of time moves: the boot,
// the seconds it had run then (sleep included) and the instant they stood for.
struct ClockAnchor {
  std::string boot;
  std::int64_t bootSeconds = 0;
  std::time_t at = 0;

  friend bool operator==(const ClockAnchor&, const ClockAnchor&) = default;
};

// A trace of something a lock could not stop, found afterwards and kept for people to see: the
// section changed while the lock held ("section-changed", put back when found), or the clock
// moved away from the boot's count of time ("clock-changed").
struct LockTrace {
  std::time_t at = 0;
  std::string what;
  std::string name;  // the locked website

  friend bool operator==(const LockTrace&, const LockTrace&) = default;
};
inline constexpr const char* kTraceSectionChanged = "section-changed";
inline constexpr const char* kTraceClockChanged = "clock-changed";
inline constexpr std::size_t kMostTraces = 20;

struct Plan {
  // The instant up to which the edges have been applied; none before the first apply.
  std::optional<std::time_t> appliedAt;
  std::optional<ClockAnchor> anchor;
  std::vector<PlannedWebsite> websites;
  // The newest last, at most kMostTraces.
  std::vector<LockTrace> traces;

  friend bool operator==(const Plan&, const Plan&) = default;
};

std::string PlanJson(const Plan& plan);

// Reads a plan. False, with the reason in error, for anything but a plan as PlanJson writes it: a
// damaged plan is never taken in part.
bool ReadPlan(std::string_view json, Plan& plan, std::string& error);

// True when the website must be blocked at the instant: a timed block runs, or one of its periods.
bool MustBeBlocked(const PlannedWebsite& website, std::time_t now);
// The lock's end while one holds at the instant.
std::optional<std::time_t> LockedUntil(const PlannedWebsite& website, std::time_t now);
// The instant by which locks and timed blocks are measured: the anchor's instant moved on by the
// seconds the boot has run since, while it is the same boot; the clock's time otherwise (a boot
// cannot vouch for time it did not see). Whichever of that and now is earlier, so that a clock set
// forward never ends a lock early, and one set back only makes it last longer.
std::time_t LockClock(const Plan& plan, std::time_t now, std::string_view boot,
                      std::int64_t bootSeconds);

// Adds a trace, dropping the oldest beyond kMostTraces.
void AddTrace(Plan& plan, LockTrace trace);

// Applies the edges that came since plan.appliedAt, up to now: a website that a period's start
// or end, or the end of a timed block, passed since then takes what must be blocked now (also
// after a sleep that passed several edges); one that no edge passed keeps what is in force (a
// person may have changed it between edges). A lock that holds keeps its website blocked. A timed
// block that has ended is dropped. appliedAt becomes now; a clock set back before appliedAt
// applies no edge. Locks and timed blocks end by lockNow (LockClock), periods by now.
Plan ApplyEdges(const Plan& plan, std::time_t now, std::optional<std::time_t> lockNow = {});

// True when the plan has anything to do by itself: a website with periods or a timed block. A
// plan without is no plan: blocking is what people press.
bool HasPlannedWebsites(const Plan& plan);

// A lock that holds: whose it is and until when.
struct HeldLock {
  std::string name;
  std::time_t until = 0;
};
// The locks that hold at lockNow, in plan order.
std::vector<HeldLock> HeldLocks(const Plan& plan, std::time_t lockNow);
// The first lock of stored, holding at lockNow, that changing to proposed would lift: its website
// gone or unblocked, its lock or end taken back (or moved earlier), or a host of it no longer
// among the hosts proposed blocks.
std::optional<HeldLock> LiftedLock(const Plan& stored, const Plan& proposed, std::time_t lockNow);
// The first lock of stored, holding at lockNow, with a host that hosts leaves out.
std::optional<HeldLock> LockOutside(const Plan& stored, const std::vector<std::string>& hosts,
                                    std::time_t lockNow);
// The plan after a person's write of exactly these hosts: a website is blocked when all its hosts
// are among them.
Plan FollowWrittenHosts(const Plan& plan, const std::vector<std::string>& hosts);
// The hosts of the websites blocked in force, in plan order: the section to write.
std::vector<std::string> BlockedHosts(const Plan& plan);

// The first instant after now at which what must be blocked changes for any website of the plan
// (a period's edge or a timed block's end); none when nothing ever changes.
std::optional<std::time_t> NextPlanChange(const Plan& plan, std::time_t now);

}  // namespace schedule
