// The storm as features for GIS: the track, its observations and their wind fields, and, with a
// forecast, the forecast track, its points, the cone and the forecast's wind radii. Each feature
// belongs to a layer and carries properties that say what it is; the GeoJSON and KML writers
// turn the same list into text.
//
// Positions are GeoPoints (degrees west, as the storm file keeps them); the writers give
// longitude east. Winds are in miles per hour and knots, radii in statute and nautical miles.
//
// Usage: auto features = stormFeatures(track, &forecast, defaultConeRadii());
#pragma once

#include "storm/cone.h"
#include "storm/forecast.h"
#include "storm/sphere.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

struct StormTrack;

// The layers, in the order they are written.
inline constexpr std::string_view GIS_LAYERS[] = {
    "track",           "observations", "wind_fields",         "forecast_track",
    "forecast_points", "cone",         "forecast_wind_radii",
};

using GisValue = std::variant<std::nullptr_t, int, double, std::string>;

struct GisProperty {
  std::string name;
  GisValue value;
};

enum class GisShape { Point, Line, Polygon };

struct GisFeature {
  std::string_view layer; // one of GIS_LAYERS
  std::string name;       // a short title, as a map's label shows it
  std::optional<UtcTime> time;
  GisShape shape = GisShape::Point;
  std::vector<GeoPoint> points; // the point, or the line's points
  GeoPolygon polygon;           // rings closed, exterior counter-clockwise
  std::vector<GisProperty> properties;
};

// The storm's features; the forecast's too when one is given. Every feature's first property is
// "layer", its layer's name.
std::vector<GisFeature> stormFeatures(const StormTrack &track, const Forecast *forecast,
                                      const ConeRadii &radii);

// A time as GIS tools read it, ISO 8601 with seconds: "2018-10-11T09:00:00Z".
std::string gisTimeText(const UtcTime &time);

// An observation's date MMDDYY and time HHMM as a UTC time (two-digit years below 50 are
// 20YY); nothing when they are no time.
std::optional<UtcTime> observationTime(std::string_view date, float timeHhmm);

} // namespace galeplot
