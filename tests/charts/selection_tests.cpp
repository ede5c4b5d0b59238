/*
 * Drives the ways a chart gets picked: by an answer typed at the chart menu, by the storm's latest
 * position, and by the timed highlight of the picker. The tests run the code on a scripted
 * console, where "done" means the call returned and "keys" that it was still waiting when the
 * script ran out. Menu and automatic choice read the shared stormTrack(), so a test that depends
 * on a position sets it first. Viewing a chart also needs its background files and STATION.DAT in
 * the working directory before the run.
 */
#include "charts/selection.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "overlay/chart_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::observationAt;

// The chart menu on the charts it offers, with a storm and an empty city file.
class ChartMenuTest : public ::testing::TestWithParam<std::pair<const char *, int>> {
protected:
  // Not a SetUp, so the test body has to call it before sc.run. STATION.DAT may be empty but must
  // exist, as drawing a chart without it ends in error 53.
  void prepare() {
    testing::defineMenuCharts(records.catalogue);
    testing::writeBlankChartFiles(records.catalogue);
    dir.write("STATION.DAT", "");
    testing::setTrack(stormTrack(), {observationAt(20, 67)});
  }
  testing::TempWorkDir dir;
  ChartRecords records;
};

// The answer and Enter; Enter again leaves an offered chart. The menu then asks again and E
// ends it; the menu gives back the chart it showed.
TEST_P(ChartMenuTest, NumberAtTheStartOfTheAnswerChoosesTheChart) {
  const auto [answer, chart] = GetParam();
  // "10A" becomes "10A{ENTER}{ENTER}E{ENTER}", while "6" becomes "6{ENTER}E{ENTER}". The second
  // Enter is left out when no chart is shown, because the menu would take it as an empty answer
  // and end before the E.
  testing::ScriptedConsole sc(std::string(answer) + "{ENTER}" + (chart != 0 ? "{ENTER}" : "") +
                              "E{ENTER}");
  prepare();
  ChartOptions options;
  // -1 is neither a chart number nor the 0 for no chart, so a menu that never returned cannot
  // pass.
  int shown = -1;
  EXPECT_EQ(sc.run([&] { shown = runChartMenu(records, stormTrack(), options); }), "done")
      << "answer \"" << answer << "\"";
  EXPECT_EQ(shown, chart) << "answer \"" << answer << "\"";
  EXPECT_EQ(sc.console().rowText(1), std::string(24, ' ') + "CHART DISPLAY MENU");
}

// Leading blanks, leading zeros and whatever follows the digits make no difference. 6, 14 and 2
// are numbers the menu does not offer, and "A" has no number at all; these give 0.
INSTANTIATE_TEST_SUITE_P(Selection, ChartMenuTest,
                         ::testing::Values(std::pair{"5", 5}, std::pair{"05", 5},
                                           std::pair{" 5", 5}, std::pair{"5.0", 5},
                                           std::pair{"10A", 10}, std::pair{"13", 13},
                                           std::pair{"1", 1}, std::pair{"6", 0}, std::pair{"14", 0},
                                           std::pair{"2", 0}, std::pair{"A", 0}),
                         [](const auto &testCase) {
                           // GoogleTest wants unique names of letters and digits, which answers
                           // such as " 5" and "5.0" are not by themselves.
                           return testing::caseName(std::string("answer") + testCase.param.first);
                         });

TEST(ChartMenu, EmptyOrEEndsTheMenuWithNoChart) {
  for (const char *answer : {"{ENTER}", "E{ENTER}", "e{ENTER}"}) {
    testing::ScriptedConsole sc(answer);
    // No charts are defined and no files written: these answers end the menu before any chart is
    // drawn.
    ChartRecords records;
    ChartOptions options;
    int shown = -1;
    EXPECT_EQ(sc.run([&] { shown = runChartMenu(records, stormTrack(), options); }), "done")
        << answer;
    EXPECT_EQ(shown, 0) << answer;
  }
}

TEST(ChartMenu, MenuLayout) {
  testing::ScriptedConsole sc;
  ChartRecords records;
  ChartOptions options;
  // With no keys scripted the run stops at the menu's first wait, which leaves the menu on the
  // screen to be read.
  EXPECT_EQ(sc.run([&] { runChartMenu(records, stormTrack(), options); }), "keys");
  Console &screen = sc.console();
  const std::string expected[] = {
      std::string(24, ' ') + "CHART DISPLAY MENU",
      std::string(7, ' ') + std::string(61, '-'),
      std::string(24, ' ') + "1- ENTIRE WESTERN ATLANTIC",
      std::string(24, ' ') + "5- EASTERN CARIBBEAN",
      std::string(23, ' ') + "10- DETAIL FLORIDA",
      std::string(23, ' ') + "13- DETAIL NORTHEAST COAST",
      "",
      "",
      std::string(24, ' ') + "<ENTER> TO  END PLOT",
      "?",
  };
  for (int row = 1; row <= 10; ++row)
    EXPECT_EQ(screen.rowText(row), expected[row - 1]) << "row " << row;
  // Column 25 is the title's first letter, after 24 blanks. The low four bits of the attribute are
  // the text colour and the next three the background, so 0x1F would give 15 and 1.
  EXPECT_EQ(screen.cell(1, 25).attr & 0x0F, 15);
  EXPECT_EQ((screen.cell(1, 25).attr >> 4) & 0x07, 1);
}

// Charts around a latest position at 25 N, 80 W.
class AutomaticChoiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The choice goes by the second position. The first lies inside none of charts 2 to 4 of the
    // nearest-centre test, so going by it could not give chart 3 there.
    testing::setTrack(stormTrack(), {observationAt(10, 50), observationAt(25, 80)});
  }
  // Longitudes are degrees west, so west is the larger number. The width is not worked out from
  // the edges: it stays 10 unless given, and 60 is what makes a chart eligible when none holds the
  // position.
  void chart(int number, float north, float west, float south, float east, float centreLatitude,
             float centreLongitude, float width = 10) {
    ChartEntry &entry = testing::defineChart(records.catalogue, number, north, west, width, 64);
    entry.southLatitude = south;
    entry.eastLongitude = east;
    entry.centreLatitude = centreLatitude;
    entry.centreLongitude = centreLongitude;
  }
  testing::ScriptedConsole sc;
  ChartRecords records;
};

// The distances noted here are squared degrees: centre 26, 83 is 1 and 3 away, giving 1 + 9 = 10,
// and 24, 81 gives 1 + 1 = 2. Chart 4 would give 1, but its west edge at 70 leaves out 80 W.
TEST_F(AutomaticChoiceTest, NearestCentreAmongChartsHoldingThePosition) {
  chart(1, 50, 100, 0, 40, 25, 70, 60);
  chart(2, 30, 90, 20, 75, 26, 83); // holds it, distance 10
  chart(3, 28, 85, 22, 78, 24, 81); // holds it, distance 2
  chart(4, 40, 70, 10, 50, 25, 79); // nearest centre, does not hold it
  EXPECT_EQ(chooseChartAutomatically(records.catalogue, stormTrack()), 3);
}

// Charts 2 to 5 have their centres exactly on the position, so if an edge counted as inside, one
// of them would win at distance 0. Chart 6 wins only because they are all ruled out.
TEST_F(AutomaticChoiceTest, EdgesAreOutside) {
  chart(1, 50, 100, 0, 40, 25, 70, 60);
  chart(2, 25, 85, 20, 75, 25, 80);    // north edge on the position
  chart(3, 30, 85, 25, 75, 25, 80);    // south edge
  chart(4, 30, 80, 20, 70, 25, 80);    // west edge
  chart(5, 30, 90, 20, 80, 25, 80);    // east edge
  chart(6, 30, 95, 20, 79.9f, 22, 85); // holds it, far centre
  EXPECT_EQ(chooseChartAutomatically(records.catalogue, stormTrack()), 6);
}

// Both centres are one degree off each way, 1 + 1 = 2, so a later chart has to be strictly nearer
// to replace the one found.
TEST_F(AutomaticChoiceTest, TieKeepsTheEarlierChart) {
  chart(1, 50, 100, 0, 40, 25, 70, 60);
  chart(2, 30, 90, 20, 70, 26, 81);
  chart(3, 30, 90, 20, 70, 24, 79);
  EXPECT_EQ(chooseChartAutomatically(records.catalogue, stormTrack()), 2);
}

// Charts 1 and 2 stop at 30 N and chart 3 at 70 W, so none holds 25 N, 80 W. Chart 3 comes last
// but is 10 wide, which leaves chart 2.
TEST_F(AutomaticChoiceTest, PositionInNoChartTakesTheLastSixtyDegreeChart) {
  chart(1, 50, 100, 30, 40, 25, 70, 60);
  chart(2, 40, 100, 30, 40, 25, 70, 60);
  chart(3, 30, 70, 20, 60, 25, 65);
  EXPECT_EQ(chooseChartAutomatically(records.catalogue, stormTrack()), 2);
}

TEST_F(AutomaticChoiceTest, NoChartAtAllShowsTheNotice) {
  // The default width of 10 keeps this chart from serving as the fallback too.
  chart(1, 30, 70, 20, 60, 25, 65);
  EXPECT_EQ(chooseChartAutomatically(records.catalogue, stormTrack()), 0);
  sc.console().selectTextScreen(80, 25);
  int shown = -1;
  ChartOptions options;
  EXPECT_EQ(sc.run([&] { shown = showAutomaticChart(records, stormTrack(), options); }), "done");
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(sc.console().rowText(2), "     CHART NOT AVAILIABLE");
}

TEST(ShowAutomaticChart, DrawsTheChosenChartAndKeepsTheMenuScale) {
  testing::TempWorkDir dir;
  testing::ScriptedConsole sc("{ENTER}");
  ChartRecords records;
  testing::defineMenuCharts(records.catalogue);
  testing::writeBlankChartFiles(records.catalogue);
  dir.write("STATION.DAT", "");
  testing::setTrack(stormTrack(), {observationAt(20, 67)});
  ChartOptions options;
  options.noteScale = 6;
  int shown = -1;
  EXPECT_EQ(sc.run([&] { shown = showAutomaticChart(records, stormTrack(), options); }), "done");
  EXPECT_EQ(shown, 5);
  EXPECT_EQ(options.noteScale, 6);
}

// Fourteen charts in a grid on chart 1, each 5 degrees square and apart from the others.
class ChartPickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing::defineChart(records.catalogue, 1, 50, 100, 60, 10.667f);
    // Columns are 8 degrees apart and rows 15, so no two of these borders touch. Chart 11 has
    // column 9 % 7 = 2 and row 9 / 7 = 1, which puts its corner at 30 N, 79 W.
    for (int number = 2; number <= 14; ++number) {
      const int column = (number - 2) % 7, row = (number - 2) / 7;
      ChartEntry &entry =
          testing::defineChart(records.catalogue, number, 45.0f - static_cast<float>(15 * row),
                               95.0f - static_cast<float>(8 * column), 5, 128);
      entry.southLatitude = entry.northLatitude - 5;
    }
    // Taken after chart 1 is defined. The picker and borderColour share it, so the pixels are read
    // where the borders were drawn.
    projection = projectionOfChart(records.catalogue, 1);
    sc.console().selectGraphicsScreen();
  }
  // The colour of the middle of a chart's top border.
  int borderColour(int number) {
    const ChartEntry &entry = records.catalogue.chart(number);
    PixelPoint corner =
        projection.project(entry.northLatitude, (entry.westLongitude + entry.eastLongitude) / 2);
    return sc.console().pixel(static_cast<int>(corner.x), static_cast<int>(corner.y));
  }
  testing::ScriptedConsole sc{"s"};
  ChartRecords records;
  ChartProjection projection;
};

TEST_F(ChartPickerTest, HighlightStepsOncePerSecondAndStopsOnEleven) {
  const double start = sc.backend().now();
  // The script's one key ends the first wait; the program then waits for the last key.
  EXPECT_EQ(sc.run([this] { runChartPicker(records.catalogue, projection); }), "keys");
  // A chart the highlight has left is back in colour 12, and only the one it stopped on keeps 15.
  for (int number = 2; number <= 14; ++number)
    EXPECT_EQ(borderColour(number), number == 11 ? 15 : 12) << "chart " << number;
  const std::string &trace = sc.backend().trace();
  const std::string signal = "--- beep\n--- tone 1000 Hz 5 ticks\n";
  ASSERT_NE(trace.find(signal), std::string::npos);
  EXPECT_NE(trace.find(signal, trace.find(signal) + 1), std::string::npos) << "twice";
  // Twelve one-second waits (the last before the stop) and two tones of 5 ticks.
  EXPECT_NEAR(sc.backend().now() - start, 12 + 10 / CLOCK_TICKS_PER_SECOND, 0.05);
  EXPECT_EQ(sc.console().rowText(28),
            "THIS IS THE CHART WE SELECTED, a <P> plot will be done when any key is pressed");
  EXPECT_EQ(sc.console().rowText(30), " S to select map area - P when selected - Q (quit)");
}

TEST_F(ChartPickerTest, FewerChartsThanFourteenAreLeftOut) {
  // The entries from 10 up keep their coordinates, so borderColour(10) still finds where that
  // border would have been. Chart 11, the usual stop, is out of reach here, and the picker still
  // gets to its wait for a key.
  records.catalogue.count = 9;
  EXPECT_EQ(sc.run([this] { runChartPicker(records.catalogue, projection); }), "keys");
  for (int number = 2; number <= 9; ++number)
    EXPECT_EQ(borderColour(number), 12) << "chart " << number;
  EXPECT_EQ(borderColour(10), 0);
}

} // namespace
} // namespace galeplot
