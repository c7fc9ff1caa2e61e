// The blocked names handed to DNS servers, as the user does it: hostgarde-cli as whole processes
// on a portable copy whose table blocks as many names as its settings can hold, beside the floors
// of the same work in the same run.
//
// Setup (not timed): settings.db beside the copy gets the custom websites (all 101 of them, each
// list up to 990 characters of names as short as a list allows, "a.b", "ab.c"), and "block-all
// --no-verify" writes them into the hosts file's section once, with the built-in websites: about
// 20,700 names, the most a table holds (--names N: fewer). The hosts file is a scratch file
// bind-mounted over /etc/hosts in a private mount namespace, where /run is an empty tmpfs (no
// systemd: the servers are reloaded through their pid files) and /etc/dnsmasq.d, /etc/unbound and
// /etc/bind are scratch folders with a small configuration of an administrator's. The process runs
// in a private network namespace too: the servers listen on its loopback, with a dnsmasq at port
// 5353 as their upstream, which answers every name with 192.0.2.7.
//
// Table A, per format: "hostgarde-cli export --format F FILE" beside the floor, "bench_cli_floor
// rewrite" of a file of the same size (read it, write a new file beside the target, flush it,
// rename it over the target, flush the folder), each a process; the command first in even rounds,
// the floor first in odd ones.
//
// Table B, per server (dnsmasq, unbound, named), turn about the same way:
//   apply   "hostgarde-cli dns apply SERVER --no-verify" as a process, then the time until the
//           server answers the last blocked name with 0.0.0.0. dnsmasq reads a new drop-in only
//           when it starts: it is restarted after the command, as its administrator is told to.
//   floor   the server's own reload with no configuration of ours: SIGHUP (dnsmasq: a restart,
//           as above), until it answers a name it has not been asked before. named answers
//           while it reloads: for it, also until it logs that the reload has ended.
// Between the turns "dns remove SERVER" takes our files out again (not timed).
//
//   sudo build/bin/bench_dns_server [--rounds N] [--names N] [--servers dnsmasq,unbound,bind]
//
// A server that is not installed is skipped, and said so. Exit code 77 (skipped) when not run as
// root. The scratch folder is made under $HG_BENCH_DIR or /var/tmp (a disk) and removed at the
// end.
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench_files.h"
#include "core/settings/settings_data.h"
#include "core/table/website_list.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kUpstreamAddress = "192.0.2.7";
constexpr const char* kBlockedAddress = "0.0.0.0";
// How long a server may take to answer as expected before the run ends with an error.
constexpr auto kAnswerLimit = std::chrono::seconds(300);
// The longest domain list the table is given.
constexpr size_t kListChars = 990;

struct Options {
  int rounds = 7;
  int names = 0;  // 0: as many as the settings hold
  std::vector<std::string> servers = {"dnsmasq", "unbound", "bind"};
};

constexpr const char* kUsage =
    "usage: bench_dns_server [--rounds N] [--names N] [--servers dnsmasq,unbound,bind]\n";

[[noreturn]] void Die(const std::string& text) {
  std::fprintf(stderr, "bench_dns_server: %s\n", text.c_str());
  std::exit(1);
}

bool ParseCount(const std::string& text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > 100000000) {
    return false;
  }
  value = static_cast<int>(n);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--rounds" && hasValue) {
      if (!ParseCount(argv[++i], options.rounds)) {
        return false;
      }
    } else if (arg == "--names" && hasValue) {
      if (!ParseCount(argv[++i], options.names)) {
        return false;
      }
    } else if (arg == "--servers" && hasValue) {
      options.servers.clear();
      std::istringstream in(argv[++i]);
      std::string item;
      while (std::getline(in, item, ',')) {
        if (item != "dnsmasq" && item != "unbound" && item != "bind") {
          return false;
        }
        options.servers.push_back(item);
      }
    } else {
      return false;
    }
  }
  return true;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A program of the system's folders, or empty.
std::string SystemProgram(const std::string& name) {
  for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
    const std::string path = std::string(dir) + "/" + name;
    if (::access(path.c_str(), X_OK) == 0) {
      return path;
    }
  }
  return {};
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& outFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    Die("cannot start " + Joined(argv) + ": " + std::strerror(spawned));
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Runs argv (an absolute path first) as a process with its output into outFile; the milliseconds
// from its start to its end. Another exit code than 0 ends the benchmark with the output.
double TimeProcess(const std::vector<std::string>& argv, const std::string& outFile) {
  const SteadyClock::time_point start = SteadyClock::now();
  const int status = Wait(Spawn(argv, outFile));
  const SteadyClock::time_point end = SteadyClock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s", ReadFile(outFile).c_str());
    Die(Joined(argv) + " ended with status " + std::to_string(status));
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Ms(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Questions for the A record of a name at 127.0.0.1:53 over UDP, sent again every few
// milliseconds until the answer holds the address looked for: an answer to any of them counts, so
// that a question the server dropped while it reloaded (or one sent while it did not listen yet)
// only costs the time to the next one.
class DnsAsker {
 public:
  DnsAsker() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(53);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
      Die(std::string("no socket for DNS questions: ") + std::strerror(errno));
    }
  }
  ~DnsAsker() { ::close(fd_); }
  DnsAsker(const DnsAsker&) = delete;
  DnsAsker& operator=(const DnsAsker&) = delete;

  // The moment the server answered name with address.
  SteadyClock::time_point AnsweredAt(const std::string& name, const std::string& address) {
    const SteadyClock::time_point limit = SteadyClock::now() + kAnswerLimit;
    const uint16_t first = static_cast<uint16_t>(id_ + 1);
    std::string last = "no reply";
    while (SteadyClock::now() < limit) {
      if (!Send(name)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // nothing listens yet
        continue;
      }
      const SteadyClock::time_point resend = SteadyClock::now() + std::chrono::milliseconds(10);
      bool answered = false;
      while (!answered) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(resend - SteadyClock::now());
        pollfd ready{fd_, POLLIN, 0};
        if (left.count() <= 0 ||
            ::poll(&ready, 1, static_cast<int>(left.count() / 1000) + 1) <= 0) {
          break;
        }
        unsigned char reply[4096];
        const ssize_t n = ::recv(fd_, reply, sizeof reply, 0);
        if (n < 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));  // refused: not listening
          break;
        }
        if (n < 12 || (reply[2] & 0x80) == 0 ||
            static_cast<uint16_t>((reply[0] << 8 | reply[1]) - first) >
                static_cast<uint16_t>(id_ - first)) {
          continue;  // not an answer to this name's questions
        }
        last = AddressOf(reply, static_cast<size_t>(n));
        if (last == address) {
          return SteadyClock::now();
        }
        answered = true;
      }
      if (answered) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // not yet: ask again soon
      }
    }
    Die(name + " was not answered with " + address + " (last answer: " + last + ")");
  }

 private:
  bool Send(const std::string& name) {
    const uint16_t id = ++id_;
    // Header: the id, recursion desired, one question.
    const char header[12] = {static_cast<char>(id >> 8), static_cast<char>(id & 0xff), 1, 0, 0, 1};
    std::string query(header, sizeof header);
    std::istringstream labels(name);
    std::string label;
    while (std::getline(labels, label, '.')) {
      query += static_cast<char>(label.size());
      query += label;
    }
    query += std::string("\0\0\x01\0\x01", 5);  // the root, type A, class IN
    return ::send(fd_, query.data(), query.size(), 0) >= 0;
  }

  // Skips a name (labels or a pointer) at at; false when it runs past the end.
  static bool SkipName(const unsigned char* data, size_t size, size_t& at) {
    while (at < size) {
      const unsigned char length = data[at];
      if (length == 0) {
        ++at;
        return true;
      }
      if ((length & 0xc0) == 0xc0) {
        at += 2;
        return at <= size;
      }
      at += 1 + length;
    }
    return false;
  }

  // The first address of the answer, "NXDOMAIN" or "no address".
  static std::string AddressOf(const unsigned char* data, size_t size) {
    if ((data[3] & 0x0f) == 3) {
      return "NXDOMAIN";
    }
    const int answers = data[6] << 8 | data[7];
    size_t at = 12;
    if (!SkipName(data, size, at)) {
      return "no address";
    }
    at += 4;
    for (int i = 0; i < answers; ++i) {
      if (!SkipName(data, size, at) || at + 10 > size) {
        break;
      }
      const int type = data[at] << 8 | data[at + 1];
      const size_t length = static_cast<size_t>(data[at + 8] << 8 | data[at + 9]);
      at += 10;
      if (at + length > size) {
        break;
      }
      if (type == 1 && length == 4) {
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, data + at, text, sizeof text);
        return text;
      }
      at += length;
    }
    return "no address";
  }

  int fd_ = -1;
  uint16_t id_ = 0;
};

// A server in the foreground, its output into a log file.
class Daemon {
 public:
  Daemon(std::vector<std::string> argv, std::string log)
      : argv_(std::move(argv)), log_(std::move(log)) {}
  ~Daemon() { Stop(); }
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;
  void Start() { pid_ = Spawn(argv_, log_); }
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      Wait(pid_);
      pid_ = -1;
    }
  }
  void Reload() const {
    if (pid_ <= 0 || ::kill(pid_, SIGHUP) != 0) {
      Die("cannot signal " + argv_[0]);
    }
  }
  // How many lines of its output end with text.
  size_t LinesEndingWith(const std::string& text) const {
    std::istringstream lines(ReadFile(log_));
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
      count += line.ends_with(text) ? 1 : 0;
    }
    return count;
  }

 private:
  std::vector<std::string> argv_;
  std::string log_;
  pid_t pid_ = -1;
};

void Bind(const std::string& from, const std::string& onto) {
  if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    Die("cannot bind-mount " + from + " over " + onto + ": " + std::strerror(errno));
  }
}

void LoopbackUp() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
  up = up && ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  ::close(fd);
  if (!up) {
    Die("cannot bring up the loopback of the private network namespace");
  }
}

// The scratch folders over the servers' configuration folders, /run and the hosts file, in a
// private mount namespace and a private network namespace of this process, which its children
// share.
void EnterScratchSystem(const BenchFolder& folder) {
  for (const char* dir : {"dnsmasq.d", "unbound/unbound.conf.d", "bind", "cache"}) {
    fs::create_directories(folder.File(dir));
  }
  WriteWholeFile(folder.File("hosts"), "127.0.0.1 localhost\n");
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    Die(std::string("cannot enter a private mount namespace: ") + std::strerror(errno));
  }
  Bind(folder.File("hosts"), "/etc/hosts");
  if (::mount("tmpfs", "/run", "tmpfs", 0, "size=1m,mode=0755") != 0) {
    Die(std::string("cannot mount a tmpfs over /run: ") + std::strerror(errno));
  }
  for (const auto& [from, onto] :
       {std::pair<const char*, const char*>{"dnsmasq.d", "/etc/dnsmasq.d"},
        {"unbound", "/etc/unbound"},
        {"bind", "/etc/bind"}}) {
    if (fs::is_directory(onto)) {
      Bind(folder.File(from), onto);
    }
  }
  if (::unshare(CLONE_NEWNET) != 0) {
    Die(std::string("cannot enter a private network namespace: ") + std::strerror(errno));
  }
  LoopbackUp();
  fs::create_directories("/run/dnsmasq");
  fs::create_directories("/run/named");
}

// Host names as short as the checks of a domain list allow, none twice: "a.b", then "ab.c".
class ShortNames {
 public:
  std::string Next() {
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    constexpr int kLetters = 26;
    constexpr int kChars = 36;
    const int n = count_++;
    if (n < kChars * kLetters) {
      return std::string(1, kAlphabet[n / kLetters]) + "." + kAlphabet[n % kLetters];
    }
    const int m = n - kChars * kLetters;
    if (m >= kChars * kChars * kLetters) {
      Die("no more short names");
    }
    return std::string(1, kAlphabet[m / (kChars * kLetters)]) + kAlphabet[m / kLetters % kChars] +
           "." + kAlphabet[m % kLetters];
  }

 private:
  int count_ = 0;
};

// settings.db at path with custom websites that block about `wanted` names (0: as many as the
// custom websites hold). The number of names their lists give.
size_t MakeSettings(const std::string& path, int wanted) {
  SettingsData settings;
  settings.SetSettingsFilePath(path);
  if (settings.CreateSettingsFile(path) != 1) {
    Die("cannot create " + path);
  }
  settings.InitBuiltinSiteNames();
  ShortNames names;
  size_t total = 0;
  for (size_t site = 0; site < kCustomSiteSlots; ++site) {
    if (wanted > 0 && total >= static_cast<size_t>(wanted)) {
      break;
    }
    std::string list;
    size_t items = 0;
    for (;;) {
      if (wanted > 0 && total + items + 1 >= static_cast<size_t>(wanted)) {
        break;  // the list's first name gives one more, its "www." form
      }
      const std::string name = names.Next();
      if (list.size() + 1 + name.size() > kListChars) {
        break;
      }
      list += (list.empty() ? "" : ",") + name;
      ++items;
    }
    if (list.empty()) {
      break;
    }
    std::string normal;
    if (VerifyWebsiteList(list, normal) != 1 || normal != list) {
      Die("the domain list of website " + std::to_string(site + 1) + " is refused: " + list);
    }
    if (settings.AddWebsiteListToFile("Names " + std::to_string(site + 1), list) != 1) {
      Die("cannot add a website to " + path);
    }
    total += items + 1;
  }
  return total;
}

double Median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Least(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

struct ExportResult {
  std::string format;
  double megabytes = 0;
  std::vector<double> command, floor, ratio;
};

ExportResult RunExport(const BenchFolder& folder, const std::string& cli, const std::string& format,
                       int rounds) {
  ExportResult result;
  result.format = format;
  const std::string file = folder.File("export." + format);
  const std::string floorSource = folder.File("floor-source." + format);
  const std::string floorTarget = folder.File("floor-target." + format);
  const std::string out = folder.File("output");
  const auto command = [&] { return TimeProcess({cli, "export", "--format", format, file}, out); };
  const auto floor = [&] {
    return TimeProcess({HG_CLI_FLOOR, "rewrite", floorSource, floorTarget}, out);
  };
  // Round 0 is a warm-up that is not counted: it makes the file the floor copies.
  command();
  PlainCopy(file, floorSource);
  PlainCopy(file, floorTarget);
  result.megabytes = static_cast<double>(fs::file_size(file)) / 1e6;
  floor();
  for (int round = 1; round <= rounds; ++round) {
    double c = 0;
    double f = 0;
    if (round % 2 == 0) {
      c = command();
      f = floor();
    } else {
      f = floor();
      c = command();
    }
    result.command.push_back(c);
    result.floor.push_back(f);
    result.ratio.push_back(c / f);
  }
  return result;
}

// One DNS server: how it is started, its administrator's configuration, and how it reads ours.
struct Server {
  std::string name;     // as hostgarde-cli names it
  std::string program;  // the daemon's file name
  std::string folder;   // its configuration folder: there when it is installed
  bool restarts = false;
  // The end of the line it logs when a reload has ended, where it answers while it reloads.
  std::string reloaded;
};

const Server kServers[] = {
    {"dnsmasq", "dnsmasq", "/etc/dnsmasq.d", true, ""},
    {"unbound", "unbound", "/etc/unbound", false, ""},
    {"bind", "named", "/etc/bind", false, " running"},
};

std::vector<std::string> ServerCommand(const Server& server, const std::string& program) {
  if (server.name == "dnsmasq") {
    // As the system runs it: it reads its list of names again after it gave up root.
    return {program,
            "--keep-in-foreground",
            "--no-resolv",
            "--no-hosts",
            "--conf-file=/dev/null",
            "--conf-dir=/etc/dnsmasq.d,.dpkg-dist,.dpkg-old,.dpkg-new",
            "--listen-address=127.0.0.1",
            "--bind-interfaces",
            "--user=nobody",
            "--pid-file=/run/dnsmasq/dnsmasq.pid",
            "--server=127.0.0.1#5353"};
  }
  if (server.name == "unbound") {
    return {program, "-d", "-c", "/etc/unbound/unbound.conf"};
  }
  // In the foreground, its log on its output, where the end of each reload shows.
  return {program, "-g", "-u", "root", "-c", "/etc/bind/named.conf"};
}

void WriteAdministratorsConfiguration(const Server& server, const BenchFolder& folder) {
  if (server.name == "dnsmasq") {
    WriteWholeFile("/etc/dnsmasq.d/README", "# The administrator's folder.\n");
  } else if (server.name == "unbound") {
    WriteWholeFile("/etc/unbound/unbound.conf",
                   "server:\n  interface: 127.0.0.1\n  username: \"\"\n  chroot: \"\"\n"
                   "  pidfile: \"/run/unbound.pid\"\n  do-not-query-localhost: no\n"
                   "  module-config: \"iterator\"\n  use-syslog: no\n"
                   "forward-zone:\n  name: \".\"\n  forward-addr: 127.0.0.1@5353\n"
                   "include-toplevel: \"/etc/unbound/unbound.conf.d/*.conf\"\n");
  } else {
    WriteWholeFile("/etc/bind/named.conf",
                   "include \"/etc/bind/named.conf.options\";\n"
                   "include \"/etc/bind/named.conf.local\";\n");
    WriteWholeFile("/etc/bind/named.conf.options",
                   "options {\n\tdirectory \"" + folder.File("cache") +
                       "\";\n\tlisten-on { 127.0.0.1; };\n\tlisten-on-v6 { none; };\n"
                       "\tforwarders { 127.0.0.1 port 5353; };\n\tforward only;\n"
                       "\tdnssec-validation no;\n\tpid-file \"/run/named/named.pid\";\n};\n");
    WriteWholeFile("/etc/bind/named.conf.local", "// The administrator's zones.\n");
  }
}

struct ServerResult {
  std::string name;
  std::string skipped;           // why, when it was
  std::vector<double> apply;     // the command's process
  std::vector<double> restart;   // dnsmasq: from the command's end, stopped and started, until
                                 // the last name is answered 0.0.0.0
  std::vector<double> answered;  // from the command's start to the last name's 0.0.0.0
  std::vector<double> floor;     // the reload without our files until it answers
  std::vector<double> ratio;     // answered over floor
};

ServerResult RunServer(const Server& server, const BenchFolder& folder, const std::string& cli,
                       const std::string& lastName, int rounds) {
  ServerResult result;
  result.name = server.name;
  const std::string program = SystemProgram(server.program);
  if (program.empty() || !fs::is_directory(server.folder)) {
    result.skipped = server.program + " is not installed";
    return result;
  }
  WriteAdministratorsConfiguration(server, folder);
  Daemon daemon(ServerCommand(server, program), folder.File(server.program + ".log"));
  DnsAsker asker;
  const std::string out = folder.File("output");
  int probes = 0;
  const auto restart = [&] {
    daemon.Stop();
    daemon.Start();
  };
  const auto probe = [&] { return "probe-" + std::to_string(++probes) + ".example.com"; };
  daemon.Start();
  asker.AnsweredAt(probe(), kUpstreamAddress);

  // The apply and the time until the last name is answered 0.0.0.0.
  const auto apply = [&](bool counted) {
    const SteadyClock::time_point start = SteadyClock::now();
    const double command = TimeProcess({cli, "dns", "apply", server.name, "--no-verify"}, out);
    const SteadyClock::time_point restarted = SteadyClock::now();
    if (server.restarts) {
      restart();
    }
    const SteadyClock::time_point answered = asker.AnsweredAt(lastName, kBlockedAddress);
    if (counted) {
      result.apply.push_back(command);
      if (server.restarts) {
        result.restart.push_back(Ms(restarted, answered));
      }
      result.answered.push_back(Ms(start, answered));
    }
    return Ms(start, answered);
  };
  // Our files out again, and the server reads the configuration without them.
  const auto remove = [&] {
    TimeProcess({cli, "dns", "remove", server.name}, out);
    if (server.restarts) {
      restart();
    }
    asker.AnsweredAt(lastName, kUpstreamAddress);
  };
  // The server's own reload with no configuration of ours.
  const auto floor = [&] {
    const std::string name = probe();
    const size_t reloads = server.reloaded.empty() ? 0 : daemon.LinesEndingWith(server.reloaded);
    const SteadyClock::time_point start = SteadyClock::now();
    if (server.restarts) {
      restart();
    } else {
      daemon.Reload();
    }
    SteadyClock::time_point end = asker.AnsweredAt(name, kUpstreamAddress);
    if (!server.reloaded.empty()) {
      // named answers while it reloads: its reload ends when it says so.
      while (daemon.LinesEndingWith(server.reloaded) == reloads) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        end = SteadyClock::now();
      }
    }
    return Ms(start, end);
  };

  // Round 0 is a warm-up that is not counted.
  apply(false);
  remove();
  floor();
  for (int round = 1; round <= rounds; ++round) {
    double a = 0;
    double f = 0;
    if (round % 2 == 0) {
      a = apply(true);
      remove();
      f = floor();
    } else {
      f = floor();
      a = apply(true);
      remove();
    }
    result.floor.push_back(f);
    result.ratio.push_back(a / f);
  }
  daemon.Stop();
  return result;
}

void PrintExports(const std::vector<ExportResult>& results, size_t names, int rounds) {
  std::printf(
      "\nA. hostgarde-cli export --format F FILE (%zu names) beside the floor, a durable rewrite "
      "of a file of the same size; %d rounds\n"
      "     format       MB   export ms    floor ms   ratio (median)   ratio (least)\n",
      names, rounds);
  for (const ExportResult& r : results) {
    std::printf("%11s %8.2f %11.2f %11.2f %16.2f %15.2f\n", r.format.c_str(), r.megabytes,
                Median(r.command), Median(r.floor), Median(r.ratio), Least(r.ratio));
  }
}

void PrintServers(const std::vector<ServerResult>& results, int rounds) {
  std::printf(
      "\nB. hostgarde-cli dns apply SERVER --no-verify until the server answers the last name "
      "0.0.0.0, beside the server's own reload without our files until it answers; %d rounds, "
      "medians in ms\n"
      "     server    apply   restart  answered     floor   ratio (median)   ratio (least)\n",
      rounds);
  for (const ServerResult& r : results) {
    if (!r.skipped.empty()) {
      std::printf("%11s  skipped: %s\n", r.name.c_str(), r.skipped.c_str());
      continue;
    }
    char restart[32] = "-";
    if (!r.restart.empty()) {
      std::snprintf(restart, sizeof restart, "%.1f", Median(r.restart));
    }
    std::printf("%11s %8.1f %9s %9.1f %9.1f %16.2f %15.2f\n", r.name.c_str(), Median(r.apply),
                restart, Median(r.answered), Median(r.floor), Median(r.ratio), Least(r.ratio));
  }
  std::printf(
      "apply: the command's process; restart (dnsmasq): its restart after the command until it "
      "answers; answered: from the command's start until the last name is answered 0.0.0.0; "
      "floor: SIGHUP (dnsmasq: a restart) without our files until a new name is answered (named: "
      "and its log says the reload has ended).\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "%s", kUsage);
    return 64;
  }
  if (::geteuid() != 0) {
    std::printf(
        "bench_dns_server runs hostgarde-cli and the DNS servers as root (in private mount and "
        "network namespaces over scratch folders): run it as root, for example with sudo. "
        "Skipped.\n");
    return 77;
  }
  const std::string dnsmasq = SystemProgram("dnsmasq");
  if (dnsmasq.empty()) {
    std::printf("dnsmasq is not installed: it stands in for the servers' upstream. Skipped.\n");
    return 77;
  }
  const SteadyClock::time_point start = SteadyClock::now();
  std::vector<ExportResult> exports;
  std::vector<ServerResult> servers;
  size_t names = 0;
  {
    BenchFolder folder;
    // dnsmasq reads its list after it gave up root: the folders on the way must be open to it.
    fs::permissions(folder.File(""), fs::perms(0755));
    EnterScratchSystem(folder);

    const std::string app = folder.File("app");
    fs::create_directory(app);
    fs::permissions(app, fs::perms(0755));
    const std::string cli = app + "/hostgarde-cli";
    fs::copy_file(HG_CLI_PROGRAM, cli);
    fs::permissions(cli, fs::perms(0755));
    const size_t listed = MakeSettings(app + "/" + kSettingsFileName, options.names);
    const std::string out = folder.File("output");
    TimeProcess({cli, "block-all", "--no-verify"}, out);

    // The names the section blocks, in its order: the last one is what the servers are asked.
    const std::string list = folder.File("names.hosts");
    TimeProcess({cli, "export", "--format", "hosts", list}, out);
    std::string lastName;
    std::istringstream lines(ReadFile(list));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.starts_with("0.0.0.0 ")) {
        lastName = line.substr(8);
        ++names;
      }
    }
    if (names == 0) {
      Die("the hosts file's section blocks no names");
    }
    std::printf(
        "hostgarde-cli (%s) as a portable copy, run as a process as root; %d rounds.\n"
        "The section blocks %zu names: %zu of custom websites (at most %zu websites, lists of up "
        "to %zu characters), the rest of the built-in ones. The last: %s\n",
        HG_CLI_PROGRAM, options.rounds, names, listed, kCustomSiteSlots, kListChars,
        lastName.c_str());
    std::fflush(stdout);

    for (const char* format : {"dnsmasq", "unbound", "rpz", "hosts", "adblock"}) {
      exports.push_back(RunExport(folder, cli, format, options.rounds));
    }
    PrintExports(exports, names, options.rounds);
    std::fflush(stdout);

    // The servers' upstream, another dnsmasq, answers every name with an address of its own.
    Daemon upstream(
        {dnsmasq, "--keep-in-foreground", "--no-resolv", "--no-hosts", "--conf-file=/dev/null",
         "--listen-address=127.0.0.1", "--bind-interfaces", "--pid-file=", "--user=root",
         "--port=5353", "--address=/#/" + std::string(kUpstreamAddress)},
        folder.File("upstream.log"));
    upstream.Start();
    for (const Server& server : kServers) {
      if (std::find(options.servers.begin(), options.servers.end(), server.name) !=
          options.servers.end()) {
        servers.push_back(RunServer(server, folder, cli, lastName, options.rounds));
      }
    }
    upstream.Stop();
  }
  PrintServers(servers, options.rounds);
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  std::printf("\nWhole run: %.0f s\n", seconds);
  return 0;
}
