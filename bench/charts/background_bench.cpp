// Drawing each shipped chart's background from its picture strips and from its outline.
#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/backends/headless.h"
#include "platform/console.h"
#include "shell/main_menu.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace galeplot {
namespace {

// The shipped data directory as the working directory, a console on the headless backend and
// the catalogue read once.
struct ChartBench {
  HeadlessBackend backend{{}, {}};
  Console screen{backend};
  ConsoleScope scope{screen};
  ChartBench() {
    resetProgramState();
    std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
    loadChartCatalogue();
    runValues().startupPhase = "NO";
  }
};

void drawFromPictures(benchmark::State &state) {
  ChartBench bench;
  picturesPresent() = true;
  chartProjection().setChart(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    drawChartBackground();
    benchmark::DoNotOptimize(bench.screen.pixels());
  }
  state.SetLabel(chartCatalogue().chart(static_cast<int>(state.range(0))).fileStem);
}

void drawFromOutline(benchmark::State &state) {
  ChartBench bench;
  picturesPresent() = false;
  chartProjection().setChart(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bench.screen.selectGraphicsScreen();
    drawOutline();
    benchmark::DoNotOptimize(bench.screen.pixels());
  }
  state.SetLabel(chartCatalogue().chart(static_cast<int>(state.range(0))).fileStem);
}

BENCHMARK(drawFromPictures)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);
BENCHMARK(drawFromOutline)->DenseRange(1, 14)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace galeplot
