#include "storm/gis_writers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace galeplot {

namespace {

// Positions are kept as degrees west, so the sign flips here: 77.94 west is written as -77.94.
double longitudeEast(const GeoPoint &point) { return -point.longitudeWest; }

// Quotes the text and escapes what JSON forbids inside a string: the quote, the backslash and the
// control characters below 0x20. Other bytes, UTF-8 sequences included, pass through unchanged.
// The casts to unsigned char matter where char is signed: a UTF-8 byte would otherwise be negative
// and count as a control character.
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

// The apostrophe needs no escape because attribute values here are written between double quotes.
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

// kmlText also uses this for its numbers, so both formats print them alike.
std::string jsonValue(const GisValue &value) {
  if (std::holds_alternative<std::nullptr_t>(value))
    return "null";
  if (const int *whole = std::get_if<int>(&value))
    return std::to_string(*whole);
  if (const double *number = std::get_if<double>(&value))
    return gisNumberText(*number);
  return jsonString(std::get<std::string>(value));
}

// A number as gisNumberText gives it, appended: as printf's "%.5f" (exactly rounded), without
// trailing zeros. A coordinate is a whole number of hundred-thousandths times 1e-5 but for the
// last bit, so it is written from that whole number unless it lies within a hair of half-way,
// where printf's own rounding decides (a cone has hundreds of points).
void appendNumber(std::string &out, double value) {
  constexpr double SCALE = 1e5, MOST = 1e6; // below MOST the product errs by under 1e-5
  char text[400];
  char *end = text;
  const double scaled = value * SCALE;
  const double whole = std::nearbyint(scaled);
  if (std::fabs(value) < MOST && std::fabs(std::fabs(scaled - whole) - 0.5) > 1e-4) {
    auto units = static_cast<long long>(whole);
    if (units < 0) {
      *end++ = '-';
      units = -units;
    }
    end = std::to_chars(end, text + sizeof text, units / 100000).ptr;
    *end++ = '.';
    const long long fraction = units % 100000;
    for (long long digit = 10000; digit > 0; digit /= 10)
      *end++ = static_cast<char>('0' + fraction / digit % 10);
  } else {
    end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 5).ptr;
  }
  while (end[-1] == '0')
    --end;
  if (end[-1] == '.')
    --end;
  const std::string_view number(text, static_cast<std::size_t>(end - text));
  out += number == "-0" ? "0" : number;
}

// Room for the text of the features, so that it is written into one block of memory: a guess
// from their points and properties, a little above what they take.
std::size_t textSizeGuess(const std::vector<GisFeature> &features) {
  std::size_t size = 1024;
  for (const GisFeature &feature : features) {
    std::size_t points = feature.points.size() + feature.polygon.exterior.size();
    for (const auto &hole : feature.polygon.holes)
      points += hole.size();
    size += 256 + 64 * feature.properties.size() + 24 * points;
  }
  return size;
}

// ---- GeoJSON -----------------------------------------------------------------------------------

void appendPosition(std::string &out, const GeoPoint &point) {
  out += '[';
  appendNumber(out, longitudeEast(point));
  out += ',';
  appendNumber(out, point.latitude);
  out += ']';
}

void appendPositions(std::string &out, const std::vector<GeoPoint> &points) {
  out += '[';
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i)
      out += ',';
    appendPosition(out, points[i]);
  }
  out += ']';
}

void appendJsonGeometry(std::string &out, const GisFeature &feature) {
  switch (feature.shape) {
  case GisShape::Point:
    out += R"({"type":"Point","coordinates":)";
    appendPosition(out, feature.points.front());
    out += '}';
    return;
  case GisShape::Line:
    out += R"({"type":"LineString","coordinates":)";
    appendPositions(out, feature.points);
    out += '}';
    return;
  case GisShape::Polygon:
    break;
  }
  out += R"({"type":"Polygon","coordinates":[)";
  appendPositions(out, feature.polygon.exterior);
  for (const auto &hole : feature.polygon.holes) {
    out += ',';
    appendPositions(out, hole);
  }
  out += "]}";
}

// ---- KML ---------------------------------------------------------------------------------------

void appendKmlCoordinates(std::string &out, const std::vector<GeoPoint> &points) {
  out += "<coordinates>";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i)
      out += ' ';
    appendNumber(out, longitudeEast(points[i]));
    out += ',';
    appendNumber(out, points[i].latitude);
  }
  out += "</coordinates>";
}

void appendKmlRing(std::string &out, const std::vector<GeoPoint> &ring) {
  out += "<LinearRing>";
  appendKmlCoordinates(out, ring);
  out += "</LinearRing>";
}

void appendKmlGeometry(std::string &out, const GisFeature &feature) {
  switch (feature.shape) {
  case GisShape::Point:
    out += "<Point>";
    appendKmlCoordinates(out, feature.points);
    out += "</Point>";
    return;
  case GisShape::Line:
    out += "<LineString><tessellate>1</tessellate>";
    appendKmlCoordinates(out, feature.points);
    out += "</LineString>";
    return;
  case GisShape::Polygon:
    break;
  }
  out += "<Polygon><outerBoundaryIs>";
  appendKmlRing(out, feature.polygon.exterior);
  out += "</outerBoundaryIs>";
  for (const auto &hole : feature.polygon.holes) {
    out += "<innerBoundaryIs>";
    appendKmlRing(out, hole);
    out += "</innerBoundaryIs>";
  }
  out += "</Polygon>";
}

// How each layer looks in a KML viewer: colours as KML writes them, alpha blue green red.
struct LayerStyle {
  std::string_view layer;
  std::string_view lineColour;
  int lineWidth;
  std::string_view fillColour; // empty: no fill
};
// Each layer's name becomes the id of its style, and placemarks refer to it by that name, so a
// layer added to GIS_LAYERS needs a row here too. In "4000a0ff" the alpha 40 is about a quarter
// opaque, then come blue 00, green a0 and red ff: a light orange.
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
    // KML fills polygons by default, so a layer without a fill colour has to switch the fill off.
    text += style.fillColour.empty() ? "<fill>0</fill>"
                                     : "<color>" + std::string(style.fillColour) + "</color>";
    text += "</PolyStyle></Style>\n";
  }
  return text;
}

} // namespace

std::string gisNumberText(double value) {
  std::string number;
  appendNumber(number, value);
  return number;
}

std::string geoJsonText(const std::vector<GisFeature> &features, std::string_view name) {
  std::string text;
  text.reserve(textSizeGuess(features));
  text += "{\"type\":\"FeatureCollection\",\"name\":" + jsonString(name) + ",\"features\":[\n";
  for (std::size_t i = 0; i < features.size(); ++i) {
    const GisFeature &feature = features[i];
    text += "{\"type\":\"Feature\",\"properties\":{";
    for (std::size_t p = 0; p < feature.properties.size(); ++p) {
      if (p)
        text += ',';
      text += jsonString(feature.properties[p].name);
      text += ':';
      text += jsonValue(feature.properties[p].value);
    }
    text += "},\"geometry\":";
    appendJsonGeometry(text, feature);
    text += '}';
    text += i + 1 < features.size() ? ",\n" : "\n";
  }
  text += "]}\n";
  return text;
}

std::string kmlText(const std::vector<GisFeature> &features, std::string_view name) {
  std::string text;
  text.reserve(textSizeGuess(features) + 64 * features.size());
  text += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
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
      text += "</ExtendedData>";
      appendKmlGeometry(text, feature);
      text += "</Placemark>\n";
    }
    if (opened)
      text += "</Folder>\n";
  }
  text += "</Document>\n</kml>\n";
  return text;
}

} // namespace galeplot
