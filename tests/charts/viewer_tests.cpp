/*
 * Views charts under scripted keys and judges the result by pixels, text rows, the sound trace and
 * the chart number handed back. A view draws the chart, prints the prompt and then takes keys: D
 * switches the notes for later drawings, C letters city names, B goes from a detail chart to chart
 * 1, and other keys return. The script must be known when the console is built, so most key
 * sequences have a small fixture of their own. The track is the shared stormTrack(), filled before
 * each view.
 */
#include "charts/viewer.h"

#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "overlay/chart_fixture.h"
#include "overlay/notes.h"
#include "storm/file.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::countColour;
using testing::observationAt;

// The word printed after either prompt is what D would switch to: OFF while notes are on, ON while
// they are off.
const std::string FULL_PROMPT = " <C> city names, <ENTER> return, <D> to turn chart notes ";
// 72 characters with its trailing blanks, so "OFF" and five more blanks fill the row of 80.
const std::string DETAIL_PROMPT =
    "<B> full map, <C> city names, <ENTER> return, <D> to turn chart notes   ";

// Builds a line of fixed columns: name from 0, mark at 35, latitude at 46 to 49, longitude at 52
// to 57. The latitude must be exactly 4 characters and the longitude 6, or the line changes length
// and later fields shift. West is negative here, but positive in the projection calls.
std::string stationLine(const std::string &name, bool marked, const char *latitude,
                        const char *longitude) {
  std::string line(58, ' ');
  line.replace(0, name.size(), name);
  line[35] = marked ? 'X' : ' ';
  line.replace(46, 4, latitude);
  line.replace(52, 6, longitude);
  return line;
}

// A storm crossing the eastern Caribbean, on charts 1 and 5, and two cities beside it.
class ViewChartTest : public ::testing::Test {
protected:
  // Without a script the view stops at its first wait for a key, and run gives "keys".
  explicit ViewChartTest(const std::string &script = {}) : sc(script) {}
  void SetUp() override {
    testing::defineMenuCharts(records.catalogue);
    testing::writeBlankChartFiles(records.catalogue);
    dir.write("STATION.DAT", stationLine("SAN JUAN", true, "18.5", "-66.11") + "\n" +
                                 stationLine("BRIDGETOWN", false, "13.1", "-59.62") + "\n");
    testing::setTrack(stormTrack(), {observationAt(14, 57, 100), observationAt(17, 62, 120),
                                     observationAt(20, 67, 140)});
    // Lower case here, while the chart's title row shows HUGO.
    stormTrack().name = "hugo";
    options.noteScale = 6;
  }
  // shown is assigned only when viewChart returns, so it stays -1 after "keys" or an error.
  std::string view(int chart, ViewMode mode = ViewMode::Interactive) {
    onScreen = chart;
    return sc.run(
        [this, chart, mode] { shown = viewChart(records, stormTrack(), chart, options, mode); });
  }
  // Projects with the chart the view started on. After B has moved to chart 1 these positions no
  // longer match the screen, so such tests have to count over the whole screen instead.
  PixelPoint at(float latitude, float longitude) {
    return projectionOfChart(records.catalogue, onScreen).project(latitude, longitude);
  }
  // The offsets step off the point itself, for instance one pixel right to meet a ring drawn round
  // it.
  int pixel(PixelPoint p, int dx = 0, int dy = 0) {
    return sc.console().pixel(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
  }
  // Rows of the latest position's note (colour 14 right of the eye wall).
  std::pair<int, int> latestNoteRows() {
    PixelPoint p = at(20, 67);
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    // Offsets from the position's own row, negative upwards. If no note is found they stay 99 and
    // -99, which no expected pair matches.
    int top = 99, bottom = -99;
    for (int dy = -8; dy <= 8; ++dy)
      if (countColour(sc.console(), 14, x + 1, y + dy, x + 150, y + dy) > 0) {
        top = std::min(top, dy);
        bottom = std::max(bottom, dy);
      }
    return {top, bottom};
  }
  int countOnScreen(int colour) {
    return countColour(sc.console(), colour, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1);
  }

  testing::TempWorkDir dir;
  testing::ScriptedConsole sc;
  ChartRecords records;
  ChartOptions options;
  int onScreen = 0; // the chart viewed first
  int shown = -1;   // the chart viewChart gave back, when it returned
};

// GoogleTest builds fixtures without arguments, so the keys come in through a constructor like
// this one.
class ViewChartEnter : public ViewChartTest {
protected:
  ViewChartEnter() : ViewChartTest("{ENTER}") {}
};

// Menu key Q: chart 1 with note scale 3 whatever the menu's scale, no <B> in the prompt.
TEST_F(ViewChartEnter, FullChartDrawsTheStormItsNotesAndTheCities) {
  ASSERT_EQ(view(1), "done");
  Console &screen = sc.console();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(options.noteScale, 6) << "the menu's own scale is kept";
  EXPECT_EQ(screen.rowText(1), std::string(35, ' ') + "HUGO");
  EXPECT_EQ(screen.rowText(30), FULL_PROMPT + "OFF");
  EXPECT_EQ(latestNoteRows(), (std::pair<int, int>{-2, 2})) << "scale 3 spans 5 rows";
  EXPECT_EQ(pixel(at(20, 67), 1), 6) << "eye-wall ring at the latest position";
  EXPECT_EQ(pixel(at(13.1f, 59.62f), 1), 10) << "city marker";
  // A box of 12 pixels either side and 3 rows up and down, so that only lettering close to the
  // city counts.
  EXPECT_GT(countColour(screen, 7, static_cast<int>(at(18.5f, 66.11f).x) - 12,
                        static_cast<int>(at(18.5f, 66.11f).y) - 3,
                        static_cast<int>(at(18.5f, 66.11f).x) + 12,
                        static_cast<int>(at(18.5f, 66.11f).y) + 3),
            0)
      << "distance at the marked city";
  EXPECT_EQ(screen.paletteLevels(0), (std::array<std::uint8_t, 3>{50, 40, 15}))
      << "the chart palette is set";
}

TEST_F(ViewChartTest, DetailChartUsesTheMenuScaleAndAPromptOfEightyCharacters) {
  ASSERT_EQ(view(5), "keys");
  Console &screen = sc.console();
  // Ten rows at the menu's scale 6, against the five of chart 1's scale 3.
  EXPECT_EQ(latestNoteRows(), (std::pair<int, int>{-5, 4}));
  std::string promptRow;
  // Read cell by cell because rowText leaves off trailing blanks, which are part of what is
  // checked here. Filling the last cell of the bottom row could scroll the screen, hence the look
  // at row 1 afterwards.
  for (int column = 1; column <= 80; ++column)
    promptRow += static_cast<char>(screen.cell(30, column).ch);
  EXPECT_EQ(promptRow, DETAIL_PROMPT + "OFF     ");
  EXPECT_EQ(screen.rowText(1), std::string(35, ' ') + "HUGO") << "the chart did not scroll";
}

class ViewChartKeys : public ViewChartTest {
protected:
  ViewChartKeys() : ViewChartTest("DB") {}
};

// D switches the notes for the next drawing; B replots on chart 1, without notes now.
TEST_F(ViewChartKeys, NotesSwitchedOffShowAtTheNextDrawing) {
  // "keys" shows that B drew chart 1 and went on waiting there instead of returning.
  ASSERT_EQ(view(5), "keys");
  EXPECT_FALSE(options.notes);
  EXPECT_EQ(options.noteScale, 6);
  EXPECT_EQ(sc.console().rowText(30), FULL_PROMPT + "ON") << "chart 1, whose prompt has no B";
  // The notes' colour is gone from the whole screen, so the redraw took up the option D had
  // changed.
  EXPECT_EQ(countOnScreen(14), 0);
  EXPECT_NE(sc.backend().trace().find("--- tone 100 Hz 3 ticks"), std::string::npos);
}

class ViewChartToggle : public ViewChartTest {
protected:
  ViewChartToggle() : ViewChartTest("dd") {}
};

TEST_F(ViewChartToggle, DoesNotRedrawAndTogglesBothWays) {
  ASSERT_EQ(view(1), "keys");
  // On, off, on again: two presses end where they began, and the prompt is back to offering OFF.
  // Small letters work like capitals.
  EXPECT_TRUE(options.notes);
  EXPECT_GT(countOnScreen(14), 0) << "notes already lettered stay";
  EXPECT_EQ(sc.console().rowText(30), FULL_PROMPT + "OFF");
}

class ViewChartBackTwice : public ViewChartTest {
protected:
  ViewChartBackTwice() : ViewChartTest("bb") {}
};

TEST_F(ViewChartBackTwice, SecondBOnChartOneReturns) {
  // The first b replaces chart 5 by chart 1. There B is not offered, so the second counts as any
  // other key and the view gives back 1, not the 5 it was called with.
  ASSERT_EQ(view(5), "done");
  EXPECT_EQ(shown, 1);
}

class ViewChartNames : public ViewChartTest {
protected:
  ViewChartNames() : ViewChartTest("cC") {}
};

TEST_F(ViewChartNames, CLettersTheMarkedCityNamesOnTheFullChart) {
  // Neither C leaves the view, so the run ends waiting for a third key.
  ASSERT_EQ(view(1), "keys");
  auto namePixels = [this](PixelPoint city) {
    const int x = static_cast<int>(city.x), y = static_cast<int>(city.y);
    // Starts 9 pixels right of the city, clear of its marker, and takes in the three rows above
    // and below.
    return countColour(sc.console(), 3, x + 9, y - 3, x + 60, y + 3);
  };
  EXPECT_GT(namePixels(at(18.5f, 66.11f)), 0) << "marked";
  EXPECT_EQ(namePixels(at(13.1f, 59.62f)), 0) << "unmarked cities are not named on a large chart";
  EXPECT_EQ(sc.console().rowText(30), FULL_PROMPT + "OFF");
}

struct ReturnCase {
  // Used as the test's name, so it must be unique and made of letters and digits.
  const char *name;
  const char *script;
  int chart;
};

// Holds nothing itself: the script comes from the parameter, so the test body builds its own
// console, records and files.
class ViewChartReturn : public ::testing::TestWithParam<ReturnCase> {};

TEST_P(ViewChartReturn, AnyOtherKeyReturnsAtOnce) {
  testing::TempWorkDir dir;
  testing::ScriptedConsole sc(GetParam().script);
  ChartRecords records;
  testing::defineMenuCharts(records.catalogue);
  testing::writeBlankChartFiles(records.catalogue);
  dir.write("STATION.DAT", "");
  testing::setTrack(stormTrack(), {observationAt(20, 67)});
  const int chart = GetParam().chart;
  ChartOptions options;
  // 0 is not the chart of any case, so a view that gave nothing back would fail.
  int shown = 0;
  EXPECT_EQ(sc.run([&] { shown = viewChart(records, stormTrack(), chart, options); }), "done");
  EXPECT_EQ(shown, chart);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, ViewChartReturn,
    ::testing::Values(ReturnCase{"enter", "{ENTER}", 5}, ReturnCase{"escape", "{ESC}", 5},
                      ReturnCase{"space", " ", 5}, ReturnCase{"letter", "x", 13},
                      ReturnCase{"arrow", "{UP}", 10}, ReturnCase{"bOnTheFullChart", "B", 1}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

class ViewChartEnd : public ViewChartEnter {};

TEST_F(ViewChartEnd, TrackEndingAtLatitudeNineNineNineLeavesOutTheCities) {
  // Slots count from 1, so this is the last of the three positions. It has to be changed after
  // SetUp has filled the track and before the view.
  stormTrack().slot(3).latitude = 999;
  ASSERT_EQ(view(1), "done");
  EXPECT_EQ(pixel(at(13.1f, 59.62f), 1), 0) << "no city marker";
  EXPECT_EQ(countOnScreen(7), 0) << "no distance";
  EXPECT_EQ(pixel(at(17, 62), 0, -1), 6) << "the second position has its marker";
}

TEST_F(ViewChartEnter, MissingCityFileIsFileNotFound) {
  // The name needs no path, as the temporary directory is the working directory. run reports a
  // runtime error as "error" and its number.
  std::filesystem::remove("STATION.DAT");
  EXPECT_EQ(view(1), "error 53");
}

TEST_F(ViewChartTest, ChartZeroIsNotAvailable) {
  sc.console().selectTextScreen(80, 25);
  // The script is empty, so "done" also shows that the notice waits for no key.
  EXPECT_EQ(view(0), "done");
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(sc.console().rowText(2), "     CHART NOT AVAILIABLE");
  EXPECT_EQ(sc.console().cursorRow(), 3);
  EXPECT_NE(sc.backend().trace().find("--- tone 100 Hz 10 ticks"), std::string::npos);
}

// The tutorial's first views: the drawing and its prompt, then back without a key.
TEST_F(ViewChartTest, ReturnAfterPromptTakesNoKey) {
  // With notes off beforehand the prompt has to offer ON. "done" from an empty script is the proof
  // that no key was asked for.
  options.notes = false;
  EXPECT_EQ(view(1, ViewMode::ReturnAfterPrompt), "done");
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(sc.console().rowText(30), FULL_PROMPT + "ON");
}

// The tutorial's last view, which its legend is shown over.
TEST_F(ViewChartTest, DrawOnlyLeavesThePromptOut) {
  EXPECT_EQ(view(5, ViewMode::DrawOnly), "done");
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(sc.console().rowText(1), std::string(35, ' ') + "HUGO");
  EXPECT_EQ(sc.console().rowText(30), "");
}

// The shipped charts, cities and example storm together, as menu key Q shows them.
TEST(ViewShippedChart, ExampleStormOnTheEntireWesternAtlantic) {
  testing::TempWorkDir dir;
  dir.copyShippedData();
  testing::ScriptedConsole sc("{ENTER}");
  ChartRecords records;
  // The loading happens inside run as well, so a failure there is reported as an error text. The
  // catalogue and storm must both be loaded before the view that uses them.
  ASSERT_EQ(sc.run([&] {
    probePictureFiles(records);
    loadChartCatalogue(records.catalogue);
    readStormFile("EXAMPLE");
    ChartOptions options;
    viewChart(records, stormTrack(), 1, options);
  }),
            "done");
  // Read only after the run, since readStormFile fills the track there.
  const Observation &latest = stormTrack().latest();
  PixelPoint p = projectionOfChart(records.catalogue, 1).project(latest.latitude, latest.longitude);
  const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
  Console &screen = sc.console();
  EXPECT_EQ(screen.pixel(x + 2, y), 6) << "eye-wall ring";
  // Begins beyond the ring pixel and covers two rows either way, the five rows a note takes at
  // chart 1's scale.
  EXPECT_GT(countColour(screen, 14, x + 3, y - 2, x + 80, y + 2), 0)
      << "note at the latest position";
  EXPECT_GT(countColour(screen, 7, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1), 0)
      << "distances at the marked cities";
  EXPECT_EQ(screen.rowText(30), FULL_PROMPT + "OFF");
}

} // namespace
} // namespace galeplot
