#include "overlay/forecast_layer.h"

#include "overlay/chart_fixture.h"
#include "storm/forecast_fixture.h"
#include "storm/geo.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace galeplot {
namespace {

using testing::countColour;

ForecastPoint pointAt(int hour, float latitude, float longitude, std::optional<int> windMph = {},
                      const char *status = "") {
  return testing::forecastPoint({hour, latitude, longitude, windMph, status});
}

Forecast forecastOf(std::vector<ForecastPoint> points) {
  Forecast forecast;
  forecast.stormId = "AL992018";
  forecast.points = std::move(points);
  return forecast;
}

bool isCone(int colour) {
  return colour == CONE_DAYS_1_TO_3_COLOUR || colour == CONE_DAYS_4_AND_5_COLOUR;
}

// A chart 60 degrees wide whose north-west corner is 45 N, 100 W (10.667 pixels a degree,
// 9.697 a degree of latitude down the screen), drawn on a cleared graphics screen.
class ForecastLayerTest : public testing::DrawingTest {
protected:
  void SetUp() override {
    defineChart(1, 45, 100, 60, 10.667f);
    projection = projectionOf(1);
  }
  void draw(const Forecast &forecast, const ConeRadii &radii = defaultConeRadii()) {
    drawForecastLayer(screen, projection, ForecastLayer::of(forecast, radii));
  }
  PixelPoint at(float latitude, float longitude) const {
    return projection.project(latitude, longitude);
  }
  // The topmost and bottommost cone pixels of a column.
  std::pair<int, int> coneRows(int x) {
    int top = -1, bottom = -1;
    for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
      if (isCone(pixel(x, y))) {
        if (top < 0)
          top = y;
        bottom = y;
      }
    return {top, bottom};
  }

  ChartProjection projection;
};

// A straight track along the parallel of 25 N, 40 degrees in 120 hours, whose points carry no
// wind and so no letter: at each forecast hour the cone is as tall as the circle's diameter in
// pixels of latitude on this chart.
TEST_F(ForecastLayerTest, TheConeAlongAParallelIsTwiceTheRadiusTall) {
  std::vector<ForecastPoint> points;
  for (int hour : {0, 12, 24, 36, 48, 60, 72, 96, 120})
    points.push_back(pointAt(hour, 25, 90 - static_cast<float>(hour) / 3));
  draw(forecastOf(points));
  const double pixelsPerDegreeLatitude = projection.pixelsPerDegree / projection.yDivisor;
  for (const ConeRadius &row : defaultConeRadii().rows) {
    const int x = static_cast<int>(at(25, 90 - static_cast<float>(row.hour) / 3).x);
    const auto [top, bottom] = coneRows(x);
    const double radiusPx =
        row.radiusNauticalMiles * MPH_PER_KNOT / MILES_PER_DEGREE * pixelsPerDegreeLatitude;
    EXPECT_NEAR(bottom - top, 2 * radiusPx, 1.5) << row.hour;
    // Centred on the track.
    EXPECT_NEAR((top + bottom) / 2.0, at(25, 0).y, 1) << row.hour;
    // Days 1 to 3 in one colour, days 4 and 5 in the other. At hour 72 the cone of days 4 and 5
    // already reaches a fraction of a pixel past the circle: either colour.
    if (row.hour == 72)
      continue;
    const int expected = row.hour < 72 ? CONE_DAYS_1_TO_3_COLOUR : CONE_DAYS_4_AND_5_COLOUR;
    EXPECT_EQ(pixel(x, top), expected) << row.hour;
    EXPECT_EQ(pixel(x, bottom), expected) << row.hour;
  }
  // The 72-hour circle closes days 1 to 3 inside the cone of days 4 and 5.
  const PixelPoint at72 = at(25, 66);
  auto eastwardPx = [&](double nauticalMiles) {
    return nauticalMiles * MPH_PER_KNOT / MILES_PER_DEGREE / std::cos(25 * PI / 180) *
           projection.pixelsPerDegree;
  };
  const double radius72Px = eastwardPx(99);
  EXPECT_GE(countColour(screen, CONE_DAYS_1_TO_3_COLOUR, static_cast<int>(at72.x + radius72Px) - 2,
                        static_cast<int>(at72.y) - 1, static_cast<int>(at72.x + radius72Px) + 2,
                        static_cast<int>(at72.y) + 1),
            2); // the arc runs nearly straight down there
  // The cone comes to a point at the current position and stops at hour 120.
  EXPECT_EQ(coneRows(static_cast<int>(at(25, 90).x) - 2).first, -1);
  EXPECT_EQ(coneRows(static_cast<int>(at(25, 50).x + eastwardPx(205)) + 3).first, -1);
  EXPECT_NE(coneRows(static_cast<int>(at(25, 50).x + eastwardPx(205)) - 3).first, -1);
}

// A cone too narrow to see, so that only the track and the letters are drawn.
const ConeRadii HAIRLINE_CONE{"none", {{1, 0.001}, {120, 0.001}}};

TEST_F(ForecastLayerTest, EachForecastPointIsLetteredForItsIntensity) {
  draw(forecastOf({pointAt(0, 20, 90, 30), pointAt(12, 20, 85, 30), pointAt(24, 20, 80, 50),
                   pointAt(36, 20, 75, 80), pointAt(48, 20, 70, 120),
                   pointAt(60, 20, 65, 80, "POST-TROP/EXTRATROP")}),
       HAIRLINE_CONE);
  // The letter inside its disc, as text: '#' black, '.' the white disc.
  auto block = [&](float longitude) {
    const PixelPoint centre = at(20, longitude);
    std::string text;
    for (int dy = -5; dy <= 5; ++dy) {
      for (int dx = -4; dx <= 4; ++dx) {
        const int colour = pixel(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
        text += colour == FORECAST_TRACK_COLOUR ? '#' : colour == LETTER_DISC_COLOUR ? '.' : ' ';
      }
      text += '\n';
    }
    return text;
  };
  const std::string h = block(75); // a hurricane of 80 mph
  EXPECT_EQ(h, ".........\n"
               ".#.....#.\n"
               ".#.....#.\n"
               ".#.....#.\n"
               ".#.....#.\n"
               ".#######.\n"
               ".#.....#.\n"
               ".#.....#.\n"
               ".#.....#.\n"
               ".#.....#.\n"
               ".........\n");
  std::set<std::string> letters;
  for (float longitude : {85.0f, 80.0f, 75.0f, 70.0f, 65.0f})
    letters.insert(block(longitude));
  EXPECT_EQ(letters.size(), 5u); // D, S, H, M and L all differ
  // No letter at the current position, where the storm's own eye is drawn.
  EXPECT_EQ(block(90).find('.'), std::string::npos);

  // The letter goes with the intensity, wherever the point is.
  screen.selectGraphicsScreen();
  draw(forecastOf({pointAt(0, 20, 90, 30), pointAt(12, 20, 80, 100)}), HAIRLINE_CONE);
  EXPECT_EQ(block(80), h);
}

TEST_F(ForecastLayerTest, AForecastLeavingTheChartIsCutAtTheEdge) {
  // Eastward off the chart's east edge (40 W) at 30 W.
  draw(forecastOf({pointAt(0, 30, 50), pointAt(72, 30, 30, 100), pointAt(120, 30, 10, 100)}));
  // The cone reaches the edge, where it is not outlined: only its top and bottom cross it.
  int edge = 0;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    edge += isCone(pixel(GRAPHICS_WIDTH - 1, y));
  EXPECT_GE(edge, 2);
  EXPECT_LE(edge, 6);
  // The dashed track runs to the edge.
  EXPECT_GT(countColour(screen, FORECAST_TRACK_COLOUR, GRAPHICS_WIDTH - 20,
                        static_cast<int>(at(30, 0).y) - 1, GRAPHICS_WIDTH - 1,
                        static_cast<int>(at(30, 0).y) + 1),
            5);

  // Wholly off the chart, nothing is drawn.
  screen.selectGraphicsScreen();
  draw(forecastOf({pointAt(0, 10, 20, 80), pointAt(72, 15, 10, 100), pointAt(120, 20, 5, 100)}));
  EXPECT_EQ(countColour(screen, 0, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1),
            GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
}

TEST_F(ForecastLayerTest, TheDashedTrackGoesThroughEveryPoint) {
  draw(forecastOf({pointAt(0, 30, 80), pointAt(12, 30, 70), pointAt(24, 35, 70)}), HAIRLINE_CONE);
  const PixelPoint start = at(30, 80), corner = at(30, 70), end = at(35, 70);
  const int across =
      countColour(screen, FORECAST_TRACK_COLOUR, static_cast<int>(start.x),
                  static_cast<int>(start.y), static_cast<int>(corner.x), static_cast<int>(start.y));
  const double length = corner.x - start.x;
  // 6 pixels on, 4 off.
  EXPECT_NEAR(across, length * DASH_ON_PX / (DASH_ON_PX + DASH_OFF_PX), DASH_ON_PX);
  EXPECT_GT(countColour(screen, FORECAST_TRACK_COLOUR, static_cast<int>(corner.x),
                        static_cast<int>(end.y), static_cast<int>(corner.x),
                        static_cast<int>(corner.y)),
            (corner.y - end.y) / 2);
}

// Only the current position: no cone, no track, no letter; the wind radii as wedges, each in
// its quadrant and at its radius.
TEST_F(ForecastLayerTest, ACurrentPositionAloneShowsItsWindRadii) {
  Forecast forecast = forecastOf({pointAt(0, 30, 70, 100)});
  forecast.points[0].radii34Miles = {200, 0, 0, std::nullopt};
  forecast.points[0].radii50Miles = {0, 120, 0, 0};
  forecast.points[0].radii64Miles = {0, 0, 60, 0};
  draw(forecast);
  EXPECT_EQ(countColour(screen, CONE_DAYS_1_TO_3_COLOUR, 0, 0, 639, 479), 0);
  EXPECT_EQ(countColour(screen, FORECAST_TRACK_COLOUR, 0, 0, 639, 479), 0);
  const PixelPoint centre = at(30, 70);
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  const testing::Box wedge34 = testing::boundsOfColour(screen, WIND_34_KT_COLOUR);
  const double north34Px =
      200 / double{MILES_PER_DEGREE} * projection.pixelsPerDegree / projection.yDivisor;
  const double east34Px =
      200 / double{MILES_PER_DEGREE} / std::cos(30 * PI / 180) * projection.pixelsPerDegree;
  EXPECT_EQ(wedge34.left, cx);
  EXPECT_EQ(wedge34.bottom, cy);
  EXPECT_NEAR(wedge34.top, cy - north34Px, 1.5);
  EXPECT_NEAR(wedge34.right, cx + east34Px, 1.5);
  const testing::Box wedge50 = testing::boundsOfColour(screen, WIND_50_KT_COLOUR);
  EXPECT_EQ(wedge50.left, cx);
  EXPECT_EQ(wedge50.top, cy);
  EXPECT_NEAR(wedge50.right,
              cx + 120 / double{MILES_PER_DEGREE} / std::cos(30 * PI / 180) *
                       projection.pixelsPerDegree,
              1.5);
  const testing::Box wedge64 = testing::boundsOfColour(screen, WIND_64_KT_COLOUR);
  EXPECT_EQ(wedge64.right, cx);
  EXPECT_EQ(wedge64.top, cy);
  EXPECT_NEAR(wedge64.bottom,
              cy + 60 / double{MILES_PER_DEGREE} * projection.pixelsPerDegree / projection.yDivisor,
              1.5);
}

TEST_F(ForecastLayerTest, AutoChoosesTheNarrowestChartHoldingThreeDays) {
  // 1 the Atlantic, 5 the eastern Caribbean, 10 Florida, 13 the north-east.
  testing::defineMenuCharts(records.catalogue);
  const ChartCatalogue &charts = records.catalogue;
  auto track = [](std::initializer_list<std::pair<int, GeoPoint>> points) {
    std::vector<ForecastTrackPoint> made;
    for (const auto &[hour, position] : points)
      made.push_back({hour, position});
    return made;
  };
  // Inside Florida's chart (31 N to 24 N, 88 W to 78 W) to hour 72; hour 96 may be anywhere.
  EXPECT_EQ(chooseChartForForecast(charts, track({{0, {26, 84}}, {72, {29, 81}}, {96, {40, 60}}})),
            10);
  // Beyond it by hour 48: the eastern Caribbean does not hold it either, the Atlantic does.
  EXPECT_EQ(chooseChartForForecast(charts, track({{0, {26, 84}}, {48, {33, 79}}})), 1);
  EXPECT_EQ(chooseChartForForecast(charts, track({{0, {20, 70}}, {24, {18, 65}}})), 5);
  EXPECT_EQ(chooseChartForForecast(charts, track({{0, {60, 10}}})), 0);
}

} // namespace
} // namespace galeplot
