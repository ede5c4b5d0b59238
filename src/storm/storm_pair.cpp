/*
 * Decides whether a forecast continues a storm track, and derives the forecast file's path from
 * the storm's. forecastMismatch first makes sure that both sides have a position to compare, then
 * matches date, time and place; nullopt is the only sign of a match, and any other result is a
 * message that opens by naming the forecast.
 */
#include "storm/storm_pair.h"

#include "storm/product_text.h"
#include "storm/track_distances.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace galeplot {

namespace {

// A float's tenths compared with the tolerance: 0.1 apart in the file's decimals is within it.
constexpr float TOLERANCE_SLACK = 1e-4f;

std::string positionText(float latitude, float longitude) {
  return shortestText(std::abs(latitude)) + (latitude < 0 ? "S " : "N ") +
         shortestText(std::abs(longitude)) + (longitude < 0 ? "E" : "W");
}

std::string hhmm(int hour, int minute) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", hour, minute);
  return text;
}

// The slack absorbs single-precision rounding: 31.0f - 30.9f comes to about 0.1000004, just over
// 0.1f, and would otherwise be refused.
bool near(float a, float b) {
  return std::abs(a - b) <= PAIR_POSITION_TOLERANCE_DEGREES + TOLERANCE_SLACK;
}

} // namespace

std::optional<std::string> forecastMismatch(const Forecast &forecast, const StormTrack &storm) {
  const std::string which =
      "the forecast of " +
      (forecast.advisory.empty() ? "the OFCL cycle of " + isoTimeText(forecast.issued)
                                 : "advisory " + forecast.advisory) +
      " (" + forecast.stormId + ")";
  // Emptiness is tested before front() is read, and the code below dereferences both coordinates
  // on the strength of this check.
  if (forecast.points.empty() || forecast.points.front().hour != 0 ||
      !forecast.points.front().latitude || !forecast.points.front().longitude)
    return which + " has no current position (an hour 0 with a latitude and longitude)";
  const ForecastPoint &now = forecast.points.front();
  const std::string start =
      observationDate(now.valid) + " " + hhmm(now.valid.hour, now.valid.minute);
  const std::string forecastSide =
      which + " starts at " + start + ", " + positionText(*now.latitude, *now.longitude);
  // latest() reads slot(count) and slots start at 1, so an empty track has to leave here.
  if (storm.count == 0)
    return forecastSide + "; " + storm.name + " has no observation";
  const Observation &latest = storm.latest();
  const bool sameTime = latest.date == observationDate(now.valid) &&
                        latest.time == static_cast<float>(now.valid.hour * 100 + now.valid.minute);
  if (sameTime && near(latest.latitude, *now.latitude) && near(latest.longitude, *now.longitude))
    return std::nullopt;
  char time[16];
  std::snprintf(time, sizeof time, "%04d", static_cast<int>(latest.time));
  return forecastSide + "; " + storm.name + "'s latest observation is " + latest.date + " " + time +
         ", " + positionText(latest.latitude, latest.longitude);
}

std::string forecastPathFor(const std::string &stormPath) {
  std::filesystem::path path(stormPath);
  const std::string extension = path.extension().string();
  // One lower-case letter is enough: .Stm gives .fct, while a path without an extension gets .FCT.
  const bool lower = !extension.empty() &&
                     extension.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos;
  path.replace_extension(lower ? ".fct" : ".FCT");
  return path.string();
}

} // namespace galeplot
