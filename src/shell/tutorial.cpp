// The chart tutorial of help mode: six pages about charts, then a sample plot of the example
// storm with simulated keys. The first view of the demonstration returns after its prompt, and
// the last one is only drawn, for the legend below to be shown over it instead of waiting for
// keys.
#include "shell/tutorial.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "charts/cities.h"
#include "charts/selection.h"
#include "charts/viewer.h"
#include "platform/console.h"
#include "platform/data_folders.h"
#include "platform/page_text.h"
#include "storm/file.h"
#include "storm/track.h"

#include <span>
#include <string>

namespace galeplot {

namespace {

constexpr int KEEP = PageLine::KEEP_COLOUR;

constexpr const char *EXAMPLE_STORM_FILE = "EXAMPLE.STM";

// colour, blanks, text
constexpr PageLine PAGE_1[] = {
    {14, 20, "P L O T    S T O R M (user select)"},
    {14, 0, ""},
    {10, 1, "When this option is selected, the following sub menu is displayed:"},
    {15, 0, ""},
    {15, 24, "CHART DISPLAY MENU           "},
    {KEEP, 7, "-------------------------------------------------------------"},
    {KEEP, 24, "1- ENTIRE WESTERN ATLANTIC"},
    {KEEP, 24, "5- EASTERN CARIBBEAN"},
    {KEEP, 23, "10- DETAIL FLORIDA"},
    {KEEP, 23, "13- DETAIL NORTHEAST COAST"},
    {KEEP, 0, ""},
    {KEEP, 0, ""},
    {KEEP, 24, "<ENTER> TO  END PLOT"},
    {10, 0, ""},
    {10, 1, "This menu lets the user select the specific chart to use for plotting."},
    {10, 2, "The selected chart will be used even if the storm is not within the"},
    {10, 2, "charts area"},
    {10, 0, ""},
    {10, 0, ""},
    {10, 0, ""},
    {10, 1, "Pressing enter will return the user to the prior menu."},
    {10, 0, ""},
};

constexpr PageLine PAGE_2[] = {
    {15, 1, "CHART RE-SELECTION:"},
    {15, 0, ""},
    {10, 1, "When a chart is displayed you have several options for selecting"},
    {10, 2, "another chart.  If you selected OPTION 1 (Entire Western Atlantic)"},
    {10, 2, "then to select another chart without returning to the menu you must"},
    {10, 2, "enter <S>."},
    {10, 1, "At this point all of the available chart borders are superimposed"},
    {10, 2, "onto the Entire Western Atlantic Chart.  Each time you press <S> a"},
    {10, 2, "different chart is highlighted.  When you have selected the chart"},
    {10, 2, "you want, press <P> and the storm will be replotted using the new"},
    {10, 2, "chart. The other options from the Entire Western Atlantic chart"},
    {10, 2, "are <D> to turn on Chart Notes, <Q> to quit selecting charts and"},
    {10, 2, "<enter> to return to menu."},
    {10, 0, ""},
    {10, 1, "All of the functions described on this page only applies when viewing"},
    {10, 2, "the Entire Western Atlantic chart.  If any other chart is selected"},
    {10, 2, "then the only re-charting capability available is to replot using the"},
    {10, 2, "Entire Western Atlantic chart."},
    {10, 0, ""},
    {10, 0, ""},
};

constexpr PageLine PAGE_3[] = {
    {15, 0, "CHART LEGEND (page 1):"},
    {15, 0, ""},
    {10, 0, "When the storm track is plotted there are several items you should"},
    {10, 1, "be aware of:"},
    {10, 0, ""},
    {10, 0, ". The color of the track is an indication of the strength of the storm."},
    {10, 3, "The track is black for tropical storm force winds or less, red for"},
    {10, 3, "winds from 75 to 154, and white for winds of 155MPH or greater."},
    {10, 0, ""},
    {10, 0, ". Every position of the storm except for the latest one is marked"},
    {10, 3, "with a small circle (10 mile diameter).  All 1000Z GMT observation times"},
    {10, 3, "are colored white while 2200Z GMT observations are red.  All other"},
    {10, 3, "position circles are left uncolored."},
    {10, 0, ""},
    {10, 0, ". The last position of the storm is indicated with a red donut"},
    {10, 3, "shaped ring.  This represents the area where the eye wall may be."},
    {10, 3, "Generally this is the most destructive portion of a hurricane,"},
    {10, 3, "particularly to the right of the storm track.  Keep in mind that"},
    {10, 3, "this representation is based on a perfect hurricane model, in"},
    {10, 3, "reality the size and character of the eye and eye wall varies"},
    {10, 3, "considerably.  We are assuming that the average eye is 20 miles"},
    {10, 3, "wide with an eye wall width of 10 miles and is completely closed."},
    {10, 0, ""},
};

constexpr PageLine PAGE_4[] = {
    {15, 0, "CHART LEGEND (page 2):"},
    {15, 0, ""},
    {10, 0, ".  If the hurricane force wind field data was entered than this will"},
    {10, 4, "represented by the area within the red circle.  This is only"},
    {10, 4, "plotted at the storm's latest position."},
    {10, 4, "For simplicity, I have assumed that the area of hurricane force"},
    {10, 4, "winds is a circular pattern although not neccessarily centered at"},
    {10, 4, "the storms center."},
    {10, 0, ""},
    {10, 0, ".  If the storm force wind field data was entered than this will"},
    {10, 4, "represented by the area within the yellow circle.  This is only"},
    {10, 4, "plotted at the storm's latest position."},
    {10, 4, "For simplicity, I have assumed that the area of storm force"},
    {10, 4, "winds is a circular pattern although not neccessarily centered at"},
    {10, 4, "the storms center."},
    {10, 0, ""},
};

constexpr PageLine PAGE_5[] = {
    {15, 0, "CHART LEGEND (optional items):"},
    {15, 0, ""},
    {10, 0, "Depending how the system options are set additional data may be displayed"},
    {10, 1, "when plotting a storm"},
    {10, 0, ""},
    {10, 0, "The system will optionally plot Chart Notes on the tracking chart:"},
    {10, 0, ""},
    {10, 0, ". Storm Data:"},
    {10, 3, "This data is written to the right of a plot point and is of the format"},
    {10, 3, "MMDDYY/TTTT  WSP  PRS, where MMDDYY is the date, TTTT is the time,"},
    {10, 3, "WSP is the wind speed and PRS is the central pressure."},
    {11, 3, "i.e. 090189/0000  70  995"},
    {11, 0, ""},
    {10, 0, ". City Distance:"},
    {10, 3, "The distances from the storms center to certain cities is displayed"},
    {10, 3, "(in green) at that cities location.  The cities to display is controlled"},
    {10, 3, "by marking the desired city's entry in the STATION.DAT file with an"},
    {10, 3, "<X> in column 36."},
    {10, 0, ""},
    {10, 0, ""},
};

constexpr PageLine PAGE_6[] = {
    {15, 0, "CHART LEGEND (selectable items):"},
    {15, 0, ""},
    {10, 0, ". While viewing a chart, every city noted in the STATION.DAT file is"},
    {10, 3, "indicated with a small circle.  To view the names of these locations"},
    {10, 3, "hit the <C> key and depending on the size of the chart being viewed,"},
    {10, 3, "either all or part of the city names will be displayed."},
    {10, 3, "Large charts will only show the city names of the locations that are"},
    {10, 3, "set up to display storm distances while small scale charts will show"},
    {10, 3, "all of the city names."},
    {10, 0, ""},
    {10, 0, ""},
};

// Pages 1 to 5 close with this prompt; page 3's has no line end.
constexpr PageLine PAGE_FORWARD[] = {{4, 0, "PRESS ENTER TO PAGE FORWARD"}};
constexpr PageLine PAGE_FORWARD_NO_END[] = {{4, 0, "PRESS ENTER TO PAGE FORWARD", 0, false}};

// After a pause of at most 2 seconds.
constexpr PageLine TO_SAMPLE_PLOT[] = {
    {14, 0, "PRESS ENTER TO SEE SAMPLE PLOT (pay attention to the bottom of the screen", 2},
    {14, 1, "and the sound of the beep)."},
};

struct TutorialPage {
  std::span<const PageLine> lines;
  std::span<const PageLine> closing;
};

constexpr TutorialPage PAGES[] = {
    {PAGE_1, PAGE_FORWARD}, {PAGE_2, PAGE_FORWARD}, {PAGE_3, PAGE_FORWARD_NO_END},
    {PAGE_4, PAGE_FORWARD}, {PAGE_5, PAGE_FORWARD}, {PAGE_6, TO_SAMPLE_PLOT},
};

// The legend labels over the final chart, at fixed places chosen for the example storm on its
// automatically chosen chart.
struct LegendLabel {
  int row; // text grid of the graphics screen, from 1
  int column;
  const char *text;
  bool lineEnd;
};
constexpr LegendLabel LEGEND_LABELS[] = {
    {1, 20, "storm name -->", true},
    {24, 15, "storm track -->", true},
    {19, 40, "<--storms latest position", true},
    {19, 12, "eye wall -->", true},
    {17, 1, "hurricane force winds -->", true},
    {12, 1, "tropical storm force winds -->", true},
    {22, 48, "<-- chart notes", false},
    {26, 56, "<-- 2200Z GMT observation", false},
    {14, 45, "<-- distance from center", true},
};

// A prompt on the bottom row of the chart: blanks, text, blanks.
void bottomPrompt(int blanksBefore, const char *text, int blanksAfter) {
  Console &con = console();
  con.locate(GRAPHICS_ROWS, 1);
  con.print(std::string(static_cast<std::size_t>(blanksBefore), ' ') + text +
            std::string(static_cast<std::size_t>(blanksAfter), ' '));
}

void silence() { console().tone(0, 0); }

void showPages() {
  Console &con = console();
  con.selectTextScreen(80, 50);
  con.setColour(14);
  con.clearScreen();
  bool first = true;
  for (const TutorialPage &page : PAGES) {
    if (!first) {
      con.setColour(10);
      con.clearScreen();
      con.selectTextScreen(80, 25);
      con.setColour(15);
    }
    first = false;
    printPageLines(page.lines);
    printPageLines(page.closing);
    con.waitForKey(0);
  }
}

} // namespace

void runChartTutorial(ChartRecords &records, ChartOptions &options) {
  showPages();

  Console &con = console();
  StormTrack &track = stormTrack();

  // The example is shipped data, found as the charts are. When it cannot be read the storm in
  // memory keeps its own name, so that a later save cannot write it over the example under the
  // example's name.
  readStormFile("EXAMPLE", requireDataFile(EXAMPLE_STORM_FILE).string());
  track.name = "HUGO";

  // The storm on the entire western Atlantic chart; the viewing loop returns after its prompt.
  options.notes = false;
  viewChart(records, track, FULL_CHART, options, ViewMode::ReturnAfterPrompt);
  con.locate(28, 8);
  con.printLine("AN <S> BEING PRESSED WILL BE SIMULATED WHEN ANY KEY IS PRESSED");
  con.beep();
  con.tone(1000, 5);
  con.waitForKey(0);

  options.notes = true;
  runChartPicker(records.catalogue, projectionOfChart(records.catalogue, FULL_CHART));

  // The final plot on the chart chosen for the storm, with the legend over it.
  options.noteScale = 4;
  if (const int shown = showAutomaticChart(records, track, options, ViewMode::DrawOnly); shown != 0)
    showChartLegend(projectionOfChart(records.catalogue, shown));

  // The observations stay, but without a name the menu sees no storm.
  track.name.clear();
}

void showChartLegend(const ChartProjection &projection) {
  Console &con = console();
  con.setColour(5);
  bottomPrompt(7, "A <C> (city name display) WILL BE SIMULATED WHEN YOU HIT ANY KEY", 9);
  con.beep();
  con.tone(100, 5);
  con.waitForKey(0);

  letterCityNames(con, projection);

  con.setColour(5);
  bottomPrompt(20, "<ENTER> FOR MORE HELP INFORMATION", 27);
  con.beep();
  con.tone(1000, 5);
  con.waitForKey(0);

  con.setColour(15);
  silence();
  bool first = true;
  for (const LegendLabel &label : LEGEND_LABELS) {
    if (!first) {
      con.waitForKey(2);
      silence();
    }
    first = false;
    con.locate(label.row, label.column);
    if (label.lineEnd)
      con.printLine(label.text);
    else
      con.print(label.text);
  }

  con.setColour(5);
  silence();
  bottomPrompt(25, "<ENTER> TO RETURN", 36);
  con.beep();
  con.tone(1000, 5);
  con.waitForKey(0);

  // The key that ended the wait is still pending: this takes it at once.
  con.pollKey();
}

} // namespace galeplot
