// The cone of uncertainty of a forecast: circles along the forecast track whose radii are the
// season's two-in-three track errors, and the area they sweep, as one polygon that the map, the
// chart and export all draw.
//
// Circles stand at the current position (radius 0), at every forecast hour, at every hour of the
// radii table and at hour 72. Each is geodesic: the points its radius away from its centre along
// great circles, close enough together that no chord strays more than CONE_CHORD_MILES inside. The
// centres move in a straight line of latitude and longitude between forecast points (the line a
// chart and a GIS draw between them), radii grow linearly between the table's hours, and the cone
// ends at the last forecast point with a position or the table's last hour, whichever comes first.
// The cone is the union of the hulls of consecutive circles (each the convex hull of the two, the
// circles with it), on the plane of longitude and latitude, computed exactly (storm/polygon_union)
// on a grid of GRID_DEGREES, which is also the precision GIS files are written in.
//
// Usage: const SeasonRadii chosen = coneRadiiForSeason(builtInConeRadii(), forecast.issued.year);
//        if (!chosen.note.empty()) err << chosen.note << "\n";
//        const ConeArea cone = forecastCone(forecast, *chosen.radii);
//        if (cone.days1To5) ... stipple it; if (cone.days1To3) ... fill it white
//   A polygon's rings are closed (the first point repeated at the end), in degrees north and
//   degrees west (GeoPoint); on a map with east to the right and north up the exterior runs
//   counter-clockwise and its holes (a track that loops round) clockwise. No ring crosses
//   itself or another; a hole touches the exterior or another hole at one point at most.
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
// Fine enough for the largest map (8,192 pixels across some 1,400 miles: a third of a pixel);
// a point every 2.4 degrees of bearing on a 235-mile circle, every 6.6 on a 30-mile one.
inline constexpr double CONE_CHORD_MILES = 0.05;
// The grid the cone's points lie on (about 1.1 metres of latitude).
inline constexpr double GRID_DEGREES = 1e-5;

struct ConeRadius {
  int hour = 0;
  double radiusNauticalMiles = 0;
  bool operator==(const ConeRadius &) const = default;
};

// One season's radii, hours increasing from above 0.
struct ConeRadii {
  std::string source; // the table's name, from its first comment line, and the season
  std::vector<ConeRadius> rows;
  int season = 0; // the season they are of; 0 for a table that names none
};

// Seasons increasing; or one table of no season, which serves every season.
struct ConeRadiiTable {
  std::vector<ConeRadii> seasons;
};

// A radii table: lines "hour,radius_nmi" (one table for every season) or
// "season,hour,radius_nmi" (seasons increasing, hours increasing within a season), hours 1 to
// 240 and radii above 0 and at most 2000; an optional header line "hour,radius_nmi" or
// "season,hour,radius_nmi", comment lines starting with "#" (the first names the table) and
// blank lines; LF or CR LF line ends. A table without a comment line is named `unnamed`.
std::variant<ConeRadiiTable, ReadError> readConeRadii(std::string_view text,
                                                      std::string_view unnamed = {});
// The table the program ships (the data file CONE.DAT, built in): NHC's Atlantic seasons.
const ConeRadiiTable &builtInConeRadii();
// The latest season of the built-in table.
const ConeRadii &defaultConeRadii();

struct SeasonRadii {
  const ConeRadii *radii = nullptr; // into the table
  std::string note;                 // why another season's radii serve; empty when none do
};

// The radii of a season: the table's own, or else those of the latest season before it (a
// season after the table takes its latest), or else the table's first.
SeasonRadii coneRadiiForSeason(const ConeRadiiTable &table, int season);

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

// The hulls of consecutive circles up to `lastHour`, each a closed convex ring running
// counter-clockwise on the grid; a hull too thin to have an inside is left out.
std::vector<std::vector<GeoPoint>> coneHulls(const std::vector<ConeCircle> &circles,
                                             double lastHour);

struct GeoPolygon {
  std::vector<GeoPoint> exterior;
  std::vector<std::vector<GeoPoint>> holes;
};

// The union of the hulls up to `lastHour`; nothing when no hull has an inside (fewer than two
// circles, or radii too small for the grid).
std::optional<GeoPolygon> conePolygon(const std::vector<ConeCircle> &circles, double lastHour);

struct ConeArea {
  std::optional<GeoPolygon> days1To3; // up to hour 72, or the cone's end when sooner
  std::optional<GeoPolygon> days1To5; // the whole cone; only when it goes on past hour 72
  int lastHour = 0;                   // where the cone ends; 0 without one
};

ConeArea coneArea(const std::vector<ConeCircle> &circles);
// The cone of a forecast: coneArea(coneCircles(forecastTrack(forecast), radii)).
ConeArea forecastCone(const Forecast &forecast, const ConeRadii &radii);

} // namespace galeplot
