// The whole drawing of one plot request on the most detailed shipped chart: background, storm
// name, a 150-observation track with notes and wind fields, city markers and distances. Once
// from picture strips and once from the outline file.
#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "charts/viewer.h"
#include "platform/errors.h"
#include "platform/screen.h"
#include "storm/track.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

namespace galeplot {
namespace {

// The shipped data files copied into a fresh working directory, the catalogue read, and a
// storm of 150 observations wandering across the most detailed chart.
class PlotScene {
public:
  PlotScene() {
    previous_ = std::filesystem::current_path();
    std::random_device device;
    dir_ = std::filesystem::temp_directory_path() / ("galeplot-bench-" + std::to_string(device()));
    std::filesystem::create_directories(dir_);
    for (const auto &file :
         std::filesystem::directory_iterator(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data"))
      std::filesystem::copy(file.path(), dir_ / file.path().filename());
    std::filesystem::current_path(dir_);
    loadChartCatalogue(records.catalogue);
    chart = mostDetailedChart();
    if (chart != 0)
      makeStorm(records.catalogue.chart(chart));
  }
  ~PlotScene() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  ChartRecords records;
  int chart = 0;
  StormTrack track;

private:
  int mostDetailedChart() const {
    const ChartCatalogue &catalogue = records.catalogue;
    int best = 0;
    for (int number = 2; number <= catalogue.count; ++number)
      if (best == 0 || catalogue.chart(number).widthDegrees < catalogue.chart(best).widthDegrees)
        best = number;
    return best;
  }
  void makeStorm(const ChartEntry &entry) {
    track.name = "BENCH";
    track.count = MAX_OBSERVATIONS;
    const float south = entry.northLatitude - 480 * 1.1f * entry.widthDegrees / 640;
    for (int i = 1; i <= MAX_OBSERVATIONS; ++i) {
      const float t = static_cast<float>(i) / MAX_OBSERVATIONS;
      Observation &observation = track.slot(i);
      observation.date = "090189";
      observation.time = static_cast<float>((i % 4) * 600);
      observation.latitude = south + (entry.northLatitude - south) * t;
      observation.longitude =
          entry.eastLongitude + entry.widthDegrees * (0.5f + 0.4f * std::sin(t * 12.0f));
      observation.windSpeed = static_cast<float>(40 + (i * 7) % 130);
      observation.pressure = static_cast<float>(1010 - (i * 3) % 80);
    }
    track.slot(MAX_OBSERVATIONS).hurricaneField = "100NE060SW";
    track.slot(MAX_OBSERVATIONS).stormField = "200NE150SW";
  }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

void drawPlot(benchmark::State &state, bool fromPictures) {
  Screen screen;
  PlotScene scene;
  if (scene.chart == 0) {
    state.SkipWithError("no detailed chart in data/MAPS.DAT");
    return;
  }
  scene.records.picturesPresent = fromPictures;
  const ChartOptions options; // notes on at scale 4, distances on
  try {
    for (auto _ : state) {
      drawChartScene(
          screen, scene.records,
          {scene.chart, &scene.track, options, {}, viewingPromptText(scene.chart, options.notes)});
      benchmark::DoNotOptimize(screen.pixels());
    }
  } catch (const RuntimeError &error) {
    state.SkipWithError(("error " + std::to_string(error.number()) + " " + error.detail()).c_str());
  }
}

void BM_PlotRequestFromPictures(benchmark::State &state) { drawPlot(state, true); }
void BM_PlotRequestFromOutline(benchmark::State &state) { drawPlot(state, false); }
BENCHMARK(BM_PlotRequestFromPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotRequestFromOutline)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
