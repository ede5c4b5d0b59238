#include "storm/track_distances.h"

#include "storm/geo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace galeplot {

namespace {

constexpr std::array<std::string_view, 16> COMPASS_POINTS = {
    "N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
    "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW",
};

// Leaves `value` untouched on failure; the length is tested first so that neither index runs past
// the text.
bool twoDigits(const std::string &text, std::size_t at, int &value) {
  if (at + 2 > text.size() || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' ||
      text[at + 1] > '9')
    return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

// A number of the calendar or the clock with a leading zero below 10, as %02d writes it.
std::string twoDigitText(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

} // namespace

std::optional<double> bearingDegrees(float latitude1, float longitude1, float latitude2,
                                     float longitude2) {
  // The cosine is taken at the mean of the two latitudes, so swapping the points turns the bearing
  // by exactly half a circle.
  const double mid = (static_cast<double>(latitude1) + latitude2) / 2;
  const double milesPerDegreeLongitude =
      std::cos(degreesToRadians(mid)) * static_cast<double>(MILES_PER_DEGREE);
  const double north = (static_cast<double>(latitude2) - latitude1) * MILES_PER_DEGREE;
  // Longitudes grow westward: a smaller longitude lies to the east.
  const double east = (static_cast<double>(longitude1) - longitude2) * milesPerDegreeLongitude;
  if (north == 0 && east == 0)
    return std::nullopt;
  // East goes first so that the angle runs clockwise from north: due east gives 90, and due west
  // gives -90, which becomes 270 below.
  double degrees = std::atan2(east, north) * 180 / std::numbers::pi;
  if (degrees < 0)
    degrees += 360;
  return degrees;
}

std::string_view compassPoint(double bearing) {
  // fmod keeps the sign of its argument, so 360 is added and the remainder taken again: -10
  // becomes 350.
  const double wrapped = std::fmod(std::fmod(bearing, 360) + 360, 360);
  // Adding half a sector centres each name on its bearing. 350 gives 361.25 / 22.5, floored to 16,
  // and the remainder by 16 brings that back to 0, "N".
  const auto index = static_cast<std::size_t>(std::floor((wrapped + 11.25) / 22.5)) % 16;
  return COMPASS_POINTS[index];
}

std::optional<double> observationMinutes(const Observation &observation) {
  int month = 0, day = 0, year = 0;
  if (observation.date.size() != 6 || !twoDigits(observation.date, 0, month) ||
      !twoDigits(observation.date, 2, day) || !twoDigits(observation.date, 4, year) || month < 1 ||
      month > 12 || day < 1 || day > 31)
    return std::nullopt;
  // A time outside the day (a hand-edited file can hold any number) has no minutes to give.
  if (!(observation.time >= 0 && observation.time < 2400))
    return std::nullopt;
  // The century turns at 50: 49 is 2049 and 50 is 1950.
  year += year < 50 ? 2000 : 1900;
  // The negated test above also turns away NaN, so this cast gets a number from 0 to below 2400.
  // 1830 then splits into 18 and 30, or 1110 minutes.
  const auto hhmm = static_cast<long>(observation.time);
  return static_cast<double>(daysFromCivil(year, month, day)) * MINUTES_PER_DAY +
         static_cast<double>(hhmm / 100 * MINUTES_PER_HOUR + hhmm % 100);
}

std::string observationDate(const UtcTime &time) {
  return twoDigitText(time.month) + twoDigitText(time.day) + twoDigitText(time.year % 100);
}

std::string minutesText(double minutes) {
  const UtcTime time = utcTimeNearestMinute(minutes);
  return observationDate(time) + " " + twoDigitText(time.hour) + twoDigitText(time.minute);
}

// The cosine is fixed at the place's latitude, giving all legs one scale; their squared distances
// could not be compared otherwise.
PlaceMap::PlaceMap(float placeLatitude, float placeLongitude)
    : latitude_(placeLatitude), longitude_(placeLongitude),
      milesPerDegreeLongitude_(std::cos(degreesToRadians(placeLatitude)) *
                               static_cast<double>(MILES_PER_DEGREE)) {}

double PlaceMap::nearestOnLeg(const TrackPoint &from, const TrackPoint &to) const {
  auto mapX = [&](const TrackPoint &p) {
    return (static_cast<double>(longitude_) - p.longitude) * milesPerDegreeLongitude_;
  };
  auto mapY = [&](const TrackPoint &p) {
    return (static_cast<double>(p.latitude) - latitude_) * MILES_PER_DEGREE;
  };
  const double ax = mapX(from), ay = mapY(from);
  const double dx = mapX(to) - ax, dy = mapY(to) - ay;
  const double lengthSquared = dx * dx + dy * dy;
  const double t = lengthSquared > 0 ? -(ax * dx + ay * dy) / lengthSquared : 0;
  return std::clamp(t, 0.0, 1.0);
}

ClosestApproach closestApproach(std::span<const TrackPoint> track, const PlaceMap &place) {
  ClosestApproach best;
  best.exactMiles = INFINITY;
  // A track of one fix is one leg of no length.
  const std::size_t legs = track.size() > 1 ? track.size() - 1 : 1;
  for (std::size_t i = 0; i < legs; ++i) {
    const TrackPoint &from = track[i];
    const TrackPoint &to = track[std::min(i + 1, track.size() - 1)];
    const double t = place.nearestOnLeg(from, to);
    // The map is linear in latitude and longitude, so the point is the same fraction of the
    // leg; at its ends it is the fix itself, exactly as the chart has it.
    const TrackPoint *fix = t == 0 ? &from : t == 1 ? &to : nullptr;
    const float latitude =
        fix ? fix->latitude : static_cast<float>(from.latitude + t * (to.latitude - from.latitude));
    const float longitude =
        fix ? fix->longitude
            : static_cast<float>(from.longitude + t * (to.longitude - from.longitude));
    // A point farther north or south than the nearest so far is no nearer (the formula's
    // distance is at least its north-south leg; the margin covers its single precision), and
    // most legs of a distant storm are passed over without the cosine.
    const double northSouthMiles =
        std::fabs(static_cast<double>(latitude) - place.latitude()) * MILES_PER_DEGREE;
    if (i > 0 && northSouthMiles * (1 - 1e-6) > best.exactMiles)
      continue;
    // Legs are compared by the mile formula itself, not by the flat map's measure: two legs
    // the same whole miles away are told apart by their exact distances.
    const double miles =
        exactDistanceMiles(latitude, longitude, place.latitude(), place.longitude());
    if (i > 0 && !(miles < best.exactMiles))
      continue;
    best.exactMiles = miles;
    best.leg = static_cast<int>(i) + 1;
    best.fraction = t;
    best.latitude = latitude;
    best.longitude = longitude;
    best.minutes.reset();
    if (from.minutes && to.minutes)
      best.minutes = *from.minutes + t * (*to.minutes - *from.minutes);
  }
  best.miles = distanceMiles(best.latitude, best.longitude, place.latitude(), place.longitude());
  return best;
}

ClosestApproach closestApproach(const std::vector<Observation> &track, float cityLatitude,
                                float cityLongitude) {
  std::vector<TrackPoint> points;
  points.reserve(track.size());
  for (const Observation &observation : track)
    points.push_back(
        {observation.latitude, observation.longitude, observationMinutes(observation)});
  return closestApproach(points, PlaceMap(cityLatitude, cityLongitude));
}

} // namespace galeplot
