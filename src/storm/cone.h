// The cone of uncertainty of a forecast: circles along the forecast track whose radii are the
// season's two-in-three track errors, and the area they sweep.
//
// Circles stand at every forecast hour, every hour of the radii table and every 3 hours between
// them, so that the edge follows the track smoothly. The centres move in a straight line of
// latitude and longitude between forecast points (the line a chart and a GIS draw between them),
// radii grow linearly between the table's hours from 0 at the current position, and the cone ends
// at the last forecast point with a position or the table's last hour, whichever comes first.
// The area swept is the union of the hulls of consecutive circles; days 1 to 3 are the part
// swept up to hour 72.
//
// Usage: auto track = forecastTrack(forecast);
//        auto circles = coneCircles(track, defaultConeRadii());
//        auto outline = coneOutline(circles, DAYS_1_TO_3_HOURS);
#pragma once

#include "platform/errors.h"
#include "storm/forecast.h"
#include "storm/sphere.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

inline constexpr int DAYS_1_TO_3_HOURS = 72;
inline constexpr int CONE_STEP_HOURS = 3;

struct ConeRadius {
  int hour = 0;
  double radiusNauticalMiles = 0;
  bool operator==(const ConeRadius &) const = default;
};

// Hours increasing from above 0.
struct ConeRadii {
  std::string source; // the table's name, from its first comment line
  std::vector<ConeRadius> rows;
};

// A radii table: lines "hour,radius_nmi" with hours increasing from above 0 and radii above 0,
// an optional header line "hour,radius_nmi", comment lines starting with "#" (the first names
// the table) and blank lines; LF or CR LF line ends.
std::variant<ConeRadii, ReadError> readConeRadii(std::string_view text);
// The table the program ships (the data file CONE.DAT, built in).
const ConeRadii &defaultConeRadii();
// The radius in nautical miles at an hour: 0 at hour 0, linear between the table's hours;
// nothing past the last.
std::optional<double> coneRadiusNauticalMiles(const ConeRadii &radii, double hour);

struct ForecastTrackPoint {
  int hour = 0;
  GeoPoint position;
};

// The forecast's current position (hour 0) and the points after it up to the first without a
// position (a dissipated storm); empty when the forecast has no hour 0 with a position.
std::vector<ForecastTrackPoint> forecastTrack(const Forecast &forecast);

struct ConeCircle {
  double hour = 0;
  GeoPoint centre;
  double radiusMiles = 0; // statute miles
};

// The cone's circles, from the current position (radius 0) on; empty for a track of one point.
std::vector<ConeCircle> coneCircles(const std::vector<ForecastTrackPoint> &track,
                                    const ConeRadii &radii);

// The hull of two circles (the area a circle sweeps growing linearly from one to the other) as a
// closed ring running clockwise, no arc step wider than `stepDegrees`; the larger circle alone
// when it holds the other.
std::vector<GeoPoint> circleHull(const ConeCircle &from, const ConeCircle &to, double stepDegrees);
// Miles from a point to the edge of that hull, negative inside.
double hullSignedDistanceMiles(const ConeCircle &from, const ConeCircle &to, GeoPoint point);

// A polygon for GIS: closed rings, the exterior counter-clockwise and holes clockwise on a map of
// longitude east and latitude north.
struct GeoPolygon {
  std::vector<GeoPoint> exterior;
  std::vector<std::vector<GeoPoint>> holes;
};

// The outline of the area the circles up to `lastHour` sweep, traced on a grid of
// `gridDegrees` (its error is a small fraction of that); nothing for fewer than two circles.
std::optional<GeoPolygon> coneOutline(const std::vector<ConeCircle> &circles, double lastHour,
                                      double gridDegrees = 0.05);

} // namespace galeplot
