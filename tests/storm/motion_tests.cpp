/*
 * Motion is derived from two observations: the course from the change in position, the speed from
 * that distance over the difference of their hourOfYear values. The tests check the hour count
 * first, then pairs of observations, then the lookup by index in a track. Course and speed can be
 * absent independently of each other, and NO_MOTION marks either one.
 */
#include "storm/motion.h"

#include "storm/storm_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace galeplot {
namespace {

using testing::observationAt;

// The clock digits are divided by 100 as they stand, so 1230 counts as 12.3 hours and not 12.5.
// For 1 September at 1800, the 243 days before it give 243 * 24 + 18 = 5850 hours.
TEST(HourOfYear, CountsDaysThroughTheMonthTableAndMinutesAsHundredths) {
  struct Case {
    const char *date;
    float time;
    double hours;
  } cases[] = {
      {"010189", 0, 0},
      {"090189", 1800, 243 * 24 + 18},
      {"090289", 0, 244 * 24},
      {"123199", 2359, (334 + 30) * 24 + 23.59},
      {"020189", 1230, 31 * 24 + 12.3},
  };
  for (const Case &c : cases) {
    std::optional<float> hours = hourOfYear(observationAt(25, 60, 50, c.time, c.date));
    ASSERT_TRUE(hours) << c.date;
    EXPECT_NEAR(*hours, c.hours, 1e-3) << c.date << " " << c.time;
  }
  // A month that is not a number from 1 to 12 has no place in the table, so there is no hour at
  // all, not zero, which would mean 1 January.
  for (const char *noMonth : {"000189", "130189", "0A0189", ""})
    EXPECT_FALSE(hourOfYear(observationAt(25, 60, 50, 0, noMonth))) << noMonth;
}

TEST(MotionBetween, CourseAndSpeedByDirectionAndElapsedTime) {
  // One degree of latitude counts as 69.057 miles, so one degree in six hours is about 11.51 mph.
  // A degree of longitude is shorter by the cosine of the latitude, as west25 shows.
  const double north6h = 69.057 / 6;
  const double west25 = std::cos(25 * 3.141593 / 180) * 69.057 / 6;
  // At 60 N a degree of longitude is half a degree of latitude: 2 degrees west and 1 north are
  // equal components.
  const double diagonal6h = std::sqrt(2.0) * 69.057 / 6;
  // In the diagonal cases it is the current observation that lies at 60 N, because the cosine is
  // taken there; taking it at the previous 59 or 61 N would miss the course by more than the
  // tolerance. Due north is 360, never 0. A pair without movement has speed 0 even when its times
  // run backwards, whereas movement without positive elapsed time keeps its course and loses its
  // speed. February has 28 days in the table, so 29 February and 1 March fall on the same hour.
  struct Case {
    const char *what;
    Observation previous, current;
    double course; // NO_MOTION when not shown
    double speed;
  } cases[] = {
      {"due north 1 degree in 6 hours", observationAt(25, 60, 50, 1200, "090189"),
       observationAt(26, 60, 50, 1800, "090189"), 360, north6h},
      {"due west at 25 N", observationAt(25, 60, 50, 1200, "090189"),
       observationAt(25, 61, 50, 1800, "090189"), 270, west25},
      {"due east", observationAt(25, 61, 50, 1200, "090189"),
       observationAt(25, 60, 50, 1800, "090189"), 90, west25},
      {"due south", observationAt(26, 60, 50, 1200, "090189"),
       observationAt(25, 60, 50, 1800, "090189"), 180, north6h},
      {"north-west 45", observationAt(59, 60, 50, 1200, "090189"),
       observationAt(60, 62, 50, 1800, "090189"), 315, diagonal6h},
      {"north-east 45", observationAt(59, 62, 50, 1200, "090189"),
       observationAt(60, 60, 50, 1800, "090189"), 45, diagonal6h},
      {"south-east 45", observationAt(61, 62, 50, 1200, "090189"),
       observationAt(60, 60, 50, 1800, "090189"), 135, diagonal6h},
      {"south-west 45", observationAt(61, 60, 50, 1200, "090189"),
       observationAt(60, 62, 50, 1800, "090189"), 225, diagonal6h},
      {"over midnight", observationAt(25, 60, 50, 1800, "090189"),
       observationAt(26, 60, 50, 0, "090289"), 360, north6h},
      {"over a month end", observationAt(25, 60, 50, 1200, "013189"),
       observationAt(26, 60, 50, 1200, "020189"), 360, 69.057 / 24},
      {"1200 to 1230 is 0.3 hours", observationAt(25, 60, 50, 1200, "090189"),
       observationAt(26, 60, 50, 1230, "090189"), 360, 69.057 / 0.3},
      {"no movement, whatever the times", observationAt(25, 60, 50, 1200, "090289"),
       observationAt(25, 60, 50, 1200, "090189"), NO_MOTION, 0},
      {"no elapsed time (29 Feb to 1 Mar)", observationAt(25, 60, 50, 1200, "022989"),
       observationAt(26, 60, 50, 1200, "030189"), 360, NO_MOTION},
      {"negative elapsed time", observationAt(25, 60, 50, 1800, "090189"),
       observationAt(26, 60, 50, 1200, "090189"), 360, NO_MOTION},
      {"month outside 1 to 12", observationAt(25, 60, 50, 1200, "0A0189"),
       observationAt(26, 60, 50, 1200, "090189"), 360, NO_MOTION},
  };
  for (const Case &c : cases) {
    Motion motion = motionBetween(c.previous, c.current);
    if (c.course == NO_MOTION)
      EXPECT_EQ(motion.course, NO_MOTION) << c.what;
    else
      EXPECT_NEAR(motion.course, c.course, 1e-3) << c.what;
    // The tolerance is a share of the expected speed, so an expected 0 must be met exactly.
    if (c.speed == NO_MOTION)
      EXPECT_EQ(motion.speed, NO_MOTION) << c.what;
    else
      EXPECT_NEAR(motion.speed, c.speed, c.speed * 1e-3) << c.what;
  }
}

// Slots are numbered from 1, and slot 1 has no predecessor to measure from. The second slot shows
// that the same track does give a course once there is one.
TEST(MotionBetween, FirstObservationOfATrackHasNeitherCourseNorSpeed) {
  StormTrack track;
  track.count = 2;
  track.slot(1) = observationAt(25, 60, 50, 1200, "090189");
  track.slot(2) = observationAt(26, 60, 50, 1800, "090189");
  Motion first = motionBetween(track, 1);
  EXPECT_EQ(first.course, NO_MOTION);
  EXPECT_EQ(first.speed, NO_MOTION);
  EXPECT_EQ(motionBetween(track, 2).course, 360);
}

} // namespace
} // namespace galeplot
