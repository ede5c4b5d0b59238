// What a forecast adds to a plot: reading the forecast file, the cone's circles and the layer
// drawn over the chart (cone masks and outline, wind radii, dashed track, letters). The chart
// underneath is drawn as without a forecast, so this is the whole of the difference; it should
// stay under 1 ms. On chart 1 (the cone a small part of the screen) and on chart 11 (a detailed
// chart the cone covers from edge to edge).
#include "charts/catalogue.h"
#include "overlay/forecast_layer.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace galeplot {
namespace {

// Five days from the Carolinas' coast out over the Atlantic, with the current wind radii.
std::string forecastText() {
  Forecast forecast;
  forecast.stormId = "AL111989";
  forecast.issued = {1989, 9, 22, 0, 0};
  const struct {
    int hour;
    float latitude, longitude;
    int windMph;
  } rows[] = {{0, 32.8f, 79.8f, 138}, {12, 34, 80.5f, 100},   {24, 35.2f, 81, 60},
              {36, 36, 81, 45},       {48, 36.5f, 80.5f, 35}, {60, 37, 79.5f, 35},
              {72, 37.5f, 79, 30},    {96, 40, 75, 30},       {120, 42, 70, 30}};
  for (const auto &row : rows) {
    ForecastPoint point;
    point.hour = row.hour;
    point.valid = utcTimeFromMinutes(minutesSinceEpoch(forecast.issued) + row.hour * 60);
    point.latitude = row.latitude;
    point.longitude = row.longitude;
    point.windMph = row.windMph;
    forecast.points.push_back(point);
  }
  forecast.points[0].radii34Miles = {250, 200, 150, 200};
  forecast.points[0].radii64Miles = {140, 100, 60, 100};
  return forecastFileText(forecast);
}

void BM_ForecastLayer(benchmark::State &state) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
  ChartCatalogue catalogue;
  loadChartCatalogue(catalogue);
  std::filesystem::current_path(previous);
  Screen screen;
  screen.selectGraphicsScreen();
  const ChartProjection projection = projectionOfChart(catalogue, static_cast<int>(state.range(0)));
  const std::string text = forecastText();
  for (auto _ : state) {
    const Forecast forecast = std::get<Forecast>(readForecastFile(text));
    drawForecastLayer(screen, projection, ForecastLayer::of(forecast, defaultConeRadii()));
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_ForecastLayer)->Arg(1)->Arg(11)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace galeplot
