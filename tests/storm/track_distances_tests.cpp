#include "storm/track_distances.h"

#include "storm/geo.h"
#include "storm/storm_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace galeplot {
namespace {

using testing::observationAt;

TEST(TrackDistances, CompassPointsAndBearings) {
  struct Point {
    double degrees;
    const char *name;
  } points[] = {{0, "N"},        {11.24, "N"},   {11.25, "NNE"}, {45, "NE"},
                {90, "E"},       {168.7, "SSE"}, {202.5, "SSW"}, {270, "W"},
                {348.74, "NNW"}, {348.75, "N"},  {359.9, "N"},   {-45, "NW"}};
  for (const Point &p : points)
    EXPECT_EQ(compassPoint(p.degrees), p.name) << p.degrees;

  // From a storm at 25 N 80 W; longitudes grow westward.
  EXPECT_NEAR(*bearingDegrees(25, 80, 26, 80), 0, 1e-9);
  EXPECT_NEAR(*bearingDegrees(25, 80, 25, 79), 90, 1e-9);
  EXPECT_NEAR(*bearingDegrees(25, 80, 24, 80), 180, 1e-9);
  EXPECT_NEAR(*bearingDegrees(25, 80, 25, 81), 270, 1e-9);
  // One degree south and west: 69.057 miles south, cos(24.5) x 69.057 = 62.84 miles west.
  EXPECT_NEAR(*bearingDegrees(25, 80, 24, 81), 180 + std::atan2(62.84, 69.057) * 180 / M_PI, 0.01);
  EXPECT_EQ(compassPoint(*bearingDegrees(25, 80, 24, 81)), "SW");
  EXPECT_FALSE(bearingDegrees(25, 80, 25, 80).has_value());
}

TEST(TrackDistances, TimesAcrossDaysMonthsAndYears) {
  const double start = *observationMinutes(observationAt(0, 0, 50, 1800, "123189"));
  EXPECT_EQ(*observationMinutes(observationAt(0, 0, 50, 0, "010190")) - start, 360);
  EXPECT_EQ(minutesText(start + 390), "010190 0030");
  EXPECT_EQ(minutesText(*observationMinutes(observationAt(0, 0, 50, 2330, "022800")) + 60),
            "022900 0030");
  EXPECT_EQ(minutesText(*observationMinutes(observationAt(0, 0, 50, 400, "092289")) + 0.6),
            "092289 0401");
  EXPECT_FALSE(observationMinutes(observationAt(0, 0, 50, 0, "13018")).has_value());
  EXPECT_FALSE(observationMinutes(observationAt(0, 0, 50, 0, "130189")).has_value());
}

// A fast storm heading north at 34.5 miles an hour along 80.5 W passes cities half a degree to
// its east between its fixes at 12:00 and 18:00.
TEST(TrackDistances, ClosestApproachFallsBetweenFixes) {
  const std::vector<Observation> track = {observationAt(24, 80.5, 50, 1200, "091089"),
                                          observationAt(27, 80.5, 50, 1800, "091089")};
  // Abeam at 25.5 N, halfway: 0.5 degree of longitude at 25.5 N, cos(25.5) x 69.057 / 2 =
  // 31.16 miles, where both fixes are 108 miles away.
  ClosestApproach c = closestApproach(track, 25.5f, 80);
  EXPECT_EQ(c.miles, 31);
  EXPECT_EQ(c.leg, 1);
  EXPECT_NEAR(c.fraction, 0.5, 1e-6);
  EXPECT_FLOAT_EQ(c.latitude, 25.5f);
  EXPECT_FLOAT_EQ(c.longitude, 80.5f);
  ASSERT_TRUE(c.minutes.has_value());
  EXPECT_EQ(minutesText(*c.minutes), "091089 1500");
  EXPECT_EQ(distanceMiles(24, 80.5f, 25.5f, 80), 108);
  EXPECT_EQ(distanceMiles(27, 80.5f, 25.5f, 80), 108);

  // Abeam at 24.5 N: a sixth of the leg, one hour after the first fix.
  c = closestApproach(track, 24.5f, 80);
  EXPECT_EQ(minutesText(*c.minutes), "091089 1300");
  EXPECT_EQ(c.miles, distanceMiles(24.5f, 80.5f, 24.5f, 80));

  // Beyond the last fix the closest approach is the latest position itself, the distance the
  // chart letters there.
  c = closestApproach(track, 28, 80);
  EXPECT_EQ(c.leg, 1);
  EXPECT_EQ(c.fraction, 1);
  EXPECT_EQ(minutesText(*c.minutes), "091089 1800");
  EXPECT_EQ(c.miles, distanceMiles(27, 80.5f, 28, 80));
}

TEST(TrackDistances, NearestLegOfALongerTrack) {
  // East along 20 N, then north along 70 W, then east again along 25 N.
  const std::vector<Observation> track = {
      observationAt(20, 75, 50, 0, "090189"), observationAt(20, 70, 50, 1200, "090189"),
      observationAt(25, 70, 50, 0, "090289"), observationAt(25, 65, 50, 1200, "090289")};
  // A city at 22 N 69 W lies beside the second leg, 2/5 of the way along it: 40 % of the 12
  // hours after 12:00 on the 1st is 16:48.
  const ClosestApproach c = closestApproach(track, 22, 69);
  EXPECT_EQ(c.leg, 2);
  EXPECT_NEAR(c.fraction, 0.4, 1e-6);
  EXPECT_EQ(minutesText(*c.minutes), "090189 1648");
  EXPECT_EQ(c.miles, distanceMiles(22, 70, 22, 69));

  // One observation: its own distance; a date that is no date leaves the time unknown.
  std::vector<Observation> single = {observationAt(20, 75, 50, 0, "0901")};
  const ClosestApproach one = closestApproach(single, 21, 75);
  EXPECT_EQ(one.miles, 69);
  EXPECT_FALSE(one.minutes.has_value());
}

} // namespace
} // namespace galeplot
