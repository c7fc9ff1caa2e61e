// The check of what the hosts file blocks: the reading of the hosts file by the C library's rules
// next to the system's own resolver inside a private mount namespace with a scratch /etc, the
// resolver's confirmation of that reading, the reading of nsswitch.conf and host.conf, the causes
// given for a leak, and the time limit of each lookup with a stand-in resolver.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <netdb.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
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

LookupAnswer Answer(std::vector<std::string> addresses) {
  return {addresses.empty() ? EAI_NONAME : 0, std::move(addresses)};
}

// A resolver for the check that records what it is asked; it answers as the system's resolver
// does, or with the given addresses for every name.
class RecordingResolver {
 public:
  RecordingResolver() = default;
  RecordingResolver(std::vector<std::string> ipv4, std::vector<std::string> ipv6) {
    state_->fixed = true;
    state_->ipv4 = std::move(ipv4);
    state_->ipv6 = std::move(ipv6);
  }

  LookupFunction Function() const {
    // The lookups may outlive the check: they share the record, not this object.
    return [state = state_](const std::string& host, int family) {
      {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->asked.insert({host, family});
      }
      if (!state->fixed) {
        return SystemLookup(host, family);
      }
      return LookupAnswer{0, family == AF_INET6 ? state->ipv6 : state->ipv4};
    };
  }
  std::set<std::pair<std::string, int>> Asked() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->asked;
  }

 private:
  struct State {
    std::mutex mutex;
    std::set<std::pair<std::string, int>> asked;
    bool fixed = false;
    std::vector<std::string> ipv4;
    std::vector<std::string> ipv6;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

// The reading of the hosts file for a table of texts, and, as root, the system's own resolver
// over the same texts: the first line that names a host answers for its family.
TEST(ReadHostsFileAnswers, AsTheCLibrarysFilesSourceReadsThem) {
  std::string edited = Section({"a.example", "b.example"});
  edited.replace(edited.find("0.0.0.0 b.example"), 7, "192.0.2.7");
  struct Case {
    const char* what;
    std::string hosts;
    HostsFileAnswer a;
    HostsFileAnswer b;
  } cases[] = {
      {"an earlier foreign line wins over a later 0.0.0.0 line",
       "127.0.0.1 localhost\n192.0.2.1 a.example\n0.0.0.0 a.example\n",
       {Answer({"192.0.2.1"}), Answer({})},
       {Answer({}), Answer({})}},
      {"... and a later one does not count",
       "0.0.0.0 a.example\n192.0.2.1 a.example\n",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({})}},
      {"aliases: every name of a line",
       "0.0.0.0 x.example a.example\tb.example\n",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({"0.0.0.0"}), Answer({})}},
      {"names in any letter case",
       "0.0.0.0 A.Example\n:: B.EXAMPLE\n",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({"::"})}},
      {"an IPv6-only line answers IPv6 alone",
       "0:0::0 a.example\n192.0.2.1 b.example\n",
       {Answer({}), Answer({"::"})},
       {Answer({"192.0.2.1"}), Answer({})}},
      {"comments: a whole line, the rest of a line, inside a name",
       "# 192.0.2.1 a.example\n0.0.0.0 a.example # 192.0.2.2 b.example\n"
       "192.0.2.3 x.example#b.example\n0.0.0.0#b.example\n",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({})}},
      {"a line inside the section edited",
       "127.0.0.1 localhost\n\n" + edited,
       {Answer({"0.0.0.0"}), Answer({"::"})},
       {Answer({"192.0.2.7"}), Answer({"::"})}},
      {"a line without a valid address is skipped",
       "127.1 a.example\nfe80::1%lo a.example\n300.0.0.1 b.example\n0.0.0.0 a.example\n"
       "192.0.2.1\n",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({})}},
      {"IPv4 takes an IPv4-mapped IPv6 line as its IPv4 address, ::1 as 127.0.0.1",
       "::ffff:192.0.2.3 a.example\n0.0.0.0 a.example\n::1 b.example\n0.0.0.0 b.example\n",
       {Answer({"192.0.2.3"}), Answer({"::ffff:192.0.2.3"})},
       {Answer({"127.0.0.1"}), Answer({"::1"})}},
      {"CR LF, blanks before the address and between the names, no line end at the end",
       "  0.0.0.0\ta.example\r\n:: \v\f b.example",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({"::"})}},
      {"a NUL ends a line",
       std::string("0.0.0.0 a.example\0 b.example\n", sizeof "0.0.0.0 a.example\0 b.example\n" - 1),
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({})}},
      // The C library moves a line over its leading blanks without the NUL that ends it: a line
      // without a line end keeps as many of its last characters twice.
      {"a last line with leading blanks and without a line end",
       "0.0.0.0 a.example\n \t0.0.0.0 b.example",
       {Answer({"0.0.0.0"}), Answer({})},
       {Answer({}), Answer({})}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadHostsFileAnswers(c.hosts, {"a.example", "b.example"}, false),
              (std::vector<HostsFileAnswer>{c.a, c.b}));
  }
  // ... the host it names then.
  const std::string moved = "0.0.0.0 a.example\n  0.0.0.0 b.example";
  EXPECT_EQ(ReadHostsFileAnswers(moved, {"b.examplele"}, false)[0].ipv4, Answer({"0.0.0.0"}));
  // With host.conf's "multi on" every line that names the host answers, each address once.
  EXPECT_EQ(ReadHostsFileAnswers("192.0.2.1 a.example\n0.0.0.0 a.example\n:: a.example\n"
                                 "0.0.0.0 A.example\n",
                                 {"a.example"}, true),
            (std::vector<HostsFileAnswer>{{Answer({"192.0.2.1", "0.0.0.0"}), Answer({"::"})}}));

  ScratchDir dir;
  ScratchEtc etc(dir.Path(), "");
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  WriteFileBytes("/etc/host.conf", "multi off\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("/etc/hosts", c.hosts);
    for (const auto& [host, answer] : {std::pair{"a.example", c.a}, std::pair{"b.example", c.b}}) {
      for (const int family : {AF_INET, AF_INET6}) {
        const LookupAnswer real = SystemLookup(host, family);
        EXPECT_EQ(real.error != 0, answer.Of(family).error != 0) << host << " " << family;
        EXPECT_EQ(real.addresses, answer.Of(family).addresses) << host << " " << family;
      }
    }
  }
  WriteFileBytes("/etc/hosts", moved);
  EXPECT_EQ(SystemLookup("b.examplele", AF_INET), Answer({"0.0.0.0"}));
}

TEST(HostConfMulti, TheLastMultiLineCounts) {
  struct Case {
    const char* text;
    bool multi;
  } cases[] = {
      {"multi on\n", true},
      {"order hosts,bind\n  MULTI\tOn # all lines\n", true},
      {"multi on\nmulti off\n", false},
      {"# multi on\nmultiple on\nmulti\n", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostConfMulti(c.text), c.multi) << c.text;
  }
}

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

// A large hosts file read in one pass: its lines run across the blocks it is read in, and one
// line is longer than a block. The file blocks every name but one, which an earlier line maps
// elsewhere: the resolver is asked about that one and a few probes of each family, not about
// every name, and the report is what asking every name gave.
TEST(VerifyBlockedHosts, AsksTheResolverAboutTheNamesTheFileDoesNotBlockAndAFewProbes) {
  std::vector<std::string> hosts;
  std::string lines = "192.0.2.5";
  for (int i = 0; i < 6000; ++i) {
    lines += " alias" + std::to_string(i) + ".example";
  }
  lines += " leak.example\n";
  for (int i = 0; i < 4000; ++i) {
    char host[32];
    std::snprintf(host, sizeof host, "n%04d.example", i);
    hosts.push_back(host);
    lines += std::string("0.0.0.0 ") + host + "\n:: " + host + "\n";
  }
  hosts.push_back("leak.example");
  lines += "0.0.0.0 leak.example\n:: leak.example";
  ScratchDir dir;
  ScratchEtc etc(dir.Path(), lines);
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  RecordingResolver resolver;
  VerifyOptions options;
  options.lookup = resolver.Function();
  options.probes = {"n0000.example", "n1000.example", "n2000.example", "n3999.example"};
  const VerifyReport report = VerifyBlockedHosts(hosts, 4, options);
  const std::vector<NameProblem> expected = {{"leak.example",
                                              AF_INET,
                                              LookupOutcome::kElsewhere,
                                              {"192.0.2.5"},
                                              LeakCause::kForeignLine,
                                              "192.0.2.5"}};
  EXPECT_EQ(report.problems, expected);
  EXPECT_EQ(report.names, hosts.size());
  std::set<int> probed;
  for (const auto& [host, family] : resolver.Asked()) {
    if (host == "leak.example" && family == AF_INET) {
      continue;
    }
    EXPECT_NE(std::find(options.probes.begin(), options.probes.end(), host), options.probes.end())
        << host;
    probed.insert(family);
  }
  EXPECT_EQ(probed, (std::set<int>{AF_INET, AF_INET6}));
}

// A resolver that answers otherwise than the hosts file reads (a name cache, DNS asked first):
// every name is asked, and each is reported with the cause, as when every name was asked anyway.
TEST(VerifyBlockedHosts, AResolverThatDoesNotAnswerAsTheFileReadsIsAskedAboutEveryName) {
  ScratchDir dir;
  ScratchEtc etc(dir.Path(),
                 "127.0.0.1 localhost\n\n" + Section({"a.example", "b.example", "c.example"}));
  if (!etc.Mounted()) {
    GTEST_SKIP() << "a private mount namespace needs root";
  }
  RecordingResolver resolver({"192.0.2.1"}, {"2001:db8::1"});
  VerifyOptions options;
  options.lookup = resolver.Function();
  options.probes = {"a.example"};
  const std::vector<std::string> hosts = {"a.example", "b.example", "c.example"};
  for (const auto& [nsswitch, cause] :
       {std::pair{"hosts: files dns\n", LeakCause::kCacheOrResolver},
        std::pair{"hosts: dns files\n", LeakCause::kNsswitchOrder}}) {
    SCOPED_TRACE(nsswitch);
    WriteFileBytes("/etc/nsswitch.conf", nsswitch);
    const VerifyReport report = VerifyBlockedHosts(hosts, 1, options);
    ASSERT_EQ(report.problems.size(), 6u);
    for (const NameProblem& p : report.problems) {
      EXPECT_EQ(p.outcome, LookupOutcome::kElsewhere) << p.host;
      EXPECT_EQ(p.cause, cause) << p.host;
    }
    EXPECT_EQ(VerifySummary(report).rfind("3 of 3 names still resolve elsewhere: a.example "
                                          "(192.0.2.1), b.example (192.0.2.1), c.example "
                                          "(192.0.2.1). Likely cause: ",
                                          0),
              0u)
        << VerifySummary(report);
  }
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
