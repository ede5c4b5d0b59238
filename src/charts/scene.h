// A chart with the storm on it, drawn from its inputs alone: the one entry point of every chart
// picture (the viewing loop, the plot subcommand). Whatever else a picture shows (a forecast,
// other storms) is a layer drawn over it on the projection it hands back.
//
// Usage: const DrawnChart drawn = drawChartScene({5, &track, options, {forecastLayer}});
//        writeScreenPng("chart.png", console());
#pragma once

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/chart_options.h"

#include <functional>
#include <utility>
#include <vector>

namespace galeplot {

struct DrawnChart;
struct StormTrack;

// Drawn over the chart after the storm and the cities, in the order given.
using ChartLayer = std::function<void(const DrawnChart &drawn)>;

// The note scale of the entire western Atlantic chart, whatever the options say.
constexpr int FULL_CHART_NOTE_SCALE = 3;

struct ChartScene {
  ChartScene(int chartNumber, const StormTrack *storm, const ChartOptions &chartOptions,
             std::vector<ChartLayer> overLayers = {})
      : chart(chartNumber), track(storm), options(chartOptions), layers(std::move(overLayers)) {}

  int chart;               // number in the catalogue
  const StormTrack *track; // none: the chart and its city markers alone
  ChartOptions options;
  std::vector<ChartLayer> layers;
};

struct DrawnChart {
  ChartProjection projection; // where latitudes and longitudes fall on this chart
  float chartScale = 0;       // the catalogue's scale value (sizes of the eye, marks)
  ChartOptions options;       // the options in effect (chart 1 letters at its own scale)
  bool trackEnded = false;    // the track stopped at a latitude of 999: no cities were drawn
};

// The options a chart is drawn with: the scene's, at chart 1's own note scale there.
ChartOptions optionsInEffect(int chart, const ChartOptions &options);

// Draws the background of the chart, the storm's name, its track, the city markers with their
// distances, then the layers. A chart that cannot be drawn (width 0, a missing file) raises its
// error.
DrawnChart drawChartScene(const ChartScene &scene);

// Gives the records of the charts (the catalogue, the picture flag, the alternation of the notes)
// their values at program start.
void resetChartRecords();

} // namespace galeplot
