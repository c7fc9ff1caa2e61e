// Exporting 100,000 blocked names for each DNS server format, beside its floor: the same names
// joined line by line into one string, the least any export does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/dns/dns_export.h"

namespace {

// Distinct names of realistic length: "host-<n>.tracker-<n % 997>.example".
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The host number alone keeps names distinct; the domain repeats every 997 names, so i = 1000
    // gives "host-1000.tracker-3.example".
    names.push_back("host-" + std::to_string(i) + ".tracker-" + std::to_string(i % 997) +
                    ".example");
  }
  return names;
}

void BM_JoinNames(benchmark::State& state) {
  const std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Starts empty in each pass, so the string's growth is timed too.
    std::string text;
    for (const std::string& name : names) {
      text += name;
      text += '\n';
    }
    benchmark::DoNotOptimize(text);
  }
}

void BM_DnsExport(benchmark::State& state) {
  const std::vector<std::string> names = Names(static_cast<int>(state.range(0)));
  // The arguments are positional, in the order FormatArguments gives them: count, format as an
  // int, subdomains as 0 or 1.
  const auto format = static_cast<DnsFormat>(state.range(1));
  DnsExportOptions options;
  options.subdomains = state.range(2) != 0;
  state.SetLabel(std::string(DnsFormatName(format)) + (options.subdomains ? " subdomains" : ""));
  for (auto _ : state) {
    std::string error;
    std::string text = DnsExport(format, names, options, error);
    // With names to export, an empty text is taken as failure. SkipWithError does not leave the
    // loop by itself, hence the break.
    if (text.empty()) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(text);
  }
}

void FormatArguments(benchmark::internal::Benchmark* bench) {
  for (const DnsFormat format : kDnsFormats) {
    for (const int subdomains : {0, 1}) {
      bench->Args({100000, static_cast<int>(format), subdomains});
    }
  }
}

}  // namespace

// Keep this count equal to the one in FormatArguments, or the floor and the exports no longer
// cover the same names.
BENCHMARK(BM_JoinNames)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DnsExport)->Apply(FormatArguments)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
