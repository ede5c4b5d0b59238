// Reading the shipped coast files for the extents maps draw: the resolution each extent gets at
// 1600 x 1200, read from the data folder as the map does, with the points it gives.
#include "maps/coast_data.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace galeplot {
namespace {

struct Extent {
  const char *name;
  GeoBox box;
};

// Longitudes east positive.
const Extent EXTENTS[] = {
    // What --auto gives a storm off the Bahamas with its five-day forecast.
    {"forecast map, Bahamas to the Carolinas", {20, 38, -84, -62}},
    {"chart 1, the western Atlantic", {0.5, 50, -100, -40}},
    {"chart 11, the Carolinas", {29.75, 38, -84.5, -74.5}},
    {"a landfall, two degrees round Miami", {25, 26.5, -81, -79}},
    {"the Atlantic basin", {-10, 70, -120, 10}},
};

void readCoasts(benchmark::State &state) {
  std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
  const Extent &extent = EXTENTS[state.range(0)];
  const CoastResolution resolution = coastResolutionFor(extent.box, 1600, 1200);
  std::size_t points = 0;
  for (auto _ : state) {
    CoastShapes shapes = readCoastShapes(extent.box, resolution);
    points = 0;
    for (const auto *list : {&shapes.land, &shapes.lakes, &shapes.islandsInLakes,
                             &shapes.nationalBorders, &shapes.stateBorders})
      for (const auto &shape : *list)
        points += shape.size();
    benchmark::DoNotOptimize(shapes);
  }
  state.counters["points"] = static_cast<double>(points);
  state.SetLabel(std::string(extent.name) + ", resolution " + coastResolutionLetter(resolution));
}

// Each file whole (its whole region).
void readWholeFile(benchmark::State &state) {
  std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
  const auto resolution = static_cast<CoastResolution>(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(readCoastShapes(coastCoverage(resolution), resolution));
  state.SetLabel(std::string("resolution ") + coastResolutionLetter(resolution));
}

} // namespace

BENCHMARK(readCoasts)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(readWholeFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace galeplot
