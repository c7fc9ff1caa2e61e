// The shaded background of a full-HD client area, built and drawn, beside a plain fill of an
// image of the same size: as a whole picture first built and then drawn, and as the pattern the
// windows keep, drawn straight from its grain.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "core/platform/random.h"
#include "gui/controls/qt_shade.h"
#include "gui/controls/shade_dib.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_PlainFill(benchmark::State& state) {
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&target);
    painter.fillRect(target.rect(), QColor(236, 239, 244));
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);

void BM_ShadedBackground(benchmark::State& state) {
  platform::SeedRandom(12345);
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    CShadeDib background;
    BuildShadedBackground(background, kWidth, kHeight);
    QPainter painter(&target);
    DrawAt(&painter, background, 0, 0);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_ShadedBackground)->Unit(benchmark::kMillisecond);

void BM_ShadePattern(benchmark::State& state) {
  platform::SeedRandom(12345);
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    ShadePattern background;
    background.Build(kWidth, kHeight);
    QPainter painter(&target);
    DrawPattern(&painter, background, target.rect());
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_ShadePattern)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
