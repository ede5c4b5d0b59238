// Drawing each shipped chart's background from its picture strips and from its outline.
#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace galeplot {
namespace {

// The shipped data directory as the working directory, a screen to draw on and the catalogue
// read once.
struct ChartBench {
  Screen screen;
  ChartRecords records;
  ChartBench() {
    std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
    loadChartCatalogue(records.catalogue);
  }
};

void drawFromPictures(benchmark::State &state) {
  ChartBench bench;
  bench.records.picturesPresent = true;
  const int chart = static_cast<int>(state.range(0));
  const ChartProjection projection = projectionOfChart(bench.records.catalogue, chart);
  for (auto _ : state) {
    drawChartBackground(bench.screen, bench.records, chart, projection);
    benchmark::DoNotOptimize(bench.screen.pixels());
  }
  state.SetLabel(bench.records.catalogue.chart(chart).fileStem);
}

void drawFromOutline(benchmark::State &state) {
  ChartBench bench;
  const int chart = static_cast<int>(state.range(0));
  const ChartEntry &entry = bench.records.catalogue.chart(chart);
  const ChartProjection projection = projectionOfChart(bench.records.catalogue, chart);
  for (auto _ : state) {
    bench.screen.selectGraphicsScreen();
    drawOutline(bench.screen, entry, projection);
    benchmark::DoNotOptimize(bench.screen.pixels());
  }
  state.SetLabel(entry.fileStem);
}

BENCHMARK(drawFromPictures)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawFromOutline)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace galeplot
