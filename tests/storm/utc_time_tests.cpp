#include "storm/utc_time.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

TEST(UtcTime, TimesKeepTheCalendar) {
  EXPECT_FALSE(makeUtcTime(2026, 9, 31, 0, 0));
  EXPECT_TRUE(makeUtcTime(2024, 2, 29, 23, 59));
  EXPECT_FALSE(makeUtcTime(2026, 1, 1, 24, 0));
  EXPECT_FALSE(makeUtcTime(10000, 1, 1, 0, 0)); // the files write four-digit years
  // A day or month beyond a byte must not wrap round into a real one (257 would be the 1st).
  EXPECT_FALSE(makeUtcTime(2018, 10, 257, 0, 0));
  EXPECT_FALSE(makeUtcTime(2018, 257, 1, 0, 0));
  const UtcTime yearEnd{2025, 12, 31, 18, 0};
  EXPECT_EQ(utcTimeFromMinutes(minutesSinceEpoch(yearEnd) + 12 * 60), (UtcTime{2026, 1, 1, 6, 0}));
  EXPECT_EQ(parseIsoTime(isoTimeText(yearEnd)), yearEnd);
  EXPECT_FALSE(parseIsoTime("2025-12-31 18:00"));
  EXPECT_FALSE(parseIsoTime("-025-12-31T18:00Z"));
}

TEST(UtcTime, DayCountsRunBothWaysFrom1970) {
  EXPECT_EQ(daysFromCivil(1970, 1, 1), 0);
  EXPECT_EQ(daysFromCivil(1851, 6, 25), -43289); // the archive's first row
  EXPECT_EQ(daysFromCivil(2026, 6, 31), daysFromCivil(2026, 7, 1));
  EXPECT_EQ(civilFromDays(-1), (CivilDate{1969, 12, 31}));
  EXPECT_FALSE(isCalendarDate(1900, 2, 29));
  EXPECT_TRUE(isCalendarDate(2000, 2, 29));
  // Interpolated times to the nearest minute, a half minute up, before 1970 as after.
  EXPECT_EQ(listingTimeText(utcTimeNearestMinute(-0.5)), "1970-01-01 00:00");
  EXPECT_EQ(listingTimeText(utcTimeNearestMinute(-0.6)), "1969-12-31 23:59");
  EXPECT_EQ(listingTimeText(utcTimeNearestMinute(1439.5)), "1970-01-02 00:00");
}

} // namespace
} // namespace galeplot
