// The main menu end to end: drawing, the settings keys, refusals without a storm, pending keys.
#include "shell/main_menu.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/console.h"
#include "platform/end_signals.h"
#include "storm/file.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace galeplot {
namespace {

using testing::ScriptedConsole;
using testing::TempWorkDir;

// Attribute byte of a cell.
int attrAt(Console &screen, int row, int column) { return screen.cell(row, column).attr; }

std::string runMenu(ScriptedConsole &sc) {
  return sc.run([] { runMainMenu(MenuEntry::FirstEntry); });
}

TEST(MainMenu, DrawsEveryRowAtItsColumnWithItsColour) {
  ScriptedConsole sc;
  ASSERT_EQ(runMenu(sc), "keys");
  Console &screen = sc.console();
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.columns(), 80);
  // The clock shows the virtual time over the blank ends of the title line.
  EXPECT_EQ(screen.rowText(1), "09-01-1989             GALEWATCH PLOTTER     (Version 3.0)"
                               "              12:00:00");
  EXPECT_EQ(screen.rowText(2), std::string(80, '-'));
  EXPECT_EQ(screen.rowText(3), std::string(24, ' ') + "1- START STORM");
  EXPECT_EQ(screen.rowText(13),
            std::string(24, ' ') + "Q- FULL WESTERN ATLANTIC CHART (quick path)");
  EXPECT_EQ(screen.rowText(16),
            std::string(24, ' ') + "D- PLOT STORM DATA ON CHART, PRESENTLY SET ON");
  EXPECT_EQ(screen.rowText(17), std::string(25, ' ') + "S- NUMBER SCALING FACTOR, PRESENTLY  4");
  EXPECT_EQ(screen.rowText(18), std::string(25, ' ') + "K- CHART NOTES SKIP, PRESENTLY OFF");
  EXPECT_EQ(screen.rowText(19), std::string(24, ' ') + "L- CITY DISTANCE PLOT, PRESENTLY ON");
  EXPECT_EQ(screen.rowText(20), "");
  EXPECT_EQ(screen.rowText(21),
            std::string(24, ' ') + "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF");

  EXPECT_EQ(attrAt(screen, 1, 30), 0x1E);  // title in yellow on blue
  EXPECT_EQ(attrAt(screen, 1, 1), 0x1F);   // clock in bright white
  EXPECT_EQ(attrAt(screen, 3, 25), 0x1F);  // start storm is always bright
  EXPECT_EQ(attrAt(screen, 4, 25), 0x17);  // save storm: no storm, shown normally
  EXPECT_EQ(attrAt(screen, 16, 25), 0x12); // setting label in green
  EXPECT_EQ(attrAt(screen, 16, 68), 0x1A); // ON in light green
  EXPECT_EQ(attrAt(screen, 18, 57), 0x14); // OFF in red
  EXPECT_EQ(attrAt(screen, 17, 63), 0x1A); // the scale in light green
}

TEST(MainMenu, StormCommandsAreBrightOnlyWithAStormOfAtLeastOneObservation) {
  struct Case {
    std::string name;
    int count;
    int expectedAttr;
  };
  for (const Case &c : {Case{"", 0, 0x17}, Case{"HUGO", 0, 0x17}, Case{"HUGO", 3, 0x1F}}) {
    ScriptedConsole sc;
    stormTrack().name = c.name;
    stormTrack().count = c.count;
    runMenu(sc);
    EXPECT_EQ(attrAt(sc.console(), 6, 25), c.expectedAttr) << c.name << " " << c.count;
  }
}

TEST(MainMenu, SettingKeysToggleAndCycleInAnyCase) {
  struct Case {
    std::string keys;
    bool chartNotes, notesSkip, cityDistances;
    int noteScale;
  };
  const Case cases[] = {
      {"S", true, false, true, 5},    {"SSS", true, false, true, 7},
      {"SSSS", true, false, true, 3}, {"SSSSS", true, false, true, 4},
      {"d", false, false, true, 4},   {"Dd", true, false, true, 4},
      {"k", true, true, true, 4},     {"lL{ENTER}0X9{UP}l", true, false, false, 4},
  };
  for (const Case &c : cases) {
    ScriptedConsole sc(c.keys);
    ASSERT_EQ(runMenu(sc), "keys") << c.keys;
    const MenuSettings &settings = menuSettings();
    EXPECT_EQ(settings.chart.notes, c.chartNotes) << c.keys;
    EXPECT_EQ(settings.chart.notesSkip, c.notesSkip) << c.keys;
    EXPECT_EQ(settings.chart.cityDistances, c.cityDistances) << c.keys;
    EXPECT_EQ(settings.chart.noteScale, c.noteScale) << c.keys;
  }
}

TEST(MainMenu, ScaleShownOnTheMenuFollowsTheKey) {
  ScriptedConsole sc("SSSS");
  runMenu(sc);
  EXPECT_EQ(sc.console().rowText(17),
            std::string(25, ' ') + "S- NUMBER SCALING FACTOR, PRESENTLY  3");
}

// Chart 1 cannot be drawn (its first picture strip is gone): on every way to it the error
// leaves the chart display, and the menu's note scale comes back all the same.
TEST(MainMenu, TheNoteScaleComesBackWhenAChartFailsToDraw) {
  TempWorkDir dir;
  dir.copyShippedData();
  std::filesystem::remove("WATLANA.PIM");
  struct Case {
    const char *key;
    const char *keys; // what the chart display then gets
  } cases[] = {{"Q", ""}, {"8", "1{ENTER}"}, {"8", "5{ENTER}B"}};
  for (const Case &c : cases) {
    ScriptedConsole sc(c.keys);
    ASSERT_EQ(sc.run([] {
      probePictureFiles(chartRecords());
      loadChartCatalogue(chartRecords().catalogue);
      readStormFile("EXAMPLE");
    }),
              "done");
    menuSettings().chart.noteScale = 6;
    EXPECT_EQ(sc.run([&] { dispatchMenuKey(c.key); }), "error 53") << c.key << c.keys;
    EXPECT_EQ(menuSettings().chart.noteScale, 6) << c.key << c.keys;
  }
}

TEST(MainMenu, StormCommandWithoutStormShowsBlinkingNoticeAndLeavesTheKeyPending) {
  for (std::string key : {"2", "4", "5", "6", "7", "8", "Q", "q"}) {
    ScriptedConsole sc(key);
    ASSERT_EQ(runMenu(sc), "keys");
    Console &screen = sc.console();
    EXPECT_EQ(screen.rowText(12),
              std::string(18, ' ') + "INVALID OPTION -  NO STORM LOADED OR STARTED")
        << key;
    EXPECT_EQ(attrAt(screen, 12, 19), 0x9F) << key; // blinking bright white on blue
  }
  // The key that dismisses the notice is the next key the menu reads.
  ScriptedConsole sc("2D");
  ASSERT_EQ(runMenu(sc), "keys");
  EXPECT_FALSE(menuSettings().chart.notes);
  EXPECT_EQ(sc.console().rowText(3), std::string(24, ' ') + "1- START STORM");
}

TEST(MainMenu, HelpModeMenuIsBlackWithEveryEntryBright) {
  ScriptedConsole sc;
  menuSettings().helpMode = true;
  runMenu(sc);
  Console &screen = sc.console();
  EXPECT_EQ(attrAt(screen, 4, 25), 0x0F);
  EXPECT_EQ(attrAt(screen, 21, 65), 0x0A); // ON in light green on black
}

TEST(MainMenu, HLeavesHelpModeAtOnce) {
  ScriptedConsole sc("h");
  menuSettings().helpMode = true;
  runMenu(sc);
  EXPECT_FALSE(menuSettings().helpMode);
  EXPECT_EQ(attrAt(sc.console(), 4, 25), 0x17);
}

TEST(Startup, MissingTitlePictureGoesThroughTheTrapToTheMenu) {
  TempWorkDir dir;
  ScriptedConsole sc("{WAIT 5}");
  ASSERT_EQ(sc.run([] { runStartup(); }), "keys");
  const std::string &trace = sc.backend().trace();
  EXPECT_NE(trace.find("      INVALID FILE NAME"), std::string::npos);
  EXPECT_NE(trace.find("--- beep"), std::string::npos);
  EXPECT_EQ(sc.console().rowText(3), std::string(24, ' ') + "1- START STORM");
  EXPECT_EQ(runValues().currentYear, "89");
}

// What a save killed in an earlier run left (the temporary file of a process that has ended) is
// removed when the program starts; a running process's file and the storm files stay.
TEST(Startup, RemovesWhatAKilledSaveLeftBehind) {
  TempWorkDir dir;
  std::fflush(nullptr);
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0)
    _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  dir.write("HUGO.STM", "old");
  dir.write(".HUGO.STM." + std::to_string(ended) + ".0.tmp", "a killed save's");
  dir.write(".hidden.1.0.tmp", "a running process's");
  // No data files and no keys: the start-up fails and the keys run out at once.
  HeadlessOptions options;
  options.startTime = testing::testStartTime();
  HeadlessBackend backend({}, options);
  runProgram(backend);
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden.1.0.tmp", "HUGO.STM"}));
  EXPECT_EQ(dir.read("HUGO.STM"), "old");
}

// A headless run whose process gets SIGTERM once its key script is used up.
class SignalledWhenKeysRunOut : public HeadlessBackend {
public:
  using HeadlessBackend::HeadlessBackend;
  void waitForInput(Console &console, double seconds) override {
    signalWhenUsedUp();
    HeadlessBackend::waitForInput(console, seconds);
  }
  void idle(Console &console) override {
    signalWhenUsedUp();
    HeadlessBackend::idle(console);
  }

private:
  void signalWhenUsedUp() {
    if (scriptUsedUp() && !endSignal())
      std::raise(SIGTERM);
  }
};

TEST(ProgramEnd, ASignalKeepsAnUnsavedStormInARecoveryFileThatLoadsBack) {
  const std::string enterHugo = "1HUGO{ENTER}0901{ENTER}1800{ENTER}25.4{ENTER}57.5{ENTER}95{ENTER}"
                                "976{ENTER}060NE{ENTER}040{ENTER}150NE{ENTER}100{ENTER}YE{ENTER}";
  struct Case {
    std::string keys;
    EndReason end;
    bool kept;
  };
  const Case cases[] = {
      {enterHugo, EndReason::Signal, true},
      {enterHugo + "2", EndReason::Signal, false},         // saved first
      {enterHugo + "EY{ENTER}", EndReason::Normal, false}, // the user chose to end unsaved
      {"DS", EndReason::Signal, false},                    // no storm at all
  };
  for (const Case &c : cases) {
    TempWorkDir dir;
    dir.copyShippedData();
    HeadlessOptions options;
    options.startTime = testing::testStartTime();
    SignalledWhenKeysRunOut backend(std::get<std::vector<ScriptItem>>(parseKeyScript(c.keys)),
                                    options);
    catchEndSignals();
    ::testing::internal::CaptureStderr();
    runProgram(backend);
    const std::string said = ::testing::internal::GetCapturedStderr();
    releaseEndSignals();
    EXPECT_EQ(lastEndReason(), c.end) << c.keys;
    ASSERT_EQ(std::filesystem::exists("RECOVER.STM"), c.kept) << c.keys;
    if (!c.kept) {
      EXPECT_EQ(said, "") << c.keys;
      continue;
    }
    EXPECT_EQ(said, "galeplot: storm HUGO was not saved; it is kept in RECOVER.STM (menu 3 "
                    "loads it as RECOVER)\n");
    const StormTrack entered = stormTrack();
    readStormFile("RECOVER");
    ASSERT_EQ(stormTrack().count, 1);
    EXPECT_EQ(stormTrack().slot(1), entered.slot(1));
    EXPECT_EQ(stormTrack().slot(1).hurricaneField, "060NE040SW");
  }
}

// A headless run that a library ends with exit() once its key script is used up, as Xlib does
// when the window's X connection is lost.
class ExitWhenKeysRunOut : public HeadlessBackend {
public:
  using HeadlessBackend::HeadlessBackend;
  void idle(Console &console) override {
    if (scriptUsedUp())
      std::exit(1);
    HeadlessBackend::idle(console);
  }
};

TEST(ProgramEndDeathTest, AnExitInTheMiddleOfTheRunKeepsTheUnsavedStorm) {
  TempWorkDir dir;
  dir.copyShippedData();
  const std::string keys = "1HUGO{ENTER}0901{ENTER}1800{ENTER}25.4{ENTER}57.5{ENTER}95{ENTER}"
                           "976{ENTER}{ENTER}{ENTER}YE{ENTER}";
  EXPECT_EXIT(
      {
        HeadlessOptions options;
        options.startTime = testing::testStartTime();
        ExitWhenKeysRunOut backend(std::get<std::vector<ScriptItem>>(parseKeyScript(keys)),
                                   options);
        runProgram(backend);
      },
      ::testing::ExitedWithCode(1), "storm HUGO was not saved; it is kept in RECOVER.STM");
  EXPECT_EQ(dir.read("RECOVER.STM"), "\"090189\",1800,25.4,57.5,95,976,\"\",\"\"\r\n");
}

// Every record the program keeps for its run starts afresh: the same keys twice in one process
// give the same trace and the same pictures. The keys change the records on the way: the menu's
// switches and scale, the storm in memory, the alternation of the notes over the charts.
TEST(Program, OneScriptTwiceInOneProcessShowsTheSameScreens) {
  TempWorkDir dir;
  dir.copyShippedData();
  const std::string keys = "KSL3EXAMPLE{ENTER}Q{ENTER}813{ENTER}{ENTER}{ENTER}Q{ENTER}";
  auto parsed = parseKeyScript(keys);
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(parsed));
  struct Run {
    std::string trace;
    std::vector<std::string> pictures;
  };
  auto runOnce = [&](const std::string &shots) {
    std::filesystem::create_directory(shots);
    HeadlessOptions options;
    options.startTime = testing::testStartTime();
    options.shotsDir = shots;
    HeadlessBackend backend(std::get<std::vector<ScriptItem>>(parsed), options);
    EXPECT_EQ(runProgram(backend), 0);
    Run run{backend.trace(), {}};
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(shots))
      files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto &file : files)
      run.pictures.push_back(dir.read((std::filesystem::path(shots) / file.filename()).string()));
    return run;
  };
  const Run first = runOnce("first");
  const Run second = runOnce("second");
  ASSERT_EQ(first.pictures.size(), 3u) << "the keys reach the charts";
  EXPECT_EQ(first.trace, second.trace);
  EXPECT_TRUE(first.pictures == second.pictures) << "a chart drawn differently the second time";
}

} // namespace
} // namespace galeplot
