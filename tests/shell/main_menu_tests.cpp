// The main menu end to end: drawing, the settings keys, refusals without a storm, pending keys.
#include "shell/main_menu.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/console.h"
#include "storm/file.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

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
  EXPECT_EQ(screen.rowText(13), std::string(24, ' ') + "Q- FULL WESTERN ATLANTIC CHART (quick path)");
  EXPECT_EQ(screen.rowText(16), std::string(24, ' ') + "D- PLOT STORM DATA ON CHART, PRESENTLY SET ON");
  EXPECT_EQ(screen.rowText(17), std::string(25, ' ') + "S- NUMBER SCALING FACTOR, PRESENTLY  4");
  EXPECT_EQ(screen.rowText(18), std::string(25, ' ') + "K- CHART NOTES SKIP, PRESENTLY OFF");
  EXPECT_EQ(screen.rowText(19), std::string(24, ' ') + "L- CITY DISTANCE PLOT, PRESENTLY ON");
  EXPECT_EQ(screen.rowText(20), "");
  EXPECT_EQ(screen.rowText(21), std::string(24, ' ') + "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF");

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
    std::string chartNotes, notesSkip, cityDistances;
    float noteScale;
  };
  const Case cases[] = {
      {"S", "ON", "OFF", "ON", 5},    {"SSS", "ON", "OFF", "ON", 7},
      {"SSSS", "ON", "OFF", "ON", 3}, {"SSSSS", "ON", "OFF", "ON", 4},
      {"d", "OFF", "OFF", "ON", 4},   {"Dd", "ON", "OFF", "ON", 4},
      {"k", "ON", "ON", "ON", 4},     {"lL{ENTER}0X9{UP}l", "ON", "OFF", "OFF", 4},
  };
  for (const Case &c : cases) {
    ScriptedConsole sc(c.keys);
    ASSERT_EQ(runMenu(sc), "keys") << c.keys;
    const DisplaySettings &settings = displaySettings();
    EXPECT_EQ(settings.chartNotes, c.chartNotes) << c.keys;
    EXPECT_EQ(settings.notesSkip, c.notesSkip) << c.keys;
    EXPECT_EQ(settings.cityDistances, c.cityDistances) << c.keys;
    EXPECT_EQ(settings.noteScale, c.noteScale) << c.keys;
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
    runValues().startupPhase = "NO";
    ASSERT_EQ(sc.run([] {
      probePictureFiles();
      loadChartCatalogue();
      readStormFile("EXAMPLE");
    }),
              "done");
    displaySettings().noteScale = 6;
    EXPECT_EQ(sc.run([&] { dispatchMenuKey(c.key); }), "error 53") << c.key << c.keys;
    EXPECT_EQ(displaySettings().noteScale, 6) << c.key << c.keys;
  }
}

TEST(MainMenu, StormCommandWithoutStormShowsBlinkingNoticeAndLeavesTheKeyPending) {
  for (std::string key : {"2", "4", "5", "6", "7", "8", "Q", "q"}) {
    ScriptedConsole sc(key);
    ASSERT_EQ(runMenu(sc), "keys");
    Console &screen = sc.console();
    EXPECT_EQ(screen.rowText(12), std::string(18, ' ') + "INVALID OPTION -  NO STORM LOADED OR STARTED")
        << key;
    EXPECT_EQ(attrAt(screen, 12, 19), 0x9F) << key; // blinking bright white on blue
  }
  // The key that dismisses the notice is the next key the menu reads.
  ScriptedConsole sc("2D");
  ASSERT_EQ(runMenu(sc), "keys");
  EXPECT_EQ(displaySettings().chartNotes, "OFF");
  EXPECT_EQ(sc.console().rowText(3), std::string(24, ' ') + "1- START STORM");
}

TEST(MainMenu, HelpModeMenuIsBlackWithEveryEntryBright) {
  ScriptedConsole sc;
  displaySettings().helpMode = "ON";
  runMenu(sc);
  Console &screen = sc.console();
  EXPECT_EQ(attrAt(screen, 4, 25), 0x0F);
  EXPECT_EQ(attrAt(screen, 21, 65), 0x0A); // ON in light green on black
}

TEST(MainMenu, HLeavesHelpModeAtOnce) {
  ScriptedConsole sc("h");
  displaySettings().helpMode = "ON";
  runMenu(sc);
  EXPECT_EQ(displaySettings().helpMode, "OFF");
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

} // namespace
} // namespace galeplot
