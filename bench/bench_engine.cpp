// The whole blocking operation (table to hosts file, statuses saved) beside a plain byte copy of
// the same hosts file.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

#include "app/quillmere_dlg.h"
#include "hosts/section.h"
#include "platform/file.h"

namespace {

std::string MakeDir() {
  char pattern[] = "/tmp/hgbench_XXXXXX";
  return ::mkdtemp(pattern);
}

std::string HostsText(int lines) {
  std::string text = "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n";
  for (int i = 0; i < lines; ++i) {
    text += "0.0.0.0 ads" + std::to_string(i) + ".tracker-network.example\n";
  }
  return text;
}

void WriteText(const std::string& path, const std::string& text) {
  auto f = platform::OpenFile(path, "wb");
  std::fwrite(text.data(), 1, text.size(), f.get());
}

// A main window whose table holds every catalogue website and 101 custom ones, all blocked.
struct Scene {
  std::string dir = MakeDir();
  std::unique_ptr<CQuillmereDlg> dlg = std::make_unique<CQuillmereDlg>();

  explicit Scene(int hostsLines) {
    WriteText(dir + "/hosts", HostsText(hostsLines));
    SettingsData& s = dlg->Settings();
    s.SetSettingsFilePath(dir + "/settings.db");
    s.ReadSettingsFromFile();
    for (int i = 0; i < 101; ++i) {
      std::string n = std::to_string(i);
      s.AddCustomWebsiteList("Custom " + n, "site" + n + ".example,cdn.site" + n + ".example", 1);
    }
    s.builtinSiteStatus.fill(1);
    dlg->RefreshListStatus();
    dlg->Engine().SetHostsPath(dir + "/hosts");
    dlg->Engine().SetTempDir(dir);
  }
  ~Scene() {
    dlg.reset();
    std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "could not remove %s\n", dir.c_str());
    }
  }
};

void PlainCopy(const std::string& from, const std::string& to) {
  char buffer[1 << 16];
  auto in = platform::OpenFile(from, "rb");
  auto out = platform::OpenFile(to, "wb");
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
    std::fwrite(buffer, 1, n, out.get());
  }
}

void BM_PlainCopy(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlainCopy(scene.dir + "/hosts", scene.dir + "/copy");
  }
}

void BM_PerformBlockingOperation(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (scene.dlg->PerformBlockingOperation(static_cast<int>(state.range(1))) != 1) {
      state.SkipWithError("blocking operation failed");
      break;
    }
  }
}

BENCHMARK(BM_PlainCopy)->Arg(200000)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerformBlockingOperation)
    ->Args({200000, 0})
    ->Args({30, 0})
    ->Args({200000, -5})
    ->Args({30, -5})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
