/*
 * Pins the text of storm rows and where it goes: the report and review layouts, the paging on
 * screen and the lines sent to the printer. The row tests pass observations straight in, while the
 * display and print tests fill the storm in memory first and then run the command under a
 * ScriptedConsole. Those tests build their expected rows with reportRow itself, so the literal
 * rows of the first two tests are what hold the layout.
 */
#include "storm/report.h"

#include "platform/text.h"
#include "storm/review.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::ScriptedConsole;

const Observation FULL{"090189", 1800, 25.4f, 57.5f, 95, 976, "060NE040SW", "150NE100SW"};
// Pressure 0 and empty wind fields mean not given, and come out as blanks in the rows below.
const Observation BARE{"090189", 600, 25.3f, 80, 40, 0, "", ""};
const Observation STORM_ONLY{"090189", 600, 25.3f, 80, 40, 1005, "", "150NE100SW"};

TEST(ReportRow, ColumnsForColumn) {
  EXPECT_EQ(REPORT_HEADING.size(), 80u);
  // A motion value of 0 still prints as 0; NO_MOTION leaves its column blank. Values are rounded:
  // 11.51 shows as 12, 92.6 as 93 and 10.4 as 10.
  struct Case {
    const Observation &observation;
    Motion motion;
    std::string row;
  } cases[] = {
      {FULL,
       {360, 11.51f},
       "090189  1800 25.4  57.5  95   976     360    12    060NE-040SW     150NE-100SW"},
      // Without pressure, motion or wind fields the row ends after the hurricane columns.
      {BARE, {NO_MOTION, NO_MOTION}, "090189   600 25.3  80.0  40" + std::string(35, ' ')},
      {BARE,
       {NO_MOTION, 0},
       "090189   600 25.3  80.0  40" + std::string(14, ' ') + "     0" + std::string(15, ' ')},
      {STORM_ONLY,
       {92.6f, 10.4f},
       "090189   600 25.3  80.0  40  1005      93    10" + std::string(15, ' ') +
           "     150NE-100SW"},
  };
  for (const Case &c : cases) {
    std::string row = reportRow(c.observation, c.motion);
    EXPECT_EQ(row, c.row);
  }
  // The row takes 62 columns through the hurricane field; a storm field adds 16 more, and an empty
  // one adds no padding.
  EXPECT_EQ(reportRow(FULL, {}).size(), 78u);
  EXPECT_EQ(reportRow(BARE, {}).size(), 62u);
}

TEST(ReviewRow, ColumnsForColumn) {
  EXPECT_EQ(REVIEW_HEADING.size(), 77u);
  EXPECT_EQ(reviewRow(1, FULL),
            " 1 090189  1800 25.4  57.5  95   976    060NE-040SW          150NE-100SW");
  EXPECT_EQ(reviewRow(12, BARE), "12 090189   600 25.3  80.0  40" + std::string(21, ' '));
  // The storm field keeps columns 52 to 72 without a hurricane field.
  std::string row = reviewRow(3, STORM_ONLY);
  ASSERT_EQ(row.size(), 72u);
  EXPECT_EQ(row.substr(51), "          150NE-100SW");
}

// Time and latitude grow with the index so that rows differ: observation 23 has time 230 and
// latitude 12.3. Slots count from 1.
void fillTrack(int count) {
  StormTrack &track = stormTrack();
  track.name = "hugo";
  track.count = count;
  for (int i = 1; i <= count; ++i) {
    Observation o = BARE;
    o.time = static_cast<float>(i * 10);
    o.latitude = 10 + static_cast<float>(i) / 10;
    track.slot(i) = o;
  }
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

// Report row i of the storm in memory as the screen shows it.
std::string shownRow(int i) { return trimmed(reportRow(stormTrack().slot(i), motionBetween(i))); }

TEST(DisplayStormReport, PagesOf22RowsWithoutRepeatingTheHeading) {
  {
    ScriptedConsole sc;
    fillTrack(22);
    // With no keys scripted the run stops at the first prompt and reports "keys". The heading is
    // on row 1, the observations on rows 2 to 23.
    EXPECT_EQ(sc.run(displayStormReport), "keys");
    EXPECT_EQ(sc.console().rowText(1), REPORT_HEADING);
    for (int i = 1; i <= 22; ++i)
      EXPECT_EQ(sc.console().rowText(i + 1), shownRow(i));
    EXPECT_EQ(sc.console().rowText(24), "HIT ENTER TO CONTINUE?");
  }
  {
    ScriptedConsole sc("{ENTER}");
    fillTrack(22);
    EXPECT_EQ(sc.run(displayStormReport), "keys");
    // Exactly 22 observations leave nothing for a second page, so the closing prompt comes first
    // on it.
    EXPECT_EQ(sc.console().rowText(1), "HIT ENTER TO RETURN?");
  }
  {
    ScriptedConsole sc("{ENTER}");
    fillTrack(23);
    EXPECT_EQ(sc.run(displayStormReport), "keys");
    EXPECT_EQ(sc.console().rowText(1), shownRow(23));
    EXPECT_EQ(sc.console().rowText(2), "HIT ENTER TO RETURN?");
  }
  {
    ScriptedConsole sc("{ENTER}");
    fillTrack(3);
    EXPECT_EQ(sc.run(displayStormReport), "done");
    EXPECT_EQ(sc.console().rowText(4), shownRow(3));
    EXPECT_EQ(sc.console().rowText(5), "HIT ENTER TO RETURN?");
  }
}

TEST(PrintStormReport, NameHeadingAndRowsGoToThePrinter) {
  ScriptedConsole sc;
  fillTrack(3);
  ASSERT_EQ(sc.run(printStormReport), "done");
  // The name is stored as "hugo" but printed in capitals.
  std::vector<std::string> expected = {"HUGO", std::string(REPORT_HEADING)};
  for (int i = 1; i <= 3; ++i)
    expected.push_back(reportRow(stormTrack().slot(i), motionBetween(i)));
  EXPECT_EQ(sc.backend().printed(), expected);
}

TEST(PrintStormReport, PrinterNotReadyEscapesAsError25) {
  HeadlessOptions options;
  options.printerOffline = true;
  ScriptedConsole sc("", options);
  fillTrack(3);
  EXPECT_EQ(sc.run(printStormReport), "error 25");
}

} // namespace
} // namespace galeplot
