/*
 * Checks the sphere geometry first against positions that can be worked out by hand, then by round
 * trips: a destination is measured back with the distance and bearing functions, and those two
 * then judge the points of circles, arcs and quadrant wedges. A fault in them therefore shows in
 * the later tests too. Longitudes count positive westward, so going east lowers them.
 */
#include "storm/sphere.h"

#include "storm/geo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace galeplot {
namespace {

constexpr double MILES_PER_DEGREE_LATITUDE = MILES_PER_DEGREE;

TEST(Sphere, DestinationAlongMeridiansAndTheEquatorGoesADegreePer69Miles) {
  struct Case {
    GeoPoint from;
    double bearing, miles;
    GeoPoint expected;
  } cases[] = {
      {{0, 0}, 0, 10 * MILES_PER_DEGREE_LATITUDE, {10, 0}},
      {{0, 0}, 90, 10 * MILES_PER_DEGREE_LATITUDE, {0, -10}}, // east is negative
      {{0, 80}, 270, 5 * MILES_PER_DEGREE_LATITUDE, {0, 85}},
      {{30, 80}, 180, 2 * MILES_PER_DEGREE_LATITUDE, {28, 80}},
      {{0, 179}, 270, 2 * MILES_PER_DEGREE_LATITUDE, {0, -179}}, // across the date line
  };
  for (const Case &c : cases) {
    const GeoPoint to = destinationPoint(c.from, c.bearing, c.miles);
    EXPECT_NEAR(to.latitude, c.expected.latitude, 1e-9) << c.bearing;
    EXPECT_NEAR(to.longitudeWest, c.expected.longitudeWest, 1e-9) << c.bearing;
  }
}

TEST(Sphere, DistanceAndBearingUndoTheDestination) {
  for (GeoPoint from : {GeoPoint{25, 80}, GeoPoint{45, 40}, GeoPoint{-10, 150}})
    for (double bearing : {0.0, 45.0, 135.0, 200.0, 315.0})
      for (double miles : {1.0, 150.0, 900.0}) {
        const GeoPoint to = destinationPoint(from, bearing, miles);
        EXPECT_NEAR(greatCircleMiles(from, to), miles, 1e-6);
        EXPECT_NEAR(initialBearingDegrees(from, to), bearing, 1e-6);
      }
  // Equal points have no direction between them; the bearing is then exactly 0, not NaN.
  EXPECT_EQ(initialBearingDegrees({25, 80}, {25, 80}), 0);
  // Along a parallel away from the equator a degree of longitude is shorter by the cosine.
  EXPECT_NEAR(greatCircleMiles({60, 10}, {60, 10.01}), 0.01 * MILES_PER_DEGREE_LATITUDE / 2, 1e-6);
}

TEST(Sphere, CirclesAreClosedClockwiseAndAtTheRadius) {
  const GeoPoint centre{28, 75};
  const std::vector<GeoPoint> circle = circlePoints(centre, 120, 10);
  // 360 / 10 gives 36 steps, and the first point is repeated to close the ring: 37.
  ASSERT_EQ(circle.size(), 37u);
  EXPECT_EQ(circle.front(), circle.back());
  // With east to the right and north up, a clockwise ring has negative area.
  EXPECT_LT(ringTwiceAreaEastUp(circle), 0);
  for (const GeoPoint &point : circle)
    EXPECT_NEAR(greatCircleMiles(centre, point), 120, 1e-6);
  // An arc never steps wider than asked and keeps both ends.
  const std::vector<GeoPoint> arc = arcPoints(centre, 50, 350, 370, 7);
  // The 20 degrees from 350 to 370 need three steps of 6.67, since two would be 10 wide: four
  // points. The end at 370 reads back as bearing 10.
  ASSERT_EQ(arc.size(), 4u);
  EXPECT_NEAR(initialBearingDegrees(centre, arc.front()), 350, 1e-6);
  EXPECT_NEAR(initialBearingDegrees(centre, arc.back()), 10, 1e-6);
}

TEST(Sphere, QuadrantWedgesSpanTheirQuarterFromTheCentre) {
  const GeoPoint centre{30, 85};
  for (int quadrant = 0; quadrant < 4; ++quadrant) {
    const std::vector<GeoPoint> wedge = quadrantWedge(centre, 100, quadrant, 5);
    // 90 / 5 gives 18 steps and so 19 arc points, plus the centre at both ends.
    ASSERT_EQ(wedge.size(), 21u) << quadrant;
    EXPECT_EQ(wedge.front(), centre);
    EXPECT_EQ(wedge.back(), centre);
    EXPECT_LT(ringTwiceAreaEastUp(wedge), 0) << quadrant;
    for (std::size_t i = 1; i + 1 < wedge.size(); ++i) {
      EXPECT_NEAR(greatCircleMiles(centre, wedge[i]), 100, 1e-6);
      // Within 45 degrees of the quadrant's middle bearing (NE 45, SE 135, ...).
      const double offset =
          std::remainder(initialBearingDegrees(centre, wedge[i]) - (90.0 * quadrant + 45), 360);
      // The remainder folds the difference across north: in quadrant 3, middle 315, a bearing of 0
      // differs by -315, which becomes 45.
      EXPECT_LE(std::fabs(offset), 45 + 1e-6) << quadrant;
    }
  }
}

} // namespace
} // namespace galeplot
