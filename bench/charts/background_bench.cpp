// Drawing each shipped chart's background from its picture strips and from its outline.
#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "platform/backends/null_backend.h"
#include "platform/console.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace galeplot {
namespace {

// The shipped data directory as the working directory, a console on the headless backend and
// the catalogue read once.
struct ChartBench {
  NullBackend backend;
  Console screen{backend};
  ConsoleScope scope{screen};
  ChartBench() {
    resetChartRecords();
    std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
    loadChartCatalogue();
  }
};

void drawFromPictures(benchmark::State &state) {
  ChartBench bench;
  picturesPresent() = true;
  const ChartProjection projection = projectionOfChart(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    drawChartBackground(projection);
    benchmark::DoNotOptimize(bench.screen.pixels());
  }
  state.SetLabel(chartCatalogue().chart(static_cast<int>(state.range(0))).fileStem);
}

void drawFromOutline(benchmark::State &state) {
  ChartBench bench;
  picturesPresent() = false;
  const ChartProjection projection = projectionOfChart(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bench.screen.selectGraphicsScreen();
    drawOutline(projection);
    benchmark::DoNotOptimize(bench.screen.pixels());
  }
  state.SetLabel(chartCatalogue().chart(static_cast<int>(state.range(0))).fileStem);
}

BENCHMARK(drawFromPictures)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawFromOutline)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace galeplot
