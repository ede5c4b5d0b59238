// Drawing the maps in the process, each step apart: a forecast map of 1600 x 1200 (Michael's
// advisory 13 as the forecast file keeps it, --auto, the coasts and cities) to PNG, SVG and PDF,
// its parts (the content with the cone, the coasts read, the drawing alone, the PNG's coding),
// and the map of the 2005 season from NHC's 1970-2018 release beside the repository.
#include "../real_archive.h"
#include "maps/storm_maps.h"
#include "platform/png.h"
#include "storm/history.h"
#include "storm/stations.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace galeplot {
namespace {

const char *const FORMAT_NAMES[] = {"PNG", "SVG", "PDF"};

// Michael 13: the forecast file's rows of hour, position, wind and status, and the radii now.
Forecast michaelForecast() {
  Forecast forecast;
  forecast.stormId = "AL142018";
  forecast.advisory = "13";
  forecast.issued = {2018, 10, 9, 21, 0};
  struct Row {
    int hour;
    float latitude, longitude;
    int windMph;
    const char *status;
  };
  const Row rows[] = {{0, 26, 86.4f, 121, ""},
                      {12, 27.6f, 86.6f, 127, ""},
                      {24, 29.7f, 85.9f, 127, ""},
                      {36, 31.8f, 84.1f, 69, "INLAND"},
                      {48, 33.9f, 81, 52, "INLAND"},
                      {72, 39, 70, 63, "POST-TROP/EXTRATROP"},
                      {96, 45.5f, 51, 63, "POST-TROP/EXTRATROP"},
                      {120, 50, 30, 52, "POST-TROP/EXTRATROP"}};
  for (const Row &row : rows) {
    ForecastPoint point;
    point.hour = row.hour;
    // Hours count from the synoptic time 3 hours before the advisory.
    const long long base = minutesSinceEpoch(forecast.issued) - 3 * MINUTES_PER_HOUR;
    point.valid =
        row.hour == 0 ? forecast.issued : utcTimeFromMinutes(base + row.hour * MINUTES_PER_HOUR);
    point.latitude = row.latitude;
    point.longitude = row.longitude;
    point.windMph = row.windMph;
    point.status = row.status;
    forecast.points.push_back(point);
  }
  forecast.points[0].radii34Miles = {173, 161, 81, 161};
  forecast.points[0].radii50Miles = {81, 58, 35, 58};
  forecast.points[0].radii64Miles = {46, 35, 23, 35};
  return forecast;
}

StormTrack michaelTrack() {
  StormTrack track;
  track.name = "michael";
  track.count = 1;
  track.slot(1) = {"100918", 2100, 26, 86.4f, 121, 957, "046NE023SW", "173NE081SW"};
  return track;
}

void addCities(MapContent &content) {
  forEachStation([&](const Station &station) {
    if (!station.name.empty())
      content.cities.push_back(
          {station.name, {station.latitude, station.longitude}, station.marked});
  });
}

void enterData() {
  std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
}

// The content of the forecast map: the track, the cone and the labels' texts.
void BM_ForecastMapContent(benchmark::State &state) {
  const StormTrack track = michaelTrack();
  const Forecast forecast = michaelForecast();
  for (auto _ : state)
    benchmark::DoNotOptimize(stormMapContent(track, &forecast, defaultConeRadii(), {}));
}
BENCHMARK(BM_ForecastMapContent)->Unit(benchmark::kMillisecond);

// The forecast map drawn whole, the coasts read and the cities added each time, as a run does.
void BM_ForecastMap(benchmark::State &state) {
  enterData();
  const StormTrack track = michaelTrack();
  const Forecast forecast = michaelForecast();
  const auto format = static_cast<MapFormat>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    MapContent content = stormMapContent(track, &forecast, defaultConeRadii(), {});
    content.extent = autoExtent(content);
    addCities(content);
    const CoastShapes coasts = readMapCoasts(content);
    content.coasts = &coasts;
    bytes = drawMap(content, format).bytes.size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetLabel(FORMAT_NAMES[state.range(0)]);
}
BENCHMARK(BM_ForecastMap)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Coding the forecast map's picture as PNG, alone.
void BM_ForecastMapPng(benchmark::State &state) {
  enterData();
  const Forecast forecast = michaelForecast();
  MapContent content = stormMapContent(michaelTrack(), &forecast, defaultConeRadii(), {});
  content.extent = autoExtent(content);
  const CoastShapes coasts = readMapCoasts(content);
  content.coasts = &coasts;
  const std::string png = drawMap(content, MapFormat::Png).bytes;
  const RgbImage image = decodePng(std::vector<std::uint8_t>(png.begin(), png.end()));
  std::vector<std::uint8_t> words(image.rgb.size() / 3 * 4);
  for (std::size_t i = 0; i < image.rgb.size() / 3; ++i) {
    words[4 * i] = image.rgb[3 * i + 2];
    words[4 * i + 1] = image.rgb[3 * i + 1];
    words[4 * i + 2] = image.rgb[3 * i];
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(encodeXrgbPng(words.data(), image.width, image.height,
                                           static_cast<std::size_t>(image.width) * 4));
}
BENCHMARK(BM_ForecastMapPng)->Unit(benchmark::kMillisecond);

// The 2005 season: 31 tracks on chart 1's box, the archive read beforehand.
void BM_SeasonMap(benchmark::State &state) {
  if (realArchive().empty()) {
    state.SkipWithError("NHC's 1970-2018 archive is not beside the repository");
    return;
  }
  enterData();
  const auto season = seasonOfArchiveText(realArchive(), 2005);
  const SeasonStorms &storms = std::get<SeasonStorms>(season);
  for (auto _ : state) {
    MapContent content = seasonMapContent(storms.storms, "2005: 31 storms");
    content.extent = {0.5, 50, -100, -40};
    addCities(content);
    const CoastShapes coasts = readMapCoasts(content);
    content.coasts = &coasts;
    benchmark::DoNotOptimize(drawMap(content, MapFormat::Png).bytes);
  }
}
BENCHMARK(BM_SeasonMap)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
