// One drawing is background, storm name, track and cities; the keys then add city names,
// switch the notes for the next drawing or replot on the entire western Atlantic chart.
#include "charts/viewer.h"

#include "charts/cities.h"
#include "charts/scene.h"
#include "platform/console.h"
#include "platform/text.h"
#include "storm/track.h"

namespace galeplot {

namespace {

constexpr double NOTICE_TONE_HZ = 100;
constexpr double NOTICE_TONE_TICKS = 10;
constexpr double TOGGLE_TONE_TICKS = 3;

constexpr const char *FULL_CHART_PROMPT =
    " <C> city names, <ENTER> return, <D> to turn chart notes ";
constexpr const char *DETAIL_CHART_PROMPT =
    "<B> full map, <C> city names, <ENTER> return, <D> to turn chart notes   ";

} // namespace

void printViewingPrompt(int chartNumber, bool notes) {
  Console &screen = console();
  screen.locate(VIEWING_PROMPT_ROW, 1);
  screen.print(chartNumber == FULL_CHART ? FULL_CHART_PROMPT : DETAIL_CHART_PROMPT);
  screen.print(notes ? "OFF     " : "ON      ");
}

void showChartNotAvailable() {
  Console &screen = console();
  screen.clearScreen();
  screen.printLine();
  screen.printLine("     CHART NOT AVAILIABLE ");
  screen.tone(NOTICE_TONE_HZ, NOTICE_TONE_TICKS);
  screen.waitForKey(1);
}

int viewChart(const StormTrack &track, int chartNumber, ChartOptions &options, ViewMode mode,
              const std::vector<ChartLayer> &layers) {
  if (chartNumber == 0) {
    showChartNotAvailable();
    return 0;
  }
  for (;;) {
    const DrawnChart drawn = drawChartScene({chartNumber, &track, options, layers});
    if (mode == ViewMode::DrawOnly)
      return chartNumber;
    for (bool redraw = false; !redraw;) {
      printViewingPrompt(chartNumber, options.notes);
      if (mode == ViewMode::ReturnAfterPrompt)
        return chartNumber;
      const std::string key = upperCase(console().pollKey());
      if (key == "C") {
        letterCityNames(drawn.projection);
      } else if (key == "D") {
        options.notes = !options.notes;
        console().tone(NOTICE_TONE_HZ, TOGGLE_TONE_TICKS);
      } else if (key == "B" && chartNumber != FULL_CHART) {
        chartNumber = FULL_CHART;
        redraw = true;
      } else {
        return chartNumber;
      }
    }
  }
}

} // namespace galeplot
