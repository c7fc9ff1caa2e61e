// Start-up of the program to its first frame on an X server, beside a plain Qt program that shows
// the same kind of window (a banner picture, a list of 30 rows with 3 text columns, 6 buttons)
// with Qt's own widgets, built with the same flags, in the same run. Each program writes a byte
// to descriptor 3 once the server holds its first frame (first_frame.h) and then closes; the time
// from the start of the process to that byte, the time to its end and the peak resident memory of
// the process are taken. The times to the first frame are given as the mean of the middle four
// fifths of the runs (the ratio the target is about), the median and the fastest run; the time to
// the end as that mean; the memory as the median.
//
// The X server is an Xvfb of its own with a 1920 x 1080 screen and no window manager, started by
// the benchmark. The program runs from a folder of its own without settings.db, so every start
// creates it, as a first start does; a second start right after it, with the file there, is shown
// beside it. The three starts of a round follow each other.
//
//   bench_startup [runs]   (default 61 runs of each: single starts scatter by several
//   milliseconds on a busy or virtual machine, and the ratio of two means settles slowly)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFrameDescriptor = 3;
constexpr int kTimeoutMs = 30000;

double MsSince(Clock::time_point begin) {
  return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

 private:
  int fd_ = -1;
};

// A pipe whose ends are closed when it goes, and in every program started.
struct Pipe {
  Descriptor read;
  Descriptor write;
  bool Open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      return false;
    }
    read.Reset(ends[0]);
    write.Reset(ends[1]);
    return true;
  }
};

// Waits up to timeoutMs for one byte; false at the end of the pipe or after the time.
bool ReadByte(int fd, int timeoutMs) {
  pollfd wait{fd, POLLIN, 0};
  if (::poll(&wait, 1, timeoutMs) != 1) {
    return false;
  }
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}

// The Xvfb of the run, ended when it goes.
class XServer {
 public:
  XServer() {
    Pipe display;
    if (!display.Open()) {
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, display.write.Get(), kFrameDescriptor);
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(kFrameDescriptor),
                                     "-screen",   "0",          "1920x1080x24",
                                     "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) {
      argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    display.write.Close();
    if (spawned != 0) {
      pid_ = -1;
      return;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    char c = 0;
    pollfd wait{display.read.Get(), POLLIN, 0};
    while (::poll(&wait, 1, kTimeoutMs) == 1 && ::read(display.read.Get(), &c, 1) == 1 &&
           c != '\n') {
      number += c;
    }
    if (!number.empty()) {
      display_ = ":" + number;
    }
  }
  ~XServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":<number>", or empty when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Run {
  double frameMs = 0;
  double exitMs = 0;
  long maxRssKiB = 0;
  bool ok = false;
};

// The environment of the programs started: this one's, on the X server of display, with a runtime
// folder of their own.
std::vector<std::string> ProgramEnvironment(const std::string& display,
                                            const std::string& runtimeFolder) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("DISPLAY=", 0) != 0 &&
        entry.rfind("XDG_RUNTIME_DIR=", 0) != 0) {
      env.push_back(entry);
    }
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("DISPLAY=" + display);
  env.push_back("XDG_RUNTIME_DIR=" + runtimeFolder);
  return env;
}

Run Start(const std::string& program, std::vector<std::string> env) {
  std::vector<char*> envp;
  for (std::string& e : env) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};

  Run run;
  Pipe frame;
  if (!frame.Open()) {
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, frame.write.Get(), kFrameDescriptor);
  const auto begin = Clock::now();
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  frame.write.Close();
  if (spawned != 0) {
    return run;
  }
  const bool shown = ReadByte(frame.read.Get(), kTimeoutMs);
  run.frameMs = MsSince(begin);
  if (!shown) {
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) {
    return run;
  }
  run.exitMs = MsSince(begin);
  run.maxRssKiB = usage.ru_maxrss;
  run.ok = shown && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The mean of the middle four fifths: every run counts by its time, except the fastest and the
// slowest tenth. The median alone is not steady here: on the virtual machines this is measured
// on, a start of either program takes its usual time or some 7 ms more (before its own code
// runs), each in about half of the starts, and a median then jumps between the two.
double TrimmedMean(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t cut = values.size() / 10;
  double sum = 0;
  for (std::size_t i = cut; i < values.size() - cut; ++i) {
    sum += values[i];
  }
  return sum / static_cast<double>(values.size() - 2 * cut);
}

double Fastest(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

struct Series {
  const char* name;
  std::vector<double> frameMs;
  std::vector<double> exitMs;
  std::vector<long> rss;

  void Add(const Run& run) {
    frameMs.push_back(run.frameMs);
    exitMs.push_back(run.exitMs);
    rss.push_back(run.maxRssKiB);
  }
  void Print() const {
    std::printf("%-30s %10.1f %10.1f %10.1f %10.1f %14ld\n", name, TrimmedMean(frameMs),
                Median(frameMs), Fastest(frameMs), TrimmedMean(exitMs), Median(rss));
  }
  void PrintRatio(const Series& baseline) const {
    std::printf("%-30s %10.2f %10.2f %10.2f %10.2f %14.2f\n", name,
                TrimmedMean(frameMs) / TrimmedMean(baseline.frameMs),
                Median(frameMs) / Median(baseline.frameMs),
                Fastest(frameMs) / Fastest(baseline.frameMs),
                TrimmedMean(exitMs) / TrimmedMean(baseline.exitMs),
                static_cast<double>(Median(rss)) / static_cast<double>(Median(baseline.rss)));
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  namespace fs = std::filesystem;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 61;

  const XServer server;
  if (server.Display().empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }

  char pattern[] = "/tmp/hgbench_startup_XXXXXX";
  if (::mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path folder = pattern;
  const fs::path program = folder / "hostgarde";
  fs::copy_file(HG_STARTUP_APP, program);
  // The copy is written out before anything is timed: its write-back would otherwise fall on the
  // first runs of the program alone.
  ::sync();
  const fs::path settings = folder / "settings.db";
  const fs::path runtime = folder / "runtime";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  const std::vector<std::string> env = ProgramEnvironment(server.Display(), runtime.string());

  Series app{"hostgarde (first start)", {}, {}, {}};
  Series again{"hostgarde (settings.db there)", {}, {}, {}};
  Series plain{"plain Qt window", {}, {}, {}};
  // One of each first, not counted: the disk cache and the font cache warm up.
  fs::remove(settings);
  Start(program.string(), env);
  Start(HG_STARTUP_PLAIN, env);
  for (int i = 0; i < runs; ++i) {
    fs::remove(settings);
    const Run a = Start(program.string(), env);
    const Run r = Start(program.string(), env);
    const Run p = Start(HG_STARTUP_PLAIN, env);
    if (!a.ok || !r.ok || !p.ok || !fs::exists(settings)) {
      std::fprintf(stderr, "a run failed (program %d, again %d, plain %d)\n", a.ok, r.ok, p.ok);
      fs::remove_all(folder);
      return 1;
    }
    app.Add(a);
    again.Add(r);
    plain.Add(p);
  }
  fs::remove_all(folder);

  std::printf(
      "start-up to the first frame on Xvfb (1920 x 1080, no window manager), %d runs each\n", runs);
  std::printf("%-30s %10s %10s %10s %10s %14s\n", "program", "frame mean", "median", "fastest",
              "exit mean", "peak RSS KiB");
  app.Print();
  again.Print();
  plain.Print();
  std::printf("ratio to the plain Qt window (target <= 1.2)\n");
  app.PrintRatio(plain);
  again.PrintRatio(plain);
  return 0;
}
