// The times the command line is given for a block: how long it lasts (--for), when it ends
// (--until), and its end as people read it. Ends are read in the wall clock's local time.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>

#include "cli/cli.h"
#include "core/schedule/schedule.h"

namespace cli {

namespace {

// The days from 1970-01-01 to a date of the Gregorian calendar (negative before it).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// The local date of an instant, as days from 1970-01-01, and the minute of its day.
std::int64_t LocalDay(std::time_t instant, int* minute = nullptr) {
  std::tm tm{};
  ::localtime_r(&instant, &tm);
  if (minute != nullptr) {
    *minute = tm.tm_hour * 60 + tm.tm_min;
  }
  return DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// The first instant at which the wall clock shows the day's minute or a later time: a time that
// the clock skips (when it jumps forward) is reached at the jump; one that it shows twice (when
// it goes back), the first time.
std::time_t FirstInstantShowing(std::int64_t day, int minute) {
  const std::int64_t wanted = day * 24 * 60 + minute;
  // The instant that shows it in UTC; the local one lies within a zone's offset (at most 14
  // hours, and an hour of daylight-saving time) of it.
  const std::time_t utc = static_cast<std::time_t>(wanted * 60);
  constexpr std::time_t kReach = 16 * 60 * 60;
  for (std::time_t t = utc - kReach; t <= utc + kReach; t += 60) {
    int shown = 0;
    const std::int64_t shownDay = LocalDay(t, &shown);
    if (shownDay * 24 * 60 + shown >= wanted) {
      return t;
    }
  }
  return utc;
}

bool Digits(std::string_view text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (i >= text.size() || text[i] < '0' || text[i] > '9') {
      return false;
    }
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// "HH:MM" at text[at], 00:00 to 23:59.
bool ClockAt(std::string_view text, size_t at, int& minute) {
  int hours = 0;
  int minutes = 0;
  if (!Digits(text, at, 2, hours) || at + 2 >= text.size() || text[at + 2] != ':' ||
      !Digits(text, at + 3, 2, minutes) || hours > 23 || minutes > 59) {
    return false;
  }
  minute = hours * 60 + minutes;
  return true;
}

// "2027-01-13 10:20", local time.
std::string DateAndTime(std::time_t instant) {
  std::tm tm{};
  ::localtime_r(&instant, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &tm);
  return text;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

bool ParseDuration(std::string_view text, std::chrono::minutes& duration, std::string& error) {
  const std::string longest = std::to_string(kLongestBlock.count()) + "h";
  const std::string form =
      "--for takes hours and minutes, as in 25m, 2h or 1h30m, not " + Quoted(text);
  if (text.size() > 1 && text[0] == '-' && text[1] >= '0' && text[1] <= '9') {
    error = "--for " + std::string(text) + " is negative: a block lasts from now on";
    return false;
  }
  // Each part: digits and a unit, hours before minutes; a part at most once.
  std::int64_t minutes = 0;
  bool tooLong = false;
  bool hadHours = false;
  bool hadMinutes = false;
  size_t at = 0;
  while (at < text.size()) {
    std::int64_t number = 0;
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      number = number * 10 + (text[at] - '0');
      tooLong = tooLong || number > kLongestBlock.count() * 60;
      number = std::min<std::int64_t>(number, std::numeric_limits<int>::max());
      ++at;
    }
    if (at == start || at == text.size()) {
      error = form;
      return false;
    }
    const char unit = text[at++];
    if ((unit == 'h' || unit == 'H') && !hadHours && !hadMinutes) {
      hadHours = true;
      minutes += number * 60;
    } else if ((unit == 'm' || unit == 'M') && !hadMinutes) {
      hadMinutes = true;
      minutes += number;
    } else {
      error = form;
      return false;
    }
  }
  if (!hadHours && !hadMinutes) {
    error = form;
    return false;
  }
  if (tooLong ||
      minutes > std::chrono::duration_cast<std::chrono::minutes>(kLongestBlock).count()) {
    error = "--for " + std::string(text) + " is longer than a block may last: at most 7 days (" +
            longest + ")";
    return false;
  }
  if (minutes == 0) {
    error = "--for " + std::string(text) + " is no time at all: a block lasts at least 1m";
    return false;
  }
  duration = std::chrono::minutes(minutes);
  return true;
}

bool ParseEndTime(std::string_view text, std::time_t now, std::time_t& until, std::string& error) {
  int minute = 0;
  std::int64_t day = 0;
  if (text.size() == 5 && ClockAt(text, 0, minute)) {
    // Today, or tomorrow once today's has come.
    day = LocalDay(now);
    if (FirstInstantShowing(day, minute) <= now) {
      ++day;
    }
  } else {
    int year = 0;
    int month = 0;
    int mday = 0;
    if (text.size() != 16 || !Digits(text, 0, 4, year) || text[4] != '-' ||
        !Digits(text, 5, 2, month) || text[7] != '-' || !Digits(text, 8, 2, mday) ||
        text[10] != ' ' || !ClockAt(text, 11, minute)) {
      error =
          "--until takes a time of day, HH:MM, or a date and a time, \"YYYY-MM-DD HH:MM\" "
          "(local time), not " +
          Quoted(text);
      return false;
    }
    if (month < 1 || month > 12 || mday < 1 || mday > DaysInMonth(year, month)) {
      error = "--until " + std::string(text) + ": there is no such date";
      return false;
    }
    day = DaysFromCivil(year, month, mday);
  }
  const std::time_t end = FirstInstantShowing(day, minute);
  if (end <= now) {
    error = "--until " + std::string(text) + " has passed: it is " + DateAndTime(now) + " now";
    return false;
  }
  if (end - now > std::chrono::duration_cast<std::chrono::seconds>(kLongestBlock).count()) {
    error = "--until " + std::string(text) +
            " is further away than a block may last: at most 7 days from now";
    return false;
  }
  until = end;
  return true;
}

std::string EndText(std::time_t until, std::time_t now) {
  const std::int64_t days = LocalDay(until) - LocalDay(now);
  return schedule::LocalTimeText(until, now) + (days == 0   ? " today"
                                                : days == 1 ? " tomorrow"
                                                            : "");
}

}  // namespace cli
