// The storm's GIS features as text: GeoJSON (RFC 7946: WGS 84 longitude east and latitude, in
// that order; one feature collection whose features' "layer" property names their layer) and
// KML 2.2 (one folder per layer, properties as extended data, times as time stamps).
//
// Usage: writeFileReplacing(path, geoJsonText(stormFeatures(track, &forecast, radii), "MICHAE18"));
#pragma once

#include "storm/gis_features.h"

#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

std::string geoJsonText(const std::vector<GisFeature> &features, std::string_view name);
std::string kmlText(const std::vector<GisFeature> &features, std::string_view name);

// A number as both formats write it: at most 5 decimals (about a metre of latitude), no
// trailing zeros, no exponent.
std::string gisNumberText(double value);

} // namespace galeplot
