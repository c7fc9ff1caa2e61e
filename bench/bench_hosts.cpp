// Rewriting the program's section of a large hosts file, beside a plain byte copy of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "catalogue/catalogue.h"
#include "hosts/section.h"
#include "platform/file.h"
#include "platform/paths.h"

namespace {

struct Fixture {
  std::string dir;
  std::string hosts;
  std::string out;

  Fixture() {
    char pattern[] = "/tmp/hgbench_XXXXXX";
    dir = ::mkdtemp(pattern);
    hosts = dir + "/hosts";
    out = dir + "/out";
    // 200,000 lines of a blocklist, an old section in the middle.
    std::string text = "127.0.0.1 localhost\n::1 localhost ip6-localhost ip6-loopback\n";
    for (int i = 0; i < 200000; ++i) {
      if (i == 100000) {
        text += BuildHostsSection("\n0.0.0.0 old.example.com\n0.0.0.0 www.old.example.com");
        text += '\n';
      }
      text += "0.0.0.0 ads" + std::to_string(i) + ".tracker-network.example\n";
    }
    auto f = platform::OpenFile(hosts, "wb");
    std::fwrite(text.data(), 1, text.size(), f.get());
  }
  ~Fixture() {
    ::unlink(hosts.c_str());
    ::unlink(out.c_str());
    ::rmdir(dir.c_str());
  }
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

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
  Fixture& fx = TheFixture();
  char buffer[1 << 16];
  for (auto _ : state) {
    auto in = platform::OpenFile(fx.hosts, "rb");
    auto out = platform::OpenFile(fx.out, "wb");
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
      std::fwrite(buffer, 1, n, out.get());
    }
  }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_RewriteSection(benchmark::State& state) {
  Fixture& fx = TheFixture();
  for (auto _ : state) {
    auto in = platform::OpenFile(fx.hosts, "rb");
    auto out = platform::OpenFile(fx.out, "wb");
    if (CopyWithoutHostsSection(in.get(), out.get()) != 1) {
      state.SkipWithError("copy failed");
      break;
    }
    std::string section = BuildHostsSection(AllCatalogueLines());
    std::fwrite(section.data(), 1, section.size(), out.get());
  }
}
BENCHMARK(BM_RewriteSection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
