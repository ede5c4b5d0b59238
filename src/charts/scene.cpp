#include "charts/scene.h"

#include "charts/cities.h"
#include "overlay/notes.h"
#include "overlay/trackplot.h"
#include "platform/console.h"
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

DrawnChart drawChartScene(const ChartScene &scene) {
  DrawnChart drawn;
  drawn.projection.setChart(scene.chart);
  drawn.chartScale = chartCatalogue().chart(scene.chart).scale;
  drawn.options = optionsInEffect(scene.chart, scene.options);
  drawChartBackground(drawn.projection);
  const Observation *latest = nullptr;
  if (const StormTrack *track = scene.track) {
    Console &screen = console();
    screen.locate(NAME_ROW, NAME_COLUMN);
    screen.print(upperCase(track->name));
    TrackPlotter plotter;
    drawn.trackEnded = plotter.plotTrack(*track, drawn.projection, drawn.chartScale, drawn.options);
    latest = track->count > 0 ? &track->latest() : nullptr;
  }
  if (!drawn.trackEnded)
    drawCityMarkers(drawn.projection, drawn.options, latest);
  for (const ChartLayer &layer : scene.layers)
    layer(drawn);
  return drawn;
}

void resetChartRecords() {
  chartCatalogue() = ChartCatalogue{};
  ChartNotes::skipNext = false;
}

} // namespace galeplot
