// Start-up, the main menu with its live clock, and the dispatch of menu keys.
#include "shell/main_menu.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "charts/selection.h"
#include "charts/viewer.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/help.h"
#include "shell/trap.h"
#include "shell/window_session.h"
#include "storm/entry.h"
#include "storm/file.h"
#include "storm/report.h"
#include "storm/review.h"
#include "storm/track.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace galeplot {

namespace {

EndReason lastEnd = EndReason::Normal;
bool programRunning = false;

// A library may end the process with exit() in the middle of the run: Xlib does when the
// connection to the X server is lost (a window killed by the desktop, the server gone). The
// unsaved storm is kept then too.
void keepStormAtUnexpectedExit() {
  if (!programRunning)
    return;
  programRunning = false;
  keepUnsavedStorm();
}

constexpr int MENU_TITLE_COLOUR = 14;
constexpr int SETTING_LABEL_COLOUR = 2;
constexpr int SCALE_VALUE_COLOUR = 10;

// What a menu row shows after its label.
enum class MenuValue { None, ChartNotes, NoteScale, NotesSkip, CityDistances, HelpMode };
// How a row is coloured.
enum class RowColour { Fixed, Storm };

struct MenuRow {
  std::string_view text; // without its leading blanks
  int column;            // where the text starts (printed from column 1 with blanks in front)
  RowColour kind;
  int colour; // for Fixed rows; the label colour of setting rows
  MenuValue value;
  bool lineEnd;
};

// Rows 3 to 21 of the main menu; rows 1 and 2 are the title and the dash line.
constexpr MenuRow MENU_ROWS[] = {
    {"1- START STORM", 25, RowColour::Fixed, 15, MenuValue::None, true},
    {"2- SAVE STORM", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"3- LOAD STORM", 25, RowColour::Fixed, 15, MenuValue::None, true},
    {"4- ADD STORM DATA", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"5- CHANGE STORM DATA", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"", 1, RowColour::Fixed, 15, MenuValue::None, true},
    {"6- DISPLAY/ANALYZE STORM DATA", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"7- PRINT STORM DATA", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"", 1, RowColour::Fixed, 15, MenuValue::None, true},
    {"8- PLOT STORM TRACK (user select chart)", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"Q- FULL WESTERN ATLANTIC CHART (quick path)", 25, RowColour::Storm, 0, MenuValue::None, true},
    {"", 1, RowColour::Fixed, 15, MenuValue::None, true},
    {"E- END", 25, RowColour::Fixed, 15, MenuValue::None, true},
    {"D- PLOT STORM DATA ON CHART, PRESENTLY SET ", 25, RowColour::Fixed, SETTING_LABEL_COLOUR,
     MenuValue::ChartNotes, true},
    {"S- NUMBER SCALING FACTOR, PRESENTLY ", 26, RowColour::Fixed, SETTING_LABEL_COLOUR,
     MenuValue::NoteScale, true},
    {"K- CHART NOTES SKIP, PRESENTLY ", 26, RowColour::Fixed, SETTING_LABEL_COLOUR,
     MenuValue::NotesSkip, true},
    {"L- CITY DISTANCE PLOT, PRESENTLY ", 25, RowColour::Fixed, SETTING_LABEL_COLOUR,
     MenuValue::CityDistances, true},
    {" ", 1, RowColour::Fixed, SETTING_LABEL_COLOUR, MenuValue::None, true},
    {"H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY ", 25, RowColour::Fixed, SETTING_LABEL_COLOUR,
     MenuValue::HelpMode, false},
};

int switchColour(bool on) { return on ? 10 : 4; }

void printSwitch(bool on) {
  console().setColour(switchColour(on));
  console().print(switchText(on));
}

void printMenuValue(MenuValue value) {
  const MenuSettings &settings = menuSettings();
  switch (value) {
  case MenuValue::None:
    break;
  case MenuValue::ChartNotes:
    printSwitch(settings.chart.notes);
    break;
  case MenuValue::NoteScale:
    console().setColour(SCALE_VALUE_COLOUR);
    console().printNumber(settings.chart.noteScale);
    break;
  case MenuValue::NotesSkip:
    printSwitch(settings.chart.notesSkip);
    break;
  case MenuValue::CityDistances:
    printSwitch(settings.chart.cityDistances);
    break;
  case MenuValue::HelpMode:
    printSwitch(settings.helpMode);
    break;
  }
}

// Commands that need a storm with at least one observation: the rows shown dim without one.
bool needsStorm(const std::string &key) {
  for (const MenuRow &row : MENU_ROWS)
    if (row.kind == RowColour::Storm && key.size() == 1 && row.text.front() == key[0])
      return true;
  return false;
}

void showNoStormNotice() {
  Console &screen = console();
  screen.clearScreen();
  screen.setColour(31);
  screen.locate(12, 1);
  screen.print(std::string(18, ' ') + "INVALID OPTION -  NO STORM LOADED OR STARTED");
  screen.waitForKey(0);
}

} // namespace

std::string_view switchText(bool on) { return on ? "ON" : "OFF"; }

EndReason lastEndReason() { return lastEnd; }

int runProgram(Backend &backend, const std::vector<std::string> &startFiles) {
  Console screen(backend);
  ConsoleScope scope(screen);
  resetProgramState();
  queueFiles(startFiles);
  // What saves killed in an earlier run left behind.
  removeStaleTemporaryFiles(".");
  static const bool exitHookSet = std::atexit(keepStormAtUnexpectedExit) == 0;
  (void)exitHookSet;
  programRunning = true;
  try {
    runStartup();
  } catch (const ProgramEnd &end) {
    // E, a closed window, a used-up key script or a signal: the program has ended.
    lastEnd = end.reason;
  } catch (...) {
    programRunning = false;
    throw;
  }
  programRunning = false;
  if (lastEnd == EndReason::Signal || lastEnd == EndReason::ForcedClose)
    keepUnsavedStorm();
  return 0;
}

void keepUnsavedStorm() {
  const StormTrack &track = stormTrack();
  if (!track.unsavedChanges)
    return;
  try {
    const std::string name = writeRecoveryFile(track);
    std::fprintf(stderr,
                 "galeplot: storm %s was not saved; it is kept in %s (menu 3 loads it as %s)\n",
                 track.name.c_str(), name.c_str(), name.substr(0, name.size() - 4).c_str());
  } catch (const RuntimeError &error) {
    std::fprintf(stderr, "galeplot: storm %s was not saved and could not be kept: %s (%s)\n",
                 track.name.c_str(), errorCondition(error.number()), error.detail().c_str());
  }
}

void runStartup() {
  underTrap([] {
    RunValues &values = runValues();
    // The year is taken first, so that an error while the title picture is drawn cannot
    // leave dates typed as MMDD without their year.
    values.currentYear = console().dateText().substr(8, 2);
    drawTitlePicture(console());
    menuSettings() = MenuSettings{};
    stormTrack().unsavedChanges = false;
    probePictureFiles(chartRecords());
    loadChartCatalogue(chartRecords().catalogue);
  });
  runMainMenu(MenuEntry::FirstEntry);
}

void drawMainMenu() {
  Console &screen = console();
  const bool help = menuSettings().helpMode;
  screen.selectTextScreen(80, 25);
  screen.setColour(15, help ? 0 : 1);
  screen.clearScreen();
  screen.setColour(MENU_TITLE_COLOUR);
  screen.printLine(std::string(23, ' ') + "GALEWATCH PLOTTER     (Version 3.0)");
  screen.print(std::string(80, '-'));
  const int stormColour = !help && !isStormPresent(stormTrack()) ? 7 : 15;
  for (const MenuRow &row : MENU_ROWS) {
    screen.setColour(row.kind == RowColour::Storm ? stormColour : row.colour);
    std::string text = row.text.empty()
                           ? std::string()
                           : std::string(static_cast<std::size_t>(row.column - 1), ' ');
    text += row.text;
    screen.print(text);
    printMenuValue(row.value);
    if (row.lineEnd)
      screen.printLine();
  }
  screen.setColour(15);
}

void runMainMenu(MenuEntry entry) {
  for (;;) {
    Console &screen = console();
    if (entry == MenuEntry::FirstEntry)
      screen.clearScreen();
    entry = MenuEntry::Redraw;
    std::string key;
    bool drawn = underTrap([&] {
      // Files dropped on the window (or named at start) are taken in at the menu.
      takeInWaitingFiles();
      drawMainMenu();
      std::string shownDate;
      std::string shownTime;
      for (;;) {
        key = upperCase(screen.readKey());
        // The clock is rewritten whenever the second changes while the menu waits.
        std::string date = screen.dateText();
        std::string time = screen.timeText();
        if (date != shownDate || time != shownTime) {
          screen.locate(1, 1);
          screen.print(date);
          screen.locate(1, 73);
          screen.print(time);
          shownDate = date;
          shownTime = time;
        }
        if (!key.empty())
          break;
        screen.idle();
        if (filesWaiting())
          return; // taken in at once, and the menu drawn again
      }
    });
    if (drawn && key.empty())
      continue;
    if (!drawn || !underTrap([&] { dispatchMenuKey(key); }))
      entry = MenuEntry::FirstEntry;
  }
}

void dispatchMenuKey(const std::string &key) {
  MenuSettings &settings = menuSettings();
  ChartOptions &chart = settings.chart;
  const std::string &year = runValues().currentYear;
  if (settings.helpMode && key != "H") {
    showHelpPage(key);
    return;
  }
  if (key == "D") {
    chart.notes = !chart.notes;
  } else if (key == "H") {
    settings.helpMode = !settings.helpMode;
    if (settings.helpMode)
      enterHelpMode();
  } else if (key == "L") {
    chart.cityDistances = !chart.cityDistances;
  } else if (key == "K") {
    chart.notesSkip = !chart.notesSkip;
  } else if (key == "S") {
    chart.noteScale = chart.noteScale < 7 ? chart.noteScale + 1 : 3;
  } else if (key == "E") {
    console().clearScreen();
    endProgram();
  } else if (needsStorm(key) && !isStormPresent(stormTrack())) {
    showNoStormNotice();
  } else if (key == "Q") {
    viewChart(chartRecords(), stormTrack(), FULL_CHART, chart, ViewMode::Interactive,
              stormChartLayers());
  } else if (key == "1") {
    startStorm(year);
  } else if (key == "2") {
    saveStorm();
  } else if (key == "3") {
    if (loadStorm())
      attachForecastOf(findStormFile(stormTrack().name).value_or(stormTrack().name + ".STM"));
  } else if (key == "4") {
    addObservations(year);
  } else if (key == "5") {
    changeStormData(year);
  } else if (key == "6") {
    displayStormReport();
  } else if (key == "7") {
    printStormReport();
  } else if (key == "8") {
    runChartMenu(chartRecords(), stormTrack(), chart, stormChartLayers());
  }
}

} // namespace galeplot
