// The forecast over a chart: the cone of uncertainty outlined (days 1 to 3 apart from days 4 and
// 5), the current 34-, 50- and 64-knot wind radii as quarter-circle wedges, the forecast track
// dashed from the current position and a letter at each forecast point for its intensity (D, S, H,
// M, L). A layer of the chart scene, drawn on the screen it is handed through that chart's
// projection.
//
// Usage: drawForecastLayer(screen, projection, ForecastLayer::of(forecast, defaultConeRadii()));
#pragma once

#include "storm/cone.h"
#include "storm/forecast.h"

#include <vector>

namespace galeplot {

class ChartProjection;
class Graphics;
struct ChartCatalogue;

// Colours of the chart palette.
inline constexpr int CONE_DAYS_1_TO_3_COLOUR = 14; // white
inline constexpr int CONE_DAYS_4_AND_5_COLOUR = 2; // dark grey
inline constexpr int FORECAST_TRACK_COLOUR = 10;   // black
inline constexpr int LETTER_DISC_COLOUR = 14;      // white, the letter black on it
inline constexpr int WIND_34_KT_COLOUR = 3;        // yellow, as the storm-force field
inline constexpr int WIND_50_KT_COLOUR = 8;        // bright red, between the two fields
inline constexpr int WIND_64_KT_COLOUR = 6;        // red, as the hurricane-force field

inline constexpr int LETTER_DISC_RADIUS_PX = 7;
inline constexpr int LETTER_SCALE = 6; // stroke font scale: letters 6 pixels wide, 9 high
inline constexpr int DASH_ON_PX = 6;
inline constexpr int DASH_OFF_PX = 4;

struct ForecastLayer {
  std::vector<ForecastTrackPoint> track; // from the current position
  ConeArea cone;
  Forecast forecast; // the points' winds, statuses and radii

  static ForecastLayer of(const Forecast &forecast, const ConeRadii &radii);
};

void drawForecastLayer(Graphics &screen, const ChartProjection &projection,
                       const ForecastLayer &layer);

// The most detailed chart of the catalogue (the narrowest, the earlier of two as wide) that holds
// the current position and every forecast point up to hour 72 (edges outside); 0 when none does.
int chooseChartForForecast(const ChartCatalogue &catalogue,
                           const std::vector<ForecastTrackPoint> &track);

} // namespace galeplot
