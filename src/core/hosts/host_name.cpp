/*
 * Decides whether a name may be blocked, first by its form and then against the names that mean
 * this computer. Those names come from the hosts file outside the section, the host name and the
 * resolver's canonical name for it, and stay in one cache for the process until the file's stamp
 * or the host name differs. Names are put into the set and looked up in the same form, lower case
 * without a trailing dot, so a plain set lookup is enough. The resolver is asked on its own thread
 * because it can block for longer than a caller should wait.
 */
#include "core/hosts/host_name.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "core/catalogue/ascii.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/section.h"
#include "core/platform/file.h"

namespace {

constexpr std::string_view kLocalhost = "localhost";
constexpr std::string_view kLocalhostLocaldomain = "localhost.localdomain";
constexpr auto kCanonicalNameTimeLimit = std::chrono::seconds(2);

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Plain ASCII ranges, so the answer does not depend on the locale, and a byte of a UTF-8 letter is
// refused.
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '-' || c == '.';
}

// What the hosts file and the resolver write: any case, perhaps with the root's trailing dot.
std::string StoredForm(std::string_view name) {
  // Takes off one dot: "Box.lan." becomes "box.lan". A lone "." becomes empty, which the reader of
  // the hosts file skips.
  if (name.ends_with('.')) {
    name.remove_suffix(1);
  }
  return ToLowerAscii(name);
}

// An address of 127.0.0.0/8, ::1 or ::ffff:127.0.0.0/104, as the first field of a hosts line
// (read as the resolver reads it: "127.1" is 127.0.0.1 there too).
bool IsLoopbackAddress(const std::string& field) {
  in_addr v4{};
  if (::inet_aton(field.c_str(), &v4) != 0) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, field.c_str(), &v6) != 1) {
    return false;
  }
  if (IN6_IS_ADDR_LOOPBACK(&v6)) {
    return true;
  }
  // In a mapped address the IPv4 octets are bytes 12 to 15, so byte 12 is the one that must be
  // 127.
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

const std::set<std::string>& CatalogueHosts() {
  // Built at the first call, once even when several threads arrive together, and only read
  // afterwards: the returned reference needs no lock.
  static const std::set<std::string> hosts = [] {
    std::set<std::string> all;
    for (const BuiltinSite& site : WebsiteCatalogue()) {
      for (const char* line : site.lines) {
        std::string_view host(line);
        // A catalogue line may be a whole entry line or a bare host; both end up as the host
        // alone.
        if (host.starts_with(kEntryPrefix)) {
          host.remove_prefix(kEntryPrefix.size());
        }
        all.insert(StoredForm(host));
      }
    }
    return all;
  }();
  return hosts;
}

std::string HostName() {
  char name[256] = {};
  // One byte is held back and the buffer starts zeroed, because gethostname need not end a name
  // that it had to cut.
  if (::gethostname(name, sizeof name - 1) != 0) {
    return {};
  }
  return name;
}

// The canonical name that the resolver gives for host, or empty when it gives none within the
// time limit. The lookup runs on a thread of its own that is left to end by itself when it takes
// longer: a resolver that waits for an unreachable server holds nothing but its own result.
std::string CanonicalNameOf(const std::string& host) {
  if (host.empty()) {
    return {};
  }
  // Shared by the waiting caller and the lookup thread. Each holds it through a shared_ptr, so
  // after a timeout the thread still writes into live memory.
  struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::string name;
  };
  auto lookup = std::make_shared<Lookup>();
  try {
    // host is captured by copy: the thread may still use it after this function has returned.
    std::thread([lookup, host] {
      addrinfo hints{};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      hints.ai_flags = AI_CANONNAME;
      addrinfo* found = nullptr;
      std::string name;
      if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
        if (found != nullptr && found->ai_canonname != nullptr) {
          name = found->ai_canonname;
        }
        ::freeaddrinfo(found);
      }
      const std::lock_guard<std::mutex> hold(lookup->mutex);
      lookup->name = std::move(name);
      lookup->finished = true;
      lookup->done.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread could be started; this counts as a resolver that gave no name.
    return {};
  }
  std::unique_lock<std::mutex> hold(lookup->mutex);
  // The predicate is tested before the wait and at each wake-up, so a lookup that ended early is
  // not missed and a spurious wake-up does not end the wait.
  lookup->done.wait_for(hold, kCanonicalNameTimeLimit, [&] { return lookup->finished; });
  return lookup->finished ? lookup->name : std::string();
}

// What tells that the hosts file may have changed.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  // Tells a file that was replaced by a rename from the one before it, even with equal size and
  // times.
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  // Moves on when the contents change, even if the modification time is then set back.
  timespec changed{};

  static FileStamp Of(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    // A missing file leaves the other fields at zero, so two stamps of a missing file are equal
    // and the cache still holds.
    if (::stat(path.c_str(), &st) == 0) {
      stamp.exists = true;
      stamp.device = st.st_dev;
      stamp.inode = st.st_ino;
      stamp.size = st.st_size;
      stamp.modified = st.st_mtim;
      stamp.changed = st.st_ctim;
    }
    return stamp;
  }
  bool operator==(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

// The result and the inputs it was made from, guarded by mutex. A refresh replaces the pointer and
// leaves the old object alone, so a caller that still holds earlier names can go on reading them.
struct ComputerNamesCache {
  std::mutex mutex;
  bool filled = false;
  std::string hostsPath;
  FileStamp stamp;
  std::string hostName;
  std::string outside;  // the hosts file's text outside the section
  std::string canonicalName;
  std::shared_ptr<const ComputerNames> names;
};

}  // namespace

ComputerNames::ComputerNames(std::string_view hostsText, std::string_view hostName,
                             std::string_view canonicalName) {
  names_.insert(std::string(kLocalhost));
  names_.insert(std::string(kLocalhostLocaldomain));
  for (std::string_view name : {hostName, canonicalName}) {
    if (!name.empty()) {
      names_.insert(StoredForm(name));
    }
  }
  const std::string outside = StripHostsSection(hostsText);
  std::string_view rest = outside;
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (at < line.size()) {
      const size_t start = line.find_first_not_of(" \t\r\v\f", at);
      if (start == std::string_view::npos) {
        break;
      }
      // The last field has no blank after it; the npos of that search is brought down to the end
      // of the line.
      const size_t stop = std::min(line.find_first_of(" \t\r\v\f", start), line.size());
      fields.push_back(line.substr(start, stop - start));
      at = stop;
    }
    if (fields.size() < 2 || !IsLoopbackAddress(std::string(fields[0]))) {
      continue;
    }
    for (size_t i = 1; i < fields.size(); ++i) {
      std::string name = StoredForm(fields[i]);
      if (!name.empty() && CatalogueHosts().count(name) == 0) {
        names_.insert(std::move(name));
      }
    }
  }
}

bool ComputerNames::Contains(std::string_view name) const {
  const std::string stored = StoredForm(name);
  // Asked before the set, so an object made by the default constructor knows these names too. The
  // dot in ".localhost" matters: "a.localhost" matches, "mylocalhost" does not.
  if (stored == kLocalhost || std::string_view(stored).ends_with(".localhost")) {
    return true;
  }
  return names_.count(stored) != 0;
}

std::shared_ptr<const ComputerNames> CurrentComputerNames() {
  static ComputerNamesCache cache;
  std::string hostsPath;
  GetHostsFilePath(hostsPath);
  // Taken before the text is read. If the file changes in between, the cache keeps the older stamp
  // and the next call reads again; the other order could keep old names under a new stamp.
  const FileStamp stamp = FileStamp::Of(hostsPath);
  const std::string hostName = HostName();

  // Held during the file read and the lookup too: threads that arrive together share one refresh,
  // and may wait for it as long as the resolver's time limit.
  const std::lock_guard<std::mutex> hold(cache.mutex);
  if (cache.filled && cache.hostsPath == hostsPath && cache.stamp == stamp &&
      cache.hostName == hostName) {
    return cache.names;
  }
  std::string hostsText;
  platform::ReadFileText(hostsPath, hostsText);  // no file: no names of its own
  std::string outside = StripHostsSection(hostsText);
  // A write that changes just the section leaves outside equal, so it costs a new parse but no new
  // lookup.
  if (!cache.filled || cache.hostName != hostName || cache.outside != outside) {
    cache.canonicalName = CanonicalNameOf(hostName);
  }
  cache.filled = true;
  cache.hostsPath = hostsPath;
  cache.stamp = stamp;
  cache.hostName = hostName;
  cache.outside = std::move(outside);
  cache.names = std::make_shared<const ComputerNames>(hostsText, hostName, cache.canonicalName);
  return cache.names;
}

HostNameFault CheckHostName(std::string_view name, const ComputerNames& computer) {
  if (name.empty() || name.size() > kMaxHostName) {
    return HostNameFault::kNotAHostName;
  }
  const std::string text(name);
  in6_addr v6{};
  // Comes before the character test, which would refuse the ':' and report an IPv6 address as no
  // host name.
  if (::inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    return HostNameFault::kAddress;
  }
  if (!std::all_of(name.begin(), name.end(), IsHostChar)) {
    return HostNameFault::kNotAHostName;
  }
  // inet_aton reads what the resolver takes for an IPv4 address: "127.1", "0x7f.0.0.1", ...
  in_addr v4{};
  if (::inet_aton(text.c_str(), &v4) != 0) {
    return HostNameFault::kAddress;
  }
  // After the address test, so "12345", which inet_aton reads as an address, is reported as one
  // and not as a name without a dot.
  if (name.find('.') == std::string_view::npos) {
    return HostNameFault::kNotAHostName;
  }
  std::string_view rest = name;
  std::string_view label;
  while (true) {
    const size_t dot = rest.find('.');
    label = rest.substr(0, dot);
    // An empty label covers "a..b", ".a.b" and also "a.b.", whose last label is empty: a trailing
    // dot is refused here, though StoredForm drops it.
    if (label.empty() || label.size() > kMaxHostLabel || label.front() == '-' ||
        label.back() == '-') {
      return HostNameFault::kNotAHostName;
    }
    if (dot == std::string_view::npos) {
      // Leaves the top label in label for the test after the loop.
      break;
    }
    rest.remove_prefix(dot + 1);
  }
  // The top label is never all digits: such a name reads as an address in some places.
  if (std::all_of(label.begin(), label.end(), IsDigit)) {
    return HostNameFault::kNotAHostName;
  }
  if (computer.Contains(name)) {
    return HostNameFault::kThisComputer;
  }
  return HostNameFault::kNone;
}

HostNameFault CheckHostName(std::string_view name) {
  // The names of the computer are gathered only for a name that passes every other rule.
  const HostNameFault fault = CheckHostName(name, ComputerNames());
  // Even with an empty set Contains knows the localhost names, so kThisComputer can come back
  // here; it goes on to the full check, which gives the same answer.
  if (fault != HostNameFault::kNone && fault != HostNameFault::kThisComputer) {
    return fault;
  }
  return CheckHostName(name, *CurrentComputerNames());
}

const char* HostNameFaultText(HostNameFault fault) {
  switch (fault) {
    case HostNameFault::kNone:
      return "is a host name";
    case HostNameFault::kNotAHostName:
      return "is not a host name";
    case HostNameFault::kAddress:
      return "is an IP address";
    case HostNameFault::kThisComputer:
      return "is a name of this computer";
  }
  return "is not a host name";
}
