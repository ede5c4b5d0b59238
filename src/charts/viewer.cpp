// One drawing is background, storm name, track and cities; the keys then add city names,
// switch the notes for the next drawing or replot on the entire western Atlantic chart.
#include "charts/viewer.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/cities.h"
#include "charts/selection.h"
#include "charts/tutorial.h"
#include "overlay/trackplot.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "storm/track.h"

namespace galeplot {

namespace {

constexpr int FULL_CHART = 1;
constexpr int FULL_CHART_NOTE_SCALE = 3;
constexpr int PROMPT_ROW = 30;
constexpr int NAME_ROW = 1;
constexpr int NAME_COLUMN = 36;
constexpr double NOTICE_TONE_HZ = 100;
constexpr double NOTICE_TONE_TICKS = 10;
constexpr double TOGGLE_TONE_TICKS = 3;

constexpr const char *FULL_CHART_PROMPT =
    " <C> city names, <ENTER> return, <D> to turn chart notes ";
constexpr const char *DETAIL_CHART_PROMPT =
    "<B> full map, <C> city names, <ENTER> return, <D> to turn chart notes   ";

// The storm, the track and the cities on chart n.
void drawChart(int chartNumber) {
  DisplaySettings &settings = displaySettings();
  settings.noteScale = chartNumber == FULL_CHART ? FULL_CHART_NOTE_SCALE : settings.menuNoteScale;
  chartProjection().setChart(chartNumber);
  drawChartBackground();

  Console &screen = console();
  screen.locate(NAME_ROW, NAME_COLUMN);
  screen.print(upperCase(stormTrack().name));

  TrackPlotter plotter;
  const bool stoppedEarly = plotter.plotTrack(stormTrack(), chartProjection(),
                                              chartCatalogue().chart(chartNumber).scale, settings);
  if (!stoppedEarly)
    drawCityMarkers();
}

// The words name what D would switch the notes to.
void printPrompt(int chartNumber) {
  Console &screen = console();
  screen.locate(PROMPT_ROW, 1);
  screen.print(chartNumber == FULL_CHART ? FULL_CHART_PROMPT : DETAIL_CHART_PROMPT);
  screen.print(displaySettings().chartNotes == "ON" ? "OFF     " : "ON      ");
}

} // namespace

void showChartNotAvailable() {
  Console &screen = console();
  screen.clearScreen();
  screen.printLine();
  screen.printLine("     CHART NOT AVAILIABLE ");
  screen.tone(NOTICE_TONE_HZ, NOTICE_TONE_TICKS);
  screen.waitForKey(1);
}

void viewChart(int chartNumber) {
  if (chartNumber == 0) {
    showChartNotAvailable();
    return;
  }
  for (;;) {
    drawChart(chartNumber);
    if (tutorialMode() == "Y") {
      showChartLegend();
      tutorialMode().assign(1, 'N');
      return;
    }
    for (bool redraw = false; !redraw;) {
      printPrompt(chartNumber);
      if (tutorialMode() == "1")
        return;
      const std::string key = upperCase(console().pollKey());
      if (key == "C") {
        letterCityNames();
      } else if (key == "D") {
        DisplaySettings &settings = displaySettings();
        settings.chartNotes = std::string(settings.chartNotes == "ON" ? "OFF" : "ON");
        console().tone(NOTICE_TONE_HZ, TOGGLE_TONE_TICKS);
      } else if (key == "B" && chartNumber != FULL_CHART) {
        chartNumber = FULL_CHART;
        redraw = true;
      } else {
        return;
      }
    }
  }
}

} // namespace galeplot
