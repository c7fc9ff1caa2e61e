// The command line's words without a process: what it accepts, what it refuses as a usage error,
// the names it offers for a mistyped one, its help, and the durations and times of a block.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/report/report.h"

using cli::Arguments;
using cli::Verb;

namespace {

// The ends of blocks are read in local time: Berlin's, with its changes of daylight-saving time.
struct BerlinTime : ::testing::Environment {
  // GoogleTest calls this once before the first test runs, so each test here sees the same zone
  // whatever the machine is set to. The 1 makes setenv replace a TZ that already exists, and tzset
  // makes the C library read the new value. Without it the fixed timestamps in the EndsInLocalTime
  // table would stand for other clock times: 1799856000 is 17:00 only one hour ahead of UTC.
  void SetUp() override {
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
  }
};
// Registering from a namespace-scope initializer puts the environment in place before main starts
// the tests. GoogleTest takes ownership of the object and deletes it, so nothing here may. The
// pointer exists only to give the registration call somewhere to run and is not read again, hence
// the attribute.
[[maybe_unused]] ::testing::Environment* const kBerlin =
    ::testing::AddGlobalTestEnvironment(new BerlinTime);

// Wednesday 13 January 2027, 10:20:30 in Berlin (CET).
constexpr std::time_t kWednesday = 1799832030;

}  // namespace

// A row is the words after the program's name followed by the fields they should produce. Options
// appear before the command, between it and its names and after them, and their values come both
// as a separate word and after "=", so the parser cannot depend on position.
TEST(ParseArguments, CommandsAndTheirOptionsAnywhere) {
  struct Case {
    std::vector<std::string> args;
    Verb verb;
    std::vector<std::string> names;
    bool json;
    // True unless --no-verify is given, so rows that do not mention the option still check its
    // default.
    bool verify;
    std::string passwordFile;  // "" for none
    // The number a report format is parsed to, with 0 when no --format was given. The word is
    // matched without regard to case: "CSV" gives 2 and "json" gives 4.
    int format;
    std::string file;
  } cases[] = {
      {{"list"}, Verb::kList, {}, false, true, "", 0, ""},
      {{"list", "--json"}, Verb::kList, {}, true, true, "", 0, ""},
      {{"--json", "block", "Reddit", "Amazon Prime"},
       Verb::kBlock,
       {"Reddit", "Amazon Prime"},
       true,
       true,
       "",
       0,
       ""},
      {{"unblock", "--password-file", "/p", "x"}, Verb::kUnblock, {"x"}, false, true, "/p", 0, ""},
      {{"block-all", "--password-file=/run/pw", "--no-verify"},
       Verb::kBlockAll,
       {},
       false,
       false,
       "/run/pw",
       0,
       ""},
      {{"unblock-all"}, Verb::kUnblockAll, {}, false, true, "", 0, ""},
      {{"apply", "--no-verify"}, Verb::kApply, {}, false, false, "", 0, ""},
      {{"verify"}, Verb::kVerify, {}, false, true, "", 0, ""},
      {{"status", "--json"}, Verb::kStatus, {}, true, true, "", 0, ""},
      {{"export", "--format", "CSV", "r.csv"}, Verb::kExport, {}, false, true, "", 2, "r.csv"},
      {{"export", "out.json", "--format=json"}, Verb::kExport, {}, false, true, "", 4, "out.json"},
      // After "--" every word is a name, and "-" alone is one anyway.
      {{"block", "--", "--json", "-"}, Verb::kBlock, {"--json", "-"}, false, true, "", 0, ""},
      {{"list", "--help"}, Verb::kHelp, {}, false, true, "", 0, ""},
      {{"help"}, Verb::kHelp, {}, false, true, "", 0, ""},
      {{"-h"}, Verb::kHelp, {}, false, true, "", 0, ""},
      {{"--version", "whatever"}, Verb::kVersion, {}, false, true, "", 0, ""},
  };
  for (const Case& c : cases) {
    // The words themselves label a failure, since the rows have no names and a vector of strings
    // has no stream output of its own.
    const std::string what = ::testing::PrintToString(c.args);
    // A new Arguments for each row keeps an option of one row, such as --json, from showing up in
    // the next.
    Arguments parsed;
    std::string error;
    // An assertion rather than an expectation: after a refusal the fields mean nothing to compare.
    // It ends the whole test, so the rows after a refused one do not run.
    ASSERT_TRUE(cli::ParseArguments(c.args, parsed, error)) << what << ": " << error;
    // Help and version win over whatever else is typed: "list --help" becomes kHelp, and
    // "--version whatever" is accepted although the extra word belongs to nothing. Only the verb
    // is compared for them, so the remaining columns of such rows are not checked.
    if (c.verb == Verb::kHelp || c.verb == Verb::kVersion) {
      EXPECT_EQ(parsed.verb, c.verb) << what;
      continue;
    }
    EXPECT_EQ(parsed.verb, c.verb) << what;
    EXPECT_EQ(parsed.names, c.names) << what;
    EXPECT_EQ(parsed.json, c.json) << what;
    EXPECT_EQ(parsed.verify, c.verify) << what;
    // The absent option is folded into "" to match the table, so this comparison cannot tell a
    // missing --password-file from one given an empty value.
    EXPECT_EQ(parsed.passwordFile.value_or(""), c.passwordFile) << what;
    EXPECT_EQ(parsed.format, c.format) << what;
    EXPECT_EQ(parsed.file, c.file) << what;
  }
}

// These rows cover the fields the table above leaves out. Their --json and --no-verify are only
// checked to be accepted beside the new commands; the values they set are not compared here.
TEST(ParseArguments, SchedulesTimedBlocksAndLocks) {
  struct Case {
    std::vector<std::string> args;
    Verb verb;
    std::vector<std::string> names;
    // A pointer rather than a string, so that an option not given (nullptr) stays distinct from
    // one given an empty value. The text is expected exactly as typed, because reading it as a
    // duration is left to ParseDuration.
    const char* blockFor;  // nullptr: none
    const char* blockUntil;
    // Set by the --lock option of a timed block, not by the lock command, whose row expects false
    // here and kLock as its verb.
    bool lock;
    // The second word after schedule, kept whole as one string with its semicolon. The first word
    // becomes the only entry in names, and with --clear this stays empty.
    std::string periods;
    bool clear;
  } cases[] = {
      {{"block", "--for", "25m", "Reddit", "YouTube"},
       Verb::kBlock,
       {"Reddit", "YouTube"},
       "25m",
       nullptr,
       false,
       "",
       false},
      {{"block", "Reddit", "--until=2027-01-14 09:00", "--lock"},
       Verb::kBlock,
       {"Reddit"},
       nullptr,
       "2027-01-14 09:00",
       true,
       "",
       false},
      // A value that looks like an option is the option's value all the same (and refused as
      // a duration later, with its reason).
      {{"block", "--for", "-5m", "Reddit"},
       Verb::kBlock,
       {"Reddit"},
       "-5m",
       nullptr,
       false,
       "",
       false},
      {{"schedule", "Amazon Prime", "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00", "--no-verify"},
       Verb::kSchedule,
       {"Amazon Prime"},
       nullptr,
       nullptr,
       false,
       "Mon-Fri 09:00-12:00; Mon-Fri 13:00-17:00",
       false},
      {{"schedule", "--clear", "reddit"},
       Verb::kSchedule,
       {"reddit"},
       nullptr,
       nullptr,
       false,
       "",
       true},
      {{"schedules", "--json"}, Verb::kSchedules, {}, nullptr, nullptr, false, "", false},
      {{"lock"}, Verb::kLock, {}, nullptr, nullptr, false, "", false},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.args);
    Arguments parsed;
    std::string error;
    ASSERT_TRUE(cli::ParseArguments(c.args, parsed, error)) << what << ": " << error;
    EXPECT_EQ(parsed.verb, c.verb) << what;
    EXPECT_EQ(parsed.names, c.names) << what;
    // Both sides turn "not given" into the same marker, so an absent option equals a nullptr row,
    // and a mismatch prints readable text instead of a null pointer. For the --until row, blockFor
    // compares "(none)" with "(none)".
    EXPECT_EQ(parsed.blockFor.value_or("(none)"), c.blockFor ? c.blockFor : "(none)") << what;
    EXPECT_EQ(parsed.blockUntil.value_or("(none)"), c.blockUntil ? c.blockUntil : "(none)") << what;
    EXPECT_EQ(parsed.lock, c.lock) << what;
    EXPECT_EQ(parsed.periods, c.periods) << what;
    EXPECT_EQ(parsed.clear, c.clear) << what;
  }
}

TEST(ParseArguments, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    // A piece of the message, not all of it. The rest of the wording may change freely, but the
    // part that tells the user which word or option is at fault must stay.
    const char* says;
  } cases[] = {
      {{}, "no command"},
      {{"--json"}, "no command"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"List"}, "unknown command List"},
      {{"list", "--verbose"}, "unknown option --verbose"},
      {{"list", "Reddit"}, "list takes no argument: Reddit"},
      {{"block"}, "block needs the name"},
      {{"unblock", "--json"}, "unblock needs the name"},
      {{"block-all", "Reddit"}, "takes no argument"},
      {{"export", "r.csv"}, "needs --format"},
      {{"export", "--format", "pdf", "r.pdf"}, "unknown export format pdf"},
      {{"export", "--format", "bind", "z"}, "(html, csv, xml or json (a report), or dnsmasq, "},
      {{"export", "--format", "csv", "--subdomains", "r.csv"}, "--subdomains belongs to export"},
      {{"list", "--subdomains"}, "--subdomains belongs to export with a DNS server's format"},
      // One export: a report or a DNS server's file, whichever --format comes first.
      {{"export", "--format", "csv", "--format", "rpz", "z"}, "a report or a DNS server's file"},
      {{"export", "--format=hosts", "--format=JSON", "z"}, "a report or a DNS server's file"},
      {{"export", "--format", "dnsmasq,csv", "z"}, "unknown export format dnsmasq,csv"},
      {{"export", "--subdomains", "z"}, "needs --format"},
      {{"export", "--format", "csv"}, "export needs one file"},
      {{"export", "--format", "csv", "a", "b"}, "export needs one file"},
      {{"list", "--format", "csv"}, "--format belongs to export"},
      {{"verify", "--no-verify"}, "--no-verify belongs"},
      {{"restore", "--no-verify"}, "--no-verify belongs"},
      {{"adopt", "--yes"}, "--yes belongs to restore"},
      {{"list", "--password-file"}, "needs a value"},
      {{"block", "--for"}, "option --for needs a value"},
      {{"block", "--for", "25m"}, "block needs the name"},
      {{"unblock", "--for", "25m", "Reddit"}, "--for belongs to block"},
      {{"block-all", "--until", "17:00"}, "--until belongs to block"},
      {{"block", "--for", "25m", "--until", "17:00", "Reddit"}, "--for or --until, not both"},
      {{"block", "--lock", "Reddit"}, "--lock belongs to block --for or block --until"},
      {{"lock", "--lock"}, "--lock belongs to block --for"},
      {{"schedule", "Reddit"}, "schedule needs the name of one website and its periods"},
      // Periods not given as one argument.
      {{"schedule", "Reddit", "Mon-Fri", "09:00-17:00"}, "in one argument"},
      {{"schedule", "Reddit", "Mon 09:00-10:00", "--clear"}, "--clear needs the name of one"},
      {{"unblock", "--clear", "Reddit"}, "--clear belongs to schedule"},
      {{"schedules", "Reddit"}, "schedules takes no argument: Reddit"},
      {{"lock", "Reddit"}, "lock takes no argument"},
      {{"schedules", "--no-verify"}, "--no-verify belongs"},
  };
  for (const Case& c : cases) {
    Arguments parsed;
    std::string error;
    // Expectations are enough here, since no row needs anything from the one before and a single
    // run can report all the rows that fail. What a refused parse leaves in parsed is not looked
    // at.
    EXPECT_FALSE(cli::ParseArguments(c.args, parsed, error)) << ::testing::PrintToString(c.args);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The same --format option also picks a DNS server's file, which lands in dnsFormat instead of
// format. The rows vary the order of options and file, the case of the format word, and a file
// name beginning with "-" that needs "--" before it.
TEST(ParseArguments, ExportForADnsServer) {
  struct Case {
    std::vector<std::string> args;
    DnsFormat format;
    bool subdomains;
    std::string file;
  } cases[] = {
      {{"export", "--format", "dnsmasq", "blocked.conf"},
       DnsFormat::kDnsmasq,
       false,
       "blocked.conf"},
      {{"export", "--subdomains", "--format=unbound", "u.conf"},
       DnsFormat::kUnbound,
       true,
       "u.conf"},
      {{"--json", "export", "z.rpz", "--format", "RPZ", "--subdomains"},
       DnsFormat::kRpz,
       true,
       "z.rpz"},
      {{"export", "--format", "hosts", "--", "-hosts"}, DnsFormat::kHosts, false, "-hosts"},
      // Given again, the last one counts, as with a report's.
      {{"export", "--format", "hosts", "--format", "Adblock", "a.txt"},
       DnsFormat::kAdblock,
       false,
       "a.txt"},
  };
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.args);
    Arguments parsed;
    std::string error;
    ASSERT_TRUE(cli::ParseArguments(c.args, parsed, error)) << what << ": " << error;
    EXPECT_EQ(parsed.verb, Verb::kExport) << what;
    // The two kinds of export exclude each other: with a DNS server's format, the report number
    // must stay at its 0 for none.
    EXPECT_EQ(parsed.format, 0) << what;
    // This has to stop the test, because the next comparison dereferences the optional.
    ASSERT_TRUE(parsed.dnsFormat.has_value()) << what;
    EXPECT_EQ(*parsed.dnsFormat, c.format) << what;
    EXPECT_EQ(parsed.subdomains, c.subdomains) << what;
    EXPECT_EQ(parsed.file, c.file) << what;
  }
  // A report's format after a DNS server's one leaves none of it behind.
  Arguments parsed;
  std::string error;
  ASSERT_TRUE(cli::ParseArguments({"export", "--format", "csv", "r.csv"}, parsed, error)) << error;
  // The mirror of the check in the loop: a report's format leaves dnsFormat without a value, so
  // the two kinds of export can be told apart from either field.
  EXPECT_FALSE(parsed.dnsFormat.has_value());
  EXPECT_FALSE(parsed.subdomains);
}

TEST(HelpText, DocumentsEveryCommandOptionAndExitCode) {
  const std::string help = cli::HelpText();
  // Each entry carries the layout with it. The newline and two spaces tie it to the start of an
  // indented line, so a mention inside a sentence does not count, and the trailing space keeps
  // "schedules " from being met by a longer word. Reindenting the help or moving the line break
  // after "has no" therefore fails this test even when the words are unchanged.
  for (const char* word :
       {"\n  list ",
        "\n  block NAME",
        "\n  unblock NAME",
        "\n  block-all ",
        "\n  unblock-all ",
        "\n  apply ",
        "\n  verify ",
        "\n  status ",
        "\n  export --format html|csv|xml|json FILE",
        "\n  export --format dnsmasq|unbound|rpz|hosts|adblock [--subdomains] FILE",
        "\n  --subdomains ",
        "\n  adopt ",
        "\n  remove-section ",
        "\n  restore ",
        "\n  --yes ",
        "\n  --json ",
        "\n  --password-file FILE",
        "\n  --no-verify ",
        "\n  -h, --help ",
        "\n  -V, --version ",
        "\n  -q, --quiet ",
        "\n  add NAME DOMAINS ",
        "\n  rename NAME NEWNAME ",
        "\n  remove NAME ",
        "\n  dns apply SERVER ",
        "\n  dns remove SERVER ",
        "\n  dns status [SERVER] ",
        "\n  dns verify [--server ADDRESS]",
        "\n  --server ADDRESS ",
        "\n  block --for DURATION [--lock] NAME...",
        "\n  block --until TIME [--lock] NAME...",
        "\n  schedule NAME PERIODS",
        "\n  schedule NAME --clear",
        "\n  schedules ",
        "\n  lock ",
        "\n  --for DURATION ",
        "\n  --until TIME ",
        "\n  --lock ",
        "\n  --clear ",
        "from cron where the system has no\n"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
  // The codes are looked up in the same layout, as two spaces, the number and a space at the start
  // of a line. A new exit code has to be added to this list by hand to be covered.
  for (int code : {0, 1, 64, 65, 66, 69, 73, 74, 75, 77, 78}) {
    EXPECT_NE(help.find("\n  " + std::to_string(code) + " "), std::string::npos) << code;
  }
}

// The table's names begin with a space that is not part of what a user types, so "REDDIT" finds "
// Reddit" while " Reddit" typed with its space finds nothing. A space inside the name does count:
// "You Tube" is not YouTube.
TEST(WebsiteNames, MatchIgnoringCaseAndOfferTheCloseOnes) {
  WebsiteTable table(std::vector<WebsiteRow>{
      {{" Reddit", "www.reddit.com", "Not Blocked", "", "7"}, {}},
      {{" YouTube", "www.youtube.com", "Blocked", "", "2"}, {}},
      {{" reddit", "r.example", "Not Blocked", "", "r.example"}, {}},  // a custom one
  });
  // The result is row indexes in table order. Two rows share the name when case is ignored, and
  // both are returned, so a caller must be ready for more than one.
  EXPECT_EQ(cli::RowsNamed(table, "REDDIT"), (std::vector<int>{0, 2}));
  EXPECT_EQ(cli::RowsNamed(table, "youtube"), (std::vector<int>{1}));
  EXPECT_TRUE(cli::RowsNamed(table, "You Tube").empty());
  EXPECT_TRUE(cli::RowsNamed(table, " Reddit").empty());

  // Holds "Reddit" and "reddit" on purpose: for "Redit" both are equally close, and the one that
  // comes first in the list is the one offered.
  const std::vector<std::string> names = {"Amazon Prime", "Facebook", "Instagram", "Reddit",
                                          "Tinder",       "Tumblr",   "YouTube",   "reddit"};
  struct Case {
    const char* typed;
    std::vector<std::string> close;
  } cases[] = {
      {"Redit", {"Reddit"}},  // one letter left out; the same name in another case once
      {"youtub", {"YouTube"}},
      {"facebok", {"Facebook"}},
      {"Amazon", {"Amazon Prime"}},  // a part of the name
      {"tinder.com", {"Tinder"}},    // the name inside what was typed
      {"Tumbler", {"Tumblr"}},
      {"x", {}},  // too short to hold or be held by anything, too far from everything
      {"Nonesuch", {}},
  };
  for (const Case& c : cases) {
    // Whole vectors are compared, so an extra suggestion fails a row just as a missing one does.
    EXPECT_EQ(cli::CloseNames(c.typed, names), c.close) << c.typed;
  }
}

TEST(BlockTimes, DurationsInHoursAndMinutes) {
  struct Case {
    const char* text;
    // Zero can stand for a refusal because a duration of no minutes is itself refused. The minutes
    // part may exceed 59: 1h90m is 60 + 90 = 150. The limit applies to the sum, so 168h is 10080
    // minutes and passes, while 168h1m is 10081 and does not.
    int minutes;       // 0: refused
    const char* says;  // the reason of a refusal
  } cases[] = {
      {"25m", 25, ""},
      {"2h", 120, ""},
      {"1h30m", 90, ""},
      {"90m", 90, ""},
      {"1H30M", 90, ""},
      {"1h90m", 150, ""},
      {"168h", 7 * 24 * 60, ""},  // seven days is the longest
      {"10080m", 7 * 24 * 60, ""},
      {"0m", 0, "--for 0m is no time at all"},
      {"0h0m", 0, "is no time at all"},
      {"-5m", 0, "--for -5m is negative"},
      {"169h", 0, "--for 169h is longer than a block may last: at most 7 days (168h)"},
      {"168h1m", 0, "longer than a block may last"},
      {"10081m", 0, "longer than a block may last"},
      {"99999999999999999999999h", 0, "longer than a block may last"},  // no overflow
      {"25", 0, "--for takes hours and minutes, as in 25m, 2h or 1h30m, not \"25\""},
      {"1d", 0, "takes hours and minutes"},
      {"1.5h", 0, "takes hours and minutes"},
      {"30m1h", 0, "takes hours and minutes"},  // hours come first
      {"1h1h", 0, "takes hours and minutes"},
      {"25 m", 0, "takes hours and minutes"},
      {"h", 0, "takes hours and minutes"},
      {"-m", 0, "takes hours and minutes"},
      {"", 0, "takes hours and minutes"},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a parse that reports success without storing a result
    // is caught.
    std::chrono::minutes duration{-1};
    std::string error;
    const bool read = cli::ParseDuration(c.text, duration, error);
    // This is the check that a row is accepted or refused as expected. The branches below follow
    // what actually happened, and for an accepted row the reason is "", which is found in any
    // message.
    EXPECT_EQ(read, c.minutes != 0) << c.text << ": " << error;
    if (read) {
      EXPECT_EQ(duration.count(), c.minutes) << c.text;
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
  }
}

// The end of a block by the wall clock: a time of day is today's until it has come, then
// tomorrow's; a date and time must lie ahead, within seven days. On the nights the clock changes,
// a skipped time ends at the jump and a time shown twice ends the first time.
TEST(BlockTimes, EndsInLocalTime) {
  // The jump comes 5400 seconds later, at 1806195600, when 02:00 CET becomes 03:00 CEST. Noon that
  // day is therefore only ten and a half hours away: 1806190200 + 37800 = 1806228000.
  constexpr std::time_t kSpringNight = 1806190200;  // Sunday 28 March 2027, 00:30 CET
  // The next night has 02:30 twice, an hour apart. The first is 14.5 hours ahead, 1824890400 +
  // 52200 = 1824942600, and that is the one expected.
  constexpr std::time_t kAutumnDay = 1824890400;    // Saturday 30 October 2027, 12:00 CEST
  struct Case {
    const char* text;
    // The present moment is passed in rather than read from the clock, so the rows give the same
    // result on any day. The seven days are counted from it to the second: 2027-01-20 10:20 is
    // 604770 seconds after kWednesday and fits within 604800, while 10:21 is 604830 and is
    // refused.
    std::time_t now;
    std::time_t until;  // 0: refused
    const char* says;   // EndText, or the reason of a refusal
  } cases[] = {
      {"17:00", kWednesday, 1799856000, "17:00 today"},
      {"10:21", kWednesday, kWednesday + 30, "10:21 today"},
      // Today's has come (10:20:00 is before 10:20:30): tomorrow's.
      {"10:20", kWednesday, 1799918400, "2027-01-14 10:20 tomorrow"},
      {"09:00", kWednesday, 1799913600, "2027-01-14 09:00 tomorrow"},
      {"00:00", kWednesday, 1799881200, "2027-01-14 00:00 tomorrow"},
      {"2027-01-14 09:00", kWednesday, 1799913600, "2027-01-14 09:00 tomorrow"},
      {"2027-01-20 10:20", kWednesday, 1800436800, "2027-01-20 10:20"},
      // The clock jumps from 02:00 to 03:00 CEST: 02:30 is reached at the jump.
      {"02:30", kSpringNight, 1806195600, "03:00 today"},
      {"2027-03-28 02:30", kSpringNight, 1806195600, "03:00 today"},
      {"12:00", kSpringNight, 1806228000, "12:00 today"},
      // The clock goes back from 03:00 CEST to 02:00 CET: 02:30 first comes in CEST.
      {"2027-10-31 02:30", kAutumnDay, 1824942600, "2027-10-31 02:30 tomorrow"},
      {"2027-01-13 10:00", kWednesday, 0,
       "--until 2027-01-13 10:00 has passed: it is 2027-01-13 10:20 now"},
      {"2027-01-13 10:20", kWednesday, 0, "has passed"},
      {"2026-12-31 23:59", kWednesday, 0, "has passed"},
      {"2027-01-20 10:21", kWednesday, 0,
       "--until 2027-01-20 10:21 is further away than a block may last: at most 7 days"},
      {"2072-01-14 09:00", kWednesday, 0, "further away than a block may last"},
      {"2027-02-29 09:00", kWednesday, 0, "--until 2027-02-29 09:00: there is no such date"},
      {"2027-13-01 09:00", kWednesday, 0, "no such date"},
      {"2027-01-00 09:00", kWednesday, 0, "no such date"},
      {"24:00", kWednesday, 0,
       "--until takes a time of day, HH:MM, or a date and a time, \"YYYY-MM-DD HH:MM\" (local "
       "time), not \"24:00\""},
      {"10:60", kWednesday, 0, "takes a time of day"},
      {"9:00", kWednesday, 0, "takes a time of day"},
      {"17:00:00", kWednesday, 0, "takes a time of day"},
      {"2027-01-14T09:00", kWednesday, 0, "takes a time of day"},
      {"2027-01-14  9:00", kWednesday, 0, "takes a time of day"},
      {"tomorrow", kWednesday, 0, "takes a time of day"},
      {"", kWednesday, 0, "takes a time of day"},
  };
  for (const Case& c : cases) {
    // Zero is the table's mark for a refusal, so an accepted end that was never stored cannot
    // match its row.
    std::time_t until = 0;
    std::string error;
    const bool read = cli::ParseEndTime(c.text, c.now, until, error);
    EXPECT_EQ(read, c.until != 0) << c.text << ": " << error;
    if (read) {
      EXPECT_EQ(until, c.until) << c.text;
      // EndText gets the computed time, not the typed text, so it shows when the block really
      // ends: 02:30 on the spring night comes back as "03:00 today". Today's ends show the time
      // alone, tomorrow's add the date and the word, and later ones have just date and time.
      EXPECT_EQ(cli::EndText(until, c.now), c.says) << c.text;
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
  }
}
