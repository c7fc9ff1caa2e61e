#include "helper/name_caches.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/platform/fd.h"
#include "core/platform/paths.h"
#include "core/platform/process.h"

namespace {

bool IsSocket(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The program in the first of dirs that holds one that root alone can change; empty when none.
std::string SystemProgram(const std::string& name, const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    const std::string path = platform::JoinPath(dir, name);
    struct stat st {};
    if (platform::IsRootOwnedAllTheWayUp(path) && ::stat(path.c_str(), &st) == 0 &&
        (st.st_mode & S_IXUSR) != 0) {
      return path;
    }
  }
  return "";
}

// Runs a system program with an environment of its own, nothing of the caller's.
bool RunSystemProgram(std::vector<std::string> argv, const std::vector<std::string>& dirs) {
  argv[0] = SystemProgram(argv[0], dirs);
  if (argv[0].empty()) {
    return false;
  }
  std::string path = "PATH=";
  for (size_t i = 0; i < dirs.size(); ++i) {
    path += (i > 0 ? ":" : "") + dirs[i];
  }
  return platform::RunProgramInEnvironment(argv, {path, "LC_ALL=C"}) == 0;
}

struct NameCache {
  const char* name;
  const char* socket;  // under the runtime folder
  std::vector<std::string> flush;
};

// The pid in a pid file, or 0.
pid_t PidFromFile(const std::string& path) {
  const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return 0;
  }
  char text[32] = {};
  const ssize_t n = ::read(fd.Get(), text, sizeof text - 1);
  if (n <= 0) {
    return 0;
  }
  char* end = nullptr;
  errno = 0;
  const long pid = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || (*end != '\n' && *end != '\0') || pid <= 1 || pid > INT_MAX) {
    return 0;
  }
  return static_cast<pid_t>(pid);
}

// Whether the process runs dnsmasq: the name of its program file, or else its own name.
bool RunsDnsmasq(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  char buf[PATH_MAX + 1];
  const ssize_t n = ::readlink((proc + "/exe").c_str(), buf, sizeof buf - 1);
  if (n > 0) {
    std::string exe(buf, static_cast<size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";  // replaced by an upgrade meanwhile
    if (exe.size() > kDeleted.size() &&
        exe.compare(exe.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
      exe.resize(exe.size() - kDeleted.size());
    }
    return exe.substr(exe.rfind('/') + 1) == "dnsmasq";
  }
  const platform::UniqueFd comm(::open((proc + "/comm").c_str(), O_RDONLY | O_CLOEXEC));
  char name[32] = {};
  return comm.Get() >= 0 && ::read(comm.Get(), name, sizeof name - 1) > 0 &&
         std::string(name) == "dnsmasq\n";
}

// The local dnsmasq instances that read the hosts file: NetworkManager's caching one and the
// system's service. Each is told to read it again (SIGHUP), through a descriptor of the process
// taken before it is looked at, so that a pid reused meanwhile gets no signal.
enum class DnsmasqReload { kNone, kDone, kFailed };
DnsmasqReload ReloadDnsmasq(const std::string& runDir) {
  DnsmasqReload outcome = DnsmasqReload::kNone;
  for (const char* pidFile : {"/NetworkManager/dnsmasq.pid", "/dnsmasq/dnsmasq.pid"}) {
    const pid_t pid = PidFromFile(runDir + pidFile);
    if (pid == 0) {
      continue;
    }
    const platform::UniqueFd process(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
    if (process.Get() < 0 || !RunsDnsmasq(pid)) {
      continue;  // a stale pid file: no dnsmasq runs there
    }
    const bool signalled = ::syscall(SYS_pidfd_send_signal, process.Get(), SIGHUP, nullptr, 0) == 0;
    if (!signalled || outcome != DnsmasqReload::kFailed) {
      outcome = signalled ? DnsmasqReload::kDone : DnsmasqReload::kFailed;
    }
  }
  return outcome;
}

}  // namespace

NameCacheFlush FlushNameCaches(const std::string& runDir,
                               const std::vector<std::string>& programDirs) {
  const NameCache caches[] = {
      {"systemd-resolved", "/systemd/resolve/io.systemd.Resolve", {"resolvectl", "flush-caches"}},
      {"nscd", "/nscd/socket", {"nscd", "-i", "hosts"}},
  };
  NameCacheFlush done;
  for (const NameCache& cache : caches) {
    if (!IsSocket(runDir + cache.socket)) {
      continue;
    }
    (RunSystemProgram(cache.flush, programDirs) ? done.flushed : done.failed).push_back(cache.name);
  }
  switch (ReloadDnsmasq(runDir)) {
    case DnsmasqReload::kNone:
      break;
    case DnsmasqReload::kDone:
      done.flushed.push_back("dnsmasq");
      break;
    case DnsmasqReload::kFailed:
      done.failed.push_back("dnsmasq");
      break;
  }
  return done;
}
