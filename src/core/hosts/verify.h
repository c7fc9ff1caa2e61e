// Whether what the hosts file blocks is blocked for the programs of this machine: every blocked
// host must come back as 0.0.0.0 and :: only when a program asks the system's resolver
// (getaddrinfo, for IPv4 and for IPv6, as browsers and curl ask). The hosts file is read once, by
// the C library's rules, for every name; the resolver itself is asked about the names the file
// does not block and about a few that it does, to confirm that it answers as the file reads. A
// name that comes back as anything else, or not at all, is reported with its likely cause.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the resolver gave for one host in one family.
struct LookupAnswer {
  int error = 0;                       // getaddrinfo's result; 0 when it answered
  std::vector<std::string> addresses;  // numeric, as inet_ntop writes them

  bool operator==(const LookupAnswer&) const = default;
};

// Asks for host in family (AF_INET or AF_INET6) as a program would before it connects.
using LookupFunction = std::function<LookupAnswer(const std::string& host, int family)>;

// The system's resolver: getaddrinfo with no flags and a stream socket type.
LookupAnswer SystemLookup(const std::string& host, int family);

enum class LookupOutcome {
  kBlocked,     // 0.0.0.0 (IPv4) or :: (IPv6) and nothing else
  kElsewhere,   // at least one other address: the host can be reached
  kNoAddress,   // no address at all: the hosts file's line did not answer
  kTimedOut,    // no answer within the time limit
  kNotChecked,  // not asked: the check was stopped (too many time-outs, or cancelled)
};

// Why a name still resolves elsewhere, most telling first.
enum class LeakCause {
  kNone,             // not a leak
  kForeignLine,      // a line of the hosts file outside the section maps the host elsewhere
  kNotInSection,     // the section does not hold the host (for this family)
  kEditedSection,    // a line inside the section maps the host elsewhere: the section was edited
  kNsswitchOrder,    // nsswitch.conf asks another source before the hosts file
  kCacheOrResolver,  // the section blocks it: a name cache or another resolver answers
};

struct NameProblem {
  std::string host;
  int family = 0;  // AF_INET or AF_INET6
  LookupOutcome outcome = LookupOutcome::kNoAddress;
  std::vector<std::string> addresses;
  LeakCause cause = LeakCause::kNone;
  std::string foreignAddress;  // kForeignLine, kEditedSection: the address that line gives

  bool operator==(const NameProblem&) const = default;
};

// A host whose blocking the program just lifted, and the lines of the hosts file outside the
// program's section that still map it to 0.0.0.0, :: or a loopback address (1 for the first line).
struct StillBlockedHost {
  std::string host;
  std::vector<std::size_t> lines;

  bool operator==(const StillBlockedHost&) const = default;
};

struct VerifyReport {
  std::size_t websites = 0;   // websites that are blocked
  std::size_t names = 0;      // distinct hosts checked
  bool ipv6 = true;           // IPv6 lookups counted too
  std::string nsswitchHosts;  // the sources of nsswitch.conf's hosts line; empty when it has none
  bool filesFirst = true;     // the hosts file is the first source asked
  std::chrono::milliseconds timeLimit{0};
  std::vector<NameProblem> problems;  // in the order of the hosts, IPv4 before IPv6
  // The unblocked hosts that other lines of the hosts file still block. Not a failure of the
  // check: the program's own section no longer blocks them.
  std::vector<StillBlockedHost> stillBlocked;

  bool Passed() const { return problems.empty(); }
};

inline constexpr std::chrono::milliseconds kLookupTimeLimit{3000};

// What the hosts file answers for one host, read as the C library's files source reads it.
struct HostsFileAnswer {
  LookupAnswer ipv4;  // error EAI_NONAME when no line answers
  LookupAnswer ipv6;

  const LookupAnswer& Of(int family) const;
  bool operator==(const HostsFileAnswer&) const = default;
};

// For each of hosts, in order, what the hosts text answers to a program that asks for it in each
// family, by the rules of the C library's files source: everything from a # or a NUL on is
// ignored, and so are lines without a valid numeric address; a line names its host and aliases,
// compared without regard to ASCII case; IPv4 asks IPv4 lines (and IPv4-mapped IPv6 lines as their
// IPv4 address, ::1 lines as 127.0.0.1), IPv6 only IPv6 lines. The first line that names the host
// answers for its family; with multi (host.conf's "multi on") every such line does, in the file's
// order. As the C library reads it, a line that does not end in a line end (the last one, or one
// with a NUL) and starts with blanks keeps as many of its last characters twice.
std::vector<HostsFileAnswer> ReadHostsFileAnswers(std::string_view hostsText,
                                                  const std::vector<std::string>& hosts,
                                                  bool multi);

// Whether a host.conf text turns on "multi" (its last multi line counts).
bool HostConfMulti(std::string_view hostConfText);

struct VerifyOptions {
  bool ipv6 = true;  // false: only IPv4 lookups count (blockIPv6 = false)
  std::chrono::milliseconds timeLimit = kLookupTimeLimit;  // per lookup
  std::size_t parallel = 8;                                // lookups at a time
  std::size_t maxTimeouts = 8;                // after this many time-outs the rest are not asked
  const std::atomic<bool>* cancel = nullptr;  // set: the rest are not asked
  // Hosts whose blocking was just lifted (LiftedHosts): the report names those that lines outside
  // the section still block. Read from the hosts file; they are not asked of the resolver.
  std::vector<std::string> unblocked;
  // The hosts the resolver is asked about to confirm that it answers as the hosts file reads, in
  // order (the first host of each website): a few of those the file blocks, in each family. Empty:
  // the first hosts.
  std::vector<std::string> probes;
  LookupFunction lookup;  // empty: SystemLookup
};

// The distinct hosts, in order, in lower case: the names to ask about.
std::vector<std::string> DistinctHosts(const std::vector<std::string>& hosts);

// The hosts blocked before that are no longer blocked after, distinct, in order, in lower case:
// what a blocking command unblocked.
std::vector<std::string> LiftedHosts(const std::vector<std::string>& before,
                                     const std::vector<std::string>& after);

// For each of hosts, in the order given, the lines of the hosts text outside the program's
// section that map it to 0.0.0.0, ::, or a loopback address (hosts no such line maps are left
// out). Names are matched without regard to ASCII case, as the C library does.
std::vector<StillBlockedHost> FindLinesStillBlocking(std::string_view hostsText,
                                                     const std::vector<std::string>& hosts);

// Checks every host, IPv4 and (unless options.ipv6 is false) IPv6: reads the hosts file once for
// all of them (ReadHostsFileAnswers), then asks the resolver about every name the file does not
// block and about a few probes it does. When the resolver's answer for a name the file answers
// differs from the file's, the resolver does not answer as the file reads: every other name is
// asked too. At most options.parallel lookups run at a time, each within options.timeLimit; a
// lookup that outlives its limit is left to end by itself. Every name that is not blocked is
// explained from the system's hosts file and nsswitch.conf. Names the options.unblocked hosts
// that lines of the hosts file still block. Never shows a message.
VerifyReport VerifyBlockedHosts(const std::vector<std::string>& hosts, std::size_t websites,
                                const VerifyOptions& options = {});

// The sources of the hosts line of an nsswitch.conf text, in order, without their [actions];
// empty when there is no hosts line.
std::vector<std::string> NsswitchHostsSources(std::string_view nsswitchText);

// Fills in the cause of every kElsewhere problem of the report from the hosts file's text and
// the report's nsswitch facts.
void ExplainProblems(VerifyReport& report, std::string_view hostsText);

// For people. One line: "All 385 names of 12 websites resolve to 0.0.0.0 and ::", or how many
// names do not and the first of them; then the unblocked names that other lines still block, if
// any. Then the full text: that line, every problem with its cause, every such name with its
// lines, and what to do.
std::string VerifySummary(const VerifyReport& report);
std::string VerifyDetails(const VerifyReport& report);

// Short names for programs: "blocked", "elsewhere", "no-address", "timed-out", "not-checked";
// "", "foreign-line", "not-in-section", "edited-section", "nsswitch-order", "cache-or-resolver";
// "IPv4", "IPv6".
const char* OutcomeName(LookupOutcome outcome);
const char* CauseName(LeakCause cause);
const char* FamilyName(int family);
