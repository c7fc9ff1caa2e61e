#include "core/hosts/verify.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "core/catalogue/ascii.h"
#include "core/hosts/section.h"
#include "core/platform/file.h"
#include "core/platform/message.h"
#include "core/platform/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

// How many problems VerifyDetails lists before it only counts the rest.
constexpr std::size_t kMaxListedProblems = 40;
// How many names the one-line summary names.
constexpr std::size_t kMaxSummaryNames = 3;
// How many of the names the hosts file blocks the resolver is asked about in each family, to
// confirm that it answers as the file reads: each lookup reads the file up to the line that
// answers, so together about kProbeBytes of it; at least one, at most kMaxProbes.
constexpr std::size_t kProbeBytes = std::size_t{8} << 20;
constexpr std::size_t kMaxProbes = 8;

struct AddrInfoFree {
  void operator()(addrinfo* info) const { ::freeaddrinfo(info); }
};

const char* BlockedAddress(int family) {
  return family == AF_INET6 ? "::" : "0.0.0.0";
}

// ---- Lookups at a time, each with its own deadline ----

struct Lookup {
  std::string host;
  int family;
};

// What the lookup threads share with the one that waits for them. A thread that outlives its
// deadline keeps its share alive and writes its answer where no one reads it any more.
struct LookupBoard {
  std::mutex mutex;
  std::condition_variable answered;
  std::vector<std::optional<LookupAnswer>> answers;
};

struct LookupResult {
  LookupOutcome outcome = LookupOutcome::kNotChecked;
  LookupAnswer answer;
};

LookupOutcome Classify(const LookupAnswer& answer, int family) {
  if (answer.error != 0 || answer.addresses.empty()) {
    return LookupOutcome::kNoAddress;
  }
  const char* blocked = BlockedAddress(family);
  return std::all_of(answer.addresses.begin(), answer.addresses.end(),
                     [&](const std::string& a) { return a == blocked; })
             ? LookupOutcome::kBlocked
             : LookupOutcome::kElsewhere;
}

// Runs the lookups; timeouts counts the time-outs of this check so far (across calls).
std::vector<LookupResult> RunLookups(const std::vector<Lookup>& lookups,
                                     const VerifyOptions& options, std::size_t& timeouts) {
  const LookupFunction lookup = options.lookup ? options.lookup : LookupFunction(SystemLookup);
  const std::size_t parallel = std::max<std::size_t>(options.parallel, 1);
  const std::size_t maxTimeouts = std::max<std::size_t>(options.maxTimeouts, 1);
  auto board = std::make_shared<LookupBoard>();
  board->answers.resize(lookups.size());
  std::vector<LookupResult> results(lookups.size());

  struct Running {
    std::size_t index;
    Clock::time_point deadline;
  };
  std::vector<Running> running;
  std::size_t next = 0;
  bool stopped = false;
  std::unique_lock<std::mutex> lock(board->mutex);
  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool cancelled = options.cancel != nullptr && options.cancel->load();
    std::erase_if(running, [&](const Running& r) {
      if (board->answers[r.index]) {
        results[r.index].answer = std::move(*board->answers[r.index]);
        results[r.index].outcome = Classify(results[r.index].answer, lookups[r.index].family);
        return true;
      }
      if (cancelled) {
        return true;  // stays kNotChecked
      }
      if (now >= r.deadline) {
        results[r.index].outcome = LookupOutcome::kTimedOut;
        ++timeouts;
        return true;
      }
      return false;
    });
    stopped = stopped || cancelled || timeouts >= maxTimeouts;
    while (!stopped && running.size() < parallel && next < lookups.size()) {
      try {
        std::thread([board, lookup, index = next, what = lookups[next]] {
          LookupAnswer answer = lookup(what.host, what.family);
          const std::lock_guard<std::mutex> done(board->mutex);
          board->answers[index] = std::move(answer);
          board->answered.notify_all();
        }).detach();
      } catch (const std::system_error&) {
        stopped = true;  // no thread to ask with: the rest stay unchecked
        break;
      }
      running.push_back({next, now + options.timeLimit});
      ++next;
    }
    if (running.empty()) {
      break;
    }
    Clock::time_point wake = running.front().deadline;
    for (const Running& r : running) {
      wake = std::min(wake, r.deadline);
    }
    if (options.cancel != nullptr) {
      wake = std::min(wake, Clock::now() + std::chrono::milliseconds(100));
    }
    board->answered.wait_until(lock, wake);
  }
  return results;
}

// ---- The hosts file's lines ----

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Calls f(address, name) for every name of every line of a hosts text (comments left out).
template <typename F>
void ForEachHostsEntry(std::string_view text, F f) {
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    line = line.substr(0, line.find('#'));
    std::string_view address;
    while (!line.empty()) {
      while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
      }
      size_t length = 0;
      while (length < line.size() && !IsBlank(line[length])) {
        ++length;
      }
      if (length == 0) {
        break;
      }
      const std::string_view field = line.substr(0, length);
      line.remove_prefix(length);
      if (address.empty()) {
        address = field;
      } else {
        f(address, field);
      }
    }
  }
}

// A line's address as the C library's files source takes it: what inet_pton reads. An IPv4
// lookup takes an IPv4-mapped IPv6 address as its IPv4 one and ::1 as 127.0.0.1.
struct LineAddress {
  bool valid = false;
  std::string ipv6;  // numeric, as inet_ntop writes it: what an IPv6 lookup gets; "" for none
  std::string ipv4;  // what an IPv4 lookup gets; "" for none
};

LineAddress ParseLineAddress(std::string_view field) {
  LineAddress parsed;
  char text[INET6_ADDRSTRLEN + 1] = {};
  if (field.size() >= sizeof text) {
    return parsed;  // longer than any address
  }
  std::copy(field.begin(), field.end(), text);
  char out[INET6_ADDRSTRLEN] = {};
  in6_addr v6{};
  in_addr v4{};
  if (::inet_pton(AF_INET6, text, &v6) == 1) {
    parsed.valid = true;
    parsed.ipv6 = ::inet_ntop(AF_INET6, &v6, out, sizeof out);
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      std::copy(v6.s6_addr + 12, v6.s6_addr + 16, reinterpret_cast<unsigned char*>(&v4));
      parsed.ipv4 = ::inet_ntop(AF_INET, &v4, out, sizeof out);
    } else if (IN6_IS_ADDR_LOOPBACK(&v6)) {
      parsed.ipv4 = "127.0.0.1";
    }
  } else if (::inet_pton(AF_INET, text, &v4) == 1) {
    parsed.valid = true;
    parsed.ipv4 = ::inet_ntop(AF_INET, &v4, out, sizeof out);
  }
  return parsed;
}

// How the hosts file's characters split a line: blanks between fields, a # after the last one.
enum class CharClass : unsigned char { kWord, kBlank, kComment };

constexpr std::array<CharClass, 256> kCharClasses = [] {
  std::array<CharClass, 256> classes{};
  for (const unsigned char c : {' ', '\t', '\r', '\v', '\f'}) {
    classes[c] = CharClass::kBlank;
  }
  classes['#'] = CharClass::kComment;
  return classes;
}();

CharClass CharClassOf(char c) {
  return kCharClasses[static_cast<unsigned char>(c)];
}

// FNV-1a of a name's lower case.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : name) {
    hash = (hash ^ static_cast<unsigned char>(ToLowerAscii(c))) * 1099511628211ULL;
  }
  return hash;
}

// A cheap fingerprint of a name, the same for every case of its letters: its length and its
// first and last four bytes, each with the bit of lower case set.
constexpr unsigned kFingerprintBits = 16;

std::size_t NameFingerprint(std::string_view name) {
  std::uint32_t front = 0;
  std::uint32_t back = 0;
  std::memcpy(&front, name.data(), std::min<std::size_t>(name.size(), 4));
  if (name.size() >= 4) {
    std::memcpy(&back, name.data() + name.size() - 4, 4);
  }
  const std::uint64_t folded =
      (std::uint64_t{front | 0x20202020u} << 32 | (back | 0x20202020u)) ^ name.size();
  return static_cast<std::size_t>((folded * 0x9E3779B97F4A7C15ULL) >> (64 - kFingerprintBits));
}

// One more line that answers: the first counts, or with multi every one (each address once).
void AddAnswer(LookupAnswer& answer, const std::string& address, bool multi) {
  if (address.empty() || (answer.error == 0 && !multi)) {
    return;
  }
  answer.error = 0;
  if (std::find(answer.addresses.begin(), answer.addresses.end(), address) ==
      answer.addresses.end()) {
    answer.addresses.push_back(address);
  }
}

// Reads what the hosts file answers for the wanted hosts, a block of whole lines at a time.
class AnswerReader {
 public:
  AnswerReader(const std::vector<std::string>& hosts, bool multi)
      : hosts_(hosts),
        multi_(multi),
        answers_(hosts.size()),
        maybeWanted_(std::size_t{1} << kFingerprintBits) {
    for (std::size_t i = 0; i < hosts.size(); ++i) {
      answers_[i].ipv4.error = EAI_NONAME;
      answers_[i].ipv6.error = EAI_NONAME;
      wanted_[NameHash(hosts[i])].push_back(i);
      maybeWanted_[NameFingerprint(hosts[i])] = true;
    }
  }

  // lines: whole lines; the last one may lack its line end, as the file's last line may.
  void Read(std::string_view lines) {
    const char* p = lines.data();
    const char* const end = p + lines.size();
    // The C library reads a line as a C string: a NUL ends it. Most files hold none.
    const bool nuls = std::memchr(p, '\0', lines.size()) != nullptr;
    while (p < end) {
      const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      const char* const lineEnd = newline != nullptr ? static_cast<const char*>(newline) : end;
      const void* nul =
          nuls ? std::memchr(p, '\0', static_cast<std::size_t>(lineEnd - p)) : nullptr;
      const char* const stringEnd = nul != nullptr ? static_cast<const char*>(nul) : lineEnd;
      const char* start = p;
      while (start < stringEnd && IsBlank(*start)) {
        ++start;
      }
      if (start != p && (nul != nullptr || newline == nullptr)) {
        // A line that does not end in a line end keeps its last characters twice once moved over
        // its leading blanks: the C library moves it without the NUL that ends it.
        std::string moved(start, stringEnd);
        moved.append(stringEnd - (start - p), stringEnd);
        ReadLine(moved);
      } else {
        ReadLine(std::string_view(start, static_cast<std::size_t>(stringEnd - start)));
      }
      p = newline != nullptr ? lineEnd + 1 : end;
    }
  }

  std::vector<HostsFileAnswer> Take() { return std::move(answers_); }

 private:
  // One line without its line end: its address, then its names, up to a #.
  void ReadLine(std::string_view line) {
    const char* p = line.data();
    const char* const end = p + line.size();
    std::string_view address;
    std::optional<LineAddress> parsed;  // read once a name of the line is wanted
    while (p < end) {
      while (p < end && CharClassOf(*p) == CharClass::kBlank) {
        ++p;
      }
      if (p == end || CharClassOf(*p) == CharClass::kComment) {
        return;
      }
      const char* const word = p;
      while (p < end && CharClassOf(*p) == CharClass::kWord) {
        ++p;
      }
      const std::string_view field(word, static_cast<std::size_t>(p - word));
      if (address.empty()) {
        address = field;
        continue;
      }
      if (!maybeWanted_[NameFingerprint(field)]) {
        continue;
      }
      const auto found = wanted_.find(NameHash(field));
      if (found == wanted_.end()) {
        continue;
      }
      for (const std::size_t i : found->second) {
        if (!EqualsIgnoreAsciiCase(hosts_[i], field)) {
          continue;
        }
        if (!parsed) {
          parsed = ParseLineAddress(address);
        }
        if (!parsed->valid) {
          return;  // the C library skips the whole line
        }
        AddAnswer(answers_[i].ipv4, parsed->ipv4, multi_);
        AddAnswer(answers_[i].ipv6, parsed->ipv6, multi_);
      }
    }
  }

  const std::vector<std::string>& hosts_;
  bool multi_;
  std::vector<HostsFileAnswer> answers_;
  // The wanted hosts by the hash of their lower case; a bit per fingerprint tells at once that
  // most names of the file are not wanted.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> wanted_;
  std::vector<bool> maybeWanted_;
};

// What the hosts file at path answers for hosts (ReadHostsFileAnswers), read a block of whole
// lines at a time: a large hosts file is never held whole. bytes: how many were read. A file that
// cannot be read answers nothing.
std::vector<HostsFileAnswer> ReadHostsFileAnswersFrom(const std::string& path,
                                                      const std::vector<std::string>& hosts,
                                                      bool multi, std::size_t& bytes) {
  bytes = 0;
  AnswerReader reader(hosts, multi);
  const platform::UniqueFile in = platform::OpenFile(path, "rb");
  if (!in) {
    return reader.Take();
  }
  std::vector<char> block(std::size_t{1} << 16);
  std::size_t kept = 0;  // the start of a line whose end is not read yet
  for (;;) {
    if (kept == block.size()) {
      block.resize(block.size() * 2);  // a line longer than the block
    }
    const std::size_t n = std::fread(block.data() + kept, 1, block.size() - kept, in.get());
    bytes += n;
    const std::string_view filled(block.data(), kept + n);
    if (n == 0) {
      reader.Read(filled);  // the last line, without a line end
      break;
    }
    const std::size_t lastEnd = filled.rfind('\n');
    if (lastEnd == std::string_view::npos) {
      kept = filled.size();
      continue;
    }
    reader.Read(filled.substr(0, lastEnd + 1));
    kept = filled.size() - lastEnd - 1;
    std::memmove(block.data(), block.data() + lastEnd + 1, kept);
  }
  if (std::ferror(in.get()) != 0) {
    bytes = 0;
    return AnswerReader(hosts, multi).Take();
  }
  return reader.Take();
}

int AddressFamily(std::string_view address) {
  return address.find(':') != std::string_view::npos ? AF_INET6 : AF_INET;
}

// 0.0.0.0, ::, or a loopback address: a program that connects there reaches no website.
bool IsBlockingAddress(std::string_view address) {
  const std::string text(address);
  in_addr v4{};
  if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    const uint32_t host = ntohl(v4.s_addr);
    return host == 0 || (host >> 24) == 127;
  }
  in6_addr v6{};
  return ::inet_pton(AF_INET6, text.c_str(), &v6) == 1 &&
         (IN6_IS_ADDR_UNSPECIFIED(&v6) || IN6_IS_ADDR_LOOPBACK(&v6));
}

// The texts are marked for translation in the message context and shown in the user's language.
using platform::TranslateMessage;

std::string Seconds(std::chrono::milliseconds limit) {
  const auto ms = limit.count();
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string CauseText(const NameProblem& p, const VerifyReport& report) {
  switch (p.cause) {
    case LeakCause::kNone:
      break;
    case LeakCause::kForeignLine:
      return platform::FillMessage(
          TranslateMessage(HG_TRANSLATE_NOOP(
              "Messages", "a line of the hosts file outside the program's section maps it to %1")),
          {p.foreignAddress});
    case LeakCause::kNotInSection:
      return TranslateMessage(HG_TRANSLATE_NOOP(
          "Messages",
          "the hosts file's section does not hold it: another program changed the section"));
    case LeakCause::kEditedSection:
      return platform::FillMessage(
          TranslateMessage(HG_TRANSLATE_NOOP(
              "Messages",
              "a line inside the program's section maps it to %1: another program edited the "
              "section")),
          {p.foreignAddress});
    case LeakCause::kNsswitchOrder:
      return report.nsswitchHosts.empty()
                 ? TranslateMessage(HG_TRANSLATE_NOOP(
                       "Messages",
                       "nsswitch.conf has no hosts line, so DNS is asked before the hosts file"))
                 : platform::FillMessage(
                       TranslateMessage(HG_TRANSLATE_NOOP(
                           "Messages",
                           "nsswitch.conf asks another source before the hosts file (hosts: %1)")),
                       {report.nsswitchHosts});
    case LeakCause::kCacheOrResolver:
      return TranslateMessage(HG_TRANSLATE_NOOP(
          "Messages",
          "a name cache that was not flushed (systemd-resolved, nscd), or a resolver "
          "that does not read the hosts file"));
  }
  return "";
}

std::string ProblemText(const NameProblem& p, const VerifyReport& report) {
  std::string text = p.host + " (" + FamilyName(p.family) + "): ";
  switch (p.outcome) {
    case LookupOutcome::kBlocked:
      break;
    case LookupOutcome::kElsewhere: {
      std::string addresses;
      for (const std::string& a : p.addresses) {
        addresses += (addresses.empty() ? "" : ", ") + a;
      }
      return text + addresses + " - " + CauseText(p, report);
    }
    case LookupOutcome::kNoAddress:
      return text + TranslateMessage(HG_TRANSLATE_NOOP(
                        "Messages", "no address: the hosts file did not answer for it"));
    case LookupOutcome::kTimedOut:
      return text + platform::FillMessage(
                        TranslateMessage(HG_TRANSLATE_NOOP("Messages", "no answer within %1")),
                        {Seconds(report.timeLimit)});
    case LookupOutcome::kNotChecked:
      return text + TranslateMessage(HG_TRANSLATE_NOOP("Messages", "not checked"));
  }
  return text;
}

// The distinct hosts of the problems with the outcome, in order.
std::vector<const NameProblem*> ProblemsWith(const VerifyReport& report, LookupOutcome outcome) {
  std::vector<const NameProblem*> found;
  std::set<std::string> seen;
  for (const NameProblem& p : report.problems) {
    if (p.outcome == outcome && seen.insert(p.host).second) {
      found.push_back(&p);
    }
  }
  return found;
}

}  // namespace

LookupAnswer SystemLookup(const std::string& host, int family) {
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  LookupAnswer answer;
  answer.error = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
  const std::unique_ptr<addrinfo, AddrInfoFree> owned(list);
  if (answer.error != 0) {
    return answer;
  }
  for (const addrinfo* a = list; a != nullptr; a = a->ai_next) {
    char text[INET6_ADDRSTRLEN] = {};
    if (a->ai_family == AF_INET) {
      ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr, text,
                  sizeof text);
    } else if (a->ai_family == AF_INET6) {
      ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr, text,
                  sizeof text);
    } else {
      continue;
    }
    if (std::find(answer.addresses.begin(), answer.addresses.end(), text) ==
        answer.addresses.end()) {
      answer.addresses.emplace_back(text);
    }
  }
  return answer;
}

std::vector<std::string> DistinctHosts(const std::vector<std::string>& hosts) {
  std::vector<std::string> distinct;
  std::set<std::string> seen;
  for (const std::string& name : hosts) {
    std::string host = ToLowerAscii(name);
    if (!host.empty() && seen.insert(host).second) {
      distinct.push_back(std::move(host));
    }
  }
  return distinct;
}

std::vector<std::string> LiftedHosts(const std::vector<std::string>& before,
                                     const std::vector<std::string>& after) {
  const std::vector<std::string> now = DistinctHosts(after);
  const std::set<std::string> still(now.begin(), now.end());
  std::vector<std::string> lifted;
  for (std::string& host : DistinctHosts(before)) {
    if (still.count(host) == 0) {
      lifted.push_back(std::move(host));
    }
  }
  return lifted;
}

std::vector<StillBlockedHost> FindLinesStillBlocking(std::string_view hostsText,
                                                     const std::vector<std::string>& hosts) {
  std::map<std::string, std::vector<std::size_t>> found;
  for (const std::string& host : hosts) {
    found.emplace(ToLowerAscii(host), std::vector<std::size_t>());
  }
  // The runs outside the section lie in the text itself: a run's first line is numbered by the
  // line ends before it. A run that was glued to an end marker counts as that marker's line.
  std::vector<std::string_view> kept;
  RemoveSectionFromHostsText(hostsText, kept);
  std::size_t counted = 0;  // line ends before this offset are counted
  std::size_t lineNumber = 1;
  for (std::string_view run : kept) {
    const std::size_t offset = static_cast<std::size_t>(run.data() - hostsText.data());
    lineNumber += static_cast<std::size_t>(
        std::count(hostsText.begin() + counted, hostsText.begin() + offset, '\n'));
    counted = offset + run.size();
    while (!run.empty()) {
      const size_t lineEnd = run.find('\n');
      ForEachHostsEntry(run.substr(0, lineEnd),
                        [&](std::string_view address, std::string_view name) {
                          const auto host = found.find(ToLowerAscii(name));
                          if (host != found.end() && IsBlockingAddress(address) &&
                              (host->second.empty() || host->second.back() != lineNumber)) {
                            host->second.push_back(lineNumber);
                          }
                        });
      if (lineEnd == std::string_view::npos) {
        break;
      }
      run.remove_prefix(lineEnd + 1);
      ++lineNumber;
    }
  }
  std::vector<StillBlockedHost> stillBlocked;
  std::set<std::string> listed;
  for (const std::string& host : hosts) {
    const std::string lower = ToLowerAscii(host);
    std::vector<std::size_t>& lines = found[lower];
    if (!lines.empty() && listed.insert(lower).second) {
      stillBlocked.push_back({host, std::move(lines)});
    }
  }
  return stillBlocked;
}

const LookupAnswer& HostsFileAnswer::Of(int family) const {
  return family == AF_INET6 ? ipv6 : ipv4;
}

std::vector<HostsFileAnswer> ReadHostsFileAnswers(std::string_view text,
                                                  const std::vector<std::string>& hosts,
                                                  bool multi) {
  AnswerReader reader(hosts, multi);
  reader.Read(text);
  return reader.Take();
}

bool HostConfMulti(std::string_view text) {
  bool multi = false;
  while (!text.empty()) {
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    line = line.substr(0, line.find('#'));
    std::string words[2];
    for (std::string& word : words) {
      while (!line.empty() && IsBlank(line.front())) {
        line.remove_prefix(1);
      }
      while (!line.empty() && !IsBlank(line.front())) {
        word += ToLowerAscii(line.front());
        line.remove_prefix(1);
      }
    }
    if (words[0] == "multi" && words[1].starts_with("on")) {
      multi = true;
    } else if (words[0] == "multi" && words[1].starts_with("off")) {
      multi = false;
    }
  }
  return multi;
}

std::vector<std::string> NsswitchHostsSources(std::string_view text) {
  std::vector<std::string> sources;
  while (!text.empty()) {
    const size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(0, lineEnd);
    text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
    line = line.substr(0, line.find('#'));
    while (!line.empty() && IsBlank(line.front())) {
      line.remove_prefix(1);
    }
    if (!line.starts_with("hosts")) {
      continue;
    }
    line.remove_prefix(5);
    while (!line.empty() && IsBlank(line.front())) {
      line.remove_prefix(1);
    }
    if (!line.starts_with(":")) {
      continue;
    }
    line.remove_prefix(1);
    sources.clear();  // the last hosts line counts, as for the C library
    bool inAction = false;
    std::string word;
    const auto flush = [&] {
      if (!word.empty()) {
        sources.push_back(word);
        word.clear();
      }
    };
    for (char c : line) {
      if (c == '[') {
        flush();
        inAction = true;
      } else if (c == ']') {
        inAction = false;
      } else if (IsBlank(c)) {
        flush();
      } else if (!inAction) {
        word += c;
      }
    }
    flush();
  }
  return sources;
}

void ExplainProblems(VerifyReport& report, std::string_view hostsText) {
  std::set<std::pair<std::string, int>> inSection;             // the section blocks it
  std::map<std::pair<std::string, int>, std::string> edited;   // the section maps it elsewhere
  std::map<std::pair<std::string, int>, std::string> foreign;  // the first such line wins
  std::set<std::string> leaking;
  for (const NameProblem& p : report.problems) {
    if (p.outcome == LookupOutcome::kElsewhere) {
      leaking.insert(p.host);
    }
  }
  if (leaking.empty()) {
    return;
  }
  for (std::string_view section : FindHostsSections(hostsText)) {
    ForEachHostsEntry(section, [&](std::string_view address, std::string_view name) {
      auto key = std::make_pair(ToLowerAscii(name), AddressFamily(address));
      if (address == BlockedAddress(key.second)) {
        inSection.insert(std::move(key));
      } else if (leaking.count(key.first) != 0) {
        edited.emplace(std::move(key), std::string(address));
      }
    });
  }
  ForEachHostsEntry(
      StripHostsSection(hostsText), [&](std::string_view address, std::string_view name) {
        const std::string host = ToLowerAscii(name);
        if (leaking.count(host) != 0 && address != BlockedAddress(AddressFamily(address))) {
          foreign.emplace(std::make_pair(host, AddressFamily(address)), std::string(address));
        }
      });
  for (NameProblem& p : report.problems) {
    if (p.outcome != LookupOutcome::kElsewhere) {
      continue;
    }
    const auto key = std::make_pair(p.host, p.family);
    const auto line = foreign.find(key);
    const auto editedLine = edited.find(key);
    if (line != foreign.end()) {
      p.cause = LeakCause::kForeignLine;
      p.foreignAddress = line->second;
    } else if (editedLine != edited.end()) {
      p.cause = LeakCause::kEditedSection;
      p.foreignAddress = editedLine->second;
    } else if (inSection.count(key) == 0) {
      p.cause = LeakCause::kNotInSection;
    } else if (!report.filesFirst) {
      p.cause = LeakCause::kNsswitchOrder;
    } else {
      p.cause = LeakCause::kCacheOrResolver;
    }
  }
}

VerifyReport VerifyBlockedHosts(const std::vector<std::string>& hosts, std::size_t websites,
                                const VerifyOptions& options) {
  VerifyReport report;
  report.websites = websites;
  report.names = hosts.size();
  report.ipv6 = options.ipv6;
  report.timeLimit = options.timeLimit;

  std::string nsswitch;
  platform::ReadFileText(platform::JoinPath(platform::SystemDirectory(), "nsswitch.conf"),
                         nsswitch);
  // Without a hosts line the C library asks DNS first.
  const std::vector<std::string> sources = NsswitchHostsSources(nsswitch);
  for (const std::string& source : sources) {
    report.nsswitchHosts += (report.nsswitchHosts.empty() ? "" : " ") + source;
  }
  report.filesFirst = !sources.empty() && sources.front() == "files";

  // The hosts file, once, for every name. A file that cannot be read answers nothing: every name
  // is asked.
  std::string hostsPath;
  GetHostsFilePath(hostsPath);
  std::string hostConf;
  platform::ReadFileText(platform::JoinPath(platform::SystemDirectory(), "host.conf"), hostConf);
  std::size_t fileBytes = 0;
  const std::vector<HostsFileAnswer> file =
      ReadHostsFileAnswersFrom(hostsPath, hosts, HostConfMulti(hostConf), fileBytes);

  // Lookup l is of host l / families.size() in families[l % families.size()].
  const std::vector<int> families =
      options.ipv6 ? std::vector<int>{AF_INET, AF_INET6} : std::vector<int>{AF_INET};
  std::vector<Lookup> lookups;
  std::vector<LookupOutcome> read;  // what the file answers for each lookup
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    for (const int family : families) {
      lookups.push_back({hosts[i], family});
      read.push_back(Classify(file[i].Of(family), family));
    }
  }
  const auto answerOf = [&](std::size_t l) -> const LookupAnswer& {
    return file[l / families.size()].Of(lookups[l].family);
  };

  // The resolver is asked about every name the file does not block, and about a few probes the
  // file blocks. Each family probes other websites' hosts where there are enough.
  std::vector<bool> asked(lookups.size());
  for (std::size_t l = 0; l < lookups.size(); ++l) {
    asked[l] = read[l] != LookupOutcome::kBlocked;
  }
  std::unordered_map<std::string, std::size_t> hostIndex;
  for (std::size_t i = hosts.size(); i-- > 0;) {
    hostIndex[ToLowerAscii(hosts[i])] = i;
  }
  const std::vector<std::string>& probes = options.probes.empty() ? hosts : options.probes;
  const std::size_t perFamily =
      std::clamp<std::size_t>(kProbeBytes / std::max<std::size_t>(fileBytes, 1), 1, kMaxProbes);
  for (std::size_t f = 0; f < families.size(); ++f) {
    std::size_t taken = 0;
    for (std::size_t k = 0; k < probes.size() && taken < perFamily; ++k) {
      const auto i = hostIndex.find(ToLowerAscii(probes[(f * perFamily + k) % probes.size()]));
      if (i != hostIndex.end() && !asked[i->second * families.size() + f]) {
        asked[i->second * families.size() + f] = true;
        ++taken;
      }
    }
  }

  std::size_t timeouts = 0;
  std::vector<LookupResult> results(lookups.size());  // kNotChecked until asked
  const auto ask = [&](const std::vector<std::size_t>& which) {
    std::vector<Lookup> batch;
    for (const std::size_t l : which) {
      batch.push_back(lookups[l]);
    }
    std::vector<LookupResult> answers = RunLookups(batch, options, timeouts);
    for (std::size_t k = 0; k < which.size(); ++k) {
      results[which[k]] = std::move(answers[k]);
    }
  };
  std::vector<std::size_t> first;
  for (std::size_t l = 0; l < lookups.size(); ++l) {
    if (asked[l]) {
      first.push_back(l);
    }
  }
  ask(first);
  // An answer other than the file's for a name the file answers: the resolver does not answer
  // as the file reads (a name cache, another source first), so the file tells nothing of the
  // names not asked. They are asked too, unless the check was stopped.
  bool differs = false;
  bool stopped = false;
  for (const std::size_t l : first) {
    const LookupOutcome outcome = results[l].outcome;
    stopped = stopped || outcome == LookupOutcome::kNotChecked;
    const bool answered = outcome == LookupOutcome::kBlocked ||
                          outcome == LookupOutcome::kElsewhere ||
                          outcome == LookupOutcome::kNoAddress;
    differs = differs || (answered && answerOf(l).error == 0 && outcome != read[l]);
  }
  if (differs) {
    std::vector<std::size_t> rest;
    for (std::size_t l = 0; l < lookups.size(); ++l) {
      if (!asked[l]) {
        asked[l] = true;
        rest.push_back(l);
      }
    }
    if (!stopped) {
      ask(rest);
    }
  }

  for (std::size_t l = 0; l < lookups.size(); ++l) {
    const LookupOutcome outcome = asked[l] ? results[l].outcome : read[l];
    if (outcome != LookupOutcome::kBlocked) {
      report.problems.push_back({lookups[l].host,
                                 lookups[l].family,
                                 outcome,
                                 results[l].answer.addresses,
                                 LeakCause::kNone,
                                 {}});
    }
  }
  if (!report.Passed() || !options.unblocked.empty()) {
    std::string hostsText;
    platform::ReadFileText(hostsPath, hostsText);
    ExplainProblems(report, hostsText);
    report.stillBlocked = FindLinesStillBlocking(hostsText, options.unblocked);
  }
  return report;
}

namespace {

// How many line numbers are given for one still blocked name.
constexpr std::size_t kMaxLineNumbers = 5;

// "line 3" or "lines 3, 17, 40" in the user's language.
std::string LinesText(const std::vector<std::size_t>& lines) {
  std::string numbers;
  for (std::size_t i = 0; i < lines.size() && i < kMaxLineNumbers; ++i) {
    numbers += (i == 0 ? "" : ", ") + std::to_string(lines[i]);
  }
  if (lines.size() > kMaxLineNumbers) {
    numbers += ", ...";
  }
  return platform::FillMessage(
      platform::TranslateCount("line %1", HG_TRANSLATE_N_NOOP("Messages", "lines %1"),
                               lines.size()),
      {numbers});
}

std::string StillBlockedSummary(const VerifyReport& report) {
  std::string names;
  for (size_t i = 0; i < report.stillBlocked.size() && i < kMaxSummaryNames; ++i) {
    const StillBlockedHost& still = report.stillBlocked[i];
    names += (i == 0 ? "" : ", ") + still.host + " (" + LinesText(still.lines) + ")";
  }
  if (report.stillBlocked.size() > kMaxSummaryNames) {
    names += ", ...";
  }
  return platform::FillMessage(
      platform::TranslateCount(
          "%n unblocked name is still blocked by other lines of the hosts file: %1",
          HG_TRANSLATE_N_NOOP(
              "Messages",
              "%n unblocked names are still blocked by other lines of the hosts file: %1"),
          report.stillBlocked.size()),
      {names});
}

// The summary of the lookups alone.
std::string LookupSummary(const VerifyReport& report) {
  const std::string addresses =
      report.ipv6 ? TranslateMessage(HG_TRANSLATE_NOOP("Messages", "0.0.0.0 and ::"))
                  : std::string("0.0.0.0");
  if (report.names == 0) {
    return TranslateMessage(
        HG_TRANSLATE_NOOP("Messages", "No website is blocked: there is no name to check"));
  }
  const std::string websites = platform::TranslateCount(
      "%n website", HG_TRANSLATE_N_NOOP("Messages", "%n websites"), report.websites);
  if (report.Passed()) {
    return platform::FillMessage(
        platform::TranslateCount(
            "%n name of %1 resolves to %2",
            HG_TRANSLATE_N_NOOP("Messages", "All %n names of %1 resolve to %2"), report.names),
        {websites, addresses});
  }
  std::string summary;
  // Each part: how many of the names (the part's own count, then the names' count).
  const auto add = [&](size_t part, const char* one, const char* many, std::string_view second = {},
                       std::string_view third = {}) {
    summary += (summary.empty() ? "" : "; ") +
               platform::FillMessage(platform::TranslateCount(one, many, report.names),
                                     {std::to_string(part), second, third});
  };
  const std::vector<const NameProblem*> elsewhere = ProblemsWith(report, LookupOutcome::kElsewhere);
  if (!elsewhere.empty()) {
    std::string names;
    for (size_t i = 0; i < elsewhere.size() && i < kMaxSummaryNames; ++i) {
      names +=
          (i == 0 ? "" : ", ") + elsewhere[i]->host + " (" + elsewhere[i]->addresses.front() + ")";
    }
    if (elsewhere.size() > kMaxSummaryNames) {
      names += ", ...";
    }
    add(elsewhere.size(), "%1 of %n name still resolve elsewhere: %2. Likely cause: %3",
        HG_TRANSLATE_N_NOOP("Messages",
                            "%1 of %n names still resolve elsewhere: %2. Likely cause: %3"),
        names, CauseText(*elsewhere.front(), report));
  }
  const std::vector<const NameProblem*> none = ProblemsWith(report, LookupOutcome::kNoAddress);
  if (!none.empty()) {
    add(none.size(), "%1 of %n name resolve to no address (first: %2)",
        HG_TRANSLATE_N_NOOP("Messages", "%1 of %n names resolve to no address (first: %2)"),
        none.front()->host);
  }
  const std::vector<const NameProblem*> late = ProblemsWith(report, LookupOutcome::kTimedOut);
  if (!late.empty()) {
    add(late.size(), "%1 of %n name gave no answer within %2",
        HG_TRANSLATE_N_NOOP("Messages", "%1 of %n names gave no answer within %2"),
        Seconds(report.timeLimit));
  }
  const std::vector<const NameProblem*> unasked = ProblemsWith(report, LookupOutcome::kNotChecked);
  if (!unasked.empty()) {
    add(unasked.size(), "%1 of %n name were not checked",
        HG_TRANSLATE_N_NOOP("Messages", "%1 of %n names were not checked"));
  }
  return summary;
}

}  // namespace

std::string VerifySummary(const VerifyReport& report) {
  std::string summary = LookupSummary(report);
  if (!report.stillBlocked.empty()) {
    summary += "; " + StillBlockedSummary(report);
  }
  return summary;
}

std::string VerifyDetails(const VerifyReport& report) {
  std::string text = VerifySummary(report);
  if (report.names == 0 && report.stillBlocked.empty()) {
    return text;
  }
  text += "\n";
  std::set<LeakCause> causes;
  for (size_t i = 0; i < report.problems.size(); ++i) {
    if (i == kMaxListedProblems) {
      text += "  " +
              platform::TranslateCount("... and %n more",
                                       HG_TRANSLATE_N_NOOP("Messages", "... and %n more"),
                                       report.problems.size() - i) +
              "\n";
      break;
    }
    text += "  " + ProblemText(report.problems[i], report) + "\n";
  }
  for (size_t i = 0; i < report.stillBlocked.size(); ++i) {
    if (i == kMaxListedProblems) {
      text += "  " +
              platform::TranslateCount("... and %n more",
                                       HG_TRANSLATE_N_NOOP("Messages", "... and %n more"),
                                       report.stillBlocked.size() - i) +
              "\n";
      break;
    }
    const StillBlockedHost& still = report.stillBlocked[i];
    text += "  " +
            platform::FillMessage(
                TranslateMessage(HG_TRANSLATE_NOOP(
                    "Messages", "%1: unblocked, but still blocked by %2 of the hosts file")),
                {still.host, LinesText(still.lines)}) +
            "\n";
  }
  for (const NameProblem& p : report.problems) {
    causes.insert(p.cause);
  }
  if (causes.count(LeakCause::kForeignLine) != 0) {
    text += TranslateMessage(HG_TRANSLATE_NOOP(
                "Messages",
                "Remove or change the lines of the hosts file that map these names elsewhere.")) +
            "\n";
  }
  if (causes.count(LeakCause::kNotInSection) != 0 || causes.count(LeakCause::kEditedSection) != 0) {
    text += TranslateMessage(HG_TRANSLATE_NOOP(
                "Messages", "Block or unblock again to write the section anew.")) +
            "\n";
  }
  if (causes.count(LeakCause::kNsswitchOrder) != 0) {
    text += TranslateMessage(HG_TRANSLATE_NOOP(
                "Messages", "Put files first on the hosts line of /etc/nsswitch.conf.")) +
            "\n";
  }
  if (causes.count(LeakCause::kCacheOrResolver) != 0) {
    text += TranslateMessage(HG_TRANSLATE_NOOP(
                "Messages",
                "Flush the name caches: resolvectl flush-caches (systemd-resolved), "
                "nscd -i hosts (nscd).")) +
            "\n";
  }
  if (!report.stillBlocked.empty()) {
    text += TranslateMessage(HG_TRANSLATE_NOOP(
                "Messages",
                "Those lines lie outside the program's section: remove them, or put a # in front "
                "of them, to unblock these names.")) +
            "\n";
  }
  if (report.names == 0) {
    text.pop_back();  // the line end of the last line
    return text;
  }
  text += TranslateMessage(HG_TRANSLATE_NOOP(
      "Messages",
      "A browser that uses its own DNS over HTTPS (secure DNS) asks no system resolver "
      "and ignores the hosts file: turn that setting off in each browser."));
  return text;
}

const char* OutcomeName(LookupOutcome outcome) {
  switch (outcome) {
    case LookupOutcome::kBlocked:
      return "blocked";
    case LookupOutcome::kElsewhere:
      return "elsewhere";
    case LookupOutcome::kNoAddress:
      return "no-address";
    case LookupOutcome::kTimedOut:
      return "timed-out";
    case LookupOutcome::kNotChecked:
      return "not-checked";
  }
  return "";
}

const char* CauseName(LeakCause cause) {
  switch (cause) {
    case LeakCause::kNone:
      return "";
    case LeakCause::kForeignLine:
      return "foreign-line";
    case LeakCause::kNotInSection:
      return "not-in-section";
    case LeakCause::kEditedSection:
      return "edited-section";
    case LeakCause::kNsswitchOrder:
      return "nsswitch-order";
    case LeakCause::kCacheOrResolver:
      return "cache-or-resolver";
  }
  return "";
}

const char* FamilyName(int family) {
  return family == AF_INET6 ? "IPv6" : "IPv4";
}
