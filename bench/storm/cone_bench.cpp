// The cone of a five-day forecast as one polygon: the circles, their hulls and the exact union,
// days 1 to 3 and days 1 to 5, as export, the chart and the map take it.
#include "storm/cone.h"

#include <benchmark/benchmark.h>

namespace galeplot {
namespace {

// Michael, advisory 19 (2018): inland over Georgia, then out over the Atlantic and east.
Forecast michaelForecast() {
  Forecast forecast;
  forecast.issued = {2018, 10, 11, 9, 0};
  const struct {
    int hour;
    float latitude, longitude;
  } rows[] = {{0, 33.5f, 82.5f},  {12, 35.4f, 79.4f}, {24, 37.9f, 74.1f}, {36, 40.9f, 65.8f},
              {48, 44.1f, 55.0f}, {72, 48.0f, 29.5f}, {96, 49.0f, 9.0f}};
  for (const auto &row : rows) {
    ForecastPoint point;
    point.hour = row.hour;
    point.latitude = row.latitude;
    point.longitude = row.longitude;
    forecast.points.push_back(point);
  }
  return forecast;
}

// A slow storm that turns back on itself (a loop), for the most overlapping hulls.
Forecast loopingForecast() {
  Forecast forecast = michaelForecast();
  const float rows[][2] = {{26, 76},    {26.5f, 77}, {27, 77.5f}, {27.5f, 77},
                           {27, 76.5f}, {26.8f, 76}, {27.5f, 75}, {29, 74}};
  for (std::size_t i = 0; i < forecast.points.size(); ++i) {
    forecast.points[i].latitude = rows[i][0];
    forecast.points[i].longitude = rows[i][1];
  }
  return forecast;
}

void BM_ConeOfForecast(benchmark::State &state) {
  const Forecast forecast = state.range(0) == 0 ? michaelForecast() : loopingForecast();
  const ConeRadii &radii = *coneRadiiForSeason(builtInConeRadii(), 2018).radii;
  for (auto _ : state)
    benchmark::DoNotOptimize(forecastCone(forecast, radii));
}
BENCHMARK(BM_ConeOfForecast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace galeplot
