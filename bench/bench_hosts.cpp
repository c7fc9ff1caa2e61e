// Rewriting the program's section of a large hosts file, as the program does it, beside the
// durable floor of the same file (copy, flush, rename, flush the folder) and a plain copy. Each
// rewrite first keeps the file's backups (in a scratch folder here): a rewrite that changes
// nothing reads the newest copy to see that; one that changes the section writes a new copy.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_files.h"
#include "core/catalogue/catalogue.h"
#include "core/hosts/rewrite.h"
#include "core/platform/paths.h"

namespace {

struct Fixture {
  BenchFolder folder;
  std::string hosts = folder.File("hosts");
  std::string copy = folder.File("copy");
  explicit Fixture(int lines) {
    WriteWholeFile(hosts, BlocklistHostsText(lines));
    platform::SetHostsBackupDir(folder.File("backups"));
  }
  ~Fixture() { platform::SetHostsBackupDir(""); }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;
};

std::string AllCatalogueLines() {
  std::string lines;
  std::string one;
  for (const auto& site : WebsiteCatalogue()) {
    GetBuiltinEntryLines(site.name, one);
    lines += one;
  }
  return lines;
}

void BM_PlainCopy(benchmark::State& state) {
  Fixture fx(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    PlainCopy(fx.hosts, fx.copy);
  }
}

void BM_DurableFloor(benchmark::State& state) {
  Fixture fx(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DurableCopy(fx.hosts, fx.copy);
  }
}

void BM_RewriteHostsSection(benchmark::State& state) {
  Fixture fx(static_cast<int>(state.range(0)));
  const std::string lines = AllCatalogueLines();
  const SectionOptions options = ProgramSectionOptions();
  for (auto _ : state) {
    if (RewriteHostsSection(fx.hosts, lines, options) != HostsRewriteResult::Done) {
      state.SkipWithError("rewrite failed");
      break;
    }
  }
}

// Every rewrite changes the section (one website more or less): a new backup each time.
void BM_RewriteHostsSectionChanging(benchmark::State& state) {
  Fixture fx(static_cast<int>(state.range(0)));
  const std::string lines = AllCatalogueLines();
  const std::string fewer = lines.substr(0, lines.rfind('\n'));
  const SectionOptions options = ProgramSectionOptions();
  bool all = false;
  for (auto _ : state) {
    all = !all;
    if (RewriteHostsSection(fx.hosts, all ? lines : fewer, options) != HostsRewriteResult::Done) {
      state.SkipWithError("rewrite failed");
      break;
    }
  }
}

BENCHMARK(BM_PlainCopy)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableFloor)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteHostsSection)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteHostsSectionChanging)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
