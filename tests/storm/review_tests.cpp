/*
 * Scripted keys drive the review screens over a track of two records, and the tests then inspect
 * the shared track or the screen. A change passes through a menu choice, a yes or no, a record
 * number, the eight entry answers and a confirmation. The record is replaced only at the end of
 * that path, so a script that leaves earlier must find the track as it was.
 */
#include "storm/review.h"

#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::ScriptedConsole;

const Observation FIRST{"090189", 1800, 25.4f, 57.5f, 95, 976, "060NE040SW", "150NE100SW"};
const Observation SECOND{"090289", 0, 25.9f, 58.5f, 100, 970, "", "150NE100SW"};
// The answers follow the order date, time, latitude, longitude, wind, pressure and the two wind
// fields. The date lacks its year, which comes from the "89" passed to changeStormData.
const char *const THIRD_ANSWERS =
    "0903{ENTER}600{ENTER}26{ENTER}59{ENTER}105{ENTER}965{ENTER}{ENTER}{ENTER}";

struct ReviewRun {
  explicit ReviewRun(const std::string &script) : sc(script) {
    StormTrack &track = stormTrack();
    track.name = "HUGO";
    track.count = 2;
    track.slot(1) = FIRST;
    track.slot(2) = SECOND;
  }
  ScriptedConsole sc;
};

TEST(ChangeStormData, ReplacesTheChosenRecordOnConfirmation) {
  // A stray key at the choice, a refused answer, three refused record numbers, then record 2.
  ReviewRun run(std::string("x1maybe{ENTER}Y{ENTER}3{ENTER}-1{ENTER}1.5{ENTER}2{ENTER}") +
                THIRD_ANSWERS + "Y" + "2");
  ASSERT_EQ(run.sc.run([] { changeStormData("89"); }), "done");
  const StormTrack &track = stormTrack();
  ASSERT_EQ(track.count, 2);
  EXPECT_EQ(track.slot(1), FIRST);
  // The record is replaced as a whole: both wind fields were answered with a bare Enter, so the
  // storm field the old record had is gone.
  EXPECT_EQ(track.slot(2), (Observation{"090389", 600, 26, 59, 105, 965, "", ""}));
  EXPECT_TRUE(track.unsavedChanges);
}

// The scripts stop at different depths: at the yes or no, at the record number with 0, at the
// second answer with OUT, and at the first with E. The date typed before OUT must not reach the
// record.
TEST(ChangeStormData, LeavingOrDecliningKeepsTheRecords) {
  for (const char *script :
       {"1n{ENTER}2", "1Y{ENTER}0{ENTER}2", "1y{ENTER}2{ENTER}0903{ENTER}OUT{ENTER}2",
        "1Y{ENTER}1{ENTER}E{ENTER}2"}) {
    ReviewRun run(script);
    ASSERT_EQ(run.sc.run([] { changeStormData("89"); }), "done") << script;
    EXPECT_EQ(stormTrack().slot(1), FIRST) << script;
    EXPECT_EQ(stormTrack().slot(2), SECOND) << script;
    EXPECT_FALSE(stormTrack().unsavedChanges) << script;
  }
}

// Record 1 goes to 3 September although record 2 is on the 2nd. Record 2 is then compared with the
// new record 1, which rules out the 1st and allows the 4th.
TEST(ChangeStormData, RecordsAreCheckedOnlyAgainstTheOneBefore) {
  // Record 1 may move past record 2; record 2 may then not go before record 1 (0901 is refused).
  ReviewRun run(std::string("1Y{ENTER}1{ENTER}") + THIRD_ANSWERS + "Y" +
                "1Y{ENTER}2{ENTER}0901{ENTER}0904{ENTER}600{ENTER}26{ENTER}59{ENTER}105{ENTER}"
                "965{ENTER}{ENTER}{ENTER}Y2");
  ASSERT_EQ(run.sc.run([] { changeStormData("89"); }), "done");
  EXPECT_EQ(stormTrack().slot(1).date, "090389");
  EXPECT_EQ(stormTrack().slot(2).date, "090489");
}

TEST(ReviewListing, PagesOf22RowsWithoutRepeatingTheHeading) {
  auto fill = [] {
    StormTrack &track = stormTrack();
    track.count = 23;
    for (int r = 1; r <= 23; ++r) {
      track.slot(r) = SECOND;
      // Gives otherwise equal records different times, so each listed row can be recognised.
      track.slot(r).time = static_cast<float>(r);
    }
  };
  auto shown = [](int r) {
    std::string row = reviewRow(r, stormTrack().slot(r));
    while (!row.empty() && row.back() == ' ')
      row.pop_back();
    return row;
  };
  {
    ReviewRun run("");
    fill();
    ASSERT_EQ(run.sc.run([] { reviewListing("89"); }), "keys");
    EXPECT_EQ(run.sc.console().rowText(1), REVIEW_HEADING);
    for (int r = 1; r <= 22; ++r)
      EXPECT_EQ(run.sc.console().rowText(r + 1), shown(r));
    EXPECT_EQ(run.sc.console().rowText(24), "HIT ENTER TO CONTINUE?");
  }
  {
    // One Enter turns to the second page, where row 23 is followed directly by the question that
    // the listing ends with.
    ReviewRun run("{ENTER}");
    fill();
    ASSERT_EQ(run.sc.run([] { reviewListing("89"); }), "keys");
    EXPECT_EQ(run.sc.console().rowText(1), shown(23));
    EXPECT_EQ(run.sc.console().rowText(2), " CHANGE ANYTHING (Y OR N)?");
  }
}

} // namespace
} // namespace galeplot
