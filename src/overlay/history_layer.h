// Storms of the best-track archive over a chart: each track leg by leg in the track plot's
// colours (by the wind at the leg's newer fix), the place asked about with the ring of its
// radius, and storm names in the stroke font. Layers of the chart scene, drawn on the screen
// they are handed through that chart's projection.
//
// Usage: drawChartScene(screen, records, {chart, nullptr, options,
//                       {[&](Screen &on, const DrawnChart &drawn) {
//                         drawPlaceHistory(on, drawn.projection, found, {34.2f, 77.94f, 65});
//                       }}});
#pragma once

#include "storm/history.h"

#include <cstddef>
#include <string>
#include <vector>

namespace galeplot {

class ChartProjection;
class Graphics;
struct ChartCatalogue;

// Colours of the chart palette.
inline constexpr int HISTORY_NAME_COLOUR = 3;  // yellow, as the city names
inline constexpr int HISTORY_RING_COLOUR = 14; // white: the radius
inline constexpr int HISTORY_PLACE_COLOUR = 14;
inline constexpr int HISTORY_PLACE_RIM_COLOUR = 10; // black

inline constexpr int HISTORY_NAME_SCALE = 4; // the size of the city names
inline constexpr std::size_t NAMED_NEAREST_STORMS = 5;

struct HistoryPlace {
  float latitude = 0;  // degrees north
  float longitude = 0; // degrees west, positive
  int radiusMiles = 0;
};

// The wind's colour of the leg that ends at fix `index` (from 1) of a storm, or of the storm's
// single fix at 0: the track plot's colour for the wind in miles per hour (knots x 1.15078,
// rounded); a missing wind counts as none.
int historyLegColour(const HistoryStorm &storm, std::size_t index);

// Every storm's track, the first storm first; each starts with a pixel at its first fix.
void drawHistoryTracks(Graphics &screen, const ChartProjection &projection,
                       const std::vector<HistoryStorm> &storms);

// The storms found near a place: their tracks (the farthest first, so that the nearest lie on
// top), the ring of the radius and the place's mark, and the names and years of the
// NAMED_NEAREST_STORMS nearest beside their closest approach.
void drawPlaceHistory(Graphics &screen, const ChartProjection &projection,
                      const std::vector<HistoryStorm> &storms, const HistoryPlace &place);

// A season's storms: their tracks, each named once at its first fix on the chart.
void drawSeason(Graphics &screen, const ChartProjection &projection,
                const std::vector<HistoryStorm> &storms);

// "2005: 31 tropical cyclones, 28 named storms, 15 hurricanes, 7 major hurricanes", in NHC's words.
std::string seasonCaption(int season, const SeasonCounts &counts);

// The narrowest chart of the catalogue (the earlier of two as narrow) that holds the place and
// the ring of its radius, edges outside; 0 when none does.
int chooseChartForPlace(const ChartCatalogue &catalogue, const HistoryPlace &place);

} // namespace galeplot
