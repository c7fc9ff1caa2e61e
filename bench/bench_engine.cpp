// The whole blocking operation as Block All runs it (table to hosts file, statuses saved), beside
// the durable floor of the same hosts file (copy, flush, rename, flush the folder) and a plain
// copy.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_files.h"
#include "core/hosts/hosts_backend.h"
#include "core/platform/paths.h"
#include "core/service/blocking_service.h"
#include "core/settings/settings_data.h"

namespace {

// A table of every catalogue website and 101 custom ones, all blocked, as the window holds it.
struct Scene {
  BenchFolder folder;
  std::string hosts = folder.File("hosts");
  SettingsData settings;
  WebsiteTable table;
  HostsFileBackend backend{hosts};
  BlockingService engine{settings, backend};

  explicit Scene(int hostsLines) {
    WriteWholeFile(hosts, BlocklistHostsText(hostsLines));
    settings.SetSettingsFilePath(folder.File("settings.db"));
    settings.InitBuiltinSiteNames();
    settings.ReadSettingsFromFile();
    for (int i = 0; i < 101; ++i) {
      std::string n = std::to_string(i);
      // Stored as the Settings window stores them, so that the statuses can be saved.
      settings.AddWebsiteListToFile("Custom " + n,
                                    "site" + n + ".example,cdn.site" + n + ".example");
      settings.SetCustomSiteStatus("Custom " + n, 1);
    }
    settings.builtinSiteStatus.fill(1);
    engine.RefreshListStatus(table);
    platform::SetHostsBackupDir(folder.File("backups"));  // the backups stay in the scene
  }
  ~Scene() { platform::SetHostsBackupDir(""); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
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
    // As the worker of Block All runs it: on a copy of the rows.
    WebsiteTable work(scene.table.Rows());
    if (scene.engine.PerformBlockingOperation(work, static_cast<BlockingMode>(state.range(1)))
            .result != 1) {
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
    ->Args({200000, static_cast<int>(BlockingMode::kReapply)})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
