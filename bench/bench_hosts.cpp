// Rewriting the program's section of a large hosts file, as the program does it, beside the
// durable floor of the same file (copy, flush, rename, flush the folder) and a plain copy.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_files.h"
#include "catalogue/catalogue.h"
#include "hosts/rewrite.h"

namespace {

struct Fixture {
  BenchFolder folder;
  std::string hosts = folder.File("hosts");
  std::string copy = folder.File("copy");
  explicit Fixture(int lines) { WriteWholeFile(hosts, BlocklistHostsText(lines)); }
};

std::string AllCatalogueLines() {
  std::string lines;
  std::string one;
  for (const auto& site : WebsiteCatalogue()) {
    GetBuiltinDNSLines(site.name, one);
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

BENCHMARK(BM_PlainCopy)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DurableFloor)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteHostsSection)->Arg(200000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
