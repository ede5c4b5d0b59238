#include "overlay/history_layer.h"

#include "overlay/chart_fixture.h"
#include "overlay/trackplot.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::countColour;

struct Fix {
  float latitude, longitude; // north, west positive
  int knots;
};

HistoryStorm stormOf(const std::string &name, std::initializer_list<Fix> fixes) {
  HistoryStorm storm;
  storm.name = name;
  storm.season = 1990;
  for (const Fix &fix : fixes) {
    storm.track.push_back({fix.latitude, fix.longitude, 0.0});
    storm.windsKnots.push_back(fix.knots);
  }
  return storm;
}

// A storm crossing the chart from west to east at `latitude`, nearest the place at 80 W.
HistoryStorm passingAt(const std::string &name, float latitude, int miles) {
  HistoryStorm storm = stormOf(name, {{latitude, 83, 40}, {latitude, 77, 40}});
  storm.closest.miles = miles;
  storm.closest.latitude = latitude;
  storm.closest.longitude = 80;
  return storm;
}

// Chart 1 of 80 pixels per degree, its north-west corner at 33 N, 84 W: 30 N 80 W lands at
// (320, 218).
class HistoryLayerTest : public testing::DrawingTest {
protected:
  void SetUp() override { useChart(33, 84, 8); }
  void useChart(float north, float west, float width) {
    defineChart(1, north, west, width, 64);
    projection = projectionOf(1);
  }
  PixelPoint at(float latitude, float longitude) const {
    return projection.project(latitude, longitude);
  }
  int pixel(double x, double y) const {
    return screen.pixel(static_cast<int>(x), static_cast<int>(y));
  }
  // Name pixels in the band of a text line right of (or, with `left`, left of) a point.
  int namePixels(PixelPoint point, int lines = 0, bool left = false) {
    const int x = static_cast<int>(point.x), y = static_cast<int>(point.y) + 10 * lines;
    return left ? countColour(screen, HISTORY_NAME_COLOUR, x - 120, y - 3, x - 5, y + 3)
                : countColour(screen, HISTORY_NAME_COLOUR, x + 5, y - 3, x + 120, y + 3);
  }

  ChartProjection projection;
};

// The track plot's rule on the wind in miles per hour: 64 knots are 74 mph, not above the
// hurricane wind; 134 knots are 154 mph, 135 are 155.
TEST_F(HistoryLayerTest, LegsTakeTheTrackColourOfTheirNewerFix) {
  struct Case {
    int knots;
    int colour;
  } cases[] = {{-99, 9}, {64, 9}, {65, 5}, {134, 5}, {135, 15}};
  for (const Case &c : cases) {
    screen.selectGraphicsScreen();
    drawHistoryTracks(screen, projection,
                      {stormOf("A", {{30, 80, 140}, {30, 78, c.knots}, {31, 78, 30}})});
    const PixelPoint first = at(30, 80), second = at(30, 78), third = at(31, 78);
    EXPECT_EQ(pixel((first.x + second.x) / 2, first.y), c.colour) << c.knots;
    EXPECT_EQ(pixel(second.x, (second.y + third.y) / 2), 9) << c.knots;
    EXPECT_EQ(historyLegColour(stormOf("B", {{30, 80, c.knots}}), 0), c.colour);
  }
  // A single fix is a pixel in its own wind's colour.
  screen.selectGraphicsScreen();
  drawHistoryTracks(screen, projection, {stormOf("ONE", {{30, 80, 100}})});
  EXPECT_EQ(pixel(at(30, 80).x, at(30, 80).y), 5);
  EXPECT_EQ(countColour(screen, 5, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1), 1);
}

// Legs that reach far past the screen are cut to it, and what lies on the screen is drawn.
TEST_F(HistoryLayerTest, FarLegsAreDrawnWhereTheyCrossTheScreen) {
  // 280 E lies about 29,000 pixels east of the chart; 200 W 9,000 west of it.
  drawHistoryTracks(screen, projection,
                    {stormOf("OUT", {{30, 80, 30}, {30, -280, 30}}),
                     stormOf("ACROSS", {{31, 200, 30}, {31, -280, 30}})});
  const int outY = static_cast<int>(at(30, 80).y), acrossY = static_cast<int>(at(31, 80).y);
  EXPECT_EQ(countColour(screen, 9, static_cast<int>(at(30, 80).x), outY, GRAPHICS_WIDTH - 1, outY),
            GRAPHICS_WIDTH - static_cast<int>(at(30, 80).x));
  EXPECT_EQ(countColour(screen, 9, 0, acrossY, GRAPHICS_WIDTH - 1, acrossY), GRAPHICS_WIDTH);
}

// 69.057 miles are a degree of latitude and, at 30 N, 1.1547 degrees of longitude: the ring
// reaches 92 pixels east and west and 72 up and down (a degree is 80 pixels across, 72.7 down).
TEST_F(HistoryLayerTest, ThePlaceAndTheRingOfItsRadius) {
  drawPlaceHistory(screen, projection, {}, {30, 80, 69});
  const PixelPoint place = at(30, 80);
  const testing::Box ring = testing::boundsOfColour(screen, HISTORY_RING_COLOUR);
  EXPECT_NEAR(ring.left, place.x - 92, 1);
  EXPECT_NEAR(ring.right, place.x + 92, 1);
  EXPECT_NEAR(ring.top, place.y - 72, 1);
  EXPECT_NEAR(ring.bottom, place.y + 72, 1);
  // The place: a white disc in a black rim; well inside the ring, nothing else.
  EXPECT_EQ(pixel(place.x, place.y), HISTORY_PLACE_COLOUR);
  EXPECT_EQ(pixel(place.x + 3, place.y), HISTORY_PLACE_RIM_COLOUR);
  EXPECT_EQ(pixel(place.x, place.y - 3), HISTORY_PLACE_RIM_COLOUR);
  const int x = static_cast<int>(place.x), y = static_cast<int>(place.y);
  EXPECT_EQ(countColour(screen, HISTORY_RING_COLOUR, x - 60, y - 46, x + 60, y + 46),
            countColour(screen, HISTORY_PLACE_COLOUR, x - 3, y - 3, x + 3, y + 3));

  // A place at a pole or one far off the chart draws what is on the screen and no more.
  screen.selectGraphicsScreen();
  drawPlaceHistory(screen, projection, {}, {90, 80, 12500});
  drawPlaceHistory(screen, projection, {}, {-60, 10, 65});
  EXPECT_EQ(
      countColour(screen, HISTORY_PLACE_RIM_COLOUR, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1),
      0);
}

TEST_F(HistoryLayerTest, TheFiveNearestAreNamedBesideTheirClosestApproach) {
  // Given in no order of distance; 0.3 degrees apart, 22 pixels, so that no name moves.
  const std::vector<HistoryStorm> storms = {
      passingAt("SIXTH", 30.9f, 60),  passingAt("FIRST", 30.15f, 10),
      passingAt("FIFTH", 29.25f, 50), passingAt("SECOND", 29.7f, 20),
      passingAt("FOURTH", 30.6f, 40), passingAt("THIRD", 29.4f, 30)};
  drawPlaceHistory(screen, projection, storms, {30, 80, 65});
  for (const HistoryStorm &storm : storms) {
    const PixelPoint closest = at(storm.closest.latitude, 80);
    if (storm.name == "SIXTH") {
      EXPECT_EQ(namePixels(closest), 0);
      EXPECT_NE(pixel(closest.x + 2, closest.y), HISTORY_NAME_COLOUR);
    } else {
      EXPECT_GT(namePixels(closest), 30) << storm.name;
      EXPECT_EQ(pixel(closest.x + 2, closest.y), HISTORY_NAME_COLOUR) << "the mark";
    }
  }
  // The name and the year: "FIRST 1990" reaches 9 advances of 6 pixels and a glyph past the gap.
  const PixelPoint first = at(30.15f, 80);
  const testing::Box text = [&] {
    testing::Box box;
    for (int x = static_cast<int>(first.x) + 5; x < GRAPHICS_WIDTH; ++x)
      for (int y = static_cast<int>(first.y) - 3; y <= static_cast<int>(first.y) + 3; ++y)
        if (pixel(x, y) == HISTORY_NAME_COLOUR)
          box.right = std::max(box.right, x);
    return box;
  }();
  EXPECT_EQ(text.right, static_cast<int>(first.x) + 5 + 9 * 6 + 3);
}

TEST_F(HistoryLayerTest, CrowdedNamesTakeLinesOfTheirOwnAndStayOnTheScreen) {
  // Five storms nearest at one point: five lines of names, the nearest on the point's own.
  std::vector<HistoryStorm> storms;
  for (const char *name : {"ABLE", "BAKER", "CHARLIE", "DOG", "EASY"})
    storms.push_back(passingAt(name, 30, 5));
  drawPlaceHistory(screen, projection, storms, {30, 80, 65});
  const PixelPoint place = at(30, 80);
  for (int lines : {-2, -1, 0, 1, 2})
    EXPECT_GT(namePixels(place, lines), 20) << lines;
  EXPECT_EQ(namePixels(place, -3) + namePixels(place, 3), 0);

  // At the right edge of the screen a name goes to the left of its point.
  screen.selectGraphicsScreen();
  HistoryStorm east = passingAt("EASTERN", 30, 5);
  east.closest.longitude = 76.2f; // 624 pixels across
  drawPlaceHistory(screen, projection, {east}, {30, 76.2f, 10});
  EXPECT_EQ(namePixels(at(30, 76.2f)), 0);
  EXPECT_GT(namePixels(at(30, 76.2f), 0, true), 20);
}

TEST_F(HistoryLayerTest, ASeasonNamesEachStormAtItsFirstFixOnTheChart) {
  // BORN EAST comes in from 70 W, east of the chart's 76 W edge; FAR stays off the chart.
  drawSeason(screen, projection,
             {stormOf("INSIDE", {{28, 82, 40}, {29, 81, 40}}),
              stormOf("BORN EAST", {{31, 70, 40}, {31, 78, 40}, {32, 82, 40}}),
              stormOf("FAR", {{10, 40, 40}, {11, 41, 40}})});
  EXPECT_GT(namePixels(at(28, 82)), 20);
  EXPECT_GT(namePixels(at(31, 78)), 20);
  EXPECT_EQ(namePixels(at(29, 81)) + namePixels(at(32, 82)), 0) << "one name a storm";
  // The names and the tracks only.
  for (int colour : {1, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15})
    EXPECT_EQ(countColour(screen, colour, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1), 0)
        << colour;
}

TEST(HistoryCaption, SeasonLine) {
  EXPECT_EQ(seasonCaption(2005, {31, 28, 15, 7}),
            "2005: 31 tropical cyclones, 28 named storms, 15 hurricanes, 7 major hurricanes");
  EXPECT_EQ(seasonCaption(1914, {1, 1, 0, 0}),
            "1914: 1 tropical cyclone, 1 named storm, 0 hurricanes, 0 major hurricanes");
  EXPECT_EQ(seasonCaption(1907, {5, 0, 1, 1}),
            "1907: 5 tropical cyclones, 0 named storms, 1 hurricane, 1 major hurricane");
}

// The narrowest chart that holds the place and its ring, edges outside.
TEST(HistoryChartChoice, NarrowestChartHoldingTheRing) {
  ChartCatalogue catalogue;
  testing::defineChart(catalogue, 1, 50, 100, 60, 10.667f); // to 0.5 N, 40 W
  testing::defineChart(catalogue, 2, 40, 90, 20, 32);       // to 23.5 N, 70 W
  testing::defineChart(catalogue, 3, 34, 86, 10, 64);       // to 25.75 N, 76 W
  testing::defineChart(catalogue, 4, 34, 86, 10, 64);       // as narrow: the earlier stays
  struct Case {
    HistoryPlace place;
    int chart;
  } cases[] = {
      {{30, 81, 65}, 3},                         // 0.94 degrees of latitude, 1.09 of longitude
      {{30, 81, 270}, 3},                        // 3.91 degrees: up to 33.91 N
      {{30, 81, 280}, 2},                        // 4.05: past 34 N
      {{30, 76.5f, 65}, 2},                      // 1.09 of longitude: past 76 W
      {{30, 81, 1000}, 1},  {{30, 81, 2000}, 0}, // 29 degrees: past 50 N
      {{45.5f, -4, 65}, 0},                      // France
      {{90, 80, 10}, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(chooseChartForPlace(catalogue, c.place), c.chart)
        << c.place.latitude << " " << c.place.longitude << " " << c.place.radiusMiles;
}

} // namespace
} // namespace galeplot
