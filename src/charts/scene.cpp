/*
 * Draws one chart picture from the charts' records and a scene. drawChartScene first settles the
 * projection, scale and options in a DrawnChart, which the later steps draw with, the layers
 * receive and the caller gets back. The note alternation lives in the records, so drawings sharing
 * them depend on the order they are made in.
 */
#include "charts/scene.h"

#include "charts/cities.h"
#include "overlay/trackplot.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "storm/track.h"

namespace galeplot {

namespace {

constexpr int NAME_ROW = 1;
constexpr int NAME_COLUMN = 36;

} // namespace

ChartOptions optionsInEffect(int chart, const ChartOptions &options) {
  ChartOptions effective = options;
  if (chart == FULL_CHART)
    effective.noteScale = FULL_CHART_NOTE_SCALE;
  return effective;
}

DrawnChart drawChartScene(Screen &screen, ChartRecords &records, const ChartScene &scene) {
  DrawnChart drawn;
  drawn.chart = scene.chart;
  // Comes before any drawing, so a chart without a projection raises its error with the screen
  // untouched.
  drawn.projection = projectionOfChart(records.catalogue, scene.chart);
  drawn.chartScale = records.catalogue.chart(scene.chart).scale;
  drawn.options = optionsInEffect(scene.chart, scene.options);
  drawChartBackground(screen, records, scene.chart, drawn.projection);
  const Observation *latest = nullptr;
  if (const StormTrack *track = scene.track) {
    screen.locate(NAME_ROW, NAME_COLUMN);
    screen.print(upperCase(track->name));
    TrackPlotter plotter;
    drawn.trackEnded = plotter.plotTrack(screen, *track, drawn.projection, drawn.chartScale,
                                         drawn.options, records.skipNextNote);
    // Points into the scene's track; stays null for an empty one.
    latest = track->count > 0 ? &track->latest() : nullptr;
  }
  if (!drawn.trackEnded)
    drawCityMarkers(screen, drawn.projection, drawn.options, latest);
  for (const ChartLayer &layer : scene.layers)
    layer(screen, drawn);
  if (!scene.prompt.empty())
    printPromptRow(screen, scene.prompt);
  return drawn;
}

void printPromptRow(Screen &screen, std::string_view text) {
  screen.locate(VIEWING_PROMPT_ROW, 1);
  screen.print(text.substr(0, GRAPHICS_COLUMNS));
}

} // namespace galeplot
