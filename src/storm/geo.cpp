/*
 * Converts winds and distances to whole units and measures the distance between two positions on a
 * flat map, keeping intermediate values in single precision while each formula runs in double.
 */
#include "storm/geo.h"

#include <cmath>
#include <limits>

namespace galeplot {

int wholeMilesFromNauticalMiles(double nauticalMiles) {
  // Rounds to nearest: 50 knots are 57.539 mph and give 58, and wholeKnotsFromMph(58) gives 50
  // again.
  return static_cast<int>(std::lround(milesFromNauticalMiles(nauticalMiles)));
}

// A knot is a nautical mile an hour.
int wholeMphFromKnots(double knots) { return wholeMilesFromNauticalMiles(knots); }

int wholeKnotsFromMph(double mph) {
  return static_cast<int>(std::lround(nauticalMilesFromMiles(mph)));
}

double exactDistanceMiles(float latitude1, float longitude1, float latitude2, float longitude2) {
  const double milesPerDegree = MILES_PER_DEGREE;
  // Each narrowing to float is part of the result: keeping doubles would shift the last digits and
  // could tip distanceMiles to another whole mile.
  const float latitudeDegrees = static_cast<float>(std::fabs(double{latitude1} - latitude2));
  const float longitudeDegrees = static_cast<float>(std::fabs(double{longitude1} - longitude2));
  const float midLatitude = static_cast<float>((double{latitude1} + latitude2) / 2);
  const float milesPerLongitude =
      static_cast<float>(std::cos(degreesToRadians(midLatitude)) * milesPerDegree);
  const float eastWestMiles = static_cast<float>(double{longitudeDegrees} * milesPerLongitude);
  const float northSouthMiles = static_cast<float>(double{latitudeDegrees} * milesPerDegree);
  return static_cast<float>(
      std::sqrt(double{eastWestMiles} * eastWestMiles + double{northSouthMiles} * northSouthMiles));
}

int distanceMiles(float latitude1, float longitude1, float latitude2, float longitude2) {
  // The test that follows is worded as "not less than" so that a NaN also takes the largest int
  // and never reaches the cast.
  const double miles = exactDistanceMiles(latitude1, longitude1, latitude2, longitude2);
  // Only a position from a hand-edited file is farther than a whole number can say.
  if (!(miles < std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(miles));
}

} // namespace galeplot
