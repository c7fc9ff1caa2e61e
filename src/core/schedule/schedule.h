// Blocking by the clock: weekly periods in local wall time, the instants at which a website's
// blocking changes, and how the system's timer is told about them.
//
// Daylight-saving time. A period is wall time: a website is blocked while the clock on the wall
// shows a time inside one of its periods. So a period that starts at a time the clock skips
// (02:30 on the night the clock jumps from 02:00 to 03:00) starts at the jump, when the clock
// first shows a time past its start; and an hour that the clock shows twice (when it goes back)
// is inside a period both times. The system's timer is given the instants themselves, in UTC
// (CalendarEntry), not weekly wall-clock expressions: its own rule for a skipped time is to skip
// the whole day's edge.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace schedule {

inline constexpr int kMinutesPerDay = 24 * 60;

// One weekly period: on each of its days, from start to end (minutes after midnight). An end at or
// before the start runs over midnight into the next day ("22:00-06:00"); "00:00-24:00" is the
// whole day.
struct WeeklyPeriod {
  std::uint8_t days = 0;  // bit 0 Monday ... bit 6 Sunday
  int start = 0;          // 0 to 1439
  int end = 0;            // 0 to 1440

  bool OnDay(int weekday) const { return (days >> weekday & 1) != 0; }  // 0 Monday
  friend bool operator==(const WeeklyPeriod&, const WeeklyPeriod&) = default;
};

// How many periods one website may have.
inline constexpr std::size_t kMaxPeriods = 32;

// Reads periods as people write them, separated by ";": days ("Mon", "Mon-Fri", "Sat,Sun",
// "Fri-Mon", "daily"; English three-letter names in any case), then "HH:MM-HH:MM". False, with the
// reason in error, for anything else, a period that is empty ("09:00-09:00"), or more than
// kMaxPeriods.
bool ParsePeriods(std::string_view text, std::vector<WeeklyPeriod>& periods, std::string& error);
// The periods as ParsePeriods reads them: "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00".
std::string PeriodsText(const std::vector<WeeklyPeriod>& periods);

// Local wall time of an instant, and back: the system's time zone (TZ, /etc/localtime).
struct WallTime {
  int weekday = 0;  // 0 Monday
  int minute = 0;   // minutes after midnight
  int second = 0;
};
WallTime LocalWallTime(std::time_t instant);

// True while the wall clock shows a time inside one of the periods.
bool BlockedAt(const std::vector<WeeklyPeriod>& periods, std::time_t instant);

// The first instant after `after` at which BlockedAt changes, within the next eight days; none
// when it never changes (no period, or one that covers the whole week).
std::optional<std::time_t> NextChange(const std::vector<WeeklyPeriod>& periods, std::time_t after);

// An instant as a person reads it beside now, in local time: "17:00" on the same day, "2026-12-19
// 17:00" on another.
std::string LocalTimeText(std::time_t instant, std::time_t now);

// An instant as the system timer's OnCalendar= takes it exactly: "2027-03-28 01:00:00 UTC".
std::string CalendarEntry(std::time_t instant);

// The weekly calendar expressions of a period's starts and ends in wall time, as a person would
// write them for a timer ("Mon..Fri *-*-* 09:00:00"); an end at midnight of the next day is
// "00:00:00" of the day after. For reading and for comparing with the system's own calendar.
std::vector<std::string> WeeklyCalendarExpressions(const WeeklyPeriod& period);

}  // namespace schedule
