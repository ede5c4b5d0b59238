// The earth as the program measures it. A degree of latitude is 69.057 statute miles and a degree
// of longitude that times the cosine of the latitude; a distance is the straight line over the
// two legs on that flat map. Named values are single precision, as the stored track is, and
// formulas are evaluated in double from them.
#pragma once

namespace galeplot {

constexpr float MILES_PER_DEGREE = 69.057f; // statute miles in a degree of latitude
constexpr double PI = 3.141593;             // as the program has always taken it
constexpr float PI_SINGLE = static_cast<float>(PI);
// Radians in one degree in single precision, as course and speed multiply by it.
constexpr float RADIANS_PER_DEGREE = static_cast<float>(PI / 180);
constexpr double MPH_PER_KNOT = 1.15078; // also statute miles per nautical mile

// Distances in nautical miles as statute miles and back, by the factor of the speeds.
constexpr double milesFromNauticalMiles(double nauticalMiles) {
  return nauticalMiles * MPH_PER_KNOT;
}
constexpr double nauticalMilesFromMiles(double miles) { return miles / MPH_PER_KNOT; }
// A wind or radius converted to the nearest whole unit (halves away from zero), as the storm
// file, the forecast file and the listings keep it.
int wholeMphFromKnots(double knots);
int wholeKnotsFromMph(double mph);
int wholeMilesFromNauticalMiles(double nauticalMiles);

// An angle in degrees as radians, through pi in single precision as the chart geometry has it.
constexpr double degreesToRadians(double degrees) {
  return degrees * static_cast<double>(PI_SINGLE) / 180;
}

// Statute miles between two points (latitudes north, longitudes west positive): the degrees
// between them on each axis, a degree of latitude 69.057 miles and a degree of longitude that
// times the cosine of the mean latitude, and the straight line over the two legs.
double exactDistanceMiles(float latitude1, float longitude1, float latitude2, float longitude2);
// The same in whole miles, truncated, as the chart letters them.
int distanceMiles(float latitude1, float longitude1, float latitude2, float longitude2);

} // namespace galeplot
