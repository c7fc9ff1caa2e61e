// The whole blocking operation as Block All runs it (table to hosts file, statuses saved), beside
// the durable floor of the same hosts file (copy, flush, rename, flush the folder) and a plain
// copy.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <string>

#include "app/quillmere_dlg.h"
#include "bench_files.h"

namespace {

// A main window whose table holds every catalogue website and 101 custom ones, all blocked.
struct Scene {
  BenchFolder folder;
  std::string hosts = folder.File("hosts");
  std::unique_ptr<CQuillmereDlg> dlg = std::make_unique<CQuillmereDlg>();

  explicit Scene(int hostsLines) {
    WriteWholeFile(hosts, BlocklistHostsText(hostsLines));
    SettingsData& s = dlg->Settings();
    s.SetSettingsFilePath(folder.File("settings.db"));
    s.ReadSettingsFromFile();
    for (int i = 0; i < 101; ++i) {
      std::string n = std::to_string(i);
      s.AddCustomWebsiteList("Custom " + n, "site" + n + ".example,cdn.site" + n + ".example", 1);
    }
    s.builtinSiteStatus.fill(1);
    dlg->RefreshListStatus();
    dlg->Engine().SetHostsPath(hosts);
  }
};

void BM_PlainCopy(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlainCopy(scene.hosts, scene.folder.File("copy"));
  }
}

void BM_DurableFloor(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DurableCopy(scene.hosts, scene.folder.File("copy"));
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

BENCHMARK(BM_PlainCopy)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableFloor)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerformBlockingOperation)
    ->Args({200000, 0})
    ->Args({1000000, 0})
    ->Args({200000, kReapplyMode})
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
