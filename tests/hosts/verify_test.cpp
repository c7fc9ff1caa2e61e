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

#include "hosts/section.h"
#include "hosts/verify.h"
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
  const std::string hosts = "127.0.0.1 localhost\n192.0.2.9 foreign.example # mine\n" +
                            std::string("0.0.0.0 zero.example\n\n") +
                            Section({"foreign.example", "cached.example", "zero.example"}, false);
  struct Case {
    const char* what;
    NameProblem leak;
    bool filesFirst;
    LeakCause cause;
  } cases[] = {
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
