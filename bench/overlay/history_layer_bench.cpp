// What the two history pictures add to the chart under them, in the process: reading a season
// of the real 1970-2018 archive (from ../shared/data/real/hurdat2/, when present; 2005, the
// season of the most storms) and drawing it on chart 1; drawing the 40 storms that came within
// 65 miles of Wilmington, with the ring and the names, on chart 11. The chart itself and the
// PNG are those of plot (bench/overlay/plot_bench.cpp); bench/history_vs_pandas.sh times the
// whole processes.
#include "../real_archive.h"
#include "charts/catalogue.h"
#include "overlay/history_layer.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace galeplot {
namespace {

ChartCatalogue shippedCatalogue() {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
  ChartCatalogue catalogue;
  loadChartCatalogue(catalogue);
  std::filesystem::current_path(previous);
  return catalogue;
}

void BM_SeasonOfArchive(benchmark::State &state) {
  const std::string &text = realArchive();
  if (text.empty()) {
    state.SkipWithError("no real archive in ../shared/data/real/hurdat2");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(seasonOfArchiveText(text, 2005));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_SeasonOfArchive)->Unit(benchmark::kMillisecond);

void BM_SeasonLayer(benchmark::State &state) {
  if (realArchive().empty()) {
    state.SkipWithError("no real archive in ../shared/data/real/hurdat2");
    return;
  }
  const auto storms = std::get<SeasonStorms>(seasonOfArchiveText(realArchive(), 2005)).storms;
  Screen screen;
  screen.selectGraphicsScreen();
  const ChartProjection projection = projectionOfChart(shippedCatalogue(), 1);
  for (auto _ : state) {
    drawSeason(screen, projection, storms);
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_SeasonLayer)->Unit(benchmark::kMillisecond);

void BM_PlaceHistoryLayer(benchmark::State &state) {
  if (realArchive().empty()) {
    state.SkipWithError("no real archive in ../shared/data/real/hurdat2");
    return;
  }
  HistoryQuery query;
  query.latitude = 34.2f;
  query.longitude = 77.94f;
  const auto storms = std::get<std::vector<HistoryStorm>>(searchArchiveText(realArchive(), query));
  const ChartCatalogue catalogue = shippedCatalogue();
  Screen screen;
  screen.selectGraphicsScreen();
  const HistoryPlace place{query.latitude, query.longitude, query.withinMiles};
  const ChartProjection projection =
      projectionOfChart(catalogue, chooseChartForPlace(catalogue, place));
  for (auto _ : state) {
    drawPlaceHistory(screen, projection, storms, place);
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_PlaceHistoryLayer)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
