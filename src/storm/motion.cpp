/*
 * Two stored positions become miles north and west, which give a speed (distance over elapsed
 * hours) and a course (from their ratio). The two results are settled separately, so a pair with
 * unusable times still gets a course. The track overload picks neighbouring slots, and the
 * index-only one applies it to the storm in memory.
 */
#include "storm/motion.h"

#include "platform/number_text.h"
#include "storm/geo.h"

#include <cmath>
#include <string_view>

namespace galeplot {

namespace {

// Named values are held in single precision and every expression is evaluated in double, as
// the stored track is single precision throughout.
constexpr float HOURS_PER_DAY = 24.0f;
constexpr float TIME_DIVISOR = 100.0f;

double numericPart(const std::string &text, std::size_t from, std::size_t length) {
  // substr throws when its start lies past the end. A date too short for a month yields 0, which
  // hourOfYear refuses.
  if (from >= text.size())
    return 0;
  return textToNumber(std::string_view(text).substr(from, length));
}

} // namespace

std::optional<float> hourOfYear(const Observation &observation) {
  double month = numericPart(observation.date, 0, 2);
  double day = numericPart(observation.date, 2, 2);
  // The negated range also refuses a NaN, and the trunc test stops a fractional month from being
  // cut to a table index.
  if (!(month >= 1 && month <= 12) || month != std::trunc(month))
    return std::nullopt;
  int daysBefore = DaysBeforeMonth[static_cast<std::size_t>(month)];
  // September 1 at 1200 gives (243 + 1 - 1) x 24 + 12 = 5844.
  return static_cast<float>((daysBefore + day - 1) * HOURS_PER_DAY +
                            static_cast<double>(observation.time) / TIME_DIVISOR);
}

Motion motionBetween(const Observation &previous, const Observation &current) {
  auto dLat = static_cast<float>(static_cast<double>(current.latitude) - previous.latitude);
  auto dLon = static_cast<float>(static_cast<double>(current.longitude) - previous.longitude);
  auto milesPerDegreeLon = static_cast<float>(
      std::cos(static_cast<double>(current.latitude) * RADIANS_PER_DEGREE) * MILES_PER_DEGREE);
  auto north = static_cast<float>(static_cast<double>(dLat) * MILES_PER_DEGREE);
  // Positive is westward, as longitudes are stored west positive.
  auto west = static_cast<float>(static_cast<double>(dLon) * milesPerDegreeLon);

  Motion motion;
  // Returning here keeps 0 / 0 out of the angle below; the course stays NO_MOTION.
  if (north == 0 && west == 0) {
    motion.speed = 0;
    return motion;
  }

  auto distance = static_cast<float>(
      std::sqrt(static_cast<double>(north) * north + static_cast<double>(west) * west));
  std::optional<float> laterHour = hourOfYear(current);
  std::optional<float> earlierHour = hourOfYear(previous);
  if (laterHour && earlierHour) {
    auto elapsedHours = static_cast<float>(static_cast<double>(*laterHour) - *earlierHour);
    // Out-of-order or same-hour observations would give a negative or infinite speed.
    if (elapsedHours > 0)
      motion.speed = static_cast<float>(static_cast<double>(distance) / elapsedHours);
  }

  if (north == 0 && west < 0) {
    motion.course = 90;
  } else if (north < 0 && west == 0) {
    motion.course = 180;
  } else if (north == 0 && west > 0) {
    motion.course = 270;
  } else if (north > 0 && west == 0) {
    motion.course = 360;
  } else {
    // The angle is measured from the east-west line, 0 to 90 degrees, and each quadrant adds it to
    // or takes it from 90 or 270. With 10 miles north and 10 west it is 45, so the course is 315.
    auto angle = static_cast<float>(
        std::atan(std::fabs(static_cast<double>(north)) / std::fabs(static_cast<double>(west))) *
        180 / PI);
    if (north > 0 && west < 0)
      motion.course = static_cast<float>(90.0 - angle);
    else if (north < 0 && west < 0)
      motion.course = static_cast<float>(90.0 + angle);
    else if (north < 0 && west > 0)
      motion.course = static_cast<float>(270.0 - angle);
    else
      motion.course = static_cast<float>(270.0 + angle);
  }
  return motion;
}

Motion motionBetween(const StormTrack &track, int i) {
  // The first observation has no predecessor to measure from.
  if (i <= 1)
    return Motion{};
  return motionBetween(track.slot(i - 1), track.slot(i));
}

Motion motionBetween(int i) { return motionBetween(stormTrack(), i); }

} // namespace galeplot
