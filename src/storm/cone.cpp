/*
 * Builds the uncertainty cone of a forecast as a polygon. The track's leading points with
 * positions become circles at chosen hours, each with a radius looked up in a table; every two
 * consecutive circles are wrapped in a convex hull, and the union of the hulls is the cone. Hulls
 * and union work on integer grid points, and degrees come back only at the end. A reader turns the
 * table's text into seasons and hours in strictly rising order, which the later lookups and
 * divisions rely on.
 */
#include "storm/cone.h"

#include "storm/geo.h"
#include "storm/polygon_union.h"
#include "storm/product_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <set>
#include <span>

namespace galeplot {

// The `extern` matters: a const at namespace scope would otherwise be local to this file, and the
// definition elsewhere would not link to it.
extern const std::string_view BUILT_IN_CONE_RADII;

namespace {

constexpr std::string_view RADII_HEADER = "hour,radius_nmi";
constexpr std::string_view SEASON_RADII_HEADER = "season,hour,radius_nmi";
constexpr int MOST_TABLE_HOURS = 240;
constexpr double MOST_RADIUS_NAUTICAL_MILES = 2000;
// Seasons start at 1 so that 0 can mark the rows of a table without a season column.
constexpr int FIRST_SEASON = 1, LAST_SEASON = 9999;

// Nothing unless the whole text is one number: an empty field, a trailing unit or a leading space
// or plus sign all fail.
template <typename Number> std::optional<Number> wholeText(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Fraction 0 gives `a` and 1 gives `b`. Longitudes are blended as written, so both ends must count
// west the same way round.
GeoPoint between(GeoPoint a, GeoPoint b, double fraction) {
  return {a.latitude + (b.latitude - a.latitude) * fraction,
          a.longitudeWest + (b.longitudeWest - a.longitudeWest) * fraction};
}

// The centre of the track at an hour within it: a straight line of latitude and longitude
// between the forecast points around it.
GeoPoint trackPositionAt(const std::vector<ForecastTrackPoint> &track, double hour) {
  // The first leg ending at or after the hour is taken, so an hour on a forecast point uses the
  // leg that ends there. Between points at 24 and 36, hour 30 gives a fraction of 6 / 12 = 0.5.
  for (std::size_t i = 1; i < track.size(); ++i)
    if (hour <= track[i].hour) {
      // Used as a divisor, so the hours of neighbouring points must differ.
      const double span = track[i].hour - track[i - 1].hour;
      return between(track[i - 1].position, track[i].position, (hour - track[i - 1].hour) / span);
    }
  return track.back().position;
}

// ---- the polygon on the grid -----------------------------------------------------------------

GridPoint gridPointOf(GeoPoint point) {
  // Grid x grows eastward, hence the minus before a longitude counted west; `geoPointOf` undoes
  // it.
  return {static_cast<std::int32_t>(std::lround(-point.longitudeWest / GRID_DEGREES)),
          static_cast<std::int32_t>(std::lround(point.latitude / GRID_DEGREES))};
}

GeoPoint geoPointOf(GridPoint point) {
  return {static_cast<double>(point.y) * GRID_DEGREES,
          static_cast<double>(-point.x) * GRID_DEGREES};
}

// A closed ring of degrees from a grid ring.
std::vector<GeoPoint> geoRingOf(const GridRing &ring) {
  // Grid rings do not repeat their first point but the degree rings do, so one more is reserved
  // and the first is added again. The ring must not be empty.
  std::vector<GeoPoint> points;
  points.reserve(ring.size() + 1);
  for (const GridPoint &point : ring)
    points.push_back(geoPointOf(point));
  points.push_back(points.front());
  return points;
}

// A circle's points on the grid, the first `turn` of a step clockwise from north; the centre
// alone for radius 0.
std::vector<GridPoint> circleGridPoints(const ConeCircle &circle, double turn) {
  if (circle.radiusMiles <= 0)
    return {gridPointOf(circle.centre)};
  constexpr int FEWEST_STEPS = 8;
  // A chord over an angle a strays from its arc by r(1 - cos(a/2)); solving for a gives the widest
  // step that keeps within CONE_CHORD_MILES. A radius 100 times that limit gives 2 acos(0.99),
  // about 16.2 degrees, so 22.2 steps, rounded up to 23. A circle no larger than the limit skips
  // the formula and takes the fewest steps.
  const double stepDegrees =
      CONE_CHORD_MILES < circle.radiusMiles
          ? 2 * std::acos(1 - CONE_CHORD_MILES / circle.radiusMiles) * 180 / std::numbers::pi
          : 360.0 / FEWEST_STEPS;
  const int steps = std::max(FEWEST_STEPS, static_cast<int>(std::ceil(360 / stepDegrees)));
  std::vector<GridPoint> points;
  points.reserve(static_cast<std::size_t>(steps));
  for (int k = 0; k < steps; ++k) {
    GeoPoint point =
        destinationPoint(circle.centre, (k + turn) * 360.0 / steps, circle.radiusMiles);
    // On the centre's side of the date line, whichever way round the centre's longitude is
    // written (the forecast file allows 180 to 360 west).
    point.longitudeWest +=
        360 * std::round((circle.centre.longitudeWest - point.longitudeWest) / 360);
    // For a centre at 179.5 west, a point given as -179 is 358.5 away, which rounds to one full
    // turn and makes it 181. Left at -179, it would stretch the hull round the globe.
    points.push_back(gridPointOf(point));
  }
  return points;
}

// The hulls of consecutive circles up to `lastHour` and the hour each ends at.
struct GridHulls {
  // The two vectors run in parallel, and the hours rise because the circles do; `unionOfHulls`
  // searches them on that basis.
  std::vector<GridRing> rings;
  std::vector<double> hours;
};

GridHulls gridHulls(const std::vector<ConeCircle> &circles, double lastHour, double turn) {
  GridHulls hulls;
  std::vector<GridPoint> previous;
  // Stops at the first circle past `lastHour`, so the circles must be in hour order.
  for (std::size_t i = 0; i < circles.size() && circles[i].hour <= lastHour; ++i) {
    std::vector<GridPoint> points = circleGridPoints(circles[i], turn);
    if (i > 0) {
      std::vector<GridPoint> both = previous;
      both.insert(both.end(), points.begin(), points.end());
      GridRing hull = convexHull(std::move(both));
      // Fewer than three corners enclose no area, as when two circles of radius 0 meet. Ring and
      // hour are skipped together to keep the vectors in step.
      if (hull.size() >= 3) {
        hulls.rings.push_back(std::move(hull));
        hulls.hours.push_back(circles[i].hour);
      }
    }
    previous = std::move(points);
  }
  return hulls;
}

// The union of the hulls up to `lastHour`: the polygon, or nothing when the crossings, taken to
// the grid, leave the outline unjoined (or when there is no hull).
std::optional<GeoPolygon> unionOfHulls(const GridHulls &hulls, double lastHour) {
  // Picks the hulls that end at or before `lastHour`: with hours 12, 24 and 36, a limit of 24
  // takes the first two. One set of hulls can thus serve several cones.
  const auto end = std::upper_bound(hulls.hours.begin(), hulls.hours.end(), lastHour);
  const std::span<const GridRing> rings(hulls.rings.data(),
                                        static_cast<std::size_t>(end - hulls.hours.begin()));
  if (rings.empty())
    return std::nullopt;
  const auto joined = unionOfConvexPolygons(rings);
  // The hulls of a track overlap one after the other: their union has one outer ring.
  if (!joined || std::count_if(joined->begin(), joined->end(),
                               [](const GridRing &ring) { return gridTwiceArea(ring) > 0; }) != 1)
    return std::nullopt;
  GeoPolygon polygon;
  // The sign of the area tells the rings apart: positive is the outer ring, and the rest are
  // holes.
  for (const GridRing &ring : *joined)
    if (gridTwiceArea(ring) > 0)
      polygon.exterior = geoRingOf(ring);
    else
      polygon.holes.push_back(geoRingOf(ring));
  return polygon;
}

// Where the crossings, taken to the grid, leave the pieces of outline unjoined (edges crossing
// within a grid step of a third), the circles' points are turned by a fraction of a step and
// the union is taken again: the cone changes by less than a chord's stray.
constexpr double RETRY_TURNS[] = {0, 0.31, 0.57, 0.83};

// The cones up to each of `lastHours`, from one set of hulls.
std::vector<std::optional<GeoPolygon>> conesUpTo(const std::vector<ConeCircle> &circles,
                                                 std::initializer_list<double> lastHours) {
  std::vector<std::optional<GeoPolygon>> cones(lastHours.size());
  std::size_t done = 0;
  for (double turn : RETRY_TURNS) {
    // Hulls are made up to the latest hour asked for, and each shorter cone uses the front part of
    // them.
    const GridHulls hulls = gridHulls(circles, std::max(lastHours), turn);
    // Without a hull there is nothing to join, so all cones stay empty.
    if (hulls.rings.empty())
      break;
    // A retry redoes every cone, so that a full set comes from the same turned points. If the last
    // turn fails too, a shorter cone may be present while the longer one is empty.
    done = 0;
    for (double lastHour : lastHours)
      if ((cones[done] = unionOfHulls(hulls, lastHour)))
        ++done;
      else
        break;
    if (done == lastHours.size())
      break;
  }
  return cones;
}

} // namespace

// ---- the radii table -------------------------------------------------------------------------

std::variant<ConeRadiiTable, ReadError> readConeRadii(std::string_view text,
                                                      std::string_view unnamed) {
  ConeRadiiTable table;
  std::string name(unnamed);
  std::optional<bool> bySeason; // set by the first row
  int lineNumber = 0;
  bool seenComment = false, seenRow = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // A last line without a newline empties the text, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.empty())
      continue;
    if (line.front() == '#') {
      // Only the first comment names the table, wherever it stands, since the name is not used
      // until all rows are read.
      if (!seenComment)
        name = std::string(trimmed(line.substr(1)));
      seenComment = true;
      continue;
    }
    // A header counts only before the first row; a later one is read as a row and refused for not
    // being numbers.
    if (!seenRow && (line == RADII_HEADER || line == SEASON_RADII_HEADER)) {
      bySeason = line == SEASON_RADII_HEADER;
      seenRow = true;
      continue;
    }
    seenRow = true;
    const std::vector<std::string_view> fields = commaFields(line);
    // Without a header the first row decides: three fields mean a season column, and any other
    // count is held to two.
    if (!bySeason)
      bySeason = fields.size() == 3;
    const std::size_t wanted = *bySeason ? 3 : 2;
    // Season starts at 0 and stays so without a season column. A wrong field count leaves hour and
    // radius unset, so it ends in the same error as a bad number.
    std::optional<int> season = 0, hour;
    std::optional<double> radius;
    if (fields.size() == wanted) {
      if (*bySeason)
        season = wholeText<int>(fields[0]);
      hour = wholeText<int>(fields[wanted - 2]);
      radius = wholeText<double>(fields[wanted - 1]);
    }
    if (!season || !hour || !radius)
      return ReadError{lineNumber, std::string("wants \"") +
                                       std::string(*bySeason ? SEASON_RADII_HEADER : RADII_HEADER) +
                                       "\" (" + (*bySeason ? "three" : "two") +
                                       " numbers), got \"" + std::string(line) + "\""};
    if (*bySeason && (*season < FIRST_SEASON || *season > LAST_SEASON))
      return ReadError{lineNumber, "season " + std::to_string(*season) + " is not 1 to 9999"};
    if (*hour <= 0 || *hour > MOST_TABLE_HOURS)
      return ReadError{lineNumber, "hour " + std::to_string(*hour) + " is not 1 to " +
                                       std::to_string(MOST_TABLE_HOURS)};
    // Written as a negated range so that NaN, which the number parser accepts, is refused as well.
    if (!(*radius > 0 && *radius <= MOST_RADIUS_NAUTICAL_MILES))
      return ReadError{lineNumber, "the radius is not above 0 and at most 2000 nautical miles"};
    // A changed season opens a new block. As seasons must rise, one that returns after a later
    // season is refused, not merged.
    if (table.seasons.empty() || table.seasons.back().season != *season) {
      if (!table.seasons.empty() && *season < table.seasons.back().season)
        return ReadError{lineNumber, "season " + std::to_string(*season) +
                                         " does not come after season " +
                                         std::to_string(table.seasons.back().season)};
      table.seasons.push_back({{}, {}, *season});
    }
    std::vector<ConeRadius> &rows = table.seasons.back().rows;
    // Strictly rising hours keep the interpolation between rows from dividing by zero.
    if (!rows.empty() && *hour <= rows.back().hour)
      return ReadError{lineNumber, "hour " + std::to_string(*hour) + " does not come after hour " +
                                       std::to_string(rows.back().hour)};
    rows.push_back({*hour, *radius});
  }
  if (table.seasons.empty())
    return ReadError{0, "the table has no rows"};
  for (ConeRadii &radii : table.seasons)
    radii.source = radii.season == 0 ? name
                   : name.empty()    ? std::to_string(radii.season) + " season"
                                     : name + ", " + std::to_string(radii.season) + " season";
  return table;
}

const ConeRadiiTable &builtInConeRadii() {
  // Parsed once, on first use. If the built-in text did not parse, `std::get` would throw.
  static const ConeRadiiTable table = std::get<ConeRadiiTable>(readConeRadii(BUILT_IN_CONE_RADII));
  return table;
}

// The last season is the latest, and a table that was read has at least one.
const ConeRadii &defaultConeRadii() { return builtInConeRadii().seasons.back(); }

// The result points into `table`, which must outlive it and hold at least one season. Its second
// part is a note for the user, empty when the season matches or the table has no seasons.
SeasonRadii coneRadiiForSeason(const ConeRadiiTable &table, int season) {
  const std::vector<ConeRadii> &seasons = table.seasons;
  if (seasons.size() == 1 && seasons.front().season == 0)
    return {&seasons.front(), ""};
  // Finds the first season after the one asked for, so the one before it is the match or the
  // nearest earlier. With 2016 and 2018 in the table, 2017 finds 2018 and falls back to 2016.
  auto after = std::upper_bound(seasons.begin(), seasons.end(), season,
                                [](int s, const ConeRadii &radii) { return s < radii.season; });
  if (after != seasons.begin() && std::prev(after)->season == season)
    return {&*std::prev(after), ""};
  const ConeRadii &used = after == seasons.begin() ? seasons.front() : *std::prev(after);
  const char *which = after == seasons.end()     ? "the latest in the table"
                      : after == seasons.begin() ? "the earliest in the table"
                                                 : "the latest before it in the table";
  return {&used, "no cone radii for the " + std::to_string(season) + " season: those of " +
                     std::to_string(used.season) + ", " + which + ", are used"};
}

std::optional<double> coneRadiusNauticalMiles(const ConeRadii &radii, double hour) {
  if (hour < 0 || radii.rows.empty() || hour > radii.rows.back().hour)
    return std::nullopt;
  // The radius grows from 0 at hour 0. With rows of 30 at hour 12 and 50 at hour 24, hour 6 gives
  // 15 and hour 18 gives 30 + 20 * 6 / 12 = 40.
  double previousHour = 0, previousRadius = 0;
  for (const ConeRadius &row : radii.rows) {
    if (hour <= row.hour)
      return previousRadius + (row.radiusNauticalMiles - previousRadius) * (hour - previousHour) /
                                  (row.hour - previousHour);
    previousHour = row.hour;
    previousRadius = row.radiusNauticalMiles;
  }
  return std::nullopt;
}

// ---- the track and its circles ---------------------------------------------------------------

std::vector<ForecastTrackPoint> forecastTrack(const Forecast &forecast) {
  std::vector<ForecastTrackPoint> track;
  for (const ForecastPoint &point : forecast.points) {
    // The track ends at the first point without a position, even if later ones have one.
    if (!point.latitude || !point.longitude)
      break;
    // A forecast that does not start at hour 0 gives an empty track, and so no cone.
    if (track.empty() && point.hour != 0)
      break;
    track.push_back({point.hour, {*point.latitude, *point.longitude}});
  }
  return track;
}

std::vector<ConeCircle> coneCircles(const std::vector<ForecastTrackPoint> &track,
                                    const ConeRadii &radii) {
  if (track.size() < 2 || radii.rows.empty())
    return {};
  // The cone reaches only as far as both the track and the table do.
  const int lastHour = std::min(track.back().hour, radii.rows.back().hour);
  // The track can bend only at its points and the radius can change its growth only at table rows,
  // so circles at both leave straight stretches between. The 3-day hour is added so that the
  // shorter cone ends exactly on a circle; the set sorts the hours and drops duplicates.
  std::set<int> hours{0, DAYS_1_TO_3_HOURS};
  for (const ForecastTrackPoint &point : track)
    hours.insert(point.hour);
  for (const ConeRadius &row : radii.rows)
    hours.insert(row.hour);
  std::vector<ConeCircle> circles;
  for (int hour : hours)
    if (hour <= lastHour)
      circles.push_back({static_cast<double>(hour), trackPositionAt(track, hour),
                         milesFromNauticalMiles(*coneRadiusNauticalMiles(radii, hour))});
  return circles;
}

// ---- the cone --------------------------------------------------------------------------------

std::vector<std::vector<GeoPoint>> coneHulls(const std::vector<ConeCircle> &circles,
                                             double lastHour) {
  std::vector<std::vector<GeoPoint>> rings;
  // The loop keeps the temporary hulls alive while it runs. These are the unturned hulls, so they
  // can differ slightly from a cone that needed a retry.
  for (const GridRing &hull : gridHulls(circles, lastHour, 0).rings)
    rings.push_back(geoRingOf(hull));
  return rings;
}

std::optional<GeoPolygon> conePolygon(const std::vector<ConeCircle> &circles, double lastHour) {
  return std::move(conesUpTo(circles, {lastHour}).front());
}

ConeArea coneArea(const std::vector<ConeCircle> &circles) {
  ConeArea area;
  if (circles.size() < 2)
    return area;
  const double lastHour = circles.back().hour;
  area.lastHour = static_cast<int>(lastHour);
  // A forecast this short has one cone only, and `days1To5` stays empty.
  if (lastHour <= DAYS_1_TO_3_HOURS) {
    area.days1To3 = conePolygon(circles, lastHour);
    return area;
  }
  // Both cones are asked for together so that they share the same hulls and their common edges
  // agree.
  auto cones = conesUpTo(circles, {static_cast<double>(DAYS_1_TO_3_HOURS), lastHour});
  area.days1To3 = std::move(cones[0]);
  area.days1To5 = std::move(cones[1]);
  return area;
}

ConeArea forecastCone(const Forecast &forecast, const ConeRadii &radii) {
  return coneArea(coneCircles(forecastTrack(forecast), radii));
}

} // namespace galeplot
