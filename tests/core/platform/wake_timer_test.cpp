// The apply timer's wake-up: the drop-in as systemd itself reads it (systemd-analyze calendar and
// verify, on the package's own units), and the calls to systemctl, made of a fake one that
// records them.
#include "core/platform/wake_timer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"

namespace {

// timegm takes the broken-down time as UTC whatever TZ the process has, so the expected instants
// do not shift with the zone of the machine that runs the tests.
std::time_t Utc(const std::string& text) {  // "2027-03-28 01:00:00"
  std::tm tm{};
  std::istringstream in(text);
  in >> std::get_time(&tm, "%Y-%m-%d %H:%M:%S");
  return ::timegm(&tm);
}

// getline drops the line break and gives no extra entry after a final one: "a\nb\n" becomes {"a",
// "b"} and an empty text becomes an empty list. The comparisons of recorded calls rely on both.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The values of the drop-in's OnCalendar= lines, in order.
std::vector<std::string> CalendarValues(const std::string& dropIn) {
  std::vector<std::string> values;
  for (const std::string& line : Lines(dropIn)) {
    // rfind with position 0 matches at the start of the line or not at all, so a comment that
    // mentions the key is not taken. The clearing line "OnCalendar=" counts too and gives an empty
    // value.
    if (line.rfind("OnCalendar=", 0) == 0) {
      values.push_back(line.substr(std::string("OnCalendar=").size()));
    }
  }
  return values;
}

// When systemd-analyze calendar says each expression next elapses after base, in the zone: read
// from its "(in UTC)" lines, or from its "Next elapse" lines where the zone is UTC.
std::vector<std::time_t> SystemdNextElapses(const char* zone,
                                            const std::vector<std::string>& expressions,
                                            std::time_t base) {
  // env sets the zone for the child alone. Colours are turned off because escape sequences contain
  // digits, which the search for the date below would take for its start.
  std::vector<std::string> argv = {"/usr/bin/env",     std::string("TZ=") + zone,
                                   "SYSTEMD_COLORS=0", "systemd-analyze",
                                   "calendar",         "--base-time=@" + std::to_string(base)};
  argv.insert(argv.end(), expressions.begin(), expressions.end());
  int status = -1;
  const std::string out = RunProgram(argv, &status);
  EXPECT_EQ(status, 0) << out;
  // systemd-analyze adds the UTC line only where the local zone is another one. The choice is made
  // once for the whole output, so each expression gives one entry and not two.
  const bool inUtcLines = out.find("(in UTC):") != std::string::npos;
  std::vector<std::time_t> elapses;
  for (const std::string& line : Lines(out)) {
    if (line.find(inUtcLines ? "(in UTC):" : "Next elapse:") == std::string::npos) {
      continue;
    }
    // The offset steps over the weekday: in "(in UTC): Sun 2027-03-28 01:00:00 UTC" the colon plus
    // 6 is the "2" of the year, and the next 19 characters are the date and time. An expression
    // that never elapses has no digits there and gives 0, which keeps the entries aligned with the
    // expressions.
    const size_t date = line.find_first_of("0123456789", line.find(':') + 6);
    elapses.push_back(date == std::string::npos ? 0 : Utc(line.substr(date, 19)));
  }
  return elapses;
}

// A systemctl that appends each call's arguments to a log as one line, answers "show" as told,
// and fails (exit status 3) for the verb it is told to.
class FakeSystemctl {
 public:
  // An empty failingVerb means that no call fails. showAnswer becomes a printf format in the
  // script, so its line breaks are passed as a backslash and an n. Both texts are put between
  // single quotes in the script and must not contain one.
  FakeSystemctl(const ScratchDir& dir, const std::string& failingVerb = "",
                const std::string& showAnswer = "NeedDaemonReload=no\\nActiveState=active\\n")
      : program_(dir.File("systemctl")), log_(dir.File("systemctl.log")) {
    // The script finds its log beside itself by cutting its own name off $0, which gives the same
    // path as log_. It logs before it decides to fail, so a failing call is recorded as well. The
    // verb is looked for in the first two words because "restart" comes after "--no-block". A line
    // about the caller's environment appears only if HG_FROM_THE_CALLER reached the script.
    WriteFileBytes(program_, "#!/bin/sh\nfail='" + failingVerb + "'\nshow='" + showAnswer + "'\n" +
                                 R"(log="${0%/*}/systemctl.log"
echo "$*" >> "$log"
[ -z "$HG_FROM_THE_CALLER" ] || echo "saw the caller's environment" >> "$log"
[ "$1" != show ] || printf "$show"
for word in "$1" "$2"; do [ -z "$fail" ] || [ "$word" != "$fail" ] || exit 3; done
)");
    ::chmod(program_.c_str(), 0755);
  }
  const std::string& Program() const { return program_; }
  // The log comes into being with the first call. Tests that expect no calls compare with an empty
  // list, so a log that does not exist has to read as empty text.
  std::vector<std::string> Calls() const { return Lines(ReadFileBytes(log_)); }

 private:
  std::string program_;
  std::string log_;
};

// A system as systemd runs it, in a scratch folder: the run folder, the installed timer unit, and
// where the drop-in goes.
struct ScratchSystem {
  // The run folder and the timer unit are what ScheduleApplyAt needs to find before it does
  // anything; a test takes one away to see it do nothing. The folder "etc" is made but the
  // drop-in's own folder is not, so a successful call has to create it. options.systemctl is left
  // for each test to set before it calls ScheduleApplyAt.
  explicit ScratchSystem(const ScratchDir& dir) {
    std::filesystem::create_directories(dir.File("run/systemd/system"));
    std::filesystem::create_directories(dir.File("units"));
    std::filesystem::create_directories(dir.File("etc"));
    WriteFileBytes(dir.File("units/korvane-hostgarde-apply.timer"), "[Timer]\nOnCalendar=hourly\n");
    options.systemdRunDir = dir.File("run/systemd/system");
    options.timerUnitFile = dir.File("units/korvane-hostgarde-apply.timer");
    options.dropInFile = dir.File("etc/korvane-hostgarde-apply.timer.d/10-plan.conf");
  }
  platform::WakeTimerOptions options;
};

// The instants are out of order on purpose of no test's expectation: the tests compare with
// ApplyTimerDropIn(kInstants), which puts them in order itself.
const std::vector<std::time_t> kInstants = {Utc("2027-03-28 01:00:00"), Utc("2027-10-31 01:30:00"),
                                            Utc("2027-03-27 23:59:59")};

}  // namespace

// Six instants go in and three come out, in ascending order: the repeated 2027-10-31 01:30:00 is
// listed once, and -1 and the first second of 2200 are left out because they lie outside the range
// systemd takes. The empty OnCalendar= discards the schedule of the unit itself, which is why
// "hourly" has to follow it.
TEST(ApplyTimerDropIn, ClearsTheCalendarAndListsEachInstantOnceInUtc) {
  const std::vector<std::time_t> instants = {
      Utc("2027-10-31 01:30:00"),
      Utc("2027-03-28 01:00:00"),
      Utc("2027-10-31 01:30:00"),
      -1,                          // before 1970: systemd refuses it
      Utc("2199-12-31 23:59:59"),  // the last instant systemd's calendar takes
      Utc("2200-01-01 00:00:00")};
  EXPECT_EQ(platform::ApplyTimerDropIn(instants),
            "# The instants of the plan's next changes, set by hostgarde-helper at each apply.\n"
            "[Timer]\n"
            "OnCalendar=\n"
            "OnCalendar=hourly\n"
            "OnCalendar=2027-03-28 01:00:00 UTC\n"
            "OnCalendar=2027-10-31 01:30:00 UTC\n"
            "OnCalendar=2199-12-31 23:59:59 UTC\n");
  // With no instants the drop-in still clears the calendar and restores the hourly run, so a plan
  // without changes leaves the timer with its regular schedule.
  EXPECT_EQ(CalendarValues(platform::ApplyTimerDropIn({})),
            (std::vector<std::string>{"", "hourly"}));
}

// The instants are listed in ascending order without repeats, so the drop-in keeps their order and
// the results can be compared with them directly. The two October instants fall in the hour that
// Berlin's clocks show twice: 00:59:59 UTC is 02:59:59 in summer time, and 01:30:00 UTC is
// 02:30:00 in winter time. A value without its UTC suffix would be ambiguous there.
TEST(ApplyTimerDropIn, SystemdReadsTheSameInstantsInEveryZone) {
  // Around changes of daylight-saving time, on a half-hour zone and on the last second of a day.
  const std::vector<std::time_t> instants = {
      Utc("2027-03-28 01:00:00"), Utc("2027-10-31 00:59:59"), Utc("2027-10-31 01:30:00"),
      Utc("2027-11-07 06:00:00"), Utc("2028-02-29 23:59:59"), Utc("2199-12-31 23:59:59")};
  std::vector<std::string> expressions = CalendarValues(platform::ApplyTimerDropIn(instants));
  // The two extra values are the empty one and "hourly". The test has to stop here on a shorter
  // list, because the erase below needs at least two elements.
  ASSERT_EQ(expressions.size(), instants.size() + 2);
  expressions.erase(expressions.begin(), expressions.begin() + 2);  // the clearing and hourly
  for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
    SCOPED_TRACE(zone);
    // The base lies before every instant. Each expression names a single moment, so its next
    // elapse after the base is that very instant.
    EXPECT_EQ(SystemdNextElapses(zone, expressions, Utc("2027-01-01 00:00:00")), instants);
  }
}

TEST(ApplyTimerDropIn, SystemdVerifiesThePackagesUnitsWithIt) {
  // The package's units as configured, with their helper replaced by a program that exists here.
  ScratchDir dir;
  // systemd-analyze verify complains about a unit whose program is missing or not executable, and
  // the installed helper need not exist where the tests run.
  const std::string helper = dir.File("hostgarde-helper");
  WriteFileBytes(helper, "#!/bin/sh\nexit 0\n");
  ::chmod(helper.c_str(), 0755);
  std::vector<std::string> units;
  for (const char* name : {"korvane-hostgarde-apply.service", "korvane-hostgarde-apply.timer",
                           "korvane-hostgarde-guard.service", "korvane-hostgarde-guard.path"}) {
    std::string text = ReadFileBytes(std::string(HG_UNITS_DIR) + "/" + name);
    // An empty text means that the unit was not found or has no content; verifying it would prove
    // nothing about the package.
    ASSERT_FALSE(text.empty()) << name;
    // Each round searches again from the start of the text and ends when no occurrence is left.
    // This needs a replacement path that does not itself contain HG_INSTALLED_HELPER, or the loop
    // would go on for ever.
    for (size_t at; (at = text.find(HG_INSTALLED_HELPER)) != std::string::npos;) {
      text.replace(at, std::string(HG_INSTALLED_HELPER).size(), helper);
    }
    WriteFileBytes(dir.File(name), text);
    units.push_back(dir.File(name));
  }

  // The drop-in clears the timer's own calendar: it writes that calendar again first.
  const std::string dropIn = platform::ApplyTimerDropIn(kInstants);
  // This ties the calendar written into the drop-in to the one in the package's timer. If the unit
  // says "hourly", the list becomes {"", "hourly"} and must equal the first two values of the
  // drop-in. Changing the schedule in one place and not in the other fails here.
  std::vector<std::string> timerCalendar =
      CalendarValues(ReadFileBytes(dir.File("korvane-hostgarde-apply.timer")));
  timerCalendar.insert(timerCalendar.begin(), "");
  const std::vector<std::string> dropInCalendar = CalendarValues(dropIn);
  EXPECT_EQ(std::vector<std::string>(dropInCalendar.begin(),
                                     dropInCalendar.begin() + timerCalendar.size()),
            timerCalendar);

  // systemd-analyze verify finds the drop-in beside the unit; what it says about it shows that
  // it read it (the second case). Its warnings would go to standard error.
  std::filesystem::create_directories(dir.File("korvane-hostgarde-apply.timer.d"));
  const std::string dropInFile = dir.File("korvane-hostgarde-apply.timer.d/10-plan.conf");
  // The second case adds an instant that systemd refuses. Its complaint names the drop-in file, so
  // the silence in the first case cannot come from a drop-in that was overlooked.
  struct Case {
    std::string text;
    bool clean;
  } cases[] = {{dropIn, true}, {dropIn + "OnCalendar=2200-01-01 00:00:00 UTC\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileBytes(dropInFile, c.text);
    // The shell joins standard error to the output that is captured. The word "sh" after the
    // script becomes $0, and what follows is "$@". Through exec the exit status is that of
    // systemd-analyze. --man=no leaves out the check for manual pages, which need not be
    // installed.
    std::vector<std::string> argv = {
        "/bin/sh",         "-c",     "exec \"$@\" 2>&1", "sh", "/usr/bin/env", "SYSTEMD_COLORS=0",
        "systemd-analyze", "verify", "--man=no"};
    argv.insert(argv.end(), units.begin(), units.end());
    int status = -1;
    const std::string out = RunProgram(argv, &status);
    // The status is 0 in both cases: systemd ignores a calendar value it cannot read and warns
    // about it, so only the output tells the cases apart.
    EXPECT_EQ(status, 0) << out;
    if (c.clean) {
      EXPECT_EQ(out, "");
    } else {
      EXPECT_NE(out.find("10-plan.conf"), std::string::npos) << out;
    }
  }
}

TEST(ScheduleApplyAt, WritesTheDropInThenReloadsAndRestartsTheTimer) {
  ScratchDir dir;
  ScratchSystem system(dir);
  FakeSystemctl systemctl(dir);
  system.options.systemctl = systemctl.Program();
  ::setenv("HG_FROM_THE_CALLER", "1", 1);
  std::string error;
  // The variable is set in this process during the call. If systemctl were started with the
  // caller's environment, the fake would log an extra line and the comparison of calls below would
  // fail.
  EXPECT_TRUE(platform::ScheduleApplyAt(kInstants, error, system.options)) << error;
  ::unsetenv("HG_FROM_THE_CALLER");
  EXPECT_EQ(error, "");
  // The order matters: systemd has to read the new drop-in before the timer is restarted, or the
  // timer would start again with its old calendar. --no-block queues the restart without waiting
  // for it to finish.
  EXPECT_EQ(systemctl.Calls(),
            (std::vector<std::string>{"daemon-reload",
                                      "--no-block restart korvane-hostgarde-apply.timer"}));
  EXPECT_EQ(ReadFileBytes(system.options.dropInFile), platform::ApplyTimerDropIn(kInstants));
  struct stat st {};
  ASSERT_EQ(::stat(system.options.dropInFile.c_str(), &st), 0);
  // The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky, and
  // drops the file type. The file has to be readable by everyone and writable by its owner alone.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // Nothing but the drop-in is left in its folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                              std::filesystem::path(system.options.dropInFile).parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Both calls of a case pass the same instants, so the second finds its text already in the
// drop-in. It then asks systemd for its state, and leaves it alone only if no reload is needed and
// the timer is active. The last case gives the two properties in the other order, so they have to
// be read by name and not by position.
TEST(ScheduleApplyAt, ASecondTimeReloadsOnlyWhereSystemdHasNotReadTheDropInOrTheTimerIsStopped) {
  struct Case {
    const char* show;
    bool reloads;
  } cases[] = {
      {"NeedDaemonReload=no\\nActiveState=active\\n", false},
      {"NeedDaemonReload=yes\\nActiveState=active\\n", true},
      {"NeedDaemonReload=no\\nActiveState=failed\\n", true},
      {"ActiveState=inactive\\nNeedDaemonReload=no\\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.show);
    ScratchDir dir;
    ScratchSystem system(dir);
    FakeSystemctl systemctl(dir, "", c.show);
    system.options.systemctl = systemctl.Program();
    std::string error;
    // The first call finds no drop-in, writes it, and goes straight to the reload and the restart
    // without a "show".
    ASSERT_TRUE(platform::ScheduleApplyAt(kInstants, error, system.options)) << error;
    ASSERT_TRUE(platform::ScheduleApplyAt(kInstants, error, system.options)) << error;
    const std::string reload = "daemon-reload";
    const std::string restart = "--no-block restart korvane-hostgarde-apply.timer";
    std::vector<std::string> expected = {
        reload, restart,
        "show --property=NeedDaemonReload,ActiveState korvane-hostgarde-apply.timer"};
    if (c.reloads) {
      expected.push_back(reload);
      expected.push_back(restart);
    }
    EXPECT_EQ(systemctl.Calls(), expected);
  }
  // Other instants: written and reloaded without asking.
  ScratchDir dir;
  ScratchSystem system(dir);
  FakeSystemctl systemctl(dir);
  system.options.systemctl = systemctl.Program();
  std::string error;
  ASSERT_TRUE(platform::ScheduleApplyAt(kInstants, error, system.options)) << error;
  // An empty list gives a text that differs from the one on disk. The content has changed, so a
  // reload is due whatever state "show" would report.
  ASSERT_TRUE(platform::ScheduleApplyAt({}, error, system.options)) << error;
  EXPECT_EQ(systemctl.Calls(),
            (std::vector<std::string>{
                "daemon-reload", "--no-block restart korvane-hostgarde-apply.timer",
                "daemon-reload", "--no-block restart korvane-hostgarde-apply.timer"}));
  EXPECT_EQ(ReadFileBytes(system.options.dropInFile), platform::ApplyTimerDropIn({}));
}

TEST(ScheduleApplyAt, AFailingStepGivesFalseWithItsReason) {
  struct Case {
    const char* failingVerb;
    // The calls up to and including the one that fails. A failed reload must keep the restart from
    // being tried.
    std::vector<std::string> calls;
    const char* reason;
  } cases[] = {
      {"daemon-reload", {"daemon-reload"}, "`systemctl daemon-reload` failed (exit status 3)"},
      {"restart",
       {"daemon-reload", "--no-block restart korvane-hostgarde-apply.timer"},
       "`systemctl --no-block restart korvane-hostgarde-apply.timer` failed (exit status 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failingVerb);
    ScratchDir dir;
    ScratchSystem system(dir);
    FakeSystemctl systemctl(dir, c.failingVerb);
    system.options.systemctl = systemctl.Program();
    std::string error;
    EXPECT_FALSE(platform::ScheduleApplyAt(kInstants, error, system.options));
    // The message quotes the arguments as they were passed and ends with the status 3 that the
    // fake exits with.
    EXPECT_EQ(error, c.reason);
    EXPECT_EQ(systemctl.Calls(), c.calls);
  }

  // No systemctl to run.
  ScratchDir dir;
  ScratchSystem system(dir);
  // A program that cannot be started is told apart from one that ran and failed. The message says
  // "systemctl" and not the path from the options.
  system.options.systemctl = dir.File("no-systemctl");
  std::string error;
  EXPECT_FALSE(platform::ScheduleApplyAt(kInstants, error, system.options));
  EXPECT_EQ(error, "`systemctl daemon-reload` could not be run");

  // A drop-in folder that cannot be made: nothing is asked of systemd.
  ScratchDir other;
  ScratchSystem otherSystem(other);
  FakeSystemctl systemctl(other);
  otherSystem.options.systemctl = systemctl.Program();
  // With a regular file under the folder's name the folder cannot be created, so the call has to
  // end before it reaches systemctl.
  WriteFileBytes(other.File("etc/korvane-hostgarde-apply.timer.d"), "a file where the folder goes");
  EXPECT_FALSE(platform::ScheduleApplyAt(kInstants, error, otherSystem.options));
  EXPECT_NE(error.find(other.File("etc/korvane-hostgarde-apply.timer.d")), std::string::npos)
      << error;
  EXPECT_EQ(systemctl.Calls(), std::vector<std::string>{});
}

TEST(ScheduleApplyAt, DoesNothingWithoutSystemdOrWithoutTheUnits) {
  for (const bool systemdRuns : {false, true}) {
    SCOPED_TRACE(systemdRuns);
    ScratchDir dir;
    ScratchSystem system(dir);
    FakeSystemctl systemctl(dir);
    system.options.systemctl = systemctl.Program();
    // One round lacks the installed unit and the other lacks systemd's run folder. remove deletes
    // a folder only when it is empty, which holds for the innermost one made by ScratchSystem.
    if (systemdRuns) {
      std::filesystem::remove(system.options.timerUnitFile);
    } else {
      std::filesystem::remove(system.options.systemdRunDir);
    }
    // The old text shows that a call with nothing to do still counts as a success and clears the
    // error.
    std::string error = "left from before";
    EXPECT_TRUE(platform::ScheduleApplyAt(kInstants, error, system.options));
    EXPECT_EQ(error, "");
    EXPECT_EQ(systemctl.Calls(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(system.options.dropInFile));
  }
}
