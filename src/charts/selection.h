// The chart display menu, the automatic chart choice and the chart picker: interactive screens
// on the program's console, reading the charts' records they are handed.
#pragma once

#include "charts/viewer.h"

namespace galeplot {

class ChartProjection;
struct ChartCatalogue;
struct ChartRecords;
struct ChartOptions;
struct StormTrack;

// The chart display menu: views the offered chart a number answer names, with the layers over
// it, until an empty answer or E. Gives the chart shown last, 0 when none was.
int runChartMenu(ChartRecords &records, const StormTrack &track, ChartOptions &options,
                 const std::vector<ChartLayer> &layers = {});

// The chart whose centre is nearest the storm's latest position among those holding it (edges
// outside, the earlier of two as near), else the last chart 60 degrees wide; 0 when there is
// neither.
int chooseChartAutomatically(const ChartCatalogue &catalogue, const StormTrack &track);
// Views that chart (the notice when there is none); gives the chart shown, 0 for none.
int showAutomaticChart(ChartRecords &records, const StormTrack &track, ChartOptions &options,
                       ViewMode mode = ViewMode::Interactive);

// Steps a highlight through the borders of the charts on the chart on the screen, a second a
// step, and stops on the demonstration's chart.
void runChartPicker(const ChartCatalogue &catalogue, const ChartProjection &onScreen);

} // namespace galeplot
