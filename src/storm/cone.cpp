#include "storm/cone.h"

#include "storm/geo.h"
#include "storm/product_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <set>

namespace galeplot {

extern const std::string_view BUILT_IN_CONE_RADII;

namespace {

constexpr std::string_view RADII_HEADER = "hour,radius_nmi";
constexpr int MOST_TABLE_HOURS = 240;
constexpr double MOST_RADIUS_NAUTICAL_MILES = 2000;

template <typename Number> std::optional<Number> wholeText(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

GeoPoint between(GeoPoint a, GeoPoint b, double fraction) {
  return {a.latitude + (b.latitude - a.latitude) * fraction,
          a.longitudeWest + (b.longitudeWest - a.longitudeWest) * fraction};
}

// The centre of the track at an hour within it: a straight line of latitude and longitude
// between the forecast points around it.
GeoPoint trackPositionAt(const std::vector<ForecastTrackPoint> &track, double hour) {
  for (std::size_t i = 1; i < track.size(); ++i)
    if (hour <= track[i].hour) {
      const double span = track[i].hour - track[i - 1].hour;
      return between(track[i - 1].position, track[i].position, (hour - track[i - 1].hour) / span);
    }
  return track.back().position;
}

// ---- the outline traced on a grid ------------------------------------------------------------

struct Bounds {
  double south = std::numeric_limits<double>::max(), north = -std::numeric_limits<double>::max();
  double west = std::numeric_limits<double>::max(), east = -std::numeric_limits<double>::max();
  // Longitudes east positive.
  void add(const ConeCircle &circle, double marginDegrees) {
    const double latitudeDegrees =
        circle.radiusMiles / (EARTH_RADIUS_MILES * std::numbers::pi / 180);
    const double cosine = std::max(0.05, std::cos(circle.centre.latitude * std::numbers::pi / 180));
    const double longitudeDegrees = latitudeDegrees / cosine;
    south = std::min(south, circle.centre.latitude - latitudeDegrees - marginDegrees);
    north = std::max(north, circle.centre.latitude + latitudeDegrees + marginDegrees);
    west = std::min(west, -circle.centre.longitudeWest - longitudeDegrees - marginDegrees);
    east = std::max(east, -circle.centre.longitudeWest + longitudeDegrees + marginDegrees);
  }
  bool holds(double latitude, double longitudeEast) const {
    return latitude >= south && latitude <= north && longitudeEast >= west && longitudeEast <= east;
  }
};

// The ring's point-in-polygon test on the plane of longitude east and latitude.
bool ringHolds(const std::vector<GeoPoint> &ring, GeoPoint point) {
  bool inside = false;
  const double x = -point.longitudeWest, y = point.latitude;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = -ring[i].longitudeWest, yi = ring[i].latitude;
    const double xj = -ring[j].longitudeWest, yj = ring[j].latitude;
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
      inside = !inside;
  }
  return inside;
}

// The cone comes to a point at the current position, narrower there than a grid cell, so the
// traced ring stops a few miles short of it: the point goes back in at the ring's nearest edge.
void putBackThePoint(std::vector<GeoPoint> &ring, GeoPoint point) {
  const double x = -point.longitudeWest, y = point.latitude;
  std::size_t nearest = 0;
  double nearestSquared = std::numeric_limits<double>::max();
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const double x1 = -ring[i].longitudeWest, y1 = ring[i].latitude;
    const double dx = -ring[i + 1].longitudeWest - x1, dy = ring[i + 1].latitude - y1;
    const double length = dx * dx + dy * dy;
    const double t =
        length > 0 ? std::clamp(((x - x1) * dx + (y - y1) * dy) / length, 0.0, 1.0) : 0;
    const double ex = x1 + t * dx - x, ey = y1 + t * dy - y;
    if (ex * ex + ey * ey < nearestSquared) {
      nearestSquared = ex * ex + ey * ey;
      nearest = i;
    }
  }
  ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(nearest) + 1, point);
}

} // namespace

// ---- the radii table -------------------------------------------------------------------------

std::variant<ConeRadii, ReadError> readConeRadii(std::string_view text) {
  ConeRadii radii;
  int lineNumber = 0;
  bool seenComment = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (line.empty())
      continue;
    if (line.front() == '#') {
      if (!seenComment)
        radii.source = std::string(trimmed(line.substr(1)));
      seenComment = true;
      continue;
    }
    if (line == RADII_HEADER && radii.rows.empty())
      continue;
    const std::size_t comma = line.find(',');
    const auto hour = comma == std::string_view::npos
                          ? std::nullopt
                          : wholeText<int>(trimmed(line.substr(0, comma)));
    const auto radius = comma == std::string_view::npos
                            ? std::nullopt
                            : wholeText<double>(trimmed(line.substr(comma + 1)));
    if (!hour || !radius)
      return ReadError{lineNumber, "wants \"hour,radius_nmi\" (two numbers), got \"" +
                                       std::string(line) + "\""};
    if (*hour <= 0 || *hour > MOST_TABLE_HOURS)
      return ReadError{lineNumber, "hour " + std::to_string(*hour) + " is not 1 to " +
                                       std::to_string(MOST_TABLE_HOURS)};
    if (!radii.rows.empty() && *hour <= radii.rows.back().hour)
      return ReadError{lineNumber, "hour " + std::to_string(*hour) + " does not come after hour " +
                                       std::to_string(radii.rows.back().hour)};
    if (!(*radius > 0 && *radius <= MOST_RADIUS_NAUTICAL_MILES))
      return ReadError{lineNumber, "the radius is not above 0 and at most 2000 nautical miles"};
    radii.rows.push_back({*hour, *radius});
  }
  if (radii.rows.empty())
    return ReadError{0, "the table has no rows"};
  return radii;
}

const ConeRadii &defaultConeRadii() {
  static const ConeRadii radii = std::get<ConeRadii>(readConeRadii(BUILT_IN_CONE_RADII));
  return radii;
}

std::optional<double> coneRadiusNauticalMiles(const ConeRadii &radii, double hour) {
  if (hour < 0 || radii.rows.empty() || hour > radii.rows.back().hour)
    return std::nullopt;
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
    if (!point.latitude || !point.longitude)
      break;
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
  const int lastHour = std::min(track.back().hour, radii.rows.back().hour);
  std::set<int> hours;
  for (int hour = 0; hour <= lastHour; hour += CONE_STEP_HOURS)
    hours.insert(hour);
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

// The tangent lines of two circles touch each at the same angle from the line of centres,
// whose cosine is the difference of the radii over the distance (exact on the plane and, over
// the few hundred miles between neighbouring circles, on the sphere to a fraction of a mile).
std::vector<GeoPoint> circleHull(const ConeCircle &from, const ConeCircle &to, double stepDegrees) {
  const double distance = greatCircleMiles(from.centre, to.centre);
  if (distance <= std::fabs(from.radiusMiles - to.radiusMiles)) {
    const ConeCircle &larger = from.radiusMiles >= to.radiusMiles ? from : to;
    return circlePoints(larger.centre, larger.radiusMiles, stepDegrees);
  }
  const double tangentDegrees =
      std::acos((from.radiusMiles - to.radiusMiles) / distance) * 180 / std::numbers::pi;
  const double out = initialBearingDegrees(from.centre, to.centre);
  const double ahead = initialBearingDegrees(to.centre, from.centre) + 180;
  std::vector<GeoPoint> ring = arcPoints(from.centre, from.radiusMiles, out + tangentDegrees,
                                         out + 360 - tangentDegrees, stepDegrees);
  for (const GeoPoint &point : arcPoints(to.centre, to.radiusMiles, ahead - tangentDegrees,
                                         ahead + tangentDegrees, stepDegrees))
    ring.push_back(point);
  ring.push_back(ring.front());
  return ring;
}

// The distance to a hull of two circles on the plane (the uneven capsule), with the point put
// on a plane centred on the first circle: its distance and bearing from the centre kept.
double hullSignedDistanceMiles(const ConeCircle &from, const ConeCircle &to, GeoPoint point) {
  const double toFirst = greatCircleMiles(from.centre, point);
  const double toSecond = greatCircleMiles(to.centre, point);
  const double distance = greatCircleMiles(from.centre, to.centre);
  if (distance <= std::fabs(from.radiusMiles - to.radiusMiles))
    return std::min(toFirst - from.radiusMiles, toSecond - to.radiusMiles);
  const double angle =
      (initialBearingDegrees(from.centre, point) - initialBearingDegrees(from.centre, to.centre)) *
      std::numbers::pi / 180;
  const double along = toFirst * std::cos(angle);
  const double across = std::fabs(toFirst * std::sin(angle));
  const double b = (from.radiusMiles - to.radiusMiles) / distance;
  const double a = std::sqrt(1 - b * b);
  const double k = -b * across + a * along;
  if (k < 0)
    return toFirst - from.radiusMiles;
  if (k > a * distance)
    return toSecond - to.radiusMiles;
  return a * across + b * along - from.radiusMiles;
}

// Marching squares on the distance to the nearest hull: every grid edge whose ends lie on either
// side of the edge gives a point, found where the distance crosses 0 along it, and the cells
// join those points into rings with the inside on their left. The grid's border lies outside
// the cone, so every ring closes.
std::optional<GeoPolygon> coneOutline(const std::vector<ConeCircle> &circles, double lastHour,
                                      double gridDegrees) {
  std::vector<std::pair<const ConeCircle *, const ConeCircle *>> hulls;
  std::vector<Bounds> hullBounds;
  Bounds all;
  for (std::size_t i = 1; i < circles.size() && circles[i].hour <= lastHour; ++i) {
    hulls.emplace_back(&circles[i - 1], &circles[i]);
    Bounds bounds;
    for (const ConeCircle *circle : {&circles[i - 1], &circles[i]}) {
      bounds.add(*circle, 2 * gridDegrees);
      all.add(*circle, 3 * gridDegrees);
    }
    hullBounds.push_back(bounds);
  }
  if (hulls.empty())
    return std::nullopt;

  const int rows = static_cast<int>(std::ceil((all.north - all.south) / gridDegrees)) + 1;
  const int columns = static_cast<int>(std::ceil((all.east - all.west) / gridDegrees)) + 1;
  auto latitudeOf = [&](int row) { return all.south + row * gridDegrees; };
  auto longitudeEastOf = [&](int column) { return all.west + column * gridDegrees; };
  // Far from every hull the value only has to be positive.
  const double far = std::numeric_limits<double>::max();
  std::vector<double> field(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns),
                            far);
  auto value = [&](int row, int column) -> double & {
    return field[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  };
  for (int row = 1; row + 1 < rows; ++row)
    for (int column = 1; column + 1 < columns; ++column) {
      const double latitude = latitudeOf(row), longitudeEast = longitudeEastOf(column);
      double &nearest = value(row, column);
      for (std::size_t h = 0; h < hulls.size(); ++h)
        if (hullBounds[h].holds(latitude, longitudeEast))
          nearest = std::min(nearest, hullSignedDistanceMiles(*hulls[h].first, *hulls[h].second,
                                                              {latitude, -longitudeEast}));
    }

  // Edges are numbered: 2 x (row x columns + column) for the edge east of a node, + 1 for the
  // edge north of it.
  auto crossing = [&](int row, int column, bool north) {
    const int row2 = north ? row + 1 : row, column2 = north ? column : column + 1;
    const double v1 = value(row, column), v2 = value(row2, column2);
    const double t = v1 / (v1 - v2);
    return GeoPoint{
        latitudeOf(row) + (latitudeOf(row2) - latitudeOf(row)) * t,
        -(longitudeEastOf(column) + (longitudeEastOf(column2) - longitudeEastOf(column)) * t)};
  };
  auto edgeKey = [&](int row, int column, bool north) {
    return 2 * (static_cast<long long>(row) * columns + column) + (north ? 1 : 0);
  };
  std::map<long long, long long> next; // from the edge a segment leaves to the edge it reaches
  std::map<long long, GeoPoint> points;
  for (int row = 0; row + 1 < rows; ++row)
    for (int column = 0; column + 1 < columns; ++column) {
      // The cell's corners counter-clockwise from the south-west, and its edges between them.
      const double corner[4] = {value(row, column), value(row, column + 1),
                                value(row + 1, column + 1), value(row + 1, column)};
      const long long edges[4] = {edgeKey(row, column, false), edgeKey(row, column + 1, true),
                                  edgeKey(row + 1, column, false), edgeKey(row, column, true)};
      int exits[2], entries[2], exitCount = 0, entryCount = 0;
      for (int e = 0; e < 4; ++e) {
        const bool inside1 = corner[e] < 0, inside2 = corner[(e + 1) % 4] < 0;
        if (inside1 && !inside2)
          exits[exitCount++] = e;
        else if (!inside1 && inside2)
          entries[entryCount++] = e;
      }
      if (exitCount == 0)
        continue;
      static constexpr int EDGE_ROW[4] = {0, 0, 1, 0}, EDGE_COLUMN[4] = {0, 1, 0, 0};
      static constexpr bool EDGE_NORTH[4] = {false, true, false, true};
      for (int e = 0; e < 4; ++e)
        if ((corner[e] < 0) != (corner[(e + 1) % 4] < 0) && !points.count(edges[e]))
          points[edges[e]] = crossing(row + EDGE_ROW[e], column + EDGE_COLUMN[e], EDGE_NORTH[e]);
      if (exitCount == 1) {
        next[edges[exits[0]]] = edges[entries[0]];
        continue;
      }
      // A saddle: the centre decides whether the two inside corners meet across the cell.
      const bool centreInside = (corner[0] + corner[1] + corner[2] + corner[3]) / 4 < 0;
      for (int x = 0; x < 2; ++x) {
        const int wanted = (exits[x] + (centreInside ? 1 : 3)) % 4;
        next[edges[exits[x]]] = edges[wanted];
      }
    }

  std::vector<std::vector<GeoPoint>> rings;
  while (!next.empty()) {
    std::vector<GeoPoint> ring;
    const long long start = next.begin()->first;
    for (long long edge = start;;) {
      ring.push_back(points[edge]);
      const auto it = next.find(edge);
      const long long following = it->second;
      next.erase(it);
      if (following == start)
        break;
      edge = following;
    }
    ring.push_back(ring.front());
    rings.push_back(std::move(ring));
  }

  // The swept area is connected: its outline is the largest ring; what lies apart from it can
  // only be a sliver of the grid at the current position, where the cone is narrower than a
  // cell. Clockwise rings inside it are holes (a track that loops round).
  std::size_t largest = 0;
  for (std::size_t i = 1; i < rings.size(); ++i)
    if (ringTwiceAreaEastUp(rings[i]) > ringTwiceAreaEastUp(rings[largest]))
      largest = i;
  if (rings.empty() || ringTwiceAreaEastUp(rings[largest]) <= 0)
    return std::nullopt;
  GeoPolygon polygon;
  polygon.exterior = rings[largest];
  if (!ringHolds(polygon.exterior, circles.front().centre))
    putBackThePoint(polygon.exterior, circles.front().centre);
  for (std::size_t i = 0; i < rings.size(); ++i)
    if (ringTwiceAreaEastUp(rings[i]) < 0 && ringHolds(polygon.exterior, rings[i].front()))
      polygon.holes.push_back(rings[i]);
  return polygon;
}

} // namespace galeplot
