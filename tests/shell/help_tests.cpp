// Help mode end to end through the main menu: the unsaved-data warning, the introduction pages,
// the pages of the menu keys and the keys that end them.
#include "shell/help.h"

#include "platform/console.h"
#include "shell/main_menu.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::ScriptedConsole;

// The tests compare the returned text with "keys", also for scripts that stop inside a page, so
// what they check afterwards is the screen and the settings as they stood when the script ran out.
std::string runMenu(ScriptedConsole &sc) {
  return sc.run([] { runMainMenu(MenuEntry::FirstEntry); });
}

// Rows and columns count from 1: a row text with seven leading blanks has its first letter in
// column 8. The high four bits of the result hold background and blinking, the low four the text
// colour.
int attrAt(Console &screen, int row, int column) { return screen.cell(row, column).attr; }

// This is a plain substring search, so blanks at the start of the wanted text prove a least
// indent, not an exact column.
bool screenShows(ScriptedConsole &sc, const std::string &text) {
  return sc.screenText().find(text) != std::string::npos;
}

// H, then one key for each of the three introduction pages.
const std::string ENTER_HELP = "H{ENTER}{ENTER}{ENTER}";

TEST(HelpMode, UnsavedDataWarningShowsOnBlueAndAsks) {
  ScriptedConsole sc("H");
  // The flag is what brings up the warning. Without it H goes straight to the introduction, which
  // the scripts built on ENTER_HELP depend on: here their first Enter would count as an empty
  // answer and refuse help mode.
  stormTrack().unsavedChanges = true;
  ASSERT_EQ(runMenu(sc), "keys");
  Console &screen = sc.console();
  EXPECT_EQ(screen.rowText(10),
            std::string(7, ' ') + "YOU PRESENTLY HAVE UNSAVED DATA WHICH YOU HAVE ENTERED");
  EXPECT_EQ(screen.rowText(12), std::string(3, ' ') +
                                    "Selecting OPTION 8 in the HELP mode will remove any storm "
                                    "data you");
  EXPECT_EQ(screen.rowText(13), std::string(21, ' ') + "presently have in memory.");
  // 0x9E is 0x80 for blinking, 0x10 for blue and 0x0E for yellow. The question's 0x1F has the same
  // blue without the blinking bit, under bright white.
  EXPECT_EQ(attrAt(screen, 10, 8), 0x9E); // blinking yellow on the normal menu's blue
  EXPECT_EQ(screen.rowText(15), "DO YOU WANT TO PROCEED ANYWAY (Y OR N)?");
  EXPECT_EQ(attrAt(screen, 15, 1), 0x1F);
}

TEST(HelpMode, AnswerToTheWarningDecidesWhetherHelpModeStarts) {
  // Of the answers tried, a single y in either case starts help mode. "YES" counts as a refusal,
  // just like N and an empty line.
  struct Case {
    std::string answer;
    bool helpMode, cityDistances, notesSkip;
    int menuBackground;
  };
  // The user had switched distances off and skipping on before pressing H.
  const Case cases[] = {
      {"N", false, false, true, 1}, {"", false, false, true, 1}, {"YES", false, false, true, 1},
      {"y", true, true, false, 0},  {"Y", true, true, false, 0},
  };
  for (const Case &c : cases) {
    // The first Enter ends the answer and the other three turn the introduction pages. After a
    // refusal those three reach the normal menu instead, where they must not alter what is checked
    // below.
    ScriptedConsole sc("H" + c.answer + "{ENTER}{ENTER}{ENTER}{ENTER}");
    stormTrack().unsavedChanges = true;
    // Both values are the opposite of what help mode sets. A start therefore shows as distances on
    // and skipping off, while a refusal has to leave the user's own choice alone.
    menuSettings().chart.cityDistances = false;
    menuSettings().chart.notesSkip = true;
    ASSERT_EQ(runMenu(sc), "keys") << c.answer;
    const MenuSettings &settings = menuSettings();
    EXPECT_EQ(settings.helpMode, c.helpMode) << c.answer;
    EXPECT_EQ(settings.chart.cityDistances, c.cityDistances) << c.answer;
    EXPECT_EQ(settings.chart.notesSkip, c.notesSkip) << c.answer;
    EXPECT_EQ(sc.console().rows(), 25) << c.answer;
    // Shifting out the text colour leaves the background: 1 is the blue of the normal menu, 0 the
    // black of the help menu.
    EXPECT_EQ(attrAt(sc.console(), 3, 25) >> 4, c.menuBackground) << c.answer;
    // Even Y leaves the flag set, because agreeing to the warning does not itself discard the
    // storm data.
    EXPECT_TRUE(stormTrack().unsavedChanges) << c.answer;
  }
}

TEST(HelpMode, IntroductionPagesInTheirSizesAndColours) {
  // The sentence runs on into row 4; "highlighted" alone is bright.
  const std::string SENTENCE =
      "In non-help mode the valid menu options are highlighted while options which are";
  // The number of Enters in keys picks the page that is left open: none for the first, one for the
  // second, two for the third. The attribute is read at a single cell, so column has to point at a
  // letter of the text in question.
  struct Case {
    std::string keys;
    int rows;
    int row, column;
    std::string rowText;
    int attr;
  };
  // In SENTENCE column 45 is the h of "highlighted" and column 57 the w of "while", so the last
  // two cases catch the brightness failing to start or to stop at that word.
  const Case cases[] = {
      {"H", 25, 1, 23, std::string(22, ' ') + "H E L P", 0x0E},
      {"H", 25, 3, 1, "The GALEPLOT program is designed to chart the progress of any", 0x0A},
      {"H{ENTER}", 50, 1, 1, "SYSTEM FILES:", 0x0F},
      {"H{ENTER}", 50, 6, 9, std::string(8, ' ') + "DO NOT ERASE EXAMPLE.STM!!", 0x0A},
      {"H{ENTER}{ENTER}", 25, 1, 1, "MAIN MENU:", 0x0E},
      {"H{ENTER}{ENTER}", 25, 3, 45, SENTENCE, 0x0F},
      {"H{ENTER}{ENTER}", 25, 3, 57, SENTENCE, 0x07},
  };
  for (const Case &c : cases) {
    ScriptedConsole sc(c.keys);
    ASSERT_EQ(runMenu(sc), "keys") << c.keys;
    Console &screen = sc.console();
    EXPECT_EQ(screen.rows(), c.rows) << c.keys;
    EXPECT_EQ(screen.rowText(c.row), c.rowText) << c.keys;
    EXPECT_EQ(attrAt(screen, c.row, c.column), c.attr) << c.keys << " row " << c.row;
  }
  // The closing prompts stay on screen while the page waits.
  ScriptedConsole second("H{ENTER}");
  runMenu(second);
  EXPECT_TRUE(screenShows(second, " DO NOT CHANGE THE NAME OF EXAMPLE.STM, OR ANY SYSTEM FILE"));
  EXPECT_TRUE(screenShows(second, std::string(24, ' ') + "<enter> to see more"));
  ScriptedConsole third("H{ENTER}{ENTER}");
  runMenu(third);
  EXPECT_TRUE(screenShows(third, std::string(20, ' ') + "<ENTER> TO CONTINUE"));
}

TEST(HelpMode, PagesOfOneAndFourUseFiftyRowsAndTheMenuReturnsToTwentyFive) {
  // The page of 1 has two parts and needs two Enters to get back to the menu, the page of 4 needs
  // one. Scripts without a final Enter stop with the page open and still in 50 rows.
  struct Case {
    std::string keys;
    int rows;
    std::string shown;
  };
  // The field lists build up one field a second, so a patient user waits more than ten seconds.
  const Case cases[] = {
      {"1", 50, "S T A R T   S T O R M"},
      {"1", 50, "<ENTER> FOR NEXT PAGE"},
      {"1{WAIT 11}{ENTER}", 50, "not entered then the storm will NOT be started."},
      {"1{WAIT 11}{ENTER}{ENTER}", 25, "GALEWATCH PLOTTER     (Version 3.0)"},
      {"4", 50, "A D D   D A T A"},
      {"4{WAIT 11}{ENTER}", 25, "GALEWATCH PLOTTER     (Version 3.0)"},
  };
  for (const Case &c : cases) {
    ScriptedConsole sc(ENTER_HELP + c.keys);
    ASSERT_EQ(runMenu(sc), "keys") << c.keys;
    EXPECT_EQ(sc.console().rows(), c.rows) << c.keys;
    EXPECT_TRUE(screenShows(sc, c.shown)) << c.keys << "\n" << sc.screenText();
    EXPECT_TRUE(menuSettings().helpMode) << c.keys;
  }
  // Ten fields, a second each, before the first page of 1 closes.
  ScriptedConsole sc(ENTER_HELP + "1");
  runMenu(sc);
  // The time comes from the console's own clock, so it can be compared exactly: ten fields at one
  // second each give 12:00:10, and the three introduction pages add nothing.
  EXPECT_EQ(sc.console().timeText(), "12:00:10");
  int dateRow = 0;
  // The list's place is searched for, not assumed. Calling rfind with position 0 tests whether the
  // row starts with the text, and 0 can stand for "not found" because rows start at 1.
  for (int row = 1; row <= 50 && dateRow == 0; ++row)
    if (sc.console().rowText(row).rfind("DATE -", 0) == 0)
      dateRow = row;
  ASSERT_NE(dateRow, 0);
  EXPECT_EQ(attrAt(sc.console(), dateRow, 1), 0x0F); // fields in bright white
}

TEST(HelpMode, SettingKeysShowPagesAndLeaveTheSettings) {
  // Notes OFF and scale 5 are set in normal mode first.
  ScriptedConsole sc("DS" + ENTER_HELP + "D{ENTER}S{ENTER}K{ENTER}L{WAIT 3}{ENTER}");
  ASSERT_EQ(runMenu(sc), "keys");
  const MenuSettings &settings = menuSettings();
  EXPECT_FALSE(settings.chart.notes);
  EXPECT_EQ(settings.chart.noteScale, 5);
  // These two are the values that starting help mode sets, so they show that K and L left them as
  // they were.
  EXPECT_FALSE(settings.chart.notesSkip);
  EXPECT_TRUE(settings.chart.cityDistances);
  EXPECT_TRUE(settings.helpMode);
  // By now the menu has replaced the pages on the screen, so their titles are looked for in the
  // trace of the whole run.
  const std::string &trace = sc.backend().trace();
  for (const char *title : {"C H A R T    N O T E S", "C H A R T   N O T E S   S C A L I N G",
                            "C H A R T    S K I P", "C I T Y   M I L E S"})
    EXPECT_NE(trace.find(title), std::string::npos) << title;
  EXPECT_EQ(sc.console().rowText(17),
            std::string(25, ' ') + "S- NUMBER SCALING FACTOR, PRESENTLY  5");
}

TEST(HelpMode, KeyThatEndsAPageIsTheNextKeyTheMenuReads) {
  struct Case {
    std::string keys; // after entering help mode
    bool helpMode;
    std::string shown;
  };
  // One H has to do two things, end the page and switch help mode off. If the page swallowed the
  // key, the menu would still say ON. The pages of 1 and 6 take an Enter first, to turn to the
  // second part or to bring up the sample data, and H then ends what follows.
  const Case cases[] = {
      {"2{WAIT 5}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"3{WAIT 5}h", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"5{WAIT 5}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"6{ENTER}{WAIT 10}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"7{WAIT 5}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"Q{WAIT 5}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"E{WAIT 5}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"K{WAIT 5}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      {"1{WAIT 11}{ENTER}H", false, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY OFF"},
      // 6 pressed at the close of the page of 1 shows the page of 6.
      {"1{WAIT 11}{ENTER}6", true, "Press enter to display sample data:"},
      // Keys without a page only redraw the menu.
      {"09X{ENTER}{UP}", true, "H- TOGGLE HELP/TUTORIAL MODE, PRESENTLY ON"},
  };
  for (const Case &c : cases) {
    ScriptedConsole sc(ENTER_HELP + c.keys);
    ASSERT_EQ(runMenu(sc), "keys") << c.keys;
    EXPECT_EQ(menuSettings().helpMode, c.helpMode) << c.keys;
    EXPECT_TRUE(screenShows(sc, c.shown)) << c.keys << "\n" << sc.screenText();
  }
}

TEST(HelpMode, PagesShowTheirPromptsAndSampleData) {
  struct Case {
    std::string keys;
    std::string shown;
  };
  // Each script ends with its page open. The page of 6 asks for Enter before it shows the sample
  // rows, hence the additional key in its two cases.
  const Case cases[] = {
      {"2", std::string(20, ' ') + "<ENTER> TO RETURN"},
      {"2", "INVALID OPTION -  NO STORM LOADED OR STARTED"},
      {"E", std::string(20, ' ') + "<ENTER> TO RETURN TO HELP MENU"},
      {"E", std::string(20, ' ') + "<H> to EXIT HELP & RETURN TO MAIN MENU"},
      {"6{ENTER}", "090189  0600  23.4 56.5  80   990    270     10    030NE-030SW     "
                   "120NE-060SW"},
      {"6{ENTER}", "It actually displays much faster than that!"},
      {"7", "DATE    TIME  LAT  LONG  WS  PRES   MOTION/SPEED  HURR WIND FLD   STORM WIND FLD"},
      {"Q", " for OPTION 8, PLOT STORM TRACK (user select chart)."},
      {"D", " i.e. 090189/0000  70  985"},
  };
  for (const Case &c : cases) {
    ScriptedConsole sc(ENTER_HELP + c.keys);
    ASSERT_EQ(runMenu(sc), "keys") << c.keys;
    EXPECT_TRUE(screenShows(sc, c.shown)) << c.keys << "\n" << sc.screenText();
  }
}

} // namespace
} // namespace galeplot
