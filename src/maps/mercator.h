// The maps' projection: Mercator on the program's sphere, scaled so that an asked extent fills
// a picture of any size. Mercator is conformal, as NHC's graphics are: a wind radius drawn on it
// is round, and a length on the scale bar holds in every direction at the latitude it is drawn
// for (the scale grows with the secant of the latitude).
//
// Usage: MapProjection map = MapProjection::fitting({9.2, 29.6, -80, -51}, 1600, 1200);
//        MapPoint p = map.project({25.0, 80.0}); double perMile = map.pixelsPerMile(25.0);
#pragma once

#include "maps/coast_data.h"
#include "storm/sphere.h"

#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// The latitudes Mercator is drawn to: beyond them the map would stretch without end.
inline constexpr double MOST_MAP_LATITUDE = 85;

// A point of the picture in pixels: x to the right, y down from the top-left corner.
struct MapPoint {
  double x = 0;
  double y = 0;
};

class MapProjection {
public:
  // The projection that shows `extent` whole and centred in a picture of `widthPx` x
  // `heightPx`: the axis with room to spare shows more than was asked, so that the map fills
  // the picture. The extent's latitudes lie within MOST_MAP_LATITUDE and west < east.
  static MapProjection fitting(const GeoBox &extent, int widthPx, int heightPx);

  MapPoint project(GeoPoint point) const;
  GeoPoint unproject(MapPoint point) const;
  // The picture's own extent: everything the map shows.
  GeoBox shown() const;
  // Whether a point falls inside the picture.
  bool shows(GeoPoint point) const;
  // Pixels for one statute mile at a latitude, in every direction.
  double pixelsPerMile(double latitude) const;

  int widthPx() const { return widthPx_; }
  int heightPx() const { return heightPx_; }

private:
  int widthPx_ = 0;
  int heightPx_ = 0;
  double pixelsPerRadian_ = 0;
  double centreEastRadians_ = 0;
  double centreMercatorY_ = 0;
};

// The box round `points` (longitudes west as GeoPoint keeps them), widened by `marginFraction`
// of its span on each side and to at least `leastSpanDegrees` on each axis, its latitudes held
// within MOST_MAP_LATITUDE; nothing for no points.
std::optional<GeoBox> boxAround(const std::vector<GeoPoint> &points, double marginFraction,
                                double leastSpanDegrees);

// Reads --region's "W,E,S,N" (degrees, north and east positive: "-80,-51,9.2,29.6"); the
// message of what is wrong otherwise.
std::optional<GeoBox> parseRegion(const std::string &text, std::string &problem);

} // namespace galeplot
