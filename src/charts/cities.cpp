// STATION.DAT is read afresh by each pass, so the user's edits show at the next drawing or the
// next C key.
#include "charts/cities.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "overlay/notes.h"
#include "overlay/strokefont.h"
#include "platform/console.h"
#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "storm/track.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

namespace galeplot {

namespace {

constexpr const char *STATION_FILE = "STATION.DAT";
constexpr std::size_t NAME_COLUMNS = 25;
constexpr std::size_t MARK_COLUMN = 36;
constexpr std::size_t LATITUDE_COLUMN = 47;  // to 50
constexpr std::size_t LONGITUDE_COLUMN = 54; // to 58; the sign in 53 is never read
constexpr int MARKER_COLOUR = 10;            // the chart's foreground, black
constexpr int NAME_COLOUR = 3;               // yellow
constexpr int NAME_SCALE = 4;
constexpr float LARGE_CHART_DEGREES = 15;
constexpr float SMALL_CHART_DEGREES = 5;
constexpr int LARGE_CHART_NAME_GAP = 15;

// Columns first..last (from 1) of a line, as far as the line reaches.
std::string_view field(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first)
    return {};
  return line.substr(first - 1, last - first + 1);
}

} // namespace

Station parseStationLine(std::string_view line) {
  Station station;
  station.line = std::string(line);
  std::string_view name = field(line, 1, NAME_COLUMNS);
  std::size_t doubleBlank = name.find("  ");
  station.name = upperCase(name.substr(0, doubleBlank));
  station.marked = line.size() >= MARK_COLUMN && line[MARK_COLUMN - 1] == 'X';
  station.latitude = static_cast<float>(textToNumber(field(line, LATITUDE_COLUMN, 50)));
  station.longitude =
      static_cast<float>(std::fabs(textToNumber(field(line, LONGITUDE_COLUMN, 58))));
  return station;
}

void forEachStation(const std::function<void(const Station &)> &visit) {
  // Found without regard to case, like every other data file.
  std::istringstream file(
      readFileBytes(requireDataFile(STATION_FILE).string(), STATION_LIST_MAX_BYTES));
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    visit(parseStationLine(line));
  }
}

bool isOnChart(const Station &station, const ChartProjection &projection) {
  return projection.east <= station.longitude && station.longitude <= projection.west &&
         projection.south <= station.latitude && station.latitude <= projection.north;
}

void drawCityMarkers(const ChartProjection &projection, const ChartOptions &options,
                     const Observation *latest) {
  const double markerRadius = projection.markRadius - 1 < 0 ? 1 : projection.markRadius - 1;
  forEachStation([&](const Station &station) {
    if (!isOnChart(station, projection))
      return;
    PixelPoint point = projection.project(station.latitude, station.longitude);
    console().circle(point.x, point.y, markerRadius, MARKER_COLOUR);
    if (latest)
      CityDistances::letterDistance(options, station, wholePixel(point.x), wholePixel(point.y),
                                    *latest);
  });
}

void letterCityNames(const ChartProjection &projection) {
  const bool largeChart = projection.widthDegrees > LARGE_CHART_DEGREES;
  int gap = static_cast<int>(std::trunc(projection.markRadius * 2.5));
  if (largeChart)
    gap = LARGE_CHART_NAME_GAP;
  else if (projection.widthDegrees < SMALL_CHART_DEGREES)
    gap = projection.markRadius * 2;
  forEachStation([&](const Station &station) {
    if (!isOnChart(station, projection) || (largeChart && !station.marked))
      return;
    PixelPoint point = projection.project(station.latitude, station.longitude);
    StrokeFont::letter(station.name, NAME_SCALE, NAME_COLOUR,
                       {wholePixel(point.x) + gap, wholePixel(point.y)}, {}, true);
  });
}

} // namespace galeplot
