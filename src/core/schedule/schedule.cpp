/*
 * Turns written weekly periods into day masks and minutes of the day, and back into text or
 * calendar expressions. From the same values it answers whether an instant is blocked and when
 * that next changes. Bit 0 of a mask is Monday, and a period whose end is not after its start runs
 * past midnight into the following day. Questions about an instant pass through LocalWallTime
 * first, so their answers follow the local zone and its clock changes.
 */
#include "core/schedule/schedule.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace schedule {

namespace {

// The index is the day's number and its bit in a mask, so the order must agree with LocalWallTime.
constexpr std::array<const char*, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::uint8_t kEveryDay = 0x7F;
// How far NextChange looks: a week and a day, so that a period of next week's same day is seen.
constexpr std::time_t kLookAhead = 8 * 24 * 60 * 60;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// Gives 0 for Monday to 6 for Sunday in either case of letters, -1 for anything else. The casts
// matter because tolower is undefined for negative char values.
int DayOf(std::string_view name) {
  if (name.size() != 3) {
    return -1;
  }
  for (int d = 0; d < 7; ++d) {
    bool same = true;
    for (size_t i = 0; i < 3; ++i) {
      same = same && std::tolower(static_cast<unsigned char>(name[i])) ==
                         std::tolower(static_cast<unsigned char>(kDayNames[d][i]));
    }
    if (same) {
      return d;
    }
  }
  return -1;
}

// "Mon", "Mon-Fri", "Fri-Mon" (round the weekend), "Sat,Sun", "daily".
bool ParseDays(std::string_view text, std::uint8_t& days) {
  days = 0;
  // Stands only alone: within a list, as in "Mon,daily", it is refused as a day name.
  if (text == "daily" || text == "Daily" || text == "DAILY") {
    days = kEveryDay;
    return true;
  }
  while (!text.empty()) {
    const size_t comma = text.find(',');
    const std::string_view item = Trimmed(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const size_t dash = item.find('-');
    const int from = DayOf(Trimmed(item.substr(0, dash)));
    const int to = dash == std::string_view::npos ? from : DayOf(Trimmed(item.substr(dash + 1)));
    // An empty item, as in "Mon,,Tue", ends here too, since DayOf finds no day in it.
    if (from < 0 || to < 0) {
      return false;
    }
    // The end is tested after its bit is set, so a single day sets one bit and a range may wrap.
    // "Fri-Mon" goes 4, 5, 6, 0 and gives 0x71.
    for (int d = from;; d = (d + 1) % 7) {
      days |= static_cast<std::uint8_t>(1 << d);
      if (d == to) {
        break;
      }
    }
  }
  return days != 0;
}

// "HH:MM", 00:00 to 24:00.
bool ParseClock(std::string_view text, int& minutes) {
  if (text.size() != 5 || text[2] != ':') {
    return false;
  }
  for (size_t i : {0, 1, 3, 4}) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int mins = (text[3] - '0') * 10 + (text[4] - '0');
  // 24:00 is let through as minute 1440 so that a period can end with its day; ParsePeriods
  // refuses it as a start.
  if (mins > 59 || hours > 24 || (hours == 24 && mins != 0)) {
    return false;
  }
  minutes = hours * 60 + mins;
  return true;
}

std::string ClockText(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}

// The days as runs: "Mon-Fri", "Sat,Sun", "daily"; a run that goes round the week's end is one
// run ("Fri-Mon").
std::string DaysText(std::uint8_t days) {
  if (days == kEveryDay) {
    return "daily";
  }
  // Start at a day that is not in the set, so that no run is cut at Monday.
  int first = 0;
  // The full week has returned above, so a clear bit among the seven stops this loop.
  while (days >> first & 1) {
    ++first;
  }
  std::string text;
  for (int i = 1; i <= 7; ++i) {
    const int d = (first + i) % 7;
    // For 0x71 the walk starts after Tuesday. Friday opens a run because Thursday is clear, and
    // the run extends to Monday: "Fri-Mon".
    if (!(days >> d & 1) || (days >> ((d + 6) % 7) & 1)) {
      continue;  // not in the set, or not the start of a run
    }
    int end = d;
    while (days >> ((end + 1) % 7) & 1) {
      end = (end + 1) % 7;
    }
    text += (text.empty() ? "" : ",") + std::string(kDayNames[d]);
    if (end != d) {
      // Two neighbouring days are listed with a comma, longer runs with a dash; ParseDays reads
      // both.
      text += (end == (d + 1) % 7 ? "," : "-") + std::string(kDayNames[end]);
    }
  }
  return text;
}

// The days of a calendar expression: "Mon..Fri", "Sat,Sun", "Mon,Fri..Sun"; runs do not go round
// the week's end, as the calendar's ranges do not.
std::string CalendarDays(std::uint8_t days) {
  std::string text;
  for (int d = 0; d < 7; ++d) {
    // Monday opens a run even when Sunday is set, so 0x71 becomes "Mon,Fri..Sun".
    if (!(days >> d & 1) || (d > 0 && (days >> (d - 1) & 1))) {
      continue;
    }
    int end = d;
    while (end + 1 < 7 && (days >> (end + 1) & 1)) {
      ++end;
    }
    text += (text.empty() ? "" : ",") + std::string(kDayNames[d]);
    if (end > d) {
      text += (end == d + 1 ? "," : "..") + std::string(kDayNames[end]);
    }
  }
  return text;
}

// Rotates the mask by one day, Sunday's bit coming back as Monday's: Sat,Sun (0x60) becomes
// Sun,Mon (0x41).
std::uint8_t NextDays(std::uint8_t days) {
  return static_cast<std::uint8_t>(((days << 1) | (days >> 6)) & kEveryDay);
}

// The start minute is blocked and the end minute is not. A period over midnight belongs to the day
// it starts on, so its morning part asks about yesterday: with "Fri 22:00-06:00", Saturday 05:59
// is blocked through Friday's bit and 06:00 is free.
bool Blocked(const std::vector<WeeklyPeriod>& periods, const WallTime& wall) {
  for (const WeeklyPeriod& p : periods) {
    if (p.end > p.start) {
      if (p.OnDay(wall.weekday) && wall.minute >= p.start && wall.minute < p.end) {
        return true;
      }
    } else if ((p.OnDay(wall.weekday) && wall.minute >= p.start) ||
               (p.OnDay((wall.weekday + 6) % 7) && wall.minute < p.end)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool ParsePeriods(std::string_view text, std::vector<WeeklyPeriod>& periods, std::string& error) {
  periods.clear();
  std::vector<WeeklyPeriod> read;
  while (!Trimmed(text).empty()) {
    const size_t semicolon = text.find(';');
    const std::string_view item = Trimmed(text.substr(0, semicolon));
    text = semicolon == std::string_view::npos ? std::string_view() : text.substr(semicolon + 1);
    // The last blank divides days from times, so "Sat, Sun 10:00-12:00" is read, while blanks
    // around the dash of the times are refused.
    const size_t blank = item.rfind(' ');
    WeeklyPeriod period;
    const std::string_view times = blank == std::string_view::npos ? item : item.substr(blank + 1);
    const size_t dash = times.find('-');
    if (blank == std::string_view::npos ||
        !ParseDays(Trimmed(item.substr(0, blank)), period.days) || dash == std::string_view::npos ||
        !ParseClock(times.substr(0, dash), period.start) ||
        !ParseClock(times.substr(dash + 1), period.end)) {
      error = "\"" + std::string(item) +
              "\" is not a period: write the days and the times, as in \"Mon-Fri 09:00-17:00\"";
      return false;
    }
    // Equal times must be refused here, because Blocked would take them for a period over midnight
    // lasting 24 hours.
    if (period.start == period.end || period.start == kMinutesPerDay) {
      error = "\"" + std::string(item) + "\" is an empty period";
      return false;
    }
    if (read.size() == kMaxPeriods) {
      error = "more than " + std::to_string(kMaxPeriods) + " periods";
      return false;
    }
    read.push_back(period);
  }
  // Handed over only once every item has been read: on failure the caller's list is empty, never
  // partly filled. Blank text succeeds with no periods.
  periods = std::move(read);
  return true;
}

std::string PeriodsText(const std::vector<WeeklyPeriod>& periods) {
  std::string text;
  for (const WeeklyPeriod& p : periods) {
    text += (text.empty() ? "" : "; ") + DaysText(p.days) + " " + ClockText(p.start) + "-" +
            ClockText(p.end);
  }
  return text;
}

WallTime LocalWallTime(std::time_t instant) {
  std::tm tm{};
  ::localtime_r(&instant, &tm);
  WallTime wall;
  // tm_wday counts from Sunday as 0; the shift makes Monday 0 and Sunday 6.
  wall.weekday = (tm.tm_wday + 6) % 7;
  wall.minute = tm.tm_hour * 60 + tm.tm_min;
  wall.second = tm.tm_sec;
  return wall;
}

bool BlockedAt(const std::vector<WeeklyPeriod>& periods, std::time_t instant) {
  return Blocked(periods, LocalWallTime(instant));
}

std::optional<std::time_t> NextChange(const std::vector<WeeklyPeriod>& periods, std::time_t after) {
  if (periods.empty()) {
    return std::nullopt;
  }
  // The wall clock's minute turns with UTC's (every zone's offset is whole minutes), and a
  // change of the offset happens as a minute turns: blocking changes only as a minute turns.
  const bool now = BlockedAt(periods, after);
  // Starts at the first whole minute strictly after the instant: both 120 and 125 give 180. At
  // most 11520 minutes are tried, and "daily 00:00-24:00" runs through them all without a change.
  for (std::time_t t = after - after % 60 + 60; t <= after + kLookAhead; t += 60) {
    if (BlockedAt(periods, t) != now) {
      return t;
    }
  }
  return std::nullopt;
}

// Written in UTC, so the entry means the same instant whatever the local zone is.
std::string CalendarEntry(std::time_t instant) {
  std::tm tm{};
  ::gmtime_r(&instant, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

// Gives the start and then the end. "Fri 22:00-06:00" yields Fri at 22:00:00 and Sat at 06:00:00;
// "Mon-Fri 09:00-24:00" ends on Tue..Sat at 00:00:00, as minute 1440 wraps to 0.
std::vector<std::string> WeeklyCalendarExpressions(const WeeklyPeriod& period) {
  const auto at = [](std::uint8_t days, int minutes) {
    return CalendarDays(days) + " *-*-* " + ClockText(minutes) + ":00";
  };
  std::vector<std::string> expressions{at(period.days, period.start)};
  if (period.end > period.start && period.end < kMinutesPerDay) {
    expressions.push_back(at(period.days, period.end));
  } else {
    // At midnight, or over it: the end falls on the next days.
    expressions.push_back(at(NextDays(period.days), period.end % kMinutesPerDay));
  }
  return expressions;
}

std::string LocalTimeText(std::time_t instant, std::time_t now) {
  std::tm at{};
  std::tm today{};
  ::localtime_r(&instant, &at);
  ::localtime_r(&now, &today);
  char text[32];
  // The year is compared too, since the day of the year alone repeats; now serves only to choose
  // the shorter form.
  const bool sameDay = at.tm_year == today.tm_year && at.tm_yday == today.tm_yday;
  std::strftime(text, sizeof text, sameDay ? "%H:%M" : "%Y-%m-%d %H:%M", &at);
  return text;
}

}  // namespace schedule
