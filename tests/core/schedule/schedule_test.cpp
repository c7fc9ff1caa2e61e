// Weekly periods: how people write them, when blocking changes, in several time zones and over
// daylight-saving changes, against the system's own calendar (systemd-analyze calendar).
#include "core/schedule/schedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/platform/process.h"
#include "core/platform/wake_timer.h"

namespace {

using schedule::WeeklyPeriod;

// The process's time zone while it lives.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    ::unsetenv("TZ");
    ::tzset();
  }
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;
};

std::time_t Utc(const std::string& text) {  // "2027-03-28 01:00:00"
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  return ::timegm(&tm);
}

std::vector<WeeklyPeriod> Periods(const std::string& text) {
  std::vector<WeeklyPeriod> periods;
  std::string error;
  EXPECT_TRUE(schedule::ParsePeriods(text, periods, error)) << text << ": " << error;
  return periods;
}

// The instants at which blocking changes, from base on.
std::vector<std::time_t> Changes(const std::vector<WeeklyPeriod>& periods, std::time_t base,
                                 size_t count) {
  std::vector<std::time_t> changes;
  std::time_t at = base;
  while (changes.size() < count) {
    const std::optional<std::time_t> next = schedule::NextChange(periods, at);
    if (!next) {
      break;
    }
    changes.push_back(*next);
    at = *next;
  }
  return changes;
}

// What systemd-analyze calendar says the expressions elapse at, from base on, in the zone.
std::vector<std::time_t> SystemdElapses(const char* zone, const std::vector<std::string>& exprs,
                                        std::time_t base, size_t iterations) {
  std::vector<std::string> argv = {"/usr/bin/env",
                                   std::string("TZ=") + zone,
                                   "SYSTEMD_COLORS=0",
                                   "systemd-analyze",
                                   "calendar",
                                   "--iterations=" + std::to_string(iterations),
                                   "--base-time=@" + std::to_string(base)};
  argv.insert(argv.end(), exprs.begin(), exprs.end());
  std::string out;
  EXPECT_EQ(platform::RunProgram(argv, "", &out), 0) << out;
  // Each elapse in UTC: on a "(in UTC)" line, or on its own line when the zone is UTC.
  const bool hasUtcLines = out.find("(in UTC):") != std::string::npos;
  std::set<std::time_t> elapses;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const bool elapse =
        line.find("Next elapse:") != std::string::npos || line.find("Iter. #") != std::string::npos;
    if (hasUtcLines ? line.find("(in UTC):") == std::string::npos : !elapse) {
      continue;
    }
    const size_t date = line.find_first_of("0123456789", line.find(':') + 6);
    elapses.insert(Utc(line.substr(date, 19)));
  }
  return {elapses.begin(), elapses.end()};
}

}  // namespace

TEST(ParsePeriods, AsPeopleWriteThem) {
  struct Case {
    const char* text;
    const char* normal;  // nullptr: refused
  } cases[] = {
      {"Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00", "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00"},
      {"sat,SUN 22:00-06:00", "Sat,Sun 22:00-06:00"},
      {"Fri-Mon 23:30-24:00", "Fri-Mon 23:30-24:00"},
      {"Mon,Tue,Wed 08:00-09:00", "Mon-Wed 08:00-09:00"},
      {"daily 00:00-24:00", "daily 00:00-24:00"},
      {"Mon-Sun 07:00-07:30", "daily 07:00-07:30"},
      {" Tue 10:00-11:00 ; ", "Tue 10:00-11:00"},
      {"Mon 09:00-09:00", nullptr},
      {"Mon 24:00-01:00", nullptr},
      {"Mon 09:60-10:00", nullptr},
      {"Mon 9:00-10:00", nullptr},
      {"Someday 09:00-10:00", nullptr},
      {"09:00-10:00", nullptr},
      {"Mon 09:00", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<WeeklyPeriod> periods;
    std::string error;
    EXPECT_EQ(schedule::ParsePeriods(c.text, periods, error), c.normal != nullptr) << error;
    if (c.normal != nullptr) {
      EXPECT_EQ(schedule::PeriodsText(periods), c.normal);
      std::vector<WeeklyPeriod> again;
      ASSERT_TRUE(schedule::ParsePeriods(schedule::PeriodsText(periods), again, error));
      EXPECT_EQ(again, periods);
    } else {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(periods.empty());
    }
  }
  std::string many;
  for (size_t i = 0; i <= schedule::kMaxPeriods; ++i) {
    many += "Mon 10:00-11:00;";
  }
  std::vector<WeeklyPeriod> periods;
  std::string error;
  EXPECT_FALSE(schedule::ParsePeriods(many, periods, error));
}

// On weeks without a change of the clock, blocking changes exactly when the system's calendar
// says the periods' starts and ends elapse, in every zone (half-hour offsets and a half-hour
// daylight-saving zone among them).
TEST(NextChange, AgreesWithTheSystemsCalendarOnOrdinaryWeeks) {
  const char* zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata",
                         "Australia/Lord_Howe"};
  const char* schedules[] = {"Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00", "Sat,Sun 22:00-06:00",
                             "Fri-Mon 23:30-24:00", "Thu 00:00-00:01"};
  const std::time_t base = Utc("2027-01-13 10:20:30");  // a Wednesday; no zone changes its clock
  for (const char* zone : zones) {
    for (const char* text : schedules) {
      SCOPED_TRACE(std::string(zone) + ": " + text);
      const std::vector<WeeklyPeriod> periods = Periods(text);
      std::vector<std::string> expressions;
      for (const WeeklyPeriod& p : periods) {
        for (const std::string& e : schedule::WeeklyCalendarExpressions(p)) {
          expressions.push_back(e);
        }
      }
      std::vector<std::time_t> systemd = SystemdElapses(zone, expressions, base, 8);
      ZoneScope scope(zone);
      // The calendar's elapses within the week and a day that NextChange looks ahead.
      systemd.erase(std::remove_if(systemd.begin(), systemd.end(),
                                   [&](std::time_t t) { return t > base + 6 * 24 * 3600; }),
                    systemd.end());
      const std::vector<std::time_t> ours = Changes(periods, base, systemd.size());
      ASSERT_FALSE(systemd.empty());
      EXPECT_EQ(ours, systemd);
    }
  }
}

// Over a change of the clock, blocking follows the wall clock: a period that starts at a time the
// clock skips starts at the jump (the system's calendar skips that day's start instead, so the
// timer is given instants, not weekly expressions), and an hour the clock shows twice is inside a
// period both times.
TEST(NextChange, FollowsTheWallClockOverDaylightSavingChanges) {
  struct Case {
    const char* zone;
    const char* periods;
    const char* base;                  // UTC
    std::vector<const char*> changes;  // UTC
  } cases[] = {
      // Berlin, 28 March 2027: 02:00 CET becomes 03:00 CEST (01:00 UTC).
      {"Europe/Berlin",
       "Sun 02:30-04:00",
       "2027-03-27 12:00:00",
       {"2027-03-28 01:00:00", "2027-03-28 02:00:00"}},
      {"Europe/Berlin",
       "Sun 01:00-02:30",
       "2027-03-27 12:00:00",
       {"2027-03-28 00:00:00", "2027-03-28 01:00:00"}},
      // Berlin, 31 October 2027: 03:00 CEST becomes 02:00 CET (01:00 UTC); 02:15 comes twice.
      {"Europe/Berlin",
       "Sun 02:15-02:45",
       "2027-10-30 12:00:00",
       {"2027-10-31 00:15:00", "2027-10-31 00:45:00", "2027-10-31 01:15:00",
        "2027-10-31 01:45:00"}},
      // New York, 14 March 2027: 02:00 EST becomes 03:00 EDT (07:00 UTC).
      {"America/New_York", "Sun 02:00-02:30", "2027-03-13 12:00:00", {}},
      {"America/New_York",
       "Sat,Sun 22:00-06:00",
       "2027-03-14 00:00:00",
       {"2027-03-14 03:00:00", "2027-03-14 10:00:00", "2027-03-15 02:00:00",
        "2027-03-15 10:00:00"}},
      // Lord Howe, 3 October 2027: 02:00 becomes 02:30 (15:30 UTC the day before).
      {"Australia/Lord_Howe",
       "Sun 02:10-02:40",
       "2027-10-02 00:00:00",
       {"2027-10-02 15:30:00", "2027-10-02 15:40:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + ": " + c.periods);
    const std::vector<WeeklyPeriod> periods = Periods(c.periods);
    ZoneScope scope(c.zone);
    const std::time_t base = Utc(c.base);
    std::vector<std::time_t> expected;
    for (const char* t : c.changes) {
      expected.push_back(Utc(t));
    }
    // Only the changes of that day: the next week's come after.
    std::vector<std::time_t> ours = Changes(periods, base, expected.size() + 1);
    ours.erase(std::remove_if(ours.begin(), ours.end(),
                              [&](std::time_t t) { return t > base + 2 * 24 * 3600; }),
               ours.end());
    EXPECT_EQ(ours, expected);
  }
  // The system's calendar skips the start that the clock skips: the week after is its next.
  const std::vector<std::time_t> systemd =
      SystemdElapses("Europe/Berlin", {"Sun *-*-* 02:30:00"}, Utc("2027-03-27 12:00:00"), 1);
  ASSERT_EQ(systemd.size(), 1u);
  EXPECT_EQ(systemd[0], Utc("2027-04-04 00:30:00"));
}

TEST(NextChange, NoPeriodOrTheWholeWeekNeverChanges) {
  ZoneScope scope("Europe/Berlin");
  const std::time_t base = Utc("2027-01-13 10:20:30");
  EXPECT_EQ(schedule::NextChange({}, base), std::nullopt);
  EXPECT_FALSE(schedule::BlockedAt({}, base));
  const std::vector<WeeklyPeriod> always = Periods("daily 00:00-24:00");
  EXPECT_EQ(schedule::NextChange(always, base), std::nullopt);
  EXPECT_TRUE(schedule::BlockedAt(always, base));
}

TEST(CalendarEntry, AnInstantExactlyInUtc) {
  EXPECT_EQ(schedule::CalendarEntry(Utc("2027-03-28 01:00:00")), "2027-03-28 01:00:00 UTC");
  // The system's calendar takes it as that instant, in any zone.
  EXPECT_EQ(
      SystemdElapses("America/New_York", {schedule::CalendarEntry(Utc("2027-03-28 01:00:00"))},
                     Utc("2027-01-01 00:00:00"), 1),
      std::vector<std::time_t>{Utc("2027-03-28 01:00:00")});
}

TEST(CalendarEntry, TheSameAsTheApplyTimersDropInWrites) {
  for (const char* instant : {"1970-01-01 00:00:00", "2027-03-28 01:00:00", "2027-10-31 01:59:59",
                              "2028-02-29 23:59:59", "2199-12-31 23:59:59"}) {
    SCOPED_TRACE(instant);
    EXPECT_EQ(platform::CalendarInstant(Utc(instant)), schedule::CalendarEntry(Utc(instant)));
  }
}
