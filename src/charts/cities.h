// The cities of STATION.DAT on a chart: markers on every chart drawing, names on request.
#pragma once

#include "storm/stations.h"

namespace galeplot {

class ChartProjection;
class Graphics;
struct ChartOptions;
struct Observation;

// Inside the chart's edges, edges included.
bool isOnChart(const Station &station, const ChartProjection &projection);

// Marks every city on the chart, with its distance from the storm's latest position where the
// options ask for it (no distances without a position).
void drawCityMarkers(Graphics &screen, const ChartProjection &projection,
                     const ChartOptions &options, const Observation *latest);

// Letters the cities' names beside their markers: all of them on detailed charts, only the
// marked ones on charts wider than 15 degrees.
void letterCityNames(Graphics &screen, const ChartProjection &projection);

} // namespace galeplot
