#include "storm/cone.h"

#include "storm/geo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace galeplot {
namespace {

constexpr double MILES_PER_NMI = MPH_PER_KNOT;
constexpr double MILES_PER_DEGREE_LATITUDE = MILES_PER_DEGREE;

Forecast forecastAlong(std::initializer_list<std::pair<int, GeoPoint>> points) {
  Forecast forecast;
  for (const auto &[hour, position] : points) {
    ForecastPoint point;
    point.hour = hour;
    point.latitude = static_cast<float>(position.latitude);
    point.longitude = static_cast<float>(position.longitudeWest);
    forecast.points.push_back(point);
  }
  return forecast;
}

TEST(ConeRadiiTable, TheShippedTableIsTheAtlantic2023One) {
  const ConeRadii &radii = defaultConeRadii();
  const std::vector<ConeRadius> expected = {{12, 26}, {24, 39}, {36, 53},  {48, 67},
                                            {60, 81}, {72, 99}, {96, 145}, {120, 205}};
  EXPECT_EQ(radii.rows, expected);
  EXPECT_NE(radii.source.find("2023"), std::string::npos) << radii.source;
}

TEST(ConeRadiiTable, RadiusGrowsLinearlyFromZeroAndEndsWithTheTable) {
  const ConeRadii &radii = defaultConeRadii();
  for (auto [hour, expected] : {std::pair{0.0, 0.0},
                                {6.0, 13.0},
                                {12.0, 26.0},
                                {18.0, 32.5},
                                {84.0, 122.0},
                                {120.0, 205.0}})
    EXPECT_DOUBLE_EQ(*coneRadiusNauticalMiles(radii, hour), expected) << hour;
  EXPECT_FALSE(coneRadiusNauticalMiles(radii, 121));
  EXPECT_FALSE(coneRadiusNauticalMiles(radii, -1));
}

TEST(ConeRadiiTable, ReadsCommentsHeaderAndCrLfAndRefusesBadRows) {
  auto read = readConeRadii("# Pacific 2024\r\n\r\nhour,radius_nmi\r\n12, 30\r\n36,70.5\r\n");
  ASSERT_TRUE(std::holds_alternative<ConeRadii>(read));
  EXPECT_EQ(std::get<ConeRadii>(read).source, "Pacific 2024");
  EXPECT_EQ(std::get<ConeRadii>(read).rows, (std::vector<ConeRadius>{{12, 30}, {36, 70.5}}));

  struct Case {
    const char *text;
    int line;
    const char *says;
  } cases[] = {
      {"12,26\n12,30\n", 2, "does not come after hour 12"},
      {"12,26\n6,30\n", 2, "does not come after"},
      {"0,26\n", 1, "not 1 to 240"},
      {"12,0\n", 1, "not above 0"},
      {"12,-3\n", 1, "not above 0"},
      {"12 26\n", 1, "two numbers"},
      {"12,26nmi\n", 1, "two numbers"},
      {"# only a comment\n", 0, "no rows"},
      {"", 0, "no rows"},
  };
  for (const Case &c : cases) {
    auto bad = readConeRadii(c.text);
    ASSERT_TRUE(std::holds_alternative<ReadError>(bad)) << c.text;
    EXPECT_EQ(std::get<ReadError>(bad).lineNumber, c.line) << c.text;
    EXPECT_NE(std::get<ReadError>(bad).message.find(c.says), std::string::npos)
        << std::get<ReadError>(bad).message;
  }
}

TEST(ForecastTrackPoints, FromTheCurrentPositionToTheFirstPointWithoutOne) {
  Forecast forecast =
      forecastAlong({{0, {25, 80}}, {12, {26, 81}}, {24, {27, 82}}, {36, {28, 83}}});
  forecast.points[2].latitude.reset();
  const auto track = forecastTrack(forecast);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[1].hour, 12);
  EXPECT_EQ(track[1].position, (GeoPoint{26, 81}));
  // No current position, no track.
  EXPECT_TRUE(forecastTrack(forecastAlong({{12, {26, 81}}, {24, {27, 82}}})).empty());
}

TEST(ConeCirclesAlongTrack, StandEveryThreeHoursAtEveryForecastAndTableHour) {
  const auto track = forecastTrack(forecastAlong({{0, {20, 60}}, {10, {20, 70}}, {48, {30, 70}}}));
  const auto circles = coneCircles(track, defaultConeRadii());
  std::vector<double> hours;
  for (const ConeCircle &circle : circles)
    hours.push_back(circle.hour);
  const std::vector<double> expected = {0,  3,  6,  9,  10, 12, 15, 18, 21,
                                        24, 27, 30, 33, 36, 39, 42, 45, 48};
  EXPECT_EQ(hours, expected);
  EXPECT_EQ(circles[0].radiusMiles, 0);
  EXPECT_EQ(circles[1].centre, (GeoPoint{20, 63}));
  EXPECT_NEAR(circles[5].centre.latitude, 20 + 10 * 2.0 / 38, 1e-9);
  EXPECT_NEAR(circles[5].radiusMiles, 26 * MILES_PER_NMI, 1e-9);
  EXPECT_NEAR(circles.back().radiusMiles, 67 * MILES_PER_NMI, 1e-9);
  // The cone stops where the table does.
  const auto longTrack = forecastTrack(forecastAlong({{0, {20, 60}}, {168, {30, 90}}}));
  EXPECT_EQ(coneCircles(longTrack, defaultConeRadii()).back().hour, 120);
  EXPECT_TRUE(
      coneCircles(forecastTrack(forecastAlong({{0, {20, 60}}})), defaultConeRadii()).empty());
}

TEST(CircleHulls, RingAndDistanceAgreeAndHoldBothCircles) {
  struct Case {
    ConeCircle from, to;
  } cases[] = {
      {{0, {25, 80}, 0}, {12, {26, 82}, 30}},     // from the current position
      {{12, {26, 82}, 30}, {24, {27, 84}, 45}},   // growing
      {{24, {27, 84}, 45}, {36, {25, 84}, 20}},   // shrinking, south
      {{0, {40, 60}, 100}, {3, {40, 60.5}, 110}}, // one circle holds the other
  };
  for (const Case &c : cases) {
    const std::vector<GeoPoint> ring = circleHull(c.from, c.to, 5);
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_LT(ringTwiceAreaEastUp(ring), 0);
    for (const GeoPoint &point : ring)
      EXPECT_NEAR(hullSignedDistanceMiles(c.from, c.to, point), 0, 0.05);
    for (const ConeCircle &circle : {c.from, c.to}) {
      EXPECT_NEAR(hullSignedDistanceMiles(c.from, c.to, circle.centre), -circle.radiusMiles, 0.05);
      for (const GeoPoint &point : circlePoints(circle.centre, circle.radiusMiles, 15))
        EXPECT_LT(hullSignedDistanceMiles(c.from, c.to, point), 0.05);
    }
    // Outside, the distance is to the nearer circle's edge or the tangent line.
    EXPECT_NEAR(hullSignedDistanceMiles(
                    c.from, c.to,
                    destinationPoint(c.to.centre, initialBearingDegrees(c.from.centre, c.to.centre),
                                     c.to.radiusMiles + 40)),
                40, 0.05);
  }
}

// A straight track along the equator, which is both a parallel and a great circle: the cone's
// half width at each circle's longitude is that circle's radius over the cosine of the angle
// its edge makes with the track (sin = growth of the radius per mile along the track).
TEST(ConeOutlines, AlongTheEquatorTheHalfWidthIsTheRadius) {
  const auto track = forecastTrack(forecastAlong({{0, {0, 40}}, {120, {0, 60}}}));
  const auto circles = coneCircles(track, defaultConeRadii());
  for (int lastHour : {72, 120}) {
    const auto outline = coneOutline(circles, lastHour, 0.05);
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->holes.empty());
    const auto &ring = outline->exterior;
    EXPECT_EQ(ring.front(), ring.back());
    EXPECT_GT(ringTwiceAreaEastUp(ring), 0);
    // It comes to a point at the current position.
    EXPECT_NE(std::find(ring.begin(), ring.end(), GeoPoint{0, 40}), ring.end());
    for (std::size_t i = 1; i + 1 < circles.size(); ++i) {
      const ConeCircle &circle = circles[i];
      if (circle.hour > lastHour || circle.hour < 12)
        continue;
      double growth = 0;
      for (std::size_t j : {i - 1, i + 1})
        if (circles[j].hour <= lastHour)
          growth = std::max(growth, std::fabs(circles[j].radiusMiles - circle.radiusMiles) /
                                        greatCircleMiles(circles[j].centre, circle.centre));
      const double halfWidth = circle.radiusMiles / std::sqrt(1 - growth * growth);
      // The ring's points near the circle's longitude, north of the track.
      double north = 0;
      for (const GeoPoint &point : ring)
        if (std::fabs(point.longitudeWest - circle.centre.longitudeWest) < 0.03)
          north = std::max(north, point.latitude);
      EXPECT_NEAR(north * MILES_PER_DEGREE_LATITUDE, halfWidth, 1.5) << circle.hour;
    }
    double west = 0;
    for (const GeoPoint &point : ring)
      west = std::max(west, point.longitudeWest);
    const double lastRadius = lastHour == 72 ? 99 : 205;
    EXPECT_NEAR((west - 40 - lastHour / 6.0) * MILES_PER_DEGREE_LATITUDE,
                lastRadius * MILES_PER_NMI, 1);
  }
  EXPECT_FALSE(coneOutline({}, 120));
}

// A track that crosses itself leaves a hole in the swept area.
TEST(ConeOutlines, ALoopingTrackLeavesAHole) {
  ConeRadii small;
  small.rows = {{12, 10}, {120, 10}};
  const auto track = forecastTrack(forecastAlong(
      {{0, {20, 60}}, {24, {20, 66}}, {48, {26, 66}}, {72, {26, 63}}, {96, {17, 63}}}));
  const auto outline = coneOutline(coneCircles(track, small), 120, 0.05);
  ASSERT_TRUE(outline);
  ASSERT_EQ(outline->holes.size(), 1u);
  EXPECT_LT(ringTwiceAreaEastUp(outline->holes[0]), 0);
  EXPECT_EQ(outline->holes[0].front(), outline->holes[0].back());
}

} // namespace
} // namespace galeplot
