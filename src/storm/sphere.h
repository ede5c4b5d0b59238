// Points, circles and quadrant wedges on the earth taken as a sphere. The sphere is the one on
// which a degree of latitude is the program's 69.057 statute miles, so that a radius drawn here
// and a distance the program letters agree.
//
// Usage: GeoPoint p = destinationPoint({25.0, 80.0}, 45.0, 100.0);
//        std::vector<GeoPoint> ring = circlePoints(p, 150.0, 5.0);
#pragma once

#include "storm/geo.h"

#include <numbers>
#include <vector>

namespace galeplot {

inline constexpr double EARTH_RADIUS_MILES = double{MILES_PER_DEGREE} * 180 / std::numbers::pi;

// Degrees north and degrees west, as the storm file keeps them (east is negative).
struct GeoPoint {
  double latitude = 0;
  double longitudeWest = 0;
  bool operator==(const GeoPoint &) const = default;
};

// The point `distanceMiles` along the great circle leaving `from` at `bearingDegrees`
// (clockwise from north).
GeoPoint destinationPoint(GeoPoint from, double bearingDegrees, double distanceMiles);
// Great-circle distance in statute miles.
double greatCircleMiles(GeoPoint from, GeoPoint to);
// The bearing (0 to 360, clockwise from north) at which the great circle to `to` leaves `from`;
// 0 for the same point.
double initialBearingDegrees(GeoPoint from, GeoPoint to);

// Points of the circle of `radiusMiles` round `centre` from `fromBearingDegrees` clockwise to
// `toBearingDegrees` (to may exceed from by up to 360), both ends included, no step wider than
// `stepDegrees`.
std::vector<GeoPoint> arcPoints(GeoPoint centre, double radiusMiles, double fromBearingDegrees,
                                double toBearingDegrees, double stepDegrees);
// The whole circle, clockwise from north, its first point repeated at the end.
std::vector<GeoPoint> circlePoints(GeoPoint centre, double radiusMiles, double stepDegrees);

// The quarter-circle wedge of a quadrant of wind radii (0 NE, 1 SE, 2 SW, 3 NW, as the
// products give them): the centre, its arc clockwise (NE from 0 to 90 degrees, SE from 90 to
// 180, ...), and the centre again.
std::vector<GeoPoint> quadrantWedge(GeoPoint centre, double radiusMiles, int quadrant,
                                    double stepDegrees);

// Twice the area a closed ring encloses on a plane of longitude east and latitude: positive when
// the ring runs counter-clockwise there (as seen on a map with north up).
double ringTwiceAreaEastUp(const std::vector<GeoPoint> &ring);

} // namespace galeplot
