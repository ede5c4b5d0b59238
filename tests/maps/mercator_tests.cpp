// The maps' projection: an extent fitted to any picture, conformal scale, --region and --auto's
// box.
#include "maps/mercator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace galeplot {
namespace {

// The asked extent is shown whole, centred, and fills the picture along one axis exactly.
TEST(Mercator, TheExtentFitsThePictureWholeAndFillsItOneWay) {
  struct Case {
    GeoBox extent;
    int width, height;
  };
  // Either axis may be the one that limits the scale: 60 degrees of longitude across 800 pixels is
  // held by its width, 40 degrees of latitude against 9 of longitude by its height.
  for (const Case &c :
       {Case{{9.2, 29.6, -80, -51}, 1600, 1200}, Case{{0.5, 50, -100, -40}, 800, 1600},
        Case{{30.375, 34.5, -67.5, -62.5}, 1920, 1080}, Case{{-20, 20, 170, 179}, 400, 300}}) {
    const MapProjection map = MapProjection::fitting(c.extent, c.width, c.height);
    // GeoBox counts longitude positive to the east and GeoPoint positive to the west, so the sign
    // changes: an edge at -80 is longitudeWest 80.
    const MapPoint southWest = map.project({c.extent.south, -c.extent.west});
    const MapPoint northEast = map.project({c.extent.north, -c.extent.east});
    // y grows down the picture, so the southern corner has the larger one.
    const double usedWidth = northEast.x - southWest.x, usedHeight = southWest.y - northEast.y;
    EXPECT_GE(southWest.x, -1e-6);
    EXPECT_LE(northEast.x, c.width + 1e-6);
    EXPECT_GE(northEast.y, -1e-6);
    EXPECT_LE(southWest.y, c.height + 1e-6);
    // The larger of the two shares must be exactly 1: below it the scale is too small, above it
    // the extent is cut.
    EXPECT_NEAR(std::max(usedWidth / c.width, usedHeight / c.height), 1.0, 1e-9);
    EXPECT_NEAR(southWest.x + usedWidth / 2, c.width / 2.0, 1e-6) << "centred across";
    EXPECT_NEAR(northEast.y + usedHeight / 2, c.height / 2.0, 1e-6) << "centred down";
    const GeoBox shown = map.shown();
    EXPECT_LE(shown.west, c.extent.west + 1e-9);
    EXPECT_GE(shown.east, c.extent.east - 1e-9);
    EXPECT_LE(shown.south, c.extent.south + 1e-9);
    EXPECT_GE(shown.north, c.extent.north - 1e-9);
    for (const GeoPoint point :
         {GeoPoint{c.extent.south, -c.extent.west},
          GeoPoint{(c.extent.south + c.extent.north) / 2, -(c.extent.west + c.extent.east) / 2}}) {
      const GeoPoint back = map.unproject(map.project(point));
      EXPECT_NEAR(back.latitude, point.latitude, 1e-9);
      EXPECT_NEAR(back.longitudeWest, point.longitudeWest, 1e-9);
    }
  }
}

// Conformal: a mile north and a mile east are the same pixels,
// and that is pixelsPerMile; north is up.
TEST(Mercator, AMileIsAsLongEastWestAsNorthSouth) {
  const MapProjection map = MapProjection::fitting({5, 55, -100, -10}, 1600, 1200);
  for (const double latitude : {10.0, 30.0, 50.0}) {
    const GeoPoint centre{latitude, 60};
    const MapPoint at = map.project(centre);
    // Bearing 0 is north and 90 is east, each for one mile.
    const MapPoint north = map.project(destinationPoint(centre, 0, 1));
    const MapPoint east = map.project(destinationPoint(centre, 90, 1));
    const double northPx = at.y - north.y, eastPx = east.x - at.x;
    EXPECT_GT(northPx, 0);
    // The scale already changes a little within the mile, hence a tolerance of a thousandth.
    EXPECT_NEAR(eastPx / northPx, 1.0, 1e-3) << latitude;
    EXPECT_NEAR(northPx, map.pixelsPerMile(latitude), map.pixelsPerMile(latitude) * 1e-3);
  }
  // The secant of 60 degrees is 1 / 0.5 = 2, and at the equator it is 1.
  EXPECT_NEAR(map.pixelsPerMile(60) / map.pixelsPerMile(0), 2.0, 1e-9) << "secant of latitude";
}

TEST(Mercator, RegionsAreReadAsWestEastSouthNorth) {
  std::string problem;
  const auto box = parseRegion("-80,-51,9.2,29.6", problem);
  ASSERT_TRUE(box) << problem;
  // The text gives west, east, south, north, but GeoBox is filled south, north, west, east.
  EXPECT_EQ(*box, (GeoBox{9.2, 29.6, -80, -51}));
  EXPECT_EQ(*parseRegion("+10.5,20,-5,5", problem), (GeoBox{-5, 5, 10.5, 20}));
  struct Refused {
    const char *text;
    const char *words;
  };
  // A fifth number is reported as a bad number, not as a wrong count, and a north edge of 89 is
  // refused with the words about the south edge.
  for (const Refused &c :
       {Refused{"-80,-51,9.2", "four degrees"}, Refused{"-80,-51,9.2,29.6,3", "is not a number"},
        Refused{"-80,-51,9.2N,29.6", "\"9.2N\" is not a number"},
        Refused{"-51,-80,9.2,29.6", "west edge"}, Refused{"-80,-51,29.6,9.2", "south edge"},
        Refused{"-190,-51,9.2,29.6", "west edge"}, Refused{"-80,-51,9.2,89", "south edge"},
        Refused{"", "four degrees"}, Refused{"-80,,9.2,29.6", "is not a number"}}) {
    // Emptied so that the words of the row before cannot satisfy the search below.
    problem.clear();
    EXPECT_FALSE(parseRegion(c.text, problem)) << c.text;
    EXPECT_NE(problem.find(c.words), std::string::npos) << c.text << ": " << problem;
  }
}

TEST(Mercator, TheBoxAroundPointsHasItsMarginAndLeastSpan) {
  EXPECT_FALSE(boxAround({}, 0.1, 4));
  // A tenth of each span is added on both sides: 10 degrees of latitude give 1, so 19 to 31, and
  // 20 of longitude give 2, so -82 to -58.
  const auto box = boxAround({{20, 80}, {30, 60}}, 0.1, 4);
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->south, 19, 1e-9);
  EXPECT_NEAR(box->north, 31, 1e-9);
  EXPECT_NEAR(box->west, -82, 1e-9);
  EXPECT_NEAR(box->east, -58, 1e-9);
  // One point has no span for a margin to work on, so the least span of 4 degrees decides.
  const auto single = boxAround({{25, 70}}, 0.1, 4);
  EXPECT_NEAR(single->north - single->south, 4, 1e-9);
  EXPECT_NEAR(single->east - single->west, 4, 1e-9);
  // Half of the 4-degree span would put the north edge at 86, so it must stop at the limit.
  const auto polar = boxAround({{84, 10}, {80, 20}}, 0.5, 4);
  EXPECT_EQ(polar->north, MOST_MAP_LATITUDE);
}

} // namespace
} // namespace galeplot
