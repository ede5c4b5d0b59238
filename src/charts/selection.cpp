// Three ways to a chart: the chart display menu, the automatic choice of the chart around the
// storm's latest position, and the picker that steps a highlight through the charts' borders.
#include "charts/selection.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "charts/viewer.h"
#include "platform/console.h"
#include "platform/number_text.h"
#include "platform/text.h"
#include "storm/track.h"

#include <span>
#include <string>

namespace galeplot {

namespace {

struct MenuLine {
  int column; // where the text starts; the row is printed from column 1
  const char *text;
};
constexpr MenuLine MENU_HEAD[] = {
    {25, "CHART DISPLAY MENU           "},
    {8, "-------------------------------------------------------------"},
};
// The charts the menu offers, each on its line with the "-" after the number in column 26.
struct OfferedChart {
  int number;
  const char *name;
};
constexpr OfferedChart OFFERED_CHARTS[] = {
    {1, "ENTIRE WESTERN ATLANTIC"},
    {5, "EASTERN CARIBBEAN"},
    {10, "DETAIL FLORIDA"},
    {13, "DETAIL NORTHEAST COAST"},
};
constexpr int OFFERED_DASH_COLUMN = 26;
constexpr MenuLine MENU_FOOT[] = {
    {1, ""},
    {1, ""},
    {25, "<ENTER> TO  END PLOT"},
};

constexpr float FULL_CHART_WIDTH_DEGREES = 60;

constexpr int PICKER_CHARTS = 14;    // borders drawn, whatever the catalogue holds
constexpr int PICKER_LAST_STEP = 11; // the chart the demonstration settles on
constexpr int BORDER_COLOUR = 12;
constexpr int HIGHLIGHT_COLOUR = 15;
constexpr double PICKER_TONE_HZ = 1000;
constexpr double PICKER_TONE_TICKS = 5;
constexpr double PICKER_STEP_SECONDS = 1;

void printMenuLines(std::span<const MenuLine> lines) {
  for (const MenuLine &line : lines)
    console().printLine(std::string(static_cast<std::size_t>(line.column - 1), ' ') + line.text);
}

void drawBorder(const ChartCatalogue &catalogue, const ChartProjection &projection, int chartNumber,
                int colour) {
  // Entries beyond the catalogue have no edges; they are left out.
  if (chartNumber < 1 || chartNumber > catalogue.count)
    return;
  const ChartEntry &entry = catalogue.chart(chartNumber);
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

int runChartMenu(ChartRecords &records, const StormTrack &track, ChartOptions &options,
                 const std::vector<ChartLayer> &layers) {
  Console &screen = console();
  int shown = 0;
  for (;;) {
    screen.selectTextScreen(80, 25);
    screen.setColour(15, 1);
    screen.clearScreen();
    printMenuLines(MENU_HEAD);
    for (const OfferedChart &offered : OFFERED_CHARTS) {
      const std::string number = std::to_string(offered.number);
      screen.printLine(std::string(OFFERED_DASH_COLUMN - 1 - number.size(), ' ') + number + "- " +
                       offered.name);
    }
    printMenuLines(MENU_FOOT);

    const std::string answer = upperCase(screen.inputLine(""));
    // An empty answer counts as E.
    if (answer.empty() || answer == "E")
      return shown;
    const double number = textToNumber(answer);
    for (const OfferedChart &offered : OFFERED_CHARTS)
      if (number == offered.number)
        shown = viewChart(records, track, offered.number, options, ViewMode::Interactive, layers);
  }
}

int chooseChartAutomatically(const ChartCatalogue &catalogue, const StormTrack &track) {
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
  return bestChart;
}

int showAutomaticChart(ChartRecords &records, const StormTrack &track, ChartOptions &options,
                       ViewMode mode) {
  // Without a chart the notice is shown for the failed choice and again for viewing chart 0.
  const int chart = chooseChartAutomatically(records.catalogue, track);
  if (chart == 0)
    showChartNotAvailable();
  return viewChart(records, track, chart, options, mode);
}

void runChartPicker(const ChartCatalogue &catalogue, const ChartProjection &onScreen) {
  Console &screen = console();
  screen.locate(30, 2);
  screen.print("S to select map area - P when selected - Q (quit)" + std::string(30, ' '));
  for (int number = 1; number <= PICKER_CHARTS; ++number)
    drawBorder(catalogue, onScreen, number, BORDER_COLOUR);
  announce(28, 8, "PRESSING THE <S> KEY WILL BE SIMULATED WHEN YOU HIT ANY KEY   ");

  int highlighted = 0;
  int toRestore = PICKER_CHARTS;
  // Each step acts as if S had been pressed, whether a key came within the second or not.
  for (;;) {
    (void)screen.readKey();
    screen.waitForKey(PICKER_STEP_SECONDS);
    if (highlighted == PICKER_LAST_STEP) {
      drawBorder(catalogue, onScreen, PICKER_LAST_STEP, HIGHLIGHT_COLOUR);
      announce(28, 1,
               "THIS IS THE CHART WE SELECTED, a <P> plot will be done when any key is pressed");
      return;
    }
    drawBorder(catalogue, onScreen, toRestore, BORDER_COLOUR);
    ++highlighted;
    drawBorder(catalogue, onScreen, highlighted, HIGHLIGHT_COLOUR);
    toRestore = highlighted;
  }
}

} // namespace galeplot
