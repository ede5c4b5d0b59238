/*
 * Works out points, distances and bearings on a sphere, and builds arcs, circles and wedges from
 * them. Callers give longitudes west positive; the formulas turn them east positive and the
 * results are turned back. arcPoints steps destinationPoint through a range of bearings, and
 * circlePoints and quadrantWedge make closed rings of its points, whose signed area
 * ringTwiceAreaEastUp can measure.
 */
#include "storm/sphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace galeplot {

namespace {

// In full precision: the sphere is new geometry, not the chart's single-precision pi.
constexpr double EXACT_RADIANS_PER_DEGREE = std::numbers::pi / 180;

double wrappedLongitude(double degrees) {
  // Kept within -180 to 180 so that a point carried across the date line stays comparable.
  return degrees > 180 || degrees < -180 ? std::remainder(degrees, 360.0) : degrees;
}

// The destination formula with the terms of one centre and distance worked out once, for the
// many bearings of an arc. Longitudes are taken east positive inside and turned back to west.
class Destinations {
public:
  Destinations(GeoPoint from, double distanceMiles)
      : lat1_(from.latitude * EXACT_RADIANS_PER_DEGREE),
        lon1_(-from.longitudeWest * EXACT_RADIANS_PER_DEGREE), sinLat1_(std::sin(lat1_)),
        cosLat1_(std::cos(lat1_)), sinAngular_(std::sin(distanceMiles / EARTH_RADIUS_MILES)),
        cosAngular_(std::cos(distanceMiles / EARTH_RADIUS_MILES)) {}

  GeoPoint at(double bearingDegrees) const {
    const double bearing = bearingDegrees * EXACT_RADIANS_PER_DEGREE;
    const double sinLat2 = sinLat1_ * cosAngular_ + cosLat1_ * sinAngular_ * std::cos(bearing);
    // Rounding can carry the sine just past 1 near a pole, where asin would give NaN; the clamp
    // prevents that.
    const double lat2 = std::asin(std::clamp(sinLat2, -1.0, 1.0));
    const double lon2 = lon1_ + std::atan2(std::sin(bearing) * sinAngular_ * cosLat1_,
                                           cosAngular_ - sinLat1_ * sinLat2);
    return {lat2 / EXACT_RADIANS_PER_DEGREE, -wrappedLongitude(lon2 / EXACT_RADIANS_PER_DEGREE)};
  }

private:
  // The order matters: members are initialised as declared here, and the sine and cosine of the
  // latitude read lat1_.
  double lat1_, lon1_, sinLat1_, cosLat1_, sinAngular_, cosAngular_;
};

} // namespace

GeoPoint destinationPoint(GeoPoint from, double bearingDegrees, double distanceMiles) {
  return Destinations(from, distanceMiles).at(bearingDegrees);
}

// The haversine form: exact enough for the few miles between neighbouring points.
double greatCircleMiles(GeoPoint from, GeoPoint to) {
  const double lat1 = from.latitude * EXACT_RADIANS_PER_DEGREE;
  const double lat2 = to.latitude * EXACT_RADIANS_PER_DEGREE;
  const double dLat = lat2 - lat1;
  // East longitude is minus west, so to minus from in east terms becomes from minus to here.
  const double dLon = (from.longitudeWest - to.longitudeWest) * EXACT_RADIANS_PER_DEGREE;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // The limit of 1 guards asin against rounding when the points lie on opposite sides of the
  // sphere.
  return 2 * EARTH_RADIUS_MILES * std::asin(std::min(1.0, std::sqrt(h)));
}

double initialBearingDegrees(GeoPoint from, GeoPoint to) {
  const double lat1 = from.latitude * EXACT_RADIANS_PER_DEGREE;
  const double lat2 = to.latitude * EXACT_RADIANS_PER_DEGREE;
  const double dLon = (from.longitudeWest - to.longitudeWest) * EXACT_RADIANS_PER_DEGREE;
  const double y = std::sin(dLon) * std::cos(lat2);
  const double x =
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
  // Identical points have no direction, so they get 0 by convention.
  if (x == 0 && y == 0)
    return 0;
  const double degrees = std::atan2(y, x) / EXACT_RADIANS_PER_DEGREE;
  // atan2 gives -180 to 180; a bearing due west comes out as -90 and becomes 270.
  return degrees < 0 ? degrees + 360 : degrees;
}

std::vector<GeoPoint> arcPoints(GeoPoint centre, double radiusMiles, double fromBearingDegrees,
                                double toBearingDegrees, double stepDegrees) {
  const double sweep = toBearingDegrees - fromBearingDegrees;
  // Rounds up so that no step is wider than asked: a sweep of 90 by 4 gives 22.5, so 23 steps and
  // 24 points. At least one step keeps the division below valid; stepDegrees must be above 0.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / stepDegrees)));
  std::vector<GeoPoint> points;
  points.reserve(static_cast<std::size_t>(steps) + 1);
  for (int i = 0; i <= steps; ++i)
    points.push_back(destinationPoint(centre, fromBearingDegrees + sweep * i / steps, radiusMiles));
  return points;
}

std::vector<GeoPoint> circlePoints(GeoPoint centre, double radiusMiles, double stepDegrees) {
  std::vector<GeoPoint> points = arcPoints(centre, radiusMiles, 0, 360, stepDegrees);
  // The sine of 360 degrees is not exactly 0 in floating point, so the first point is copied to
  // close the ring exactly.
  points.back() = points.front();
  return points;
}

std::vector<GeoPoint> quadrantWedge(GeoPoint centre, double radiusMiles, int quadrant,
                                    double stepDegrees) {
  // Quadrants count clockwise from north: 0 covers bearings 0 to 90, 3 covers 270 to 360. The
  // centre at both ends closes the ring.
  const double from = 90.0 * quadrant;
  std::vector<GeoPoint> points{centre};
  for (const GeoPoint &point : arcPoints(centre, radiusMiles, from, from + 90, stepDegrees))
    points.push_back(point);
  points.push_back(centre);
  return points;
}

double ringTwiceAreaEastUp(const std::vector<GeoPoint> &ring) {
  double sum = 0;
  // Adds no closing edge, so the ring must repeat its first point at the end. Writing i + 1 <
  // size() also keeps an empty ring from wrapping below zero.
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const double x1 = -ring[i].longitudeWest, y1 = ring[i].latitude;
    const double x2 = -ring[i + 1].longitudeWest, y2 = ring[i + 1].latitude;
    // Positive for counterclockwise rings, negative for clockwise ones, in square degrees. East
    // and north corners (0,0), (1,0), (1,1), (0,0) add 0 + 1 + 0 = 1, twice the area of 0.5.
    sum += x1 * y2 - x2 * y1;
  }
  return sum;
}

} // namespace galeplot
