/*
 * Converts between degrees and pixels of a Mercator picture, and works out the box of degrees a
 * picture should cover. Such a box comes from boxAround() or parseRegion(); fitting() turns it
 * into one scale and one centre, which the projection's other methods share. GeoPoint counts
 * longitude positive to the west, while GeoBox and the projection count it positive to the east,
 * so the sign flips wherever one becomes the other.
 */
#include "maps/mercator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string_view>

namespace galeplot {

namespace {

constexpr double RADIANS_PER_DEGREE_EXACT = std::numbers::pi / 180;

// Grows without limit towards the poles, so project() clamps latitudes first and the boxes made
// below stop at MOST_MAP_LATITUDE.
double mercatorY(double latitudeDegrees) {
  return std::log(std::tan(std::numbers::pi / 4 + latitudeDegrees * RADIANS_PER_DEGREE_EXACT / 2));
}

// A number of degrees: an optional sign, digits and a point.
std::optional<double> degreesOf(std::string_view text) {
  // from_chars reads a minus sign but refuses a plus.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double value = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // Comparing stop with end refuses trailing text, such as the exponent in "1e3", and isfinite()
  // refuses "inf" and "nan", which from_chars accepts.
  if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

double latitudeOfMercatorY(double y) {
  return (2 * std::atan(std::exp(y)) - std::numbers::pi / 2) / RADIANS_PER_DEGREE_EXACT;
}

} // namespace

// The extent must have some width and height, as both spans are divisors.
MapProjection MapProjection::fitting(const GeoBox &extent, int widthPx, int heightPx) {
  MapProjection map;
  map.widthPx_ = widthPx;
  map.heightPx_ = heightPx;
  const double spanX = (extent.east - extent.west) * RADIANS_PER_DEGREE_EXACT;
  const double top = mercatorY(extent.north), bottom = mercatorY(extent.south);
  // The smaller scale fits the whole extent, and the other direction shows more than was asked. At
  // 1600 pixels, 20 degrees of width allow about 4584 pixels per radian; if the height allows only
  // 3000, the picture shows about 30.6 degrees across.
  map.pixelsPerRadian_ = std::min(widthPx / spanX, heightPx / (top - bottom));
  map.centreEastRadians_ = (extent.east + extent.west) / 2 * RADIANS_PER_DEGREE_EXACT;
  // Halfway in projected height, not in latitude, so that north and south edges lie equally far
  // from the middle: for 0 to 60 degrees the centre is near 35.3.
  map.centreMercatorY_ = (top + bottom) / 2;
  return map;
}

MapPoint MapProjection::project(GeoPoint point) const {
  const double east = -point.longitudeWest * RADIANS_PER_DEGREE_EXACT;
  const double latitude = std::clamp(point.latitude, -MOST_MAP_LATITUDE, MOST_MAP_LATITUDE);
  // Pixel y grows downwards, hence the minus sign for north.
  return {widthPx_ / 2.0 + (east - centreEastRadians_) * pixelsPerRadian_,
          heightPx_ / 2.0 - (mercatorY(latitude) - centreMercatorY_) * pixelsPerRadian_};
}

GeoPoint MapProjection::unproject(MapPoint point) const {
  const double east = centreEastRadians_ + (point.x - widthPx_ / 2.0) / pixelsPerRadian_;
  const double y = centreMercatorY_ - (point.y - heightPx_ / 2.0) / pixelsPerRadian_;
  return {latitudeOfMercatorY(y), -east / RADIANS_PER_DEGREE_EXACT};
}

GeoBox MapProjection::shown() const {
  // Two opposite corners are enough, because meridians and parallels are straight lines along the
  // picture's sides.
  const GeoPoint topLeft = unproject({0, 0});
  const GeoPoint bottomRight =
      unproject({static_cast<double>(widthPx_), static_cast<double>(heightPx_)});
  return {bottomRight.latitude, topLeft.latitude, -topLeft.longitudeWest,
          -bottomRight.longitudeWest};
}

bool MapProjection::shows(GeoPoint point) const {
  const MapPoint at = project(point);
  return at.x >= 0 && at.x <= widthPx_ && at.y >= 0 && at.y <= heightPx_;
}

double MapProjection::pixelsPerMile(double latitude) const {
  // Mercator stretches by 1 / cos(latitude), so a mile at 60 degrees takes twice the pixels it
  // takes at the equator.
  return pixelsPerRadian_ / (EARTH_RADIUS_MILES * std::cos(latitude * RADIANS_PER_DEGREE_EXACT));
}

std::optional<GeoBox> boxAround(const std::vector<GeoPoint> &points, double marginFraction,
                                double leastSpanDegrees) {
  if (points.empty())
    return std::nullopt;
  GeoBox box{points[0].latitude, points[0].latitude, -points[0].longitudeWest,
             -points[0].longitudeWest};
  for (const GeoPoint &point : points) {
    box.south = std::min(box.south, point.latitude);
    box.north = std::max(box.north, point.latitude);
    box.west = std::min(box.west, -point.longitudeWest);
    box.east = std::max(box.east, -point.longitudeWest);
  }
  auto widen = [&](double &low, double &high) {
    // Takes the larger of the fractional margin and what reaches the least span. With 0.1 and 10
    // degrees, a span of 4 gains 3 on each side, and a span of 20 gains 2.
    const double margin =
        std::max((high - low) * marginFraction, (leastSpanDegrees - (high - low)) / 2);
    low -= margin;
    high += margin;
  };
  widen(box.south, box.north);
  widen(box.west, box.east);
  box.south = std::max(box.south, -MOST_MAP_LATITUDE);
  box.north = std::min(box.north, MOST_MAP_LATITUDE);
  return box;
}

std::optional<GeoBox> parseRegion(const std::string &text, std::string &problem) {
  double edges[4];
  std::string_view rest = text;
  for (int i = 0; i < 4; ++i) {
    // The fourth edge takes all the remaining text, so a fifth value fails as no number.
    const std::size_t comma = i < 3 ? rest.find(',') : rest.size();
    if (comma == std::string_view::npos) {
      problem = "--region wants four degrees W,E,S,N (north and east positive), such as "
                "-80,-51,9.2,29.6";
      return std::nullopt;
    }
    const auto value = degreesOf(rest.substr(0, comma));
    if (!value) {
      problem =
          "--region: \"" + std::string(rest.substr(0, comma)) + "\" is not a number of degrees";
      return std::nullopt;
    }
    edges[i] = *value;
    rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
  }
  // The text runs W,E,S,N but GeoBox holds south, north, west, east.
  const GeoBox box{edges[2], edges[3], edges[0], edges[1]};
  // West must be the smaller number, so a region across the 180th meridian, such as 170 to -170,
  // is refused.
  if (box.west < -180 || box.east > 180 || box.west >= box.east)
    problem = "--region: the west edge must lie west of the east edge, both within -180 to 180";
  else if (box.south < -MOST_MAP_LATITUDE || box.north > MOST_MAP_LATITUDE ||
           box.south >= box.north)
    problem = "--region: the south edge must lie south of the north edge, both within -85 to 85";
  else
    return box;
  return std::nullopt;
}

} // namespace galeplot
