// The command line's export for a DNS server, run in this process on a manual clock: the hosts
// file is a scratch one written directly (its options given, not read from hostgarde.conf), and
// the plan lies in a scratch state folder. Each file is read back line by line.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/catalogue/catalogue.h"
#include "core/dns/dns_driver.h"
#include "core/hosts/hosts_backend.h"
#include "core/hosts/section.h"
#include "core/platform/paths.h"
#include "find_program.h"
#include "manual_clock.h"
#include "running_dnsmasq.h"
#include "scratch_dir.h"
#include "silent_dns.h"

namespace {

// Schedules are read in local time: UTC here, as the files' headers write it.
struct UtcTime : ::testing::Environment {
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
};
[[maybe_unused]] ::testing::Environment* const kUtc =
    ::testing::AddGlobalTestEnvironment(new UtcTime);

// Wednesday 13 January 2027, 09:20:30 UTC.
constexpr std::time_t kWednesday = 1799832030;
const std::string kForeign = "127.0.0.1 localhost\n192.0.2.7 printer.lan\n";

struct CliRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

// The hosts a built-in website's section lines block, in their order.
std::vector<std::string> BuiltinHosts(const char* name) {
  std::string lines;
  GetBuiltinEntryLines(name, lines);
  return HostsOfEntryLines(lines);
}

// The lines after the header's comments and the empty line that ends it.
std::vector<std::string> Content(const std::string& text, char comment) {
  std::vector<std::string> lines = Lines(text);
  size_t first = 0;
  while (first < lines.size() && (lines[first].empty() || lines[first][0] == comment)) {
    ++first;
  }
  return std::vector<std::string>(lines.begin() + static_cast<long>(first), lines.end());
}

// The serial of an RPZ file's SOA record; 0 when it has none.
unsigned long SoaSerial(const std::string& zone) {
  for (const std::string& line : Lines(zone)) {
    std::istringstream words(line);
    std::string owner, type, server, mail;
    unsigned long serial = 0;
    if (words >> owner >> type >> server >> mail >> serial && owner == "@" && type == "SOA") {
      return serial;
    }
  }
  return 0;
}

class CliDns : public ::testing::Test {
 protected:
  void SetUp() override {
    ::mkdir(state_.c_str(), 0700);
    platform::SetHostsBackupDir(state_);
    WriteFileBytes(hosts_, kForeign);
    clock_.Advance(std::chrono::seconds(kWednesday));
  }
  void TearDown() override { platform::SetHostsBackupDir(""); }

  std::time_t Now() const { return std::chrono::system_clock::to_time_t(clock_.WallNow()); }

  // The hosts file's backend, applying the plan by the test's clock.
  HostsFileBackend Backend() {
    HostsFileBackend backend(hosts_, options_);
    backend.SetNow([this] { return Now(); },
                   [this] {
                     return schedule::BootClock{"test-boot", Now() - kWednesday + 100};
                   });
    return backend;
  }

  CliRun Cli(const std::vector<std::string>& args) {
    HostsFileBackend backend = Backend();
    std::ostringstream out;
    std::ostringstream err;
    const cli::Console console{out, err, {}, {}};
    CliRun run;
    run.exitCode = cli::Run(args, console, {&clock_, &backend, dir_.File("settings.db"), &driver_});
    run.out = out.str();
    run.err = err.str();
    return run;
  }

  // The DNS servers' driver: says what the test tells it.
  struct FakeDriver : DnsServerDriver {
    DnsCommandOutcome outcome;
    std::vector<std::string> calls;
    DnsCommandOutcome Apply(DnsServerKind kind) override {
      calls.push_back(std::string("apply ") + DnsServerName(kind));
      return outcome;
    }
    DnsCommandOutcome Remove(DnsServerKind kind) override {
      calls.push_back(std::string("remove ") + DnsServerName(kind));
      return outcome;
    }
  } driver_;

  ScratchDir dir_;
  std::string hosts_ = dir_.File("hosts");
  std::string state_ = dir_.File("state");
  SectionOptions options_;
  ManualClock clock_;
};

}  // namespace

// YouTube and Reddit blocked: every format holds Reddit's hosts first (the table's order), then
// YouTube's, each once, with the clock's time in its header.
TEST_F(CliDns, EachFormatWritesTheBlockedNamesInTheTablesOrder) {
  const CliRun blocked = Cli({"block", "YouTube", "reddit", "--no-verify"});
  ASSERT_EQ(blocked.exitCode, 0) << blocked.err;
  const std::vector<std::string> reddit = BuiltinHosts("Reddit");
  const std::vector<std::string> youtube = BuiltinHosts("YouTube");
  ASSERT_FALSE(reddit.empty());
  ASSERT_FALSE(youtube.empty());
  const std::string first = reddit.front();
  const std::string last = youtube.back();
  const size_t names = reddit.size() + youtube.size();

  struct Case {
    std::vector<std::string> options;
    bool ipv6;
    char comment;
    std::string firstLines;  // the content's first lines, each ended by a line feed
    std::string lastLine;
  } cases[] = {
      {{"dnsmasq"},
       true,
       '#',
       "host-record=" + first + ",0.0.0.0,::\n",
       "host-record=" + last + ",0.0.0.0,::"},
      {{"dnsmasq"},
       false,
       '#',
       "host-record=" + first + ",0.0.0.0\n",
       "host-record=" + last + ",0.0.0.0"},
      {{"dnsmasq", "--subdomains"},
       true,
       '#',
       "address=/" + first + "/0.0.0.0\naddress=/" + first + "/::\n",
       "address=/" + last + "/::"},
      {{"unbound"},
       true,
       '#',
       "server:\n  local-zone: \"" + first + ".\" transparent\n",
       "  local-data: \"" + last + ". AAAA ::\""},
      {{"unbound", "--subdomains"},
       false,
       '#',
       "server:\n  local-zone: \"" + first + ".\" redirect\n",
       "  local-data: \"" + last + ". A 0.0.0.0\""},
      {{"rpz"},
       true,
       ';',
       "$TTL 60\n@ SOA localhost. root.localhost. 1 3600 600 86400 60\n@ NS localhost.\n" + first +
           " A 0.0.0.0\n",
       last + " AAAA ::"},
      {{"rpz", "--subdomains"},
       false,
       ';',
       "$TTL 60\n@ SOA localhost. root.localhost. 1 3600 600 86400 60\n@ NS localhost.\n" + first +
           " A 0.0.0.0\n*." + first + " A 0.0.0.0\n",
       "*." + last + " A 0.0.0.0"},
      {{"hosts"}, true, '#', "0.0.0.0 " + first + "\n:: " + first + "\n", ":: " + last},
      {{"adblock"}, true, '!', "|" + first + "^\n", "|" + last + "^"},
      {{"adblock", "--subdomains"}, true, '!', "||" + first + "^\n", "||" + last + "^"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string what = ::testing::PrintToString(c.options) + (c.ipv6 ? "" : " without ::");
    SCOPED_TRACE(what);
    options_.blockIPv6 = c.ipv6;
    const std::string file = dir_.File("blocked" + std::to_string(n++));
    std::vector<std::string> args = {"export", "--format", c.options.front(), file};
    args.insert(args.end(), c.options.begin() + 1, c.options.end());
    const CliRun run = Cli(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Wrote " + std::to_string(names) + " blocked names for " +
                           c.options.front() + " to " + file + ".\n");
    EXPECT_EQ(run.err, "");
    const std::string text = ReadFileBytes(file);
    ASSERT_EQ(text.front(), c.comment) << text;
    EXPECT_NE(text.find("2027-01-13 09:20:30 UTC"), std::string::npos) << text;
    const std::vector<std::string> content = Content(text, c.comment);
    std::string firstLines;
    for (size_t i = 0; i < content.size() && firstLines.size() < c.firstLines.size(); ++i) {
      firstLines += content[i] + "\n";
    }
    EXPECT_EQ(firstLines, c.firstLines) << text;
    ASSERT_FALSE(content.empty());
    EXPECT_EQ(content.back(), c.lastLine) << text;
  }
  // The hosts file's section is as the block left it.
  EXPECT_NE(ReadFileBytes(hosts_).find("0.0.0.0 " + first + "\n"), std::string::npos);
}

// --json: the file, the format and how many names it blocks; nothing blocked, a file that blocks
// nothing.
TEST_F(CliDns, JsonSaysTheFileTheFormatAndTheNames) {
  const std::string file = dir_.File("empty.conf");
  const CliRun run = Cli({"--json", "export", "--format=unbound", "--subdomains", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  EXPECT_EQ(json["command"].toString(), "export");
  EXPECT_EQ(json["exitCode"].toInt(-1), 0);
  EXPECT_EQ(json["file"].toString().toStdString(), file);
  EXPECT_EQ(json["format"].toString(), "unbound");
  EXPECT_EQ(json["names"].toInt(-1), 0);
  EXPECT_EQ(Content(ReadFileBytes(file), '#'), std::vector<std::string>{"server:"});
}

// Each export of a zone takes the serial after the one of the zone it replaces, so that secondary
// servers load it; a file of another kind at its place starts the zone at 1.
TEST_F(CliDns, RpzSerialGrowsWithEachExportOfTheZone) {
  ASSERT_EQ(Cli({"block", "Reddit", "--no-verify"}).exitCode, 0);
  const std::string zone = dir_.File("db.rpz");
  WriteFileBytes(zone, "not a zone\n");
  for (unsigned long serial : {1UL, 2UL, 3UL}) {
    const CliRun run = Cli({"export", "--format", "rpz", zone});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SoaSerial(ReadFileBytes(zone)), serial);
  }
}

// Nothing is written where the file cannot be: a missing folder, or a FIFO or a device at its
// place (which a file put in place would replace), as the report refuses them.
TEST_F(CliDns, AFileThatCannotBeWrittenIsACantCreate) {
  const std::string fifo = dir_.File("blocked.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  struct Case {
    std::string file;
    std::string says;
  } cases[] = {
      {dir_.File("missing/blocked.conf"), "no new file could be made in " + dir_.File("missing")},
      {fifo, fifo + " is not a regular file"},
      {"/dev/null", "/dev/null is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const CliRun run = Cli({"export", "--format", "rpz", c.file});
    EXPECT_EQ(run.exitCode, 73);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("hostgarde-cli: The DNS server's file was not written: " + c.says),
              std::string::npos)
        << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.File("missing")));
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// With a plan kept, the names are those the plan has in force: the system's timer applied the
// period's end as root, and settings.db still has the website blocked.
TEST_F(CliDns, APlanKeptGivesTheStatusesInForce) {
  // 09:20: inside today's period.
  ASSERT_EQ(Cli({"schedule", "reddit", "daily 09:00-09:30", "--no-verify"}).exitCode, 0);
  const std::string file = dir_.File("blocked.txt");
  CliRun run = Cli({"export", "--format", "adblock", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Content(ReadFileBytes(file), '!').front(), "|" + BuiltinHosts("Reddit").front() + "^");

  clock_.Advance(std::chrono::minutes(20));  // 09:40: the period has ended
  ASSERT_EQ(Backend().ApplyPlan(false), HostsRewriteResult::Done);
  EXPECT_EQ(ReadFileBytes(hosts_).find(BuiltinHosts("Reddit").front()), std::string::npos);
  run = Cli({"export", "--format", "adblock", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Wrote 0 blocked names for adblock to " + file + ".\n");
  EXPECT_TRUE(Content(ReadFileBytes(file), '!').empty());
}

// How a change of a DNS server ended, as a script sees it: the exit code and the message.
TEST_F(CliDns, DnsApplyAndRemoveSayHowTheServerWent) {
  ASSERT_EQ(Cli({"block", "Reddit", "--no-verify"}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    HostsRewriteResult result;
    DnsChange change;
    DnsReload reload;
    int exitCode;
    std::string says;  // on standard output for 0, on standard error otherwise
  } cases[] = {
      {{"dns", "apply", "unbound", "--no-verify"},
       HostsRewriteResult::Done,
       DnsChange::kDone,
       DnsReload::kReloaded,
       0,
       "unbound blocks the same 6 names as this computer. Its "
       "configuration passed its own check, and unbound was reloaded."},
      {{"dns", "apply", "dnsmasq", "--no-verify"},
       HostsRewriteResult::Done,
       DnsChange::kDone,
       DnsReload::kRestartNeeded,
       0,
       "please restart it"},
      {{"dns", "apply", "bind"},
       HostsRewriteResult::Done,
       DnsChange::kCheckFailed,
       DnsReload::kNone,
       78,
       "its own check refused the configuration"},
      {{"dns", "apply", "bind"},
       HostsRewriteResult::Done,
       DnsChange::kCannotInclude,
       DnsReload::kNone,
       78,
       "bind was not changed: "},
      {{"dns", "apply", "unbound"},
       HostsRewriteResult::Done,
       DnsChange::kNotInstalled,
       DnsReload::kNone,
       69,
       "unbound was not changed: "},
      {{"dns", "apply", "unbound"},
       HostsRewriteResult::Done,
       DnsChange::kReloadFailed,
       DnsReload::kNone,
       69,
       "could not be reloaded"},
      {{"dns", "remove", "dnsmasq"},
       HostsRewriteResult::Done,
       DnsChange::kNotApplied,
       DnsReload::kNone,
       0,
       "dnsmasq holds nothing of this program"},
      {{"dns", "remove", "dnsmasq"},
       HostsRewriteResult::NotAuthorized,
       DnsChange::kDone,
       DnsReload::kNone,
       77,
       "password prompt was cancelled"},
      {{"dns", "remove", "dnsmasq"},
       HostsRewriteResult::Locked,
       DnsChange::kDone,
       DnsReload::kNone,
       75,
       "Reddit is locked until"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + std::to_string(c.exitCode));
    driver_.outcome = {c.result, {c.change, c.reload, 6, "the detail"}, std::nullopt};
    if (c.result == HostsRewriteResult::Locked) {
      driver_.outcome.lock = schedule::HeldLock{"Reddit", Now() + 3600};
    }
    const CliRun run = Cli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
    EXPECT_NE((c.exitCode == 0 ? run.out : run.err).find(c.says), std::string::npos)
        << run.out << run.err;
  }
  EXPECT_EQ(driver_.calls.size(), std::size(cases));
}

// dns verify asks a real dnsmasq, in a private network namespace, about every blocked name: the
// one its file leaves out is named with the upstream's answer; a server that does not answer is
// said so.
TEST_F(CliDns, DnsVerifyNamesEveryNameTheServerDoesNotBlock) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, for a private network namespace";
  }
  REQUIRE_PROGRAM(dnsmasq, "dnsmasq", "dnsmasq");
  ASSERT_EQ(::unshare(CLONE_NEWNET), 0);
  ASSERT_TRUE(LoopbackUp());
  RunningDnsmasq upstream(dnsmasq, {"--port=5353", "--address=/#/192.0.2.7"});
  ASSERT_TRUE(upstream.Started()) << upstream.Said();
  ASSERT_EQ(Cli({"block", "Reddit", "--no-verify"}).exitCode, 0);
  const std::string file = dir_.File("blocked.conf");
  ASSERT_EQ(Cli({"export", "--format", "dnsmasq", file}).exitCode, 0);
  const std::string left = BuiltinHosts("Reddit").back();
  std::string text = ReadFileBytes(file);
  const std::string line = "host-record=" + left + ",0.0.0.0,::\n";
  ASSERT_NE(text.find(line), std::string::npos);
  text.erase(text.find(line), line.size());
  WriteFileBytes(file, text);
  RunningDnsmasq server(dnsmasq, {"--port=5354", "--conf-file=" + file, "--server=127.0.0.1#5353"});
  ASSERT_TRUE(server.Started()) << server.Said();

  const CliRun run = Cli({"dns", "verify", "--server", "127.0.0.1#5354", "--json"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  const QJsonArray leaks = json["leaks"].toArray();
  ASSERT_EQ(leaks.size(), 2) << run.out;  // A and AAAA
  EXPECT_EQ(leaks[0].toObject()["name"].toString().toStdString(), left);
  EXPECT_EQ(leaks[0].toObject()["answer"].toString(), "192.0.2.7");
  EXPECT_FALSE(leaks[0].toObject()["cause"].toString().isEmpty());
  EXPECT_TRUE(json["notResolved"].toArray().isEmpty()) << run.out;
  // A and AAAA of each blocked name, and A of the first names of three websites not blocked.
  EXPECT_EQ(json["asked"].toInt(), 2 * static_cast<int>(BuiltinHosts("Reddit").size()) + 3);

  const CliRun nothing = Cli({"dns", "verify", "--server", "127.0.0.1#5399"});
  EXPECT_EQ(nothing.exitCode, 1);
  EXPECT_NE(nothing.err.find("Nothing answers at 127.0.0.1#5399"), std::string::npos)
      << nothing.err;
  EXPECT_EQ(Cli({"dns", "verify", "--server", "not an address"}).exitCode, 64);
}
