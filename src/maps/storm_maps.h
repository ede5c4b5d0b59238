// The three maps the subcommands draw, put together from what they read: a storm with its
// forecast (plot --map), the storms that came near a place (plot-history --map) and a season
// (season --map). Each gives the map's content but its extent, size and coasts, which the
// command sets from its options; and each gives its --auto extent.
//
// Usage: MapContent content = stormMapContent(track, &forecast, defaultConeRadii(), zone);
//        content.extent = autoExtent(content); content.coasts = &shapes;
#pragma once

#include "maps/map_content.h"
#include "maps/map_time.h"
#include "storm/cone.h"
#include "storm/forecast.h"
#include "storm/history.h"
#include "storm/track.h"

#include <string>
#include <vector>

namespace galeplot {

// The storm's track up to a latitude of 999 (classed by its winds in miles per hour, as the
// chart takes them), its latest position marked, and with `forecast` the cone, the forecast
// track and points, the current wind radii, and the information box of the advisory; without
// one the box of the latest observation. Times are lettered in `zone`.
MapContent stormMapContent(const StormTrack &track, const Forecast *forecast,
                           const ConeRadii &radii, const MapTimeZone &zone);

// The storms found near a place: every track, the NAMED_NEAREST storms nearest (by closest
// approach, the earlier of two as near) drawn on top and named with their season at their
// closest approach, the place with its radius, and the caption in the box.
inline constexpr std::size_t NAMED_NEAREST = 5;
MapContent historyMapContent(const std::vector<HistoryStorm> &storms, const MapPlace &place,
                             const std::string &caption);

// A season: every track, each named (without the season the caption gives) at its strongest
// fix on the map, and the caption.
MapContent seasonMapContent(const std::vector<HistoryStorm> &storms, const std::string &caption);

// --auto: the storm's track and its forecast with the cone, the place and its ring with room
// round them, or a season's tracks, and a margin.
GeoBox autoExtent(const MapContent &content);

// The coasts, lakes and borders of the whole picture from the data folder's coast file of the
// coarsest resolution whose simplification stays within two pixels of the map (within one
// pixel the files are several times larger and slower to draw, and look the same). Raises the
// coast reader's RuntimeError.
CoastShapes readMapCoasts(const MapContent &content);

// Whether the map shows anything of what it is for, as a chart picture decides it: the place,
// the storm's latest position, a fix of a track or a point of the forecast track. A storm that
// has moved on past the map's edge is still drawn; only a map with none of them is refused.
bool isStormOnMap(const MapContent &content);

} // namespace galeplot
