// A chart with the storm on it, drawn from its inputs alone onto the screen it is handed: the
// one entry point of every chart picture (the viewing loop, plot, plot-history, season). One
// order for all of them: the background, the storm's name, its track, the city markers with
// their distances, the layers (a forecast, other storms) on the projection the chart hands
// them, and last the prompt row.
//
// Usage: ChartRecords records;  // the catalogue read, the picture flag probed
//        Screen screen;
//        drawChartScene(screen, records, {5, &track, options, {forecastLayer}, caption});
//        writeScreenPng("chart.png", screen);
#pragma once

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/chart_options.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace galeplot {

class Screen;
struct DrawnChart;
struct StormTrack;

// The text row of the prompt and the captions, the bottom row of the chart screen.
inline constexpr int VIEWING_PROMPT_ROW = 30;

// Drawn over the chart after the storm and the cities, in the order given, on the screen the
// scene is drawn on.
using ChartLayer = std::function<void(Screen &screen, const DrawnChart &drawn)>;

// The note scale of the entire western Atlantic chart, whatever the options say.
constexpr int FULL_CHART_NOTE_SCALE = 3;

struct ChartScene {
  ChartScene(int chartNumber, const StormTrack *storm, const ChartOptions &chartOptions,
             std::vector<ChartLayer> overLayers = {}, std::string promptText = {})
      : chart(chartNumber), track(storm), options(chartOptions), layers(std::move(overLayers)),
        prompt(std::move(promptText)) {}

  int chart;               // number in the catalogue
  const StormTrack *track; // none: the chart and its city markers alone
  ChartOptions options;
  std::vector<ChartLayer> layers;
  std::string prompt; // the prompt row after the layers (cut to its width); none when empty
};

struct DrawnChart {
  int chart = 0;              // the chart's number in the catalogue
  ChartProjection projection; // where latitudes and longitudes fall on this chart
  float chartScale = 0;       // the catalogue's scale value (sizes of the eye, marks)
  ChartOptions options;       // the options in effect (chart 1 letters at its own scale)
  bool trackEnded = false;    // the track stopped at a latitude of 999: no cities were drawn
};

// The options a chart is drawn with: the scene's, at chart 1's own note scale there.
ChartOptions optionsInEffect(int chart, const ChartOptions &options);

// Draws the scene on `screen` from the charts' records (the catalogue, the picture flag), which
// it hands on to the next drawing (the alternation of the notes). A chart that cannot be drawn
// (width 0, a missing file) raises its error.
DrawnChart drawChartScene(Screen &screen, ChartRecords &records, const ChartScene &scene);

// Prints a line in the prompt row of the chart screen, cut to the row's width.
void printPromptRow(Screen &screen, std::string_view text);

} // namespace galeplot
