/*
 * Converts one fix from knots and nautical miles into either a storm observation or a forecast
 * row. The two differ in what a missing value becomes: the observation stores 0, while the
 * forecast row leaves it empty.
 */
#include "storm/fix.h"

#include "storm/geo.h"
#include "storm/track_distances.h"

#include <cassert>

namespace galeplot {

namespace {

// A negative radius stays empty and 0 stays a given 0: {130, 110, -1, 0} becomes {150, 127,
// nothing, 0}.
QuadrantMiles quadrantMiles(const QuadrantRadii &radiiNm) {
  QuadrantMiles miles{};
  for (std::size_t i = 0; i < radiiNm.size(); ++i)
    if (radiiNm[i] >= 0)
      miles[i] = wholeMilesFromNauticalMiles(radiiNm[i]);
  return miles;
}

} // namespace

Observation observationFromFix(const CycloneFix &fix) {
  assert(fix.latitude && fix.longitude);
  Observation observation;
  observation.date = observationDate(fix.time);
  // 09:05 becomes 905.
  observation.time = static_cast<float>(fix.time.hour * 100 + fix.time.minute);
  observation.latitude = fix.latitude.value_or(0);
  observation.longitude = fix.longitude.value_or(0);
  // The rounded speed is also passed to the wind fields, so both work from the same figure.
  const int windMph = fix.windKnots < 0 ? 0 : wholeMphFromKnots(fix.windKnots);
  observation.windSpeed = static_cast<float>(windMph);
  observation.pressure = static_cast<float>(fix.pressureMb < 0 ? 0 : fix.pressureMb);
  setWindFieldsFromRadii(observation, windMph, fix.radii64Nm, fix.radii34Nm);
  return observation;
}

ForecastPoint forecastPointFromFix(int hour, const CycloneFix &fix) {
  ForecastPoint point;
  point.hour = hour;
  point.valid = fix.time;
  point.latitude = fix.latitude;
  point.longitude = fix.longitude;
  if (fix.windKnots >= 0)
    point.windMph = wholeMphFromKnots(fix.windKnots);
  point.status = fix.status;
  point.radii34Miles = quadrantMiles(fix.radii34Nm);
  point.radii50Miles = quadrantMiles(fix.radii50Nm);
  point.radii64Miles = quadrantMiles(fix.radii64Nm);
  return point;
}

} // namespace galeplot
