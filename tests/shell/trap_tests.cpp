// The error trap and the end of the program.
#include "shell/trap.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/console.h"
#include "platform/png.h"
#include "shell/main_menu.h"
#include "storm/file.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::ScriptedConsole;

TEST(Trap, FileAndPrinterErrorsHaveTheirOwnRedScreen) {
  struct Case {
    int number;
    const char *message;
  };
  for (const Case &c : {Case{53, "      INVALID FILE NAME"}, Case{64, "      INVALID FILE NAME"},
                        Case{25, "      PRINTER NOT READY"}}) {
    ScriptedConsole sc;
    sc.console().selectGraphicsScreen();
    ASSERT_EQ(sc.run([&] { handleRuntimeError(c.number); }), "done");
    Console &screen = sc.console();
    EXPECT_EQ(screen.columns(), 40);
    EXPECT_EQ(screen.rows(), 25);
    EXPECT_EQ(screen.rowText(12), c.message);
    EXPECT_EQ(screen.cell(12, 7).attr, 0x47); // white on red
    EXPECT_EQ(screen.cell(1, 1).attr, 0x47);  // the whole screen is cleared in red
    EXPECT_NE(sc.backend().trace().find("--- beep"), std::string::npos);
  }
}

TEST(Trap, OtherErrorsPrintTheirNumberAtTheCursor) {
  ScriptedConsole sc;
  Console &screen = sc.console();
  screen.setColour(14, 1);
  screen.clearScreen();
  screen.locate(5, 10);
  screen.print("X");
  double before = sc.backend().now();
  ASSERT_EQ(sc.run([] { handleRuntimeError(62); }), "done");
  EXPECT_EQ(screen.rowText(5), std::string(9, ' ') + "X 62");
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cell(5, 12).attr, 0x1E);
  // No key came: the pause ran its full second.
  EXPECT_NEAR(sc.backend().now() - before, 1.0, 1e-6);
}

// A damaged picture strip fails while the chart's palette is still all black: the number must
// still be seen, so the trap prints it in the standard colours.
TEST(Trap, AnErrorNumberIsVisibleWhateverPaletteTheErrorLeft) {
  testing::TempWorkDir dir;
  dir.copyShippedData();
  dir.write("WATLANA.PIM", "not a picture");
  ScriptedConsole sc;
  ASSERT_EQ(sc.run([] {
    probePictureFiles(chartRecords());
    loadChartCatalogue(chartRecords().catalogue);
    readStormFile("EXAMPLE");
  }),
            "done");
  EXPECT_FALSE(underTrap([] { dispatchMenuKey("Q"); }));

  Console &screen = sc.console();
  ASSERT_TRUE(screen.isGraphics());
  const int row = screen.cursorRow() - 1;
  EXPECT_EQ(screen.rowText(row), " 54");
  EXPECT_EQ(screen.paletteLevels(screen.foreground()), textColourLevels(screen.foreground()));
  // The number's cells hold lit pixels on the picture the user sees.
  const RgbImage picture = renderScreen(screen);
  int lit = 0;
  for (int y = (row - 1) * 16; y < row * 16; ++y)
    for (int x = 0; x < 4 * 8; ++x) {
      const auto at = static_cast<std::size_t>((y * picture.width + x) * 3);
      lit += picture.rgb[at] + picture.rgb[at + 1] + picture.rgb[at + 2] > 0;
    }
  EXPECT_GT(lit, 20);
}

TEST(Trap, AKeyPressedDuringThePauseEndsItAndStaysPending) {
  ScriptedConsole sc("3");
  double before = sc.backend().now();
  ASSERT_EQ(sc.run([] { handleRuntimeError(53); }), "done");
  EXPECT_LT(sc.backend().now() - before, 1.0);
  EXPECT_EQ(sc.console().readKey(), "3");
}

TEST(Trap, ReentersTheMenuAfterAFailingCommand) {
  // A load of a missing storm fails in the command; the trap shows it and the menu comes back.
  testing::TempWorkDir dir;
  ScriptedConsole sc("3NOSUCH{ENTER}");
  ASSERT_EQ(sc.run([] { runMainMenu(MenuEntry::FirstEntry); }), "keys");
  EXPECT_NE(sc.backend().trace().find("      INVALID FILE NAME"), std::string::npos);
  EXPECT_EQ(sc.console().rowText(3), std::string(24, ' ') + "1- START STORM");
}

TEST(EndProgram, EndsAtOnceWithoutUnsavedData) {
  ScriptedConsole sc;
  EXPECT_EQ(sc.run([] { endProgram(); }), "end");
  EXPECT_EQ(sc.console().cell(1, 1).attr, 0x07);
}

TEST(EndProgram, AsksWithUnsavedDataAndEndsOnlyOnASingleY) {
  struct Case {
    std::string answer;
    std::string outcome;
  };
  for (const Case &c : {Case{"Y", "end"}, Case{"y", "end"}, Case{"YES", "done"}, Case{"N", "done"},
                        Case{"", "done"}}) {
    ScriptedConsole sc(c.answer + "{ENTER}");
    stormTrack().unsavedChanges = true;
    EXPECT_EQ(sc.run([] { endProgram(); }), c.outcome) << c.answer;
    if (c.outcome == "done") {
      std::string expected =
          "STORM DATA NOT SAVED, DO YOU WANT TO END WITHOUT SAVING ? (Y OR N)? " + c.answer;
      expected.erase(expected.find_last_not_of(' ') + 1);
      EXPECT_EQ(sc.console().rowText(1), expected) << c.answer;
      EXPECT_EQ(sc.console().cell(1, 1).attr, 0x47) << c.answer; // asked on red
    }
  }
}

TEST(EndProgram, MenuKeyEEndsTheProgram) {
  ScriptedConsole sc("e");
  EXPECT_EQ(sc.run([] { runMainMenu(MenuEntry::FirstEntry); }), "end");
}

} // namespace
} // namespace galeplot
