// A chart with the storm on it, drawn from its inputs alone: the one entry point of every chart
// picture (the viewing loop, the plot subcommand). Layers of other features are drawn after it,
// on the projection it hands back.
//
// Usage: ChartScene scene{chart, &track, options};
//        const DrawnChart drawn = drawChartScene(scene);
//        drawMyLayer(drawn.projection, drawn.options);
#pragma once

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/chart_options.h"

namespace galeplot {

struct StormTrack;

// The note scale of the entire western Atlantic chart, whatever the options say.
constexpr int FULL_CHART_NOTE_SCALE = 3;

struct ChartScene {
  int chart = FULL_CHART;            // number in the catalogue
  const StormTrack *track = nullptr; // none: the chart and its city markers alone
  ChartOptions options;
};

struct DrawnChart {
  ChartProjection projection; // where latitudes and longitudes fall on this chart
  float chartScale = 0;       // the catalogue's scale value (sizes of the eye, marks)
  ChartOptions options;       // the options in effect (chart 1 letters at its own scale)
  bool trackEnded = false;    // the track stopped at a latitude of 999: no cities were drawn
};

// The options a chart is drawn with: the scene's, at chart 1's own note scale there.
ChartOptions optionsInEffect(int chart, const ChartOptions &options);

// Draws the background of the chart, the storm's name, its track and the city markers with
// their distances. A chart that cannot be drawn (width 0, a missing file) raises its error.
DrawnChart drawChartScene(const ChartScene &scene);

// Gives the records of the charts (the catalogue, the picture flag, the alternation of the notes)
// their values at program start.
void resetChartRecords();

} // namespace galeplot
