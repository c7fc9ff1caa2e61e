// Start-up of the program to its main window shown, beside a minimal Qt program that shows one
// empty dialog, in the same run: wall time from the start of the process to its end (both close
// as soon as their window has been painted) and the peak resident memory of each process. The
// times are given as the mean of the middle four fifths of the runs (the ratio the target is
// about), the median and the fastest run; the memory as the median.
//
// The program runs from a folder of its own without settings.db, so every start creates it, as a
// first start does; a second start right after it, with the file there, is shown beside it. All
// run on the offscreen platform, turn about. The ratio compares the first start.
//
//   bench_startup [runs]   (default 61 runs of each: single starts scatter by several
//   milliseconds on a busy or virtual machine, and the ratio of two means settles slowly)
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

struct Run {
  double ms = 0;
  long maxRssKiB = 0;
  int exitCode = -1;
};

Run Start(const std::string& program) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) {
      env.push_back(*e);
    }
  }
  env.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (std::string& e : env) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};

  Run run;
  const auto begin = std::chrono::steady_clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
    return run;
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) {
    return run;
  }
  run.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  run.maxRssKiB = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

struct Series {
  const char* name;
  std::vector<double> ms;
  std::vector<long> rss;

  void Add(const Run& run) {
    ms.push_back(run.ms);
    rss.push_back(run.maxRssKiB);
  }
  void Print() const {
    std::printf("%-30s %10.1f %10.1f %10.1f %14ld\n", name, TrimmedMean(ms), Median(ms),
                *std::min_element(ms.begin(), ms.end()), Median(rss));
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  namespace fs = std::filesystem;
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 61;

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

  Series app{"hostgarde (first start)", {}, {}};
  Series again{"hostgarde (settings.db there)", {}, {}};
  Series minimal{"minimal Qt dialog", {}, {}};
  // One of each first, not counted: the disk cache and the font cache warm up.
  fs::remove(settings);
  Start(program.string());
  Start(HG_STARTUP_MINIMAL);
  for (int i = 0; i < runs; ++i) {
    fs::remove(settings);
    const Run a = Start(program.string());
    const Run r = Start(program.string());
    const Run m = Start(HG_STARTUP_MINIMAL);
    if (a.exitCode != 0 || r.exitCode != 0 || m.exitCode != 0 || !fs::exists(settings)) {
      std::fprintf(stderr, "a run failed (exit codes %d, %d, %d)\n", a.exitCode, r.exitCode,
                   m.exitCode);
      fs::remove_all(folder);
      return 1;
    }
    app.Add(a);
    again.Add(r);
    minimal.Add(m);
  }
  fs::remove_all(folder);

  std::printf("start-up to the window shown, %d runs each, offscreen platform\n", runs);
  std::printf("%-30s %10s %10s %10s %14s\n", "program", "mean ms", "median ms", "min ms",
              "peak RSS KiB");
  app.Print();
  again.Print();
  minimal.Print();
  std::printf("%-30s %10.2f %10.2f %10.2f %14.2f\n", "ratio (target <= 1.5)",
              TrimmedMean(app.ms) / TrimmedMean(minimal.ms), Median(app.ms) / Median(minimal.ms),
              *std::min_element(app.ms.begin(), app.ms.end()) /
                  *std::min_element(minimal.ms.begin(), minimal.ms.end()),
              static_cast<double>(Median(app.rss)) / static_cast<double>(Median(minimal.rss)));
  return 0;
}
