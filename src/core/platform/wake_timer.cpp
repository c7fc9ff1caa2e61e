/*
 * Turns a list of instants into the text of a systemd timer drop-in and brings systemd to use it.
 * The text is built first, filtered, sorted and without duplicates, so that the same set of
 * instants gives the same bytes and can be compared with the file on disk. Only a difference leads
 * to a write; the reload and restart follow a write, or a matching file that systemd does not have
 * in force. Failures come back as false with a text in error, while a system without systemd or
 * the timer unit counts as success.
 */
#include "core/platform/wake_timer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "core/platform/file.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"

namespace platform {

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
std::string NameOf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}

// The first and the last instant that systemd's calendar takes.
std::time_t CalendarBound(int year, bool last) {
  // tm counts years from 1900 and months from 0: 2199 with last set becomes 299 and 11, that is
  // 2199-12-31 23:59:59. timegm reads it as UTC, whatever the local time zone.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = last ? 11 : 0;
  tm.tm_mday = last ? 31 : 1;
  tm.tm_hour = last ? 23 : 0;
  tm.tm_min = last ? 59 : 0;
  tm.tm_sec = last ? 59 : 0;
  return ::timegm(&tm);
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

// Writes the file whole under a new name beside it, flushes it and renames it over the old one:
// systemd reads either the old text or the new, never a part.
bool WriteDropIn(const std::string& path, const std::string& text, std::string& error) {
  const std::string dir = FolderOf(path);
  // Makes one level only: the folder above must exist already, or this fails with ENOENT.
  if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "the folder " + dir + " could not be made: " + ErrnoText(errno);
    return false;
  }
  return WriteFileAtomically(path, text, error);
}

// Runs systemctl with these arguments; its standard output into output when given.
bool Systemctl(const WakeTimerOptions& options, const std::vector<std::string>& arguments,
               std::string& error, std::string* output = nullptr) {
  std::vector<std::string> argv{options.systemctl};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int status =
      RunProgramInEnvironment(argv, {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL=C"}, {}, output);
  if (status == 0) {
    return true;
  }
  std::string command = "systemctl";
  for (const std::string& argument : arguments) {
    command += " " + argument;
  }
  error = "`" + command + "` " +
          (status < 0 ? "could not be run" : "failed (exit status " + std::to_string(status) + ")");
  return false;
}

// Whether systemd has read the drop-in as it is on disk and the timer runs.
bool TimerInForce(const WakeTimerOptions& options, const std::string& unit) {
  std::string output;
  std::string ignored;
  if (!Systemctl(options, {"show", "--property=NeedDaemonReload,ActiveState", unit}, ignored,
                 &output)) {
    return false;
  }
  // The newline put in front lets the first property match as a whole line too. Matching whole
  // lines keeps "ActiveState=activating" from counting as active, and the order of the two
  // properties does not matter.
  output = "\n" + output;
  return output.find("\nNeedDaemonReload=no\n") != std::string::npos &&
         output.find("\nActiveState=active\n") != std::string::npos;
}

}  // namespace

WakeTimerOptions SystemWakeTimer() {
  WakeTimerOptions options;
  options.systemdRunDir = "/run/systemd/system";
  options.timerUnitFile = JoinPath(HG_SYSTEMD_UNITDIR, HG_APPLY_TIMER);
  options.dropInFile = JoinPath(HG_APPLY_DROPIN_DIR, HG_APPLY_DROPIN_NAME);
  options.systemctl = "/usr/bin/systemctl";
  if (!PathExists(options.systemctl) && PathExists("/bin/systemctl")) {
    options.systemctl = "/bin/systemctl";  // a system whose /bin is not /usr/bin
  }
  return options;
}

std::string CalendarInstant(std::time_t instant) {
  std::tm tm{};
  ::gmtime_r(&instant, &tm);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
  return text;
}

std::string ApplyTimerDropIn(const std::vector<std::time_t>& instants) {
  static const std::time_t first = CalendarBound(kFirstCalendarYear, false);
  static const std::time_t last = CalendarBound(kLastCalendarYear, true);
  std::vector<std::time_t> sorted;
  std::copy_if(instants.begin(), instants.end(), std::back_inserter(sorted),
               [](std::time_t instant) { return instant >= first && instant <= last; });
  std::sort(sorted.begin(), sorted.end());
  // unique drops only equal neighbours, hence the sort before it: 300, 100, 300 becomes 100, 300.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

  std::string text =
      "# The instants of the plan's next changes, set by hostgarde-helper at each apply.\n"
      "[Timer]\n"
      "OnCalendar=\n"
      "OnCalendar=" HG_APPLY_FALLBACK_CALENDAR "\n";
  for (const std::time_t instant : sorted) {
    text += "OnCalendar=" + CalendarInstant(instant) + "\n";
  }
  return text;
}

bool ScheduleApplyAt(const std::vector<std::time_t>& instants, std::string& error) {
  error.clear();
  if (IsPortable()) {
    return true;
  }
  return ScheduleApplyAt(instants, error, SystemWakeTimer());
}

bool ScheduleApplyAt(const std::vector<std::time_t>& instants, std::string& error,
                     const WakeTimerOptions& options) {
  error.clear();
  if (!IsDirectory(options.systemdRunDir) || !PathExists(options.timerUnitFile)) {
    return true;
  }
  const std::string unit = NameOf(options.timerUnitFile);
  const std::string text = ApplyTimerDropIn(instants);
  std::string current;
  // A matching file that is not in force skips the write but still goes on to the reload, so a
  // reload that failed in an earlier call is tried again here. An unreadable file is treated like
  // a differing one and written anew.
  if (ReadFileText(options.dropInFile, current) && current == text) {
    if (TimerInForce(options, unit)) {
      return true;
    }
  } else if (!WriteDropIn(options.dropInFile, text, error)) {
    return false;
  }
  // The reload must come first, as the restart would otherwise use the old calendar; when it
  // fails, the restart is not tried and error keeps the reload's reason.
  return Systemctl(options, {"daemon-reload"}, error) &&
         Systemctl(options, {"--no-block", "restart", unit}, error);
}

}  // namespace platform
