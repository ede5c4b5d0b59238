// The cone on any bytes, taken both as a forecast file (its track under the shipped radii of its
// season) and as a cone radii table (each of its first seasons under a fixed five-day track).
// Whatever reads must give a cone whenever the track goes past its current position, with
// rings closed, the exterior counter-clockwise and the holes clockwise.
#include "storm/cone.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace galeplot;

namespace {

void checkRing(const std::vector<GeoPoint> &ring, bool exterior) {
  if (ring.size() < 4 || ring.front() != ring.back())
    std::abort();
  if ((ringTwiceAreaEastUp(ring) > 0) != exterior)
    std::abort();
}

void checkCone(const Forecast &forecast, const ConeRadii &radii) {
  const auto circles = coneCircles(forecastTrack(forecast), radii);
  const ConeArea cone = coneArea(circles);
  // Radii too small for the grid leave no hull with an inside: a cone is owed when some circle
  // is a mile across.
  double early = 0, all = 0;
  for (const ConeCircle &circle : circles) {
    if (circle.hour <= DAYS_1_TO_3_HOURS)
      early = std::max(early, circle.radiusMiles);
    all = std::max(all, circle.radiusMiles);
  }
  if (cone.days1To3.has_value() != (early >= 1) && early >= 1)
    std::abort();
  if (circles.size() >= 2 && circles.back().hour > DAYS_1_TO_3_HOURS && all >= 1 && !cone.days1To5)
    std::abort();
  for (const auto *polygon : {&cone.days1To3, &cone.days1To5})
    if (*polygon) {
      checkRing((*polygon)->exterior, true);
      for (const auto &hole : (*polygon)->holes)
        checkRing(hole, false);
    }
}

Forecast fiveDays() {
  Forecast forecast;
  const float rows[][3] = {{0, 25.2f, 89.5f},  {12, 26.5f, 91.4f}, {24, 28.7f, 93.1f},
                           {36, 31.2f, 93.8f}, {48, 33.7f, 93.6f}, {72, 37.2f, 89.5f},
                           {96, 38, 78},       {120, 42, 65}};
  for (const auto &row : rows) {
    ForecastPoint point;
    point.hour = static_cast<int>(row[0]);
    point.latitude = row[1];
    point.longitude = row[2];
    forecast.points.push_back(point);
  }
  return forecast;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto forecast = readForecastFile(text);
  if (auto *read = std::get_if<Forecast>(&forecast))
    checkCone(*read, *coneRadiiForSeason(builtInConeRadii(), read->issued.year).radii);
  auto table = readConeRadii(text);
  if (auto *read = std::get_if<ConeRadiiTable>(&table)) {
    static const Forecast track = fiveDays();
    constexpr std::size_t MOST_SEASONS = 3;
    for (std::size_t i = 0; i < read->seasons.size() && i < MOST_SEASONS; ++i)
      checkCone(track, read->seasons[i]);
  }
  return 0;
}
