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

// The low pitch is shared by the missing chart notice and the D key; only the length tells them
// apart, 10 ticks against 3.
constexpr double NOTICE_TONE_HZ = 100;
constexpr double NOTICE_TONE_TICKS = 10;
constexpr double TOGGLE_TONE_TICKS = 3;

constexpr const char *FULL_CHART_PROMPT =
    " <C> city names, <ENTER> return, <D> to turn chart notes ";
constexpr const char *DETAIL_CHART_PROMPT =
    "<B> full map, <C> city names, <ENTER> return, <D> to turn chart notes   ";

} // namespace

// Both endings are eight characters wide, so ON printed over OFF leaves no stray letter behind.
std::string viewingPromptText(int chartNumber, bool notes) {
  return std::string(chartNumber == FULL_CHART ? FULL_CHART_PROMPT : DETAIL_CHART_PROMPT) +
         (notes ? "OFF     " : "ON      ");
}

void showChartNotAvailable() {
  Console &screen = console();
  screen.clearScreen();
  screen.printLine();
  screen.printLine("     CHART NOT AVAILIABLE ");
  screen.tone(NOTICE_TONE_HZ, NOTICE_TONE_TICKS);
  screen.waitForKey(1);
}

// The caller's options are changed in place, so a D pressed here still holds after the return.
int viewChart(ChartRecords &records, const StormTrack &track, int chartNumber,
              ChartOptions &options, ViewMode mode, const std::vector<ChartLayer> &layers) {
  if (chartNumber == 0) {
    showChartNotAvailable();
    return 0;
  }
  Console &screen = console();
  for (;;) {
    // The drawing alone has no prompt row.
    const std::string prompt =
        mode == ViewMode::DrawOnly ? std::string() : viewingPromptText(chartNumber, options.notes);
    const DrawnChart drawn =
        drawChartScene(screen, records, {chartNumber, &track, options, layers, prompt});
    // ReturnAfterPrompt and DrawOnly both leave here without reading a key.
    if (mode != ViewMode::Interactive)
      return chartNumber;
    // This inner loop keeps the picture: C letters over it with the projection it was drawn in,
    // and D changes only the setting and the prompt.
    for (;;) {
      const std::string key = upperCase(screen.pollKey());
      if (key == "C") {
        letterCityNames(screen, drawn.projection);
      } else if (key == "D") {
        options.notes = !options.notes;
        screen.tone(NOTICE_TONE_HZ, TOGGLE_TONE_TICKS);
      } else if (key == "B" && chartNumber != FULL_CHART) {
        chartNumber = FULL_CHART;
        // Leaves only the key loop, so the outer one draws chart FULL_CHART with the notes as they
        // now stand. On that chart B fails the test above and returns like any other key.
        break;
      } else {
        return chartNumber;
      }
      printPromptRow(screen, viewingPromptText(chartNumber, options.notes));
    }
  }
}

} // namespace galeplot
