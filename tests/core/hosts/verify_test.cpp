// The check of what the hosts file blocks: the system's own resolver inside a private mount
// namespace with a scratch /etc, the reading of nsswitch.conf, the causes given for a leak, and
// the time limit of each lookup with a stand-in resolver.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/hosts/section.h"
#include "core/hosts/verify.h"
#include "mount_namespace.h"
#include "scratch_dir.h"

namespace {

std::string Section(std::initializer_list<const char*> hosts, bool ipv6 = true) {
  std::string lines;
  for (const char* host : hosts) {
    lines += std::string("\n0.0.0.0 ") + host;
  }
  return BuildHostsSection(lines, {ipv6});
}

NameProblem Leak(const char* host, int family, std::vector<std::string> addresses) {
  return {host, family, LookupOutcome::kElsewhere, std::move(addresses), LeakCause::kNone, {}};
}

}  // namespace

// The system's resolver reads the scratch hosts file: a blocked name passes; a name that a line
// outside the section maps elsewhere, one the section lacks for IPv6 and one it does not hold at
// all are reported, each with what the hosts file tells about it.
TEST(VerifyBlockedHosts, AsksTheSystemsResolverAndExplainsEveryLeak) {
  ScratchDir dir;
  const std::string hosts = "127.0.0.1 localhost\n192.0.2.9 leak.example\n\n" +
                            Section({"a.example", "leak.example"}) + "0.0.0.0 v4only.example\n" +
                            "192.0.2.10 outside.example\n";
  ScratchEtc etc(dir.Path(), hosts);
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  const VerifyReport report =
      VerifyBlockedHosts({"a.example", "leak.example", "v4only.example", "outside.example"}, 3);
  EXPECT_EQ(report.names, 4u);
  EXPECT_TRUE(report.filesFirst);
  EXPECT_EQ(report.nsswitchHosts, "files");
  const std::vector<NameProblem> expected = {
      {"leak.example",
       AF_INET,
       LookupOutcome::kElsewhere,
       {"192.0.2.9"},
       LeakCause::kForeignLine,
       "192.0.2.9"},
      {"v4only.example", AF_INET6, LookupOutcome::kNoAddress, {}, LeakCause::kNone, {}},
      {"outside.example",
       AF_INET,
       LookupOutcome::kElsewhere,
       {"192.0.2.10"},
       LeakCause::kForeignLine,
       "192.0.2.10"},
      {"outside.example", AF_INET6, LookupOutcome::kNoAddress, {}, LeakCause::kNone, {}},
  };
  EXPECT_EQ(report.problems, expected);
  EXPECT_FALSE(report.Passed());
  EXPECT_EQ(VerifySummary(report).rfind("2 of 4 names still resolve elsewhere: leak.example "
                                        "(192.0.2.9), outside.example (192.0.2.10). Likely "
                                        "cause: a line of the hosts file outside",
                                        0),
            0u)
      << VerifySummary(report);

  // Only IPv4 counts when the :: lines are turned off; the names the section blocks pass.
  VerifyOptions ipv4;
  ipv4.ipv6 = false;
  const VerifyReport passed = VerifyBlockedHosts({"a.example", "v4only.example"}, 2, ipv4);
  EXPECT_TRUE(passed.Passed());
  EXPECT_EQ(VerifySummary(passed), "All 2 names of 2 websites resolve to 0.0.0.0");
  EXPECT_EQ(VerifySummary(VerifyBlockedHosts({"a.example"}, 1)),
            "1 name of 1 website resolves to 0.0.0.0 and ::");
  EXPECT_EQ(VerifySummary(VerifyBlockedHosts({}, 0)),
            "No website is blocked: there is no name to check");
}

// A line inside the section edited by another program: the system's resolver gives its address,
// and the check names the edited section, not a name cache, as the cause.
TEST(VerifyBlockedHosts, NamesTheEditedSectionAsTheCause) {
  ScratchDir dir;
  std::string hosts = "127.0.0.1 localhost\n\n" + Section({"a.example", "www.reddit.example"});
  hosts.replace(hosts.find("0.0.0.0 www.reddit"), 7, "1.2.3.4");
  ScratchEtc etc(dir.Path(), hosts);
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  const VerifyReport report = VerifyBlockedHosts({"a.example", "www.reddit.example"}, 1);
  const std::vector<NameProblem> expected = {{"www.reddit.example",
                                              AF_INET,
                                              LookupOutcome::kElsewhere,
                                              {"1.2.3.4"},
                                              LeakCause::kEditedSection,
                                              "1.2.3.4"}};
  EXPECT_EQ(report.problems, expected);
  EXPECT_EQ(VerifySummary(report),
            "1 of 2 names still resolve elsewhere: www.reddit.example (1.2.3.4). Likely cause: a "
            "line inside the program's section maps it to 1.2.3.4: another program edited the "
            "section");
  const std::string details = VerifyDetails(report);
  EXPECT_NE(details.find("\n  www.reddit.example (IPv4): 1.2.3.4 - a line inside the program's "
                         "section maps it to 1.2.3.4: another program edited the section\nBlock "
                         "or unblock again to write the section anew.\n"),
            std::string::npos)
      << details;
  EXPECT_EQ(details.find("Flush the name caches"), std::string::npos) << details;
  EXPECT_STREQ(CauseName(LeakCause::kEditedSection), "edited-section");
}

// After an unblock the section no longer holds a name, but a published blocklist's line outside
// it still maps the name to 0.0.0.0: the system's resolver still answers 0.0.0.0, and the check
// names it with the lines of the hosts file that do so.
TEST(VerifyBlockedHosts, NamesTheUnblockedNamesThatOtherLinesStillBlock) {
  ScratchDir dir;
  const std::string hosts =
      "127.0.0.1 localhost\n0.0.0.0 www.reddit.example\n" +
      std::string("# 0.0.0.0 commented.example\n") +
      "127.0.0.1 ads.example REDDIT.example\n192.0.2.1 elsewhere.example\n\n" +
      Section({"kept.example"}) + ":: www.reddit.example\n";
  ScratchEtc etc(dir.Path(), hosts);
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  // The resolver's own answers, as a browser would get them.
  EXPECT_EQ(SystemLookup("www.reddit.example", AF_INET).addresses,
            std::vector<std::string>{"0.0.0.0"});
  EXPECT_EQ(SystemLookup("reddit.example", AF_INET).addresses,
            std::vector<std::string>{"127.0.0.1"});
  EXPECT_NE(SystemLookup("commented.example", AF_INET).error, 0);

  VerifyOptions options;
  options.unblocked = {"www.reddit.example", "reddit.example", "commented.example",
                       "elsewhere.example", "gone.example"};
  const VerifyReport report = VerifyBlockedHosts({"kept.example"}, 1, options);
  EXPECT_TRUE(report.Passed());
  const std::vector<StillBlockedHost> expected = {{"www.reddit.example", {2, 13}},
                                                  {"reddit.example", {4}}};
  EXPECT_EQ(report.stillBlocked, expected);
  EXPECT_EQ(VerifySummary(report),
            "1 name of 1 website resolves to 0.0.0.0 and ::; 2 unblocked names are still blocked "
            "by other lines of the hosts file: www.reddit.example (lines 2, 13), reddit.example "
            "(line 4)");
  const std::string details = VerifyDetails(report);
  EXPECT_NE(details.find("\n  www.reddit.example: unblocked, but still blocked by lines 2, 13 of "
                         "the hosts file\n  reddit.example: unblocked, but still blocked by line 4 "
                         "of the hosts file\nThose lines lie outside the program's section: remove "
                         "them, or put a # in front of them, to unblock these names.\n"),
            std::string::npos)
      << details;

  // Nothing blocked any more: the same names, and no word of the resolver's checks.
  const VerifyReport none = VerifyBlockedHosts({}, 0, options);
  EXPECT_EQ(none.stillBlocked, expected);
  EXPECT_EQ(VerifyDetails(none),
            "No website is blocked: there is no name to check; 2 unblocked names are still blocked "
            "by other lines of the hosts file: www.reddit.example (lines 2, 13), reddit.example "
            "(line 4)\n  www.reddit.example: unblocked, but still blocked by lines 2, 13 of the "
            "hosts file\n  reddit.example: unblocked, but still blocked by line 4 of the hosts "
            "file\nThose lines lie outside the program's section: remove them, or put a # in front "
            "of them, to unblock these names.");
  // Without unblocked names the check says what it said before.
  EXPECT_EQ(VerifySummary(VerifyBlockedHosts({"kept.example"}, 1)),
            "1 name of 1 website resolves to 0.0.0.0 and ::");
}

TEST(FindLinesStillBlocking, TheLinesOutsideTheSectionThatBlockEachName) {
  const std::string section = Section({"a.example", "b.example"});
  struct Case {
    const char* what;
    std::string hosts;
    std::vector<StillBlockedHost> found;
  } cases[] = {
      {"the section's own lines do not count", "127.0.0.1 localhost\n\n" + section, {}},
      {"0.0.0.0, ::, loopback; aliases; any letter case",
       "0.0.0.0 x A.example\n::1 b.example\n127.8.9.10\tb.EXAMPLE  # old\n:: a.example\n",
       {{"a.example", {1, 4}}, {"b.example", {2, 3}}}},
      {"other addresses and comments do not",
       "0.0.0.1 a.example\n192.0.2.1 a.example\n#0.0.0.0 a.example\n0.0.0.0 # a.example\n"
       "::2 b.example\n0.0.0.0 xa.example\n",
       {}},
      {"one line that names a host twice counts once",
       "0.0.0.0 b.example b.example\n",
       {{"b.example", {1}}}},
      {"numbered in the whole file, CR LF too, after a section",
       "x\r\n\r\n" + section + "0.0.0.0 b.example\r\n",
       {{"b.example", {11}}}},
      {"a line glued to the end marker counts as the marker's line",
       "x\n" + section.substr(0, section.size() - 1) + "0.0.0.0 a.example\n0.0.0.0 b.example",
       {{"a.example", {9}}, {"b.example", {10}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FindLinesStillBlocking(c.hosts, {"a.example", "b.example"}), c.found);
  }
}

TEST(LiftedHosts, TheHostsThatAreNoLongerBlocked) {
  EXPECT_EQ(
      LiftedHosts({"a.example", "B.example", "a.example", "c.example"}, {"C.example", "d.example"}),
      (std::vector<std::string>{"a.example", "b.example"}));
  EXPECT_EQ(LiftedHosts({}, {"a.example"}), std::vector<std::string>{});
}

TEST(NsswitchHostsSources, TheLastHostsLineWithoutItsActions) {
  struct Case {
    const char* text;
    std::vector<std::string> sources;
  } cases[] = {
      {"passwd: files\nhosts:          files dns\n", {"files", "dns"}},
      {"hosts: files mymachines resolve [!UNAVAIL=return] dns myhostname\n",
       {"files", "mymachines", "resolve", "dns", "myhostname"}},
      {"hosts: dns [ NOTFOUND=return ] files", {"dns", "files"}},
      {"# hosts: files\nhosts:\tresolve files # systemd first\n", {"resolve", "files"}},
      {"hosts: files\nhosts: dns files\n", {"dns", "files"}},
      {"hostsx: files\nnetworks: files\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NsswitchHostsSources(c.text), c.sources) << c.text;
  }
}

TEST(ExplainProblems, TheMostTellingCauseOfEachLeak) {
  std::string hosts = "127.0.0.1 localhost\n192.0.2.9 foreign.example # mine\n" +
                      std::string("0.0.0.0 zero.example\n\n") +
                      Section({"foreign.example", "cached.example", "zero.example",
                               "edited.example", "twice.example"},
                              false);
  // Another program changed two of the section's lines: one now maps its name elsewhere, the
  // other has a second line beside it that does.
  hosts.replace(hosts.find("0.0.0.0 edited"), 7, "192.0.2.77");
  hosts.insert(hosts.find("0.0.0.0 twice"), "192.0.2.78 Twice.example\n");
  struct Case {
    const char* what;
    NameProblem leak;
    bool filesFirst;
    LeakCause cause;
    std::string address = {};
  } cases[] = {
      {"a line inside the section maps it elsewhere",
       Leak("edited.example", AF_INET, {"192.0.2.77"}), true, LeakCause::kEditedSection,
       "192.0.2.77"},
      {"... beside its 0.0.0.0 line", Leak("twice.example", AF_INET, {"0.0.0.0", "192.0.2.78"}),
       false, LeakCause::kEditedSection, "192.0.2.78"},
      {"a line outside the section", Leak("foreign.example", AF_INET, {"192.0.2.9"}), true,
       LeakCause::kForeignLine},
      {"held by the section, files first", Leak("cached.example", AF_INET, {"192.0.2.1"}), true,
       LeakCause::kCacheOrResolver},
      {"held by the section, DNS first", Leak("cached.example", AF_INET, {"192.0.2.1"}), false,
       LeakCause::kNsswitchOrder},
      {"no :: line in the section", Leak("cached.example", AF_INET6, {"2001:db8::1"}), true,
       LeakCause::kNotInSection},
      {"not in the section at all", Leak("gone.example", AF_INET, {"192.0.2.1"}), false,
       LeakCause::kNotInSection},
      {"a 0.0.0.0 line outside is no cause", Leak("zero.example", AF_INET, {"192.0.2.1"}), true,
       LeakCause::kCacheOrResolver},
  };
  for (const auto& c : cases) {
    VerifyReport report;
    report.filesFirst = c.filesFirst;
    report.problems = {c.leak, {"other.example", AF_INET, LookupOutcome::kTimedOut, {}, {}, {}}};
    ExplainProblems(report, hosts);
    EXPECT_EQ(report.problems[0].cause, c.cause) << c.what;
    if (c.cause == LeakCause::kEditedSection) {
      EXPECT_EQ(report.problems[0].foreignAddress, c.address) << c.what;
    }
    EXPECT_EQ(report.problems[1].cause, LeakCause::kNone) << c.what;  // not a leak
  }
}

// A stand-in resolver that keeps the names it is told to hang on until it is released, and
// counts how many lookups run at once.
class StandInResolver {
 public:
  explicit StandInResolver(std::vector<std::string> hanging) : hanging_(std::move(hanging)) {}

  LookupFunction Function() {
    return [this](const std::string& host, int family) {
      std::unique_lock<std::mutex> lock(mutex_);
      ++running_;
      most_ = std::max(most_, running_);
      if (std::find(hanging_.begin(), hanging_.end(), host) != hanging_.end()) {
        released_.wait(lock, [this] { return release_; });
      }
      --running_;
      ++finished_;
      released_.notify_all();
      return LookupAnswer{0, {family == AF_INET6 ? "::" : "0.0.0.0"}};
    };
  }
  // Lets the hanging lookups end and waits until every lookup started has.
  void ReleaseAndWait(int started) {
    std::unique_lock<std::mutex> lock(mutex_);
    release_ = true;
    released_.notify_all();
    released_.wait(lock, [&] { return finished_ == started; });
  }
  int Most() {
    std::lock_guard<std::mutex> lock(mutex_);
    return most_;
  }

 private:
  std::vector<std::string> hanging_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
  int running_ = 0;
  int most_ = 0;
  int finished_ = 0;
};

TEST(VerifyBlockedHosts, ALookupPastItsLimitIsReportedAndTooManyStopTheCheck) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 40; ++i) {
    hosts.push_back("h" + std::to_string(i) + ".example");
  }
  StandInResolver resolver({"h3.example", "h5.example"});
  VerifyOptions options;
  options.lookup = resolver.Function();
  // Long enough that a lookup that answers at once is never late on a busy machine.
  options.timeLimit = std::chrono::milliseconds(1500);
  options.parallel = 3;
  const VerifyReport report = VerifyBlockedHosts(hosts, 1, options);
  resolver.ReleaseAndWait(80);
  const std::vector<NameProblem> expected = {
      {"h3.example", AF_INET, LookupOutcome::kTimedOut, {}, {}, {}},
      {"h3.example", AF_INET6, LookupOutcome::kTimedOut, {}, {}, {}},
      {"h5.example", AF_INET, LookupOutcome::kTimedOut, {}, {}, {}},
      {"h5.example", AF_INET6, LookupOutcome::kTimedOut, {}, {}, {}},
  };
  EXPECT_EQ(report.problems, expected);
  // Three lookups at a time, beside the four left to end by themselves.
  EXPECT_LE(resolver.Most(), 3 + 4);
  EXPECT_EQ(VerifySummary(report), "2 of 40 names gave no answer within 1500 ms");

  // Once as many lookups as allowed have timed out, the rest are not asked; a cancelled check
  // asks nothing more.
  StandInResolver hangsAll(hosts);
  options.lookup = hangsAll.Function();
  options.maxTimeouts = 2;
  options.timeLimit = std::chrono::milliseconds(50);
  const VerifyReport stopped = VerifyBlockedHosts(hosts, 1, options);
  hangsAll.ReleaseAndWait(3);
  ASSERT_EQ(stopped.problems.size(), 80u);
  EXPECT_EQ(stopped.problems[2].outcome, LookupOutcome::kTimedOut);
  EXPECT_EQ(stopped.problems[3].outcome, LookupOutcome::kNotChecked);
  const std::atomic<bool> cancel{true};
  options.cancel = &cancel;
  EXPECT_EQ(VerifyBlockedHosts(hosts, 1, options).problems.back().outcome,
            LookupOutcome::kNotChecked);
}
