// Three ways to a chart: the chart display menu, the automatic choice of the chart around the
// storm's latest position, and the picker that steps a highlight through the charts' borders.
#include "charts/selection.h"

#include "charts/catalogue.h"
#include "charts/viewer.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "storm/track.h"

#include <string>

namespace galeplot {

namespace {

struct MenuLine {
  int column; // where the text starts; the row is printed from column 1
  const char *text;
};
constexpr MenuLine CHART_MENU[] = {
    {25, "CHART DISPLAY MENU           "},
    {8, "-------------------------------------------------------------"},
    {25, "1- ENTIRE WESTERN ATLANTIC"},
    {25, "5- EASTERN CARIBBEAN"},
    {24, "10- DETAIL FLORIDA"},
    {24, "13- DETAIL NORTHEAST COAST"},
    {1, ""},
    {1, ""},
    {25, "<ENTER> TO  END PLOT"},
};
constexpr int OFFERED_CHARTS[] = {1, 13, 5, 10};

constexpr float FULL_CHART_WIDTH_DEGREES = 60;

constexpr int PICKER_CHARTS = 14;    // borders drawn, whatever the catalogue holds
constexpr int PICKER_LAST_STEP = 11; // the chart the demonstration settles on
constexpr int BORDER_COLOUR = 12;
constexpr int HIGHLIGHT_COLOUR = 15;
constexpr double PICKER_TONE_HZ = 1000;
constexpr double PICKER_TONE_TICKS = 5;
constexpr double PICKER_STEP_SECONDS = 1;

void drawBorder(int chartNumber, int colour) {
  // Entries beyond the catalogue have no edges; they are left out.
  if (chartNumber < 1 || chartNumber > chartCatalogue().count)
    return;
  const ChartEntry &entry = chartCatalogue().chart(chartNumber);
  const ChartProjection &projection = chartProjection();
  PixelPoint southWest = projection.project(entry.southLatitude, entry.westLongitude);
  PixelPoint northEast = projection.project(entry.northLatitude, entry.eastLongitude);
  console().rectangle(southWest.x, southWest.y, northEast.x, northEast.y, colour);
}

void announce(int row, int column, const std::string &text) {
  Console &screen = console();
  screen.locate(row, column);
  screen.print(text);
  screen.beep();
  screen.tone(PICKER_TONE_HZ, PICKER_TONE_TICKS);
  screen.waitForKey(0);
}

} // namespace

std::string &tutorialMode() {
  static std::string mode;
  return mode;
}

void runChartMenu() {
  Console &screen = console();
  for (;;) {
    screen.selectTextScreen(80, 25);
    screen.setColour(15, 1);
    screen.clearScreen();
    for (const MenuLine &line : CHART_MENU)
      screen.printLine(std::string(static_cast<std::size_t>(line.column - 1), ' ') + line.text);

    const std::string answer = upperCase(screen.inputLine(""));
    // An empty answer counts as E.
    if (answer.empty() || answer == "E") {
      chartProjection().chart = 0;
      return;
    }
    const double number = textToNumber(answer);
    for (int offered : OFFERED_CHARTS)
      if (number == offered)
        viewChart(offered);
  }
}

int chooseChartAutomatically() {
  const StormTrack &track = stormTrack();
  const ChartCatalogue &catalogue = chartCatalogue();
  int bestChart = 0;
  float bestDistance = 999999;
  int fullChart = 0;
  for (int number = 1; number <= catalogue.count; ++number) {
    const ChartEntry &entry = catalogue.chart(number);
    if (track.count > 0) {
      const Observation &latest = track.latest();
      const double dLat = double{latest.latitude} - entry.centreLatitude;
      const double dLon = double{latest.longitude} - entry.centreLongitude;
      const float distance = static_cast<float>(dLat * dLat + dLon * dLon);
      // Edges are outside; of two charts at the same distance the earlier stays.
      const bool inside =
          entry.southLatitude < latest.latitude && latest.latitude < entry.northLatitude &&
          entry.eastLongitude < latest.longitude && latest.longitude < entry.westLongitude;
      if (inside && distance < bestDistance) {
        bestChart = number;
        bestDistance = distance;
      }
    }
    if (entry.widthDegrees == FULL_CHART_WIDTH_DEGREES)
      fullChart = number;
  }
  if (bestChart == 0)
    bestChart = fullChart;
  if (bestChart == 0)
    showChartNotAvailable();
  return bestChart;
}

void showAutomaticChart() {
  MenuNoteScaleScope keep;
  viewChart(chooseChartAutomatically());
}

void runChartPicker() {
  Console &screen = console();
  screen.locate(30, 2);
  screen.print("S to select map area - P when selected - Q (quit)" + std::string(30, ' '));
  for (int number = 1; number <= PICKER_CHARTS; ++number)
    drawBorder(number, BORDER_COLOUR);
  announce(28, 8, "PRESSING THE <S> KEY WILL BE SIMULATED WHEN YOU HIT ANY KEY   ");

  int highlighted = 0;
  int toRestore = PICKER_CHARTS;
  // Each step acts as if S had been pressed, whether a key came within the second or not.
  for (;;) {
    (void)screen.readKey();
    screen.waitForKey(PICKER_STEP_SECONDS);
    if (highlighted == PICKER_LAST_STEP) {
      drawBorder(PICKER_LAST_STEP, HIGHLIGHT_COLOUR);
      announce(28, 1,
               "THIS IS THE CHART WE SELECTED, a <P> plot will be done when any key is pressed");
      return;
    }
    drawBorder(toRestore, BORDER_COLOUR);
    ++highlighted;
    drawBorder(highlighted, HIGHLIGHT_COLOUR);
    toRestore = highlighted;
  }
}

} // namespace galeplot
