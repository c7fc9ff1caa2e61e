/*
 * Checks the block lists exported for DNS servers at three depths: the exact text, the verdict of
 * the servers' own checking programs, and the answers of a running dnsmasq. Options and Export
 * build the text in one fixed way, so that time and serial are known, and WriteDnsExport puts it
 * where the programs can read it. Most tests use kFixture, while the checkers also get the longest
 * and oddest names that are accepted. The checker and server tests need those programs installed,
 * and the server test also needs root.
 */
#include "core/dns/dns_export.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"
#include "find_program.h"
#include "running_dnsmasq.h"
#include "scratch_dir.h"
#include "silent_dns.h"

namespace {

constexpr std::time_t kMadeAt = 1700000000;  // 2023-11-14 22:13:20 UTC

// Two names, one of them given twice in another case.
const std::vector<std::string> kFixture = {"Ads.Example.com", "tracker.test", "ads.example.com"};

// Time and serial are fixed because both end up in the exported text: the time in the first header
// line, the 7 in the SOA record of the RPZ format.
DnsExportOptions Options(bool ipv6, bool subdomains) {
  DnsExportOptions options;
  options.ipv6 = ipv6;
  options.subdomains = subdomains;
  options.time = kMadeAt;
  options.rpzSerial = 7;
  return options;
}

// For names that must be accepted. An error is reported as a failure, but the test goes on with
// whatever text came back.
std::string Export(DnsFormat format, const std::vector<std::string>& names,
                   const DnsExportOptions& options) {
  std::string error;
  std::string text = DnsExport(format, names, options, error);
  EXPECT_EQ(error, "");
  return text;
}

// The text after the header's comment lines.
std::string Body(const std::string& text, char mark) {
  size_t at = 0;
  // Steps from one line start to the next while the line begins with the mark. In "# x\n# y\nA"
  // the position goes 0, 4, 8 and stops at "A". It relies on each header line ending in a line
  // feed.
  while (at < text.size() && text[at] == mark) {
    at = text.find('\n', at) + 1;
  }
  return text.substr(at);
}

// dnsmasq, unbound and hosts files share "#"; a zone file needs ";" and an ad blocker list "!".
char CommentMark(DnsFormat format) {
  return format == DnsFormat::kRpz ? ';' : format == DnsFormat::kAdblock ? '!' : '#';
}

// The longest names the check lets through: a label of 63 characters, 253 characters in all,
// digits, hyphens (two in a row), an IDNA label.
std::vector<std::string> WorstNames() {
  const std::string label63(63, 'a');
  std::string longest = label63 + "." + label63 + "." + label63 + ".";
  // Three labels of 63 with their dots make 192 characters, so 253 - 192 - 4 = 57 times "b" and
  // the four of ".x-1" bring the name to 253. The last label has a letter because a purely numeric
  // one is refused.
  longest += std::string(253 - longest.size() - 4, 'b') + ".x-1";
  // Other tests take the 253-character name by its index, 1, so it has to keep that place.
  return {label63 + ".example",    longest,          "0.1.2.example", "a--b-c.example",
          "xn--bcher-kva.example", "123.4-5.example"};
}

}  // namespace

TEST(DnsFormatTest, NamesRoundTripAndOthersAreRefused) {
  std::vector<std::string> names;
  for (const DnsFormat format : kDnsFormats) {
    names.push_back(DnsFormatName(format));
    EXPECT_EQ(ParseDnsFormat(DnsFormatName(format)), format);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"dnsmasq", "unbound", "rpz", "hosts", "adblock"}));
  // A format name must match exactly: another case, a trailing space or a line feed is enough for
  // a refusal.
  for (const char* other : {"", "Dnsmasq", "bind", "hosts ", "rpz\n"}) {
    EXPECT_EQ(ParseDnsFormat(other), std::nullopt) << other;
  }
}

// One combination of format and switches with the complete text expected below the header; the
// comparison is exact, line ends included.
struct TextCase {
  DnsFormat format;
  bool ipv6;
  bool subdomains;
  const char* body;
};

// All four combinations of the two switches are tried for each of the five formats. Where a format
// cannot express a switch, the pair of cases has the same text: a hosts file has no way to cover
// the names under a name, and the ad blocker rules name no addresses, so ipv6 changes nothing
// there.
TEST(DnsExportTest, EachFormatWritesTheseLines) {
  // The directive carries the meaning. In dnsmasq host-record covers the name alone and address=
  // also what is under it; in unbound redirect does the latter. Without IPv6 the unbound zone is
  // typetransparent, so that AAAA queries are still resolved normally, where transparent would
  // answer them with no data. RPZ needs a second, wildcard record for the names below.
  const TextCase cases[] = {
      {DnsFormat::kDnsmasq, true, false,
       "host-record=ads.example.com,0.0.0.0,::\nhost-record=tracker.test,0.0.0.0,::\n"},
      {DnsFormat::kDnsmasq, false, false,
       "host-record=ads.example.com,0.0.0.0\nhost-record=tracker.test,0.0.0.0\n"},
      {DnsFormat::kDnsmasq, true, true,
       "address=/ads.example.com/0.0.0.0\naddress=/ads.example.com/::\n"
       "address=/tracker.test/0.0.0.0\naddress=/tracker.test/::\n"},
      {DnsFormat::kDnsmasq, false, true,
       "address=/ads.example.com/0.0.0.0\naddress=/tracker.test/0.0.0.0\n"},
      {DnsFormat::kUnbound, true, false,
       "server:\n"
       "  local-zone: \"ads.example.com.\" transparent\n"
       "  local-data: \"ads.example.com. A 0.0.0.0\"\n"
       "  local-data: \"ads.example.com. AAAA ::\"\n"
       "  local-zone: \"tracker.test.\" transparent\n"
       "  local-data: \"tracker.test. A 0.0.0.0\"\n"
       "  local-data: \"tracker.test. AAAA ::\"\n"},
      {DnsFormat::kUnbound, false, false,
       "server:\n"
       "  local-zone: \"ads.example.com.\" typetransparent\n"
       "  local-data: \"ads.example.com. A 0.0.0.0\"\n"
       "  local-zone: \"tracker.test.\" typetransparent\n"
       "  local-data: \"tracker.test. A 0.0.0.0\"\n"},
      {DnsFormat::kUnbound, true, true,
       "server:\n"
       "  local-zone: \"ads.example.com.\" redirect\n"
       "  local-data: \"ads.example.com. A 0.0.0.0\"\n"
       "  local-data: \"ads.example.com. AAAA ::\"\n"
       "  local-zone: \"tracker.test.\" redirect\n"
       "  local-data: \"tracker.test. A 0.0.0.0\"\n"
       "  local-data: \"tracker.test. AAAA ::\"\n"},
      {DnsFormat::kUnbound, false, true,
       "server:\n"
       "  local-zone: \"ads.example.com.\" redirect\n"
       "  local-data: \"ads.example.com. A 0.0.0.0\"\n"
       "  local-zone: \"tracker.test.\" redirect\n"
       "  local-data: \"tracker.test. A 0.0.0.0\"\n"},
      {DnsFormat::kRpz, true, false,
       "$TTL 60\n@ SOA localhost. root.localhost. 7 3600 600 86400 60\n@ NS localhost.\n"
       "ads.example.com A 0.0.0.0\nads.example.com AAAA ::\n"
       "tracker.test A 0.0.0.0\ntracker.test AAAA ::\n"},
      {DnsFormat::kRpz, false, false,
       "$TTL 60\n@ SOA localhost. root.localhost. 7 3600 600 86400 60\n@ NS localhost.\n"
       "ads.example.com A 0.0.0.0\ntracker.test A 0.0.0.0\n"},
      {DnsFormat::kRpz, true, true,
       "$TTL 60\n@ SOA localhost. root.localhost. 7 3600 600 86400 60\n@ NS localhost.\n"
       "ads.example.com A 0.0.0.0\nads.example.com AAAA ::\n"
       "*.ads.example.com A 0.0.0.0\n*.ads.example.com AAAA ::\n"
       "tracker.test A 0.0.0.0\ntracker.test AAAA ::\n"
       "*.tracker.test A 0.0.0.0\n*.tracker.test AAAA ::\n"},
      {DnsFormat::kRpz, false, true,
       "$TTL 60\n@ SOA localhost. root.localhost. 7 3600 600 86400 60\n@ NS localhost.\n"
       "ads.example.com A 0.0.0.0\n*.ads.example.com A 0.0.0.0\n"
       "tracker.test A 0.0.0.0\n*.tracker.test A 0.0.0.0\n"},
      {DnsFormat::kHosts, true, false,
       "0.0.0.0 ads.example.com\n:: ads.example.com\n0.0.0.0 tracker.test\n:: tracker.test\n"},
      {DnsFormat::kHosts, false, false, "0.0.0.0 ads.example.com\n0.0.0.0 tracker.test\n"},
      {DnsFormat::kHosts, true, true,
       "0.0.0.0 ads.example.com\n:: ads.example.com\n0.0.0.0 tracker.test\n:: tracker.test\n"},
      {DnsFormat::kHosts, false, true, "0.0.0.0 ads.example.com\n0.0.0.0 tracker.test\n"},
      {DnsFormat::kAdblock, true, false, "|ads.example.com^\n|tracker.test^\n"},
      {DnsFormat::kAdblock, false, false, "|ads.example.com^\n|tracker.test^\n"},
      {DnsFormat::kAdblock, true, true, "||ads.example.com^\n||tracker.test^\n"},
      {DnsFormat::kAdblock, false, true, "||ads.example.com^\n||tracker.test^\n"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string(DnsFormatName(c.format)) + (c.ipv6 ? " ipv6" : "") +
                 (c.subdomains ? " subdomains" : ""));
    const std::string text = Export(c.format, kFixture, Options(c.ipv6, c.subdomains));
    const char mark = CommentMark(c.format);
    EXPECT_EQ(Body(text, mark), c.body);
    // The count is 2 although kFixture has three names: two of them differ only in case and are
    // written once, in lower case.
    const std::string firstLine =
        std::string(1, mark) +
        " Made by Korvane Hostgarde on 2023-11-14 22:13:20 UTC: 2 blocked names.\n";
    EXPECT_EQ(text.substr(0, firstLine.size()), firstLine);
    // The header tells what happens to the names under a name.
    const std::string header = text.substr(0, text.size() - std::string(c.body).size());
    EXPECT_NE(header.find("under"), std::string::npos) << header;
  }
}

TEST(DnsExportTest, OneNameIsCountedInTheSingular) {
  const std::string text = Export(DnsFormat::kHosts, {"one.example"}, Options(true, false));
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "# Made by Korvane Hostgarde on 2023-11-14 22:13:20 UTC: 1 blocked name.");
}

TEST(DnsExportTest, RefusesWhatIsNoHostNameInEveryFormat) {
  // One character over the longest label allowed. The name after it keeps to 63 in each label but
  // has 4 * 63 + 3 = 255 characters, two over the limit for a whole name.
  const std::string label64(64, 'a');
  const std::string tooLong = std::string(63, 'a') + "." + std::string(63, 'b') + "." +
                              std::string(63, 'c') + "." + std::string(63, 'd');  // 255
  // Several of these would break out of their place in a configuration file: a line feed starts a
  // new directive, a quote ends the value in unbound, and a slash or comma separates fields in
  // dnsmasq. Others are addresses, wildcards or names for the machine itself.
  const std::vector<std::string> bad = {
      "",
      "example",
      "a..example",
      "-a.example",
      "a-.example",
      "example.com.",
      ".example.com",
      "127.0.0.1",
      "0x7f.1",
      "::1",
      "a b.example",
      "a.example\nserver:",
      "a.example\" redirect",
      "a.example/0.0.0.0",
      "a.example,1.2.3.4",
      "*.example.com",
      "under_score.example",
      "caf\xc3\xa9.example",
      "a.example;",
      "a.123",
      label64 + ".example",
      tooLong,
      "localhost",
      "ads.localhost",
      "localhost.localdomain",
  };
  for (const DnsFormat format : kDnsFormats) {
    for (const std::string& name : bad) {
      std::string error;
      // The bad name comes after a good one, and the result must still be empty: one refused name
      // stops the whole export, so no shortened list is returned.
      const std::string text =
          DnsExport(format, {"fine.example", name}, Options(true, true), error);
      EXPECT_EQ(text, "") << DnsFormatName(format) << " " << name;
      EXPECT_NE(error, "") << DnsFormatName(format) << " " << name;
    }
  }
  // The name is shown in the error, its control characters escaped.
  std::string error;
  DnsExport(DnsFormat::kDnsmasq, {"a.example\nserver:"}, Options(true, false), error);
  EXPECT_EQ(error, "\"a.example\\x0aserver:\" is not a host name");
}

TEST(DnsExportTest, RpzNamesMustFitUnderTheZone) {
  const std::string longest = WorstNames()[1];
  ASSERT_EQ(longest.size(), 253u);
  std::string error;
  // A name in the file is relative to the zone, so the server sees name, dot and zone together,
  // and those have to stay within 253 characters. A name that fills them alone has no room left
  // for any zone.
  EXPECT_EQ(DnsExport(DnsFormat::kRpz, {longest}, Options(true, false), error), "");
  EXPECT_NE(error.find("too long for the zone"), std::string::npos) << error;

  // The zone "z" leaves 251 characters for a name, and 249 for one that takes its subdomains.
  DnsExportOptions options = Options(true, false);
  options.rpzOrigin = "z.";
  // Cutting from the front takes two characters off the first label, 63 to 61, and leaves the
  // other labels whole. The ASSERT below makes sure that the cut did not end on a dot.
  const std::string fits = longest.substr(longest.size() - 251);
  ASSERT_EQ(fits.front(), 'a');
  EXPECT_NE(Export(DnsFormat::kRpz, {fits}, options), "");
  options.subdomains = true;
  error.clear();
  // The same 251 characters now need "*." in front, two more than there is room for, so the name
  // is refused and not written without its wildcard.
  EXPECT_EQ(DnsExport(DnsFormat::kRpz, {fits}, options, error), "");
  EXPECT_NE(error, "");

  // The zone's name is checked like other input: no empty labels, no leading hyphen, and no space,
  // line feed or semicolon.
  for (const char* origin : {"", ".", "a..b", "-rpz", "rpz zone", "rpz\n", "rpz;"}) {
    options.rpzOrigin = origin;
    error.clear();
    EXPECT_EQ(DnsExport(DnsFormat::kRpz, {"fine.example"}, options, error), "") << origin;
    EXPECT_NE(error.find("is not a domain name"), std::string::npos) << origin;
  }
}

TEST(DnsExportTest, TheNextRpzSerialFollowsThePreviousFile) {
  DnsExportOptions options = Options(true, false);
  // The serial is an unsigned 32-bit number, so the one after 4294967295 is 0; the cast gives the
  // expected value the same wrap.
  for (const std::uint32_t serial : {0u, 7u, 2023111401u, 4294967295u}) {
    options.rpzSerial = serial;
    EXPECT_EQ(NextRpzSerial(Export(DnsFormat::kRpz, kFixture, options)),
              static_cast<std::uint32_t>(serial + 1));
  }
  // A text from which no serial can be read starts again at 1. That includes a number such as
  // 99999999999, which does not fit into 32 bits.
  for (const char* other : {"", "@ SOA localhost. root.localhost. 5", "; no zone\n",
                            "\n@ SOA localhost. root.localhost. 99999999999 3600\n"}) {
    EXPECT_EQ(NextRpzSerial(other), 1u) << other;
  }
}

TEST(DnsExportTest, WriteReplacesTheFileWholeWithMode0644) {
  ScratchDir dir;
  const std::string path = dir.File("blocked.conf");
  // With this mask a file created in the usual way would end up as 0600, so the mode checked below
  // can only come from setting it explicitly. The mask belongs to the whole process and is put
  // back before the first ASSERT could leave the test.
  const mode_t before = ::umask(077);
  std::string error;
  EXPECT_TRUE(WriteDnsExport(path, "first\n", error)) << error;
  EXPECT_TRUE(WriteDnsExport(path, "second\n", error)) << error;
  ::umask(before);
  EXPECT_EQ(ReadFileBytes(path), "second\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 07777 drops the file type but keeps the set-id and sticky bits, so those must be
  // clear too.
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  // Nothing else is left in the folder.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    left.push_back(entry.path().filename());
  }
  EXPECT_EQ(left, std::vector<std::string>{"blocked.conf"});

  // A missing folder is an error and is not created.
  EXPECT_FALSE(WriteDnsExport(dir.File("no/such/folder.conf"), "x", error));
  EXPECT_NE(error, "");
}

// The DNS servers' own checkers read what the export writes.
namespace {

// Runs a program and gives its exit code; its standard output and error go into output.
int RunChecker(const std::vector<std::string>& argv, std::string& output) {
  // The shell takes the program as $0 and its arguments as "$@", so none of them needs quoting. It
  // joins standard error to standard output, and exec puts the program in the shell's place, so
  // the exit code is the program's own.
  std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
  shell.insert(shell.end(), argv.begin(), argv.end());
  int exitCode = -1;
  output = RunProgram(shell, &exitCode);
  return exitCode;
}

// The worst names come first, which keeps the 253-character one at index 1 for the zone test;
// kFixture adds the repeated name.
std::vector<std::string> CheckedNames() {
  std::vector<std::string> names = WorstNames();
  names.insert(names.end(), kFixture.begin(), kFixture.end());
  return names;
}

}  // namespace

TEST(DnsCheckerTest, DnsmasqReadsEveryVariant) {
  REQUIRE_PROGRAM(dnsmasq, "dnsmasq", "dnsmasq-base");
  ScratchDir dir;
  // Both files are written again under the same names in each round, so a checker sees only the
  // variant at hand.
  for (const bool ipv6 : {true, false}) {
    for (const bool subdomains : {true, false}) {
      const std::string file = dir.File("blocked.conf");
      std::string error;
      ASSERT_TRUE(WriteDnsExport(
          file, Export(DnsFormat::kDnsmasq, CheckedNames(), Options(ipv6, subdomains)), error));
      std::string output;
      EXPECT_EQ(RunChecker({dnsmasq, "--test", "--conf-file=" + file}, output), 0) << output;
      // The hosts format as dnsmasq's additional hosts file.
      const std::string hosts = dir.File("blocked.hosts");
      ASSERT_TRUE(WriteDnsExport(
          hosts, Export(DnsFormat::kHosts, CheckedNames(), Options(ipv6, subdomains)), error));
      EXPECT_EQ(
          RunChecker({dnsmasq, "--test", "--conf-file=/dev/null", "--addn-hosts=" + hosts}, output),
          0)
          << output;
    }
  }
}

TEST(DnsCheckerTest, UnboundCheckconfReadsEveryVariant) {
  REQUIRE_PROGRAM(checkconf, "unbound-checkconf", "unbound");
  ScratchDir dir;
  const std::string conf = dir.File("unbound.conf");
  const std::string file = dir.File("blocked.conf");
  // The export holds only the blocked names, so a small configuration around it includes the file.
  // It is written once; the loop replaces only the included file. The working directory is the
  // scratch folder, so the check does not depend on the system's own unbound folder.
  WriteFileBytes(conf,
                 "server:\n  chroot: \"\"\n  username: \"\"\n  pidfile: \"\"\n"
                 "  directory: \"" +
                     dir.Path() + "\"\ninclude: \"" + file + "\"\n");
  for (const bool ipv6 : {true, false}) {
    for (const bool subdomains : {true, false}) {
      std::string error;
      ASSERT_TRUE(WriteDnsExport(
          file, Export(DnsFormat::kUnbound, CheckedNames(), Options(ipv6, subdomains)), error));
      std::string output;
      EXPECT_EQ(RunChecker({checkconf, conf}, output), 0) << output;
      // A warning does not have to change the exit code, so the output is searched as well.
      EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    }
  }
}

TEST(DnsCheckerTest, NamedCheckzoneReadsEveryVariant) {
  REQUIRE_PROGRAM(checkzone, "named-checkzone", "bind9-utils");
  ScratchDir dir;
  const std::string file = dir.File("blocked.rpz");
  // Beside the worst names, one that fills all the room that the zone leaves.
  for (const std::string origin : {"z", "rpz.example.org."}) {
    for (const bool ipv6 : {true, false}) {
      for (const bool subdomains : {true, false}) {
        DnsExportOptions options = Options(ipv6, subdomains);
        options.rpzOrigin = origin;
        std::vector<std::string> names = CheckedNames();
        const std::string longest = names[1];
        // The room is 253 less the zone without its final dot, less the dot between, less two for
        // "*.". For "z" that is 251, or 249 with subdomains; for "rpz.example.org." it is 253 - 15
        // - 1 = 237, or 235. The two truth values count as 0 or 1.
        const size_t room = 253 - (origin.size() - origin.ends_with('.')) - 1 - 2 * subdomains;
        // At most 18 characters are cut from the front, all within the first label of 63, so the
        // shortened name stays valid.
        names[1] = longest.substr(longest.size() - room);
        std::string error;
        ASSERT_TRUE(WriteDnsExport(file, Export(DnsFormat::kRpz, names, options), error));
        std::string output;
        EXPECT_EQ(RunChecker({checkzone, origin, file}, output), 0) << output;
        // The checker names the serial it loaded, which shows that it read the SOA record with the
        // 7 from Options.
        EXPECT_NE(output.find("serial 7"), std::string::npos) << output;
      }
    }
  }
}

// dnsmasq in a private network namespace with the file, asked with dig: a blocked name answers
// 0.0.0.0 (and ::), and what the file leaves alone goes to the upstream server, another dnsmasq
// that knows the names of .test with addresses of their own.
namespace {

// dig's short answer, or its status line when there is no answer.
std::string Ask(const std::string& dig, const std::string& name, const std::string& type) {
  // One try of two seconds keeps a silent server from holding up the test. The short form prints
  // nothing when a name has no answer, and only then is the full reply asked for.
  const std::string answer =
      RunProgram({dig, "@127.0.0.1", "+tries=1", "+time=2", "+short", name, type});
  if (!answer.empty()) {
    return answer;
  }
  const std::string full = RunProgram({dig, "@127.0.0.1", "+tries=1", "+time=2", name, type});
  const size_t status = full.find("status: ");
  return status == std::string::npos ? "no reply"
                                     : full.substr(status + 8, full.find(',', status) - status - 8);
}

}  // namespace

TEST(DnsServerTest, DnsmasqAnswersABlockedNameAndItsSubNamesAsTheFileSays) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root, for a private network namespace";
  }
  REQUIRE_PROGRAM(dnsmasq, "dnsmasq", "dnsmasq-base");
  REQUIRE_PROGRAM(dig, "dig", "bind9-dnsutils");
  // The servers and dig started later inherit this namespace, so the DNS port is free there and no
  // query leaves the machine. The call is not undone afterwards. A new namespace starts with its
  // loopback down, so LoopbackUp has to come before the first server.
  ASSERT_EQ(::unshare(CLONE_NEWNET), 0);
  ASSERT_TRUE(LoopbackUp());
  const std::string upstreamPort = "5353";
  // With --local this server answers for .test from its own records and does not forward, so an
  // unknown name there gives NXDOMAIN. It is declared outside the loop because each server under
  // test passes queries on to it.
  RunningDnsmasq upstream(dnsmasq, {"--port=" + upstreamPort, "--local=/test/",
                                    "--host-record=tracker.test,192.0.2.1,2001:db8::1",
                                    "--host-record=ads.tracker.test,192.0.2.2,2001:db8::2"});
  ASSERT_TRUE(upstream.Started()) << upstream.Said();
  struct Case {
    bool ipv6;
    bool subdomains;
    const char* nameAAAA;  // tracker.test AAAA
    const char* subA;      // ads.tracker.test A
  };
  // Without ipv6 the AAAA query for a blocked name goes upstream and returns the real address.
  // Without subdomains the same happens to ads.tracker.test, though tracker.test above it is
  // blocked.
  const Case cases[] = {
      {true, false, "::\n", "192.0.2.2\n"},
      {true, true, "::\n", "0.0.0.0\n"},
      {false, false, "2001:db8::1\n", "192.0.2.2\n"},
      {false, true, "2001:db8::1\n", "0.0.0.0\n"},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ipv6 ? "ipv6" : "ipv4") + (c.subdomains ? " subdomains" : ""));
    const std::string conf = dir.File("blocked.conf");
    std::string error;
    ASSERT_TRUE(WriteDnsExport(
        conf, Export(DnsFormat::kDnsmasq, kFixture, Options(c.ipv6, c.subdomains)), error));
    // Lives for one round only, as the next round's server needs the same port and a newly written
    // file.
    RunningDnsmasq server(dnsmasq, {"--conf-file=" + conf, "--server=127.0.0.1#" + upstreamPort});
    ASSERT_TRUE(server.Started()) << server.Said();
    EXPECT_EQ(Ask(dig, "tracker.test", "A"), "0.0.0.0\n");
    // DNS names are compared without regard to case, so a query in capitals must be blocked too.
    EXPECT_EQ(Ask(dig, "TRACKER.test", "A"), "0.0.0.0\n");
    EXPECT_EQ(Ask(dig, "tracker.test", "AAAA"), c.nameAAAA);
    EXPECT_EQ(Ask(dig, "ads.tracker.test", "A"), c.subA);
    // Neither the file nor the upstream server has this name; the answer shows that the query was
    // passed on and that blocking does not spread to the rest of .test.
    EXPECT_EQ(Ask(dig, "other.test", "A"), "NXDOMAIN");
  }
}
