// What a map shows, in latitudes and longitudes, and the one step that draws it: the water and
// the land, the graticule, the tracks coloured by Saffir-Simpson class leg by leg, the forecast
// as NHC draws it, a place with its radius, the cities, the labels placed so that none covers
// another, and over it all the legend, the information box and the scale bar. The same drawing
// goes to PNG, SVG or PDF.
//
// Usage: MapContent content; content.extent = ...; content.tracks.push_back(track);
//        DrawnMap drawn = drawMap(content, MapFormat::Png); // drawn.bytes, drawn.report
#pragma once

#include "maps/coast_data.h"
#include "maps/label_placement.h"
#include "maps/map_format.h"
#include "maps/mercator.h"
#include "storm/cone.h"
#include "storm/sphere.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// A fix's class: an index into SAFFIR_SIMPSON_SCALE, or this when its wind is not known.
inline constexpr int UNKNOWN_WIND_CLASS = -1;

struct MapFix {
  GeoPoint position;
  int windClass = UNKNOWN_WIND_CLASS;
  // Not a tropical or subtropical cyclone at this fix (post-tropical, a remnant low, a wave, a
  // disturbance): its mark is hollow.
  bool notTropical = false;
};

struct MapTrack {
  std::vector<MapFix> fixes; // in time order; each leg takes the class of its later fix
  bool fixMarks = false;     // a disc at every fix (the storm's own map); else hollow marks only
  bool emphasised = false;   // drawn wider and on top (the nearest storms of a history map)
  std::string name;          // lettered beside the track when not empty
  // Where the name goes: this point, or else the track's strongest fix on the map.
  std::optional<GeoPoint> nameAt;
};

struct ForecastMapPoint {
  GeoPoint position;
  char letter = 'S'; // D, S, H, M or L
  std::string label; // the valid day and time, "Wed 2 AM"
};

// One wind's radii at the current position, statute miles of the NE, SE, SW and NW quadrants.
struct WindRadiiMiles {
  int windKnots = 34;
  std::array<int, 4> quadrants{};
};

struct ForecastMap {
  std::optional<GeoPolygon> days1To3;
  std::optional<GeoPolygon> days1To5; // when the forecast goes past 72 hours
  std::vector<GeoPoint> track;        // from the current position
  std::vector<ForecastMapPoint> points;
  std::vector<WindRadiiMiles> windRadii; // 34, 50 and 64 knots, where given
};

// The place of a history map and the radius its storms came within.
struct MapPlace {
  GeoPoint position;
  double radiusMiles = 0;
  std::string name;
};

struct MapCity {
  std::string name;
  GeoPoint position;
  bool marked = false; // a city the charts mark; the others are lettered only on detailed maps
};

// The panel of text: a bold title, lines, and a note in smaller type.
struct MapInfo {
  std::string title;
  std::vector<std::string> lines;
  std::string note;
};

struct MapContent {
  std::string title; // the document's title (SVG and PDF)
  MapSize size;
  GeoBox extent;                       // shown whole; the map fills the picture round it
  const CoastShapes *coasts = nullptr; // land, lakes and borders; water alone without them
  std::vector<MapCity> cities;
  std::vector<MapTrack> tracks;
  std::optional<GeoPoint> latest; // the storm's latest position, marked
  std::optional<ForecastMap> forecast;
  std::optional<MapPlace> place;
  std::optional<MapInfo> info;
};

// What the drawing did, for the tests: every label's box, the markers and panels they keep
// clear of, and what the legend lists.
struct MapReport {
  MapProjection projection;
  std::vector<PixelBox> labels;
  std::vector<std::string> labelTexts; // what each of `labels` says
  std::vector<PixelBox> markers;
  std::vector<PixelBox> panels;
  std::vector<PixelBox> degreeLabels; // the graticule's, along the picture's edges
  std::vector<int> legendClasses;     // indices into SAFFIR_SIMPSON_SCALE, weakest first
  bool legendNotTropical = false;
  bool legendUnknownWind = false;
  int labelsLeftOut = 0;
  double scaleBarMiles = 0;
};

struct DrawnMap {
  std::string bytes; // the file
  MapReport report;
};

// A projected ring or line without the points a map cannot show: of each run of points that lie
// beyond one edge of `within`, only the first and the last are kept. The chord between them lies
// beyond that edge as the run did, so a ring fills `within` exactly as before and every segment
// that meets `within` is kept; with `within` the picture widened by more than half a stroke's
// width, nothing drawn changes.
std::vector<MapPoint> trimmedToBox(const std::vector<MapPoint> &points, const PixelBox &within);

// Draws the map. Raises RuntimeError when the map libraries or the font are missing, or Cairo
// fails (out of memory for the picture).
DrawnMap drawMap(const MapContent &content, MapFormat format);

// NHC's note under the cone.
inline constexpr const char *CONE_NOTE =
    "The cone contains the probable path of the storm center but does not show the size of "
    "the storm. Hazardous conditions can occur outside of the cone.";

} // namespace galeplot
