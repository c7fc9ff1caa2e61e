// hostgarde-cli as the user runs it, beside the floors of the same work, all as processes timed
// from their start to their end.
//
// The program is the built hostgarde-cli, copied into a folder of its own that it may write: a
// portable copy, which keeps settings.db and the hosts file's backups (hosts-backups) beside
// itself. It runs as root in a private mount namespace in which /etc is a scratch copy of the
// machine's /etc (only read, to copy it) with a generated hosts file and an nsswitch.conf that
// answers host names from the hosts file alone; the hosts file is an ordinary file there, which
// the program replaces by a rename, as on a desktop.
//
// The floors (bench_cli_floor), each a process of its own:
//   (a) the durable rewrite: read the hosts file, write it to a new file beside it, flush it,
//       rename it over the file, flush the folder;
//   (b) the same after one durable copy of it elsewhere: what keeping one backup costs at least;
//   (c) one plain read of the file, as cat hosts > /dev/null.
// A round, for each size of hosts file, runs in turn (command first in even rounds, the floors
// first in odd ones):
//   block-all --no-verify     the section changes and a backup is kept    beside (a) and (b)
//   block-all --no-verify     again: nothing changes                      beside (c)
//   verify                    asks the resolver for every blocked host    beside (c)
//   unblock-all --no-verify   the section changes back                    beside (a) and (b)
// and prints each command's time over the floor's of the same turn; after the rounds, the least
// and the median of those ratios and the median times.
//
//   sudo build/bin/bench_cli [--rounds N] [--sizes 1000,200000,1000000]
//                            [--verify-sizes 1000,200000] [--bind-hosts]
//
// --bind-hosts: bind-mount a scratch file over /etc/hosts (and a scratch nsswitch.conf over
// /etc/nsswitch.conf) in place of the scratch /etc, as containers do. The hosts file is then a
// mount point, which no rename can replace: the program rewrites it in place, and the floors (a)
// and (b) write their copy to a file in the scratch folder.
//
// Exit code 77 (skipped) when not run as root. The scratch folder is made under $HG_BENCH_DIR or
// /var/tmp (a disk) and removed at the end.
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_files.h"

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

struct Options {
  int rounds = 15;
  std::vector<int> sizes = {1000, 200000, 1000000};
  std::vector<int> verifySizes = {1000, 200000};
  bool bindHosts = false;
};

constexpr const char* kUsage =
    "usage: bench_cli [--rounds N] [--sizes LINES,...] [--verify-sizes LINES,...] "
    "[--bind-hosts]\n";

[[noreturn]] void Die(const std::string& text) {
  std::fprintf(stderr, "bench_cli: %s\n", text.c_str());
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

// "1000,200000": an empty text is an empty list.
bool ParseList(const std::string& text, std::vector<int>& values) {
  values.clear();
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    int n = 0;
    if (!ParseCount(item, n)) {
      return false;
    }
    values.push_back(n);
  }
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--bind-hosts") {
      options.bindHosts = true;
    } else if (arg == "--rounds" && hasValue) {
      if (!ParseCount(argv[++i], options.rounds)) {
        return false;
      }
    } else if (arg == "--sizes" && hasValue) {
      if (!ParseList(argv[++i], options.sizes)) {
        return false;
      }
    } else if (arg == "--verify-sizes" && hasValue) {
      if (!ParseList(argv[++i], options.verifySizes)) {
        return false;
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

// A new regular file at path; whatever was there (a link too) is removed first, so that nothing
// outside the scratch folder is ever written through it.
void WriteNewFile(const std::string& path, const std::string& text) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    Die("cannot remove " + path + ": " + std::strerror(errno));
  }
  WriteWholeFile(path, text);
}

// The machine's nsswitch.conf with its hosts line made "hosts: files": the resolver answers from
// the hosts file alone and never waits for DNS.
std::string FilesOnlyNsswitch(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  std::string line;
  bool replaced = false;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, 6, "hosts:") == 0) {
      if (!replaced) {
        out += "hosts: files\n";
      }
      replaced = true;
    } else {
      out += line + "\n";
    }
  }
  if (!replaced) {
    out += "hosts: files\n";
  }
  return out;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Runs argv (an absolute path first) as a process with standard input from /dev/null and its
// output into outFile; the milliseconds from its start to its end. A different exit code ends the
// benchmark with the process's output.
double TimeProcess(const std::vector<std::string>& argv, const std::string& outFile,
                   int expectedExit = 0) {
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
  int status = 0;
  const SteadyClock::time_point start = SteadyClock::now();
  const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  while (spawned == 0 && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const SteadyClock::time_point end = SteadyClock::now();
  posix_spawn_file_actions_destroy(&actions);
  std::string command;
  for (const std::string& arg : argv) {
    command += (command.empty() ? "" : " ") + arg;
  }
  if (spawned != 0) {
    Die("cannot start " + command + ": " + std::strerror(spawned));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit) {
    std::fprintf(stderr, "%s", ReadFile(outFile).c_str());
    Die(command + " ended with status " + std::to_string(status) + ", not exit code " +
        std::to_string(expectedExit));
  }
  return std::chrono::duration<double, std::milli>(end - start).count();
}

// The scratch folder, and /etc (or /etc/hosts and /etc/nsswitch.conf) replaced by scratch files
// in a private mount namespace of this process, which its children share.
class ScratchSystem {
 public:
  ScratchSystem(const BenchFolder& folder, bool bindHosts)
      : folder_(folder), bindHosts_(bindHosts) {
    const std::string nsswitch = FilesOnlyNsswitch(ReadFile("/etc/nsswitch.conf"));
    if (bindHosts_) {
      hosts_ = folder_.File("hosts");
      WriteNewFile(hosts_, "");
      WriteNewFile(folder_.File("nsswitch.conf"), nsswitch);
    } else {
      const std::string etc = folder_.File("etc");
      TimeProcess({"/bin/cp", "-a", "/etc", etc}, folder_.File("cp.out"));
      hosts_ = etc + "/hosts";
      WriteNewFile(hosts_, "");
      WriteNewFile(etc + "/nsswitch.conf", nsswitch);
    }
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      Die(std::string("cannot enter a private mount namespace: ") + std::strerror(errno));
    }
    if (bindHosts_) {
      Bind(hosts_, "/etc/hosts");
      Bind(folder_.File("nsswitch.conf"), "/etc/nsswitch.conf");
    } else {
      Bind(folder_.File("etc"), "/etc");
    }
    // A running nscd would answer from the machine's hosts file: its socket is hidden here.
    if (fs::is_directory("/run/nscd") &&
        ::mount("tmpfs", "/run/nscd", "tmpfs", 0, "size=64k,mode=0755") != 0) {
      Die(std::string("cannot hide /run/nscd: ") + std::strerror(errno));
    }
    const bool scratch = bindHosts_
                             ? SameFile("/etc/hosts", hosts_) &&
                                   SameFile("/etc/nsswitch.conf", folder_.File("nsswitch.conf"))
                             : SameFile("/etc", folder_.File("etc"));
    if (!scratch) {
      Die("the scratch files are not in place over /etc");
    }
  }

  // Writes the hosts file anew (in place when it is a mount point of its own).
  void SetHosts(const std::string& text) const {
    if (bindHosts_) {
      WriteWholeFile(hosts_, text);
    } else {
      WriteNewFile(hosts_, text);
    }
  }

  // What the floors (a) and (b) replace: the hosts file itself, or, where it is a mount point,
  // a file in the scratch folder.
  std::string FloorTarget() const {
    return bindHosts_ ? folder_.File("floor-hosts") : std::string("/etc/hosts");
  }

 private:
  static void Bind(const std::string& from, const std::string& onto) {
    if (::mount(from.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      Die("cannot bind-mount " + from + " over " + onto + ": " + std::strerror(errno));
    }
  }

  const BenchFolder& folder_;
  bool bindHosts_;
  std::string hosts_;
};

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

// One turn: the command and its floors, the command first or last. The floors' times in the
// order given.
struct Turn {
  double command = 0;
  std::vector<double> floors;
};

Turn TakeTurn(bool commandFirst, const std::function<double()>& command,
              const std::vector<std::function<double()>>& floors) {
  Turn turn;
  turn.floors.resize(floors.size());
  if (commandFirst) {
    turn.command = command();
  }
  for (size_t i = 0; i < floors.size(); ++i) {
    const size_t at = commandFirst ? i : floors.size() - 1 - i;
    turn.floors[at] = floors[at]();
  }
  if (!commandFirst) {
    turn.command = command();
  }
  return turn;
}

// Times (ms) and per-turn ratios of one size.
struct SizeResult {
  int lines = 0;
  double megabytes = 0;
  bool verified = false;
  std::vector<double> blockAll, unblockAll, unchanged, verify;
  std::vector<double> floorA, floorB, read;
  std::vector<double> blockOverA, unblockOverA, blockOverB, unblockOverB, unchangedOverRead,
      verifyOverRead;
};

constexpr const char* kRatioColumns[] = {"block-all/a",   "unblock-all/a", "block-all/b",
                                         "unblock-all/b", "unchanged/c",   "verify/c"};

void PrintRatioHeader(const char* first, int width) {
  std::printf("%11s", first);
  for (const char* column : kRatioColumns) {
    std::printf(" %*s", width, column);
  }
  std::printf("\n");
}

void PrintRatio(double value) {
  if (value > 0) {
    std::printf(" %13.2f", value);
  } else {
    std::printf(" %13s", "-");
  }
}

SizeResult RunSize(const ScratchSystem& system, const BenchFolder& folder, int lines, bool verify,
                   int rounds) {
  SizeResult result;
  result.lines = lines;
  result.verified = verify;
  const std::string text = BlocklistHostsText(lines);
  result.megabytes = static_cast<double>(text.size()) / 1e6;
  system.SetHosts(text);

  // A portable copy of the program in a folder of its own.
  const std::string app = folder.File("app-" + std::to_string(lines));
  fs::create_directory(app);
  fs::permissions(app, fs::perms(0755));
  const std::string cli = app + "/hostgarde-cli";
  fs::copy_file(HG_CLI_PROGRAM, cli, fs::copy_options::overwrite_existing);
  fs::permissions(cli, fs::perms(0755));
  const std::string out = folder.File("output");
  const std::string floorBackups = folder.File("floor-backups");
  fs::create_directories(floorBackups);

  const auto run = [&](std::vector<std::string> words) {
    words.insert(words.begin(), cli);
    return [words, &out] { return TimeProcess(words, out); };
  };
  const std::function<double()> blockAll = run({"block-all", "--no-verify"});
  const std::function<double()> unblockAll = run({"unblock-all", "--no-verify"});
  const std::function<double()> check = run({"verify"});
  const std::function<double()> floorA = [&] {
    return TimeProcess({HG_CLI_FLOOR, "rewrite", "/etc/hosts", system.FloorTarget()}, out);
  };
  const std::function<double()> floorB = [&] {
    return TimeProcess({HG_CLI_FLOOR, "backup-rewrite", "/etc/hosts", floorBackups + "/hosts.1",
                        system.FloorTarget()},
                       out);
  };
  const std::function<double()> read = [&] {
    return TimeProcess({HG_CLI_FLOOR, "read", "/etc/hosts"}, out);
  };

  std::printf("\n%d lines (%.2f MB)\n", lines, result.megabytes);
  PrintRatioHeader("round", 13);
  std::fflush(stdout);
  // Round 0 is a warm-up that is not counted: it makes settings.db and the first backups.
  for (int round = 0; round <= rounds; ++round) {
    const bool commandFirst = round % 2 == 0;
    const Turn blocked = TakeTurn(commandFirst, blockAll, {floorA, floorB});
    const Turn same = TakeTurn(commandFirst, blockAll, {read});
    const Turn checked = verify ? TakeTurn(commandFirst, check, {read}) : Turn{};
    const Turn unblocked = TakeTurn(commandFirst, unblockAll, {floorA, floorB});
    if (round == 0) {
      continue;
    }
    result.blockAll.push_back(blocked.command);
    result.unblockAll.push_back(unblocked.command);
    result.unchanged.push_back(same.command);
    result.floorA.insert(result.floorA.end(), {blocked.floors[0], unblocked.floors[0]});
    result.floorB.insert(result.floorB.end(), {blocked.floors[1], unblocked.floors[1]});
    result.read.push_back(same.floors[0]);
    result.blockOverA.push_back(blocked.command / blocked.floors[0]);
    result.unblockOverA.push_back(unblocked.command / unblocked.floors[0]);
    result.blockOverB.push_back(blocked.command / blocked.floors[1]);
    result.unblockOverB.push_back(unblocked.command / unblocked.floors[1]);
    result.unchangedOverRead.push_back(same.command / same.floors[0]);
    if (verify) {
      result.verify.push_back(checked.command);
      result.read.push_back(checked.floors[0]);
      result.verifyOverRead.push_back(checked.command / checked.floors[0]);
    }
    std::printf("%11d", round);
    for (const std::vector<double>* ratios :
         {&result.blockOverA, &result.unblockOverA, &result.blockOverB, &result.unblockOverB,
          &result.unchangedOverRead, &result.verifyOverRead}) {
      PrintRatio(ratios->empty() ? 0 : ratios->back());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("  kept beside the copy:");
  std::vector<std::string> kept;
  for (const fs::directory_entry& entry : fs::directory_iterator(app + "/hosts-backups")) {
    kept.push_back(entry.path().filename().string());
  }
  std::sort(kept.begin(), kept.end());
  for (const std::string& name : kept) {
    std::printf(" hosts-backups/%s", name.c_str());
  }
  std::printf("%s\n", fs::exists(app + "/settings.db") ? " settings.db" : "");
  return result;
}

void PrintSummary(const std::vector<SizeResult>& results, int rounds) {
  std::printf("\nCommand over floor, least / median of %d rounds\n", rounds);
  PrintRatioHeader("lines", 13);
  for (const SizeResult& r : results) {
    std::printf("%11d", r.lines);
    for (const std::vector<double>* ratios :
         {&r.blockOverA, &r.unblockOverA, &r.blockOverB, &r.unblockOverB, &r.unchangedOverRead,
          &r.verifyOverRead}) {
      char cell[40];
      if (ratios->empty()) {
        std::snprintf(cell, sizeof cell, "-");
      } else {
        std::snprintf(cell, sizeof cell, "%.2f / %.2f", Least(*ratios), Median(*ratios));
      }
      std::printf(" %13s", cell);
    }
    std::printf("\n");
  }
  std::printf(
      "\nMedian times in ms\n"
      "      lines       MB    block-all  unblock-all    unchanged       verify"
      "    floor (a)    floor (b)     read (c)\n");
  for (const SizeResult& r : results) {
    std::printf("%11d %8.2f", r.lines, r.megabytes);
    for (const std::vector<double>* times :
         {&r.blockAll, &r.unblockAll, &r.unchanged, &r.verify, &r.floorA, &r.floorB, &r.read}) {
      if (times->empty()) {
        std::printf(" %12s", "-");
      } else {
        std::printf(" %12.2f", Median(*times));
      }
    }
    std::printf("\n");
  }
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
        "bench_cli runs hostgarde-cli as root (it changes /etc/hosts, here a scratch copy in a "
        "private mount namespace): run it as root, for example with sudo. Skipped.\n");
    return 77;
  }
  const SteadyClock::time_point start = SteadyClock::now();
  std::vector<SizeResult> results;
  {
    BenchFolder folder;
    const ScratchSystem system(folder, options.bindHosts);
    std::printf(
        "hostgarde-cli (%s) as a portable copy, run as a process as root; %d rounds.\n"
        "%s\n"
        "Floors, each a process: (a) durable rewrite of the hosts file (copy beside it, flush, "
        "rename, flush the folder); (b) one durable copy first, then (a); (c) one read of the "
        "file.\n"
        "block-all and unblock-all change the section (a backup is kept) and run beside (a) and "
        "(b); 'unchanged' is block-all when every website is already blocked, beside (c); verify "
        "runs beside (c).\n",
        HG_CLI_PROGRAM, options.rounds,
        options.bindHosts
            ? "/etc/hosts is a scratch file bind-mounted over it: the program rewrites it in place."
            : "/etc is a scratch copy: the program replaces the hosts file by a rename.");
    for (int lines : options.sizes) {
      const bool verify = std::find(options.verifySizes.begin(), options.verifySizes.end(),
                                    lines) != options.verifySizes.end();
      results.push_back(RunSize(system, folder, lines, verify, options.rounds));
    }
  }
  PrintSummary(results, options.rounds);
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  std::printf("\nWhole run: %.0f s\n", seconds);
  return 0;
}
