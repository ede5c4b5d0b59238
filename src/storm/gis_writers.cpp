#include "storm/gis_writers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace galeplot {

namespace {

double longitudeEast(const GeoPoint &point) { return -point.longitudeWest; }

std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

std::string xmlText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
    case '&':
      escaped += "&amp;";
      break;
    case '<':
      escaped += "&lt;";
      break;
    case '>':
      escaped += "&gt;";
      break;
    case '"':
      escaped += "&quot;";
      break;
    default:
      // XML 1.0 allows no control characters but tab and line ends.
      if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r')
        escaped += c;
    }
  }
  return escaped;
}

std::string jsonValue(const GisValue &value) {
  if (std::holds_alternative<std::nullptr_t>(value))
    return "null";
  if (const int *whole = std::get_if<int>(&value))
    return std::to_string(*whole);
  if (const double *number = std::get_if<double>(&value))
    return gisNumberText(*number);
  return jsonString(std::get<std::string>(value));
}

// ---- GeoJSON -----------------------------------------------------------------------------------

std::string jsonPosition(const GeoPoint &point) {
  return "[" + gisNumberText(longitudeEast(point)) + "," + gisNumberText(point.latitude) + "]";
}

std::string jsonPositions(const std::vector<GeoPoint> &points) {
  std::string text = "[";
  for (std::size_t i = 0; i < points.size(); ++i)
    text += (i ? "," : "") + jsonPosition(points[i]);
  return text + "]";
}

std::string jsonGeometry(const GisFeature &feature) {
  switch (feature.shape) {
  case GisShape::Point:
    return R"({"type":"Point","coordinates":)" + jsonPosition(feature.points.front()) + "}";
  case GisShape::Line:
    return R"({"type":"LineString","coordinates":)" + jsonPositions(feature.points) + "}";
  case GisShape::Polygon:
    break;
  }
  std::string rings = jsonPositions(feature.polygon.exterior);
  for (const auto &hole : feature.polygon.holes)
    rings += "," + jsonPositions(hole);
  return R"({"type":"Polygon","coordinates":[)" + rings + "]}";
}

// ---- KML ---------------------------------------------------------------------------------------

std::string kmlCoordinates(const std::vector<GeoPoint> &points) {
  std::string text = "<coordinates>";
  for (std::size_t i = 0; i < points.size(); ++i)
    text += (i ? " " : "") + gisNumberText(longitudeEast(points[i])) + "," +
            gisNumberText(points[i].latitude);
  return text + "</coordinates>";
}

std::string kmlRing(const std::vector<GeoPoint> &ring) {
  return "<LinearRing>" + kmlCoordinates(ring) + "</LinearRing>";
}

std::string kmlGeometry(const GisFeature &feature) {
  switch (feature.shape) {
  case GisShape::Point:
    return "<Point>" + kmlCoordinates(feature.points) + "</Point>";
  case GisShape::Line:
    return "<LineString><tessellate>1</tessellate>" + kmlCoordinates(feature.points) +
           "</LineString>";
  case GisShape::Polygon:
    break;
  }
  std::string text =
      "<Polygon><outerBoundaryIs>" + kmlRing(feature.polygon.exterior) + "</outerBoundaryIs>";
  for (const auto &hole : feature.polygon.holes)
    text += "<innerBoundaryIs>" + kmlRing(hole) + "</innerBoundaryIs>";
  return text + "</Polygon>";
}

// How each layer looks in a KML viewer: colours as KML writes them, alpha blue green red.
struct LayerStyle {
  std::string_view layer;
  std::string_view lineColour;
  int lineWidth;
  std::string_view fillColour; // empty: no fill
};
constexpr LayerStyle LAYER_STYLES[] = {
    {"track", "ff0000c0", 3, ""},
    {"observations", "ff0000c0", 1, ""},
    {"wind_fields", "ff00c0ff", 2, ""},
    {"forecast_track", "ff000000", 2, ""},
    {"forecast_points", "ff000000", 1, ""},
    {"cone", "ffffffff", 2, "66ffffff"},
    {"forecast_wind_radii", "ff00a0ff", 1, "4000a0ff"},
};

std::string kmlStyles() {
  std::string text;
  for (const LayerStyle &style : LAYER_STYLES) {
    text += "<Style id=\"" + std::string(style.layer) + "\"><LineStyle><color>" +
            std::string(style.lineColour) + "</color><width>" + std::to_string(style.lineWidth) +
            "</width></LineStyle><PolyStyle>";
    text += style.fillColour.empty() ? "<fill>0</fill>"
                                     : "<color>" + std::string(style.fillColour) + "</color>";
    text += "</PolyStyle></Style>\n";
  }
  return text;
}

} // namespace

std::string gisNumberText(double value) {
  // As printf's "%.5f" (exactly rounded), several times faster: a cone has a thousand points.
  char text[400];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5).ptr;
  std::string number(text, written);
  while (number.back() == '0')
    number.pop_back();
  if (number.back() == '.')
    number.pop_back();
  return number == "-0" ? "0" : number;
}

std::string geoJsonText(const std::vector<GisFeature> &features, std::string_view name) {
  std::string text =
      "{\"type\":\"FeatureCollection\",\"name\":" + jsonString(name) + ",\"features\":[\n";
  for (std::size_t i = 0; i < features.size(); ++i) {
    const GisFeature &feature = features[i];
    text += "{\"type\":\"Feature\",\"properties\":{";
    for (std::size_t p = 0; p < feature.properties.size(); ++p)
      text += (p ? "," : "") + jsonString(feature.properties[p].name) + ":" +
              jsonValue(feature.properties[p].value);
    text += "},\"geometry\":" + jsonGeometry(feature) + "}";
    text += i + 1 < features.size() ? ",\n" : "\n";
  }
  return text + "]}\n";
}

std::string kmlText(const std::vector<GisFeature> &features, std::string_view name) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>" +
                     xmlText(name) + "</name>\n" + kmlStyles();
  for (std::string_view layer : GIS_LAYERS) {
    bool opened = false;
    for (const GisFeature &feature : features) {
      if (feature.layer != layer)
        continue;
      if (!opened)
        text += "<Folder><name>" + std::string(layer) + "</name>\n";
      opened = true;
      text += "<Placemark><name>" + xmlText(feature.name) + "</name>";
      if (feature.time)
        text += "<TimeStamp><when>" + gisTimeText(*feature.time) + "</when></TimeStamp>";
      text += "<styleUrl>#" + std::string(layer) + "</styleUrl><ExtendedData>";
      // KML has no empty value: a property without one is left out.
      for (const GisProperty &property : feature.properties)
        if (!std::holds_alternative<std::nullptr_t>(property.value)) {
          const std::string value = std::holds_alternative<std::string>(property.value)
                                        ? std::get<std::string>(property.value)
                                        : jsonValue(property.value);
          text += "<Data name=\"" + xmlText(property.name) + "\"><value>" + xmlText(value) +
                  "</value></Data>";
        }
      text += "</ExtendedData>" + kmlGeometry(feature) + "</Placemark>\n";
    }
    if (opened)
      text += "</Folder>\n";
  }
  return text + "</Document>\n</kml>\n";
}

} // namespace galeplot
