#include "charts/catalogue.h"

#include "charts/scene.h"
#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace galeplot {
namespace {

using testing::outcomeOf;
using testing::TempWorkDir;

// A chart of the given width, its top-left corner at (north, west).
ChartEntry chartOf(float widthDegrees, float north = 30, float west = 85) {
  ChartEntry entry;
  entry.widthDegrees = widthDegrees;
  entry.northLatitude = north;
  entry.westLongitude = west;
  entry.eastLongitude = west - widthDegrees;
  entry.southLatitude = north - 0.825f * widthDegrees;
  return entry;
}

// Its projection, which such a chart has.
ChartProjection useChart(float widthDegrees) { return *ChartProjection::of(chartOf(widthDegrees)); }

TEST(ChartProjection, ProjectsAndTruncatesOnATenDegreeChart) {
  const ChartProjection projection = useChart(10);
  struct Case {
    float latitude, longitude;
    double x, y;
  } cases[] = {
      {30, 82.5f, 160, 0},
      {24.5f, 85, 0, 319},         // 320 in single precision throughout
      {30, 85 + 0.4f / 64, 0, 0},  // a fraction of a pixel west of the left edge
      {30, 85 + 1.5f / 64, -1, 0}, // truncated toward zero, not down
      {30, 75, 640, 0},            // the right edge lies one pixel past the screen
      {21.75f, 80, 320, 479},      // the bottom edge
      {35, 90, -320, -290},        // off the chart: nothing is clipped
  };
  for (const Case &c : cases) {
    PixelPoint p = projection.project(c.latitude, c.longitude);
    EXPECT_EQ(p.x, c.x) << c.latitude << " " << c.longitude;
    EXPECT_EQ(p.y, c.y) << c.latitude << " " << c.longitude;
  }
}

TEST(ChartProjection, MarkRadiusFollowsTheWidth) {
  struct Case {
    float width;
    int radius;
    float pixelsPerDegree;
  } cases[] = {{60, 0, 10.666667f}, {20, 2, 32}, {10, 5, 64}, {5, 10, 128}};
  for (const Case &c : cases) {
    const ChartProjection projection = useChart(c.width);
    EXPECT_EQ(projection.markRadius, c.radius) << c.width;
    EXPECT_FLOAT_EQ(projection.pixelsPerDegree, c.pixelsPerDegree) << c.width;
  }
}

// A chart of no width, or of a width so near 0 that its marks would outgrow any screen, has no
// projection; a drawing of such a chart (or of one beyond the catalogue) raises error 5.
TEST(ChartProjection, ChartWithoutWidthIsRefused) {
  EXPECT_FALSE(ChartProjection::of(chartOf(0)));
  EXPECT_FALSE(ChartProjection::of(chartOf(1e-30f)));
  EXPECT_TRUE(ChartProjection::of(chartOf(0.01f)));
  ChartCatalogue catalogue;
  catalogue.count = 1;
  catalogue.entries[0] = chartOf(10);
  EXPECT_EQ(outcomeOf([&] { projectionOfChart(catalogue, 1); }), "done");
  EXPECT_EQ(outcomeOf([&] { projectionOfChart(catalogue, 2); }), "error 5");
  catalogue.entries[0].widthDegrees = 0;
  EXPECT_EQ(outcomeOf([&] { projectionOfChart(catalogue, 1); }), "error 5");
}

TEST(ChartCatalogueFile, ReadsRecordsByItemsWhateverTheLines) {
  ChartCatalogue catalogue;
  TempWorkDir dir;
  dir.write("maps.dat", "10.67,0,50,100,0.5,40,25.25,70,60,\"WATLAN\"\n"
                        "64,7,38,84.5,29.75,\n"
                        "  74.5,33.875,79.5,10,CAROLIN\r\n"
                        "\n");
  ASSERT_EQ(outcomeOf([&] { loadChartCatalogue(catalogue); }), "done");
  ASSERT_EQ(catalogue.count, 2);
  const ChartEntry &first = catalogue.chart(1);
  EXPECT_FLOAT_EQ(first.scale, 10.67f);
  EXPECT_FLOAT_EQ(first.southLatitude, 0.5f);
  EXPECT_FLOAT_EQ(first.widthDegrees, 60);
  EXPECT_EQ(first.fileStem, "WATLAN");
  const ChartEntry &second = catalogue.chart(2);
  EXPECT_FLOAT_EQ(second.reserved, 7);
  EXPECT_FLOAT_EQ(second.northLatitude, 38);
  EXPECT_FLOAT_EQ(second.westLongitude, 84.5f);
  EXPECT_FLOAT_EQ(second.southLatitude, 29.75f);
  EXPECT_FLOAT_EQ(second.eastLongitude, 74.5f);
  EXPECT_FLOAT_EQ(second.centreLatitude, 33.875f);
  EXPECT_FLOAT_EQ(second.centreLongitude, 79.5f);
  EXPECT_FLOAT_EQ(second.widthDegrees, 10);
  EXPECT_EQ(second.fileStem, "CAROLIN");
  EXPECT_EQ(catalogue.chart(3).widthDegrees, 0) << "numbers beyond the count give an empty entry";
}

TEST(ChartCatalogueFile, KeepsTheFirstTwentyRecords) {
  ChartCatalogue catalogue;
  TempWorkDir dir;
  std::string text;
  for (int n = 1; n <= 22; ++n)
    text += "64,0,30,85,21.75,75,25.875,80," + std::to_string(n) + ",S" + std::to_string(n) + "\n";
  dir.write("MAPS.DAT", text);
  ASSERT_EQ(outcomeOf([&] { loadChartCatalogue(catalogue); }), "done");
  EXPECT_EQ(catalogue.count, MAX_CHARTS);
  EXPECT_EQ(catalogue.chart(20).fileStem, "S20");
  EXPECT_FLOAT_EQ(catalogue.chart(20).widthDegrees, 20);
}

TEST(ChartCatalogueFile, MissingOrCutShortFileRaisesAnError) {
  ChartCatalogue catalogue;
  TempWorkDir dir;
  EXPECT_EQ(outcomeOf([&] { loadChartCatalogue(catalogue); }), "error 53");
  dir.write("MAPS.DAT", "64,0,30,85,21.75,75,25.875,80,10,ONE\n64,0,30,85\n");
  EXPECT_EQ(outcomeOf([&] { loadChartCatalogue(catalogue); }), "error 62");
  EXPECT_EQ(catalogue.chart(1).fileStem, "ONE");
  EXPECT_EQ(outcomeOf([&] { projectionOfChart(catalogue, 2); }), "error 5")
      << "the broken record has no width";
}

// The shipped catalogue: the charts the menus, the picker and the tutorial rely on.
TEST(ShippedCatalogue, ChartsFitTheScreenAndServeTheExampleStorm) {
  ChartCatalogue catalogue;
  TempWorkDir dir;
  dir.copyShippedData();
  ASSERT_EQ(outcomeOf([&] { loadChartCatalogue(catalogue); }), "done");
  ASSERT_EQ(catalogue.count, 14);
  EXPECT_FLOAT_EQ(catalogue.chart(1).widthDegrees, 60);
  EXPECT_GT(catalogue.chart(1).scale, 10);
  for (int n = 1; n <= catalogue.count; ++n) {
    const ChartEntry &entry = catalogue.chart(n);
    SCOPED_TRACE("chart " + std::to_string(n) + " " + entry.fileStem);
    EXPECT_LE(entry.fileStem.size(), 7u);
    if (n > 1) {
      EXPECT_GE(entry.widthDegrees, 5);
      EXPECT_LE(entry.widthDegrees, 30);
    }
    EXPECT_FLOAT_EQ(entry.westLongitude - entry.eastLongitude, entry.widthDegrees);
    PixelPoint corner =
        projectionOfChart(catalogue, n).project(entry.southLatitude, entry.eastLongitude);
    EXPECT_EQ(corner.x, 640);
    EXPECT_GE(corner.y, 479) << "the picture's bottom row must be on the chart";
    EXPECT_LE(corner.y, 480);
    EXPECT_GT(entry.centreLatitude, entry.southLatitude);
    EXPECT_LT(entry.centreLatitude, entry.northLatitude);
    EXPECT_GT(entry.centreLongitude, entry.eastLongitude);
    EXPECT_LT(entry.centreLongitude, entry.westLongitude);
  }
  // Hugo's landfall: among the charts that contain it, chart 11 has the nearest centre, and the
  // landfall lies where the tutorial's legend expects the latest position.
  const float lat = 32.8f, lon = 79.8f;
  int nearest = 0;
  double best = 1e9;
  for (int n = 1; n <= catalogue.count; ++n) {
    const ChartEntry &e = catalogue.chart(n);
    double d = (lat - e.centreLatitude) * (lat - e.centreLatitude) +
               (lon - e.centreLongitude) * (lon - e.centreLongitude);
    if (e.southLatitude < lat && lat < e.northLatitude && e.eastLongitude < lon &&
        lon < e.westLongitude && d < best) {
      best = d;
      nearest = n;
    }
  }
  EXPECT_EQ(nearest, 11);
  EXPECT_FLOAT_EQ(catalogue.chart(11).widthDegrees, 10);
  PixelPoint landfall = projectionOfChart(catalogue, 11).project(lat, lon);
  EXPECT_NEAR(landfall.x, 300, 4);
  EXPECT_NEAR(landfall.y, 300, 4);
}

} // namespace
} // namespace galeplot
