// The one entry point of chart pictures: what it draws from its inputs, and the layers over it.
#include "charts/scene.h"

#include "overlay/chart_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::countColour;
using testing::observationAt;

// The menu's charts with blank backgrounds, a storm on charts 1 and 5, one marked city.
class SceneTest : public ::testing::Test {
protected:
  // STATION.DAT has to exist even for a scene that is not about cities, since a missing file is an
  // error. The city carries an X in column 36, which makes it eligible for a distance from the
  // track's latest point, 20 N, 67 W. A noteScale of 6 differs from the 3 used on chart 1, so a
  // replaced value can be told from a kept one.
  void SetUp() override {
    testing::defineMenuCharts();
    testing::writeBlankChartFiles();
    std::string city(58, ' ');
    city.replace(0, 8, "SAN JUAN");
    city[35] = 'X';
    city.replace(46, 4, "18.5");
    city.replace(52, 6, "-66.11");
    dir.write("STATION.DAT", city + "\n");
    testing::setTrack(track, {observationAt(14, 57, 100), observationAt(20, 67, 140)}, "hugo");
    options.noteScale = 6;
  }
  // Colour 7 is taken to mean distance figures, so any such pixel on the screen counts as a
  // distance drawn.
  int distancePixels() {
    return countColour(sc.console(), 7, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1);
  }

  testing::TempWorkDir dir;
  testing::ScriptedConsole sc;
  StormTrack track;
  ChartOptions options;
};

TEST_F(SceneTest, LayersComeLastOnTheChartsProjectionWithTheOptionsInEffect) {
  struct Seen {
    int chart = 0;
    int noteScale = 0;
  } seen;
  PixelPoint latest;
  // The layer paints the storm's latest point in colour 13. Reading 13 back after the scene is
  // finished proves that nothing was drawn over it later.
  ChartLayer mark = [&](const DrawnChart &drawn) {
    seen = {drawn.projection.chart, drawn.options.noteScale};
    latest = drawn.projection.project(20, 67);
    sc.console().setPixel(static_cast<int>(latest.x), static_cast<int>(latest.y), 13);
  };
  for (int chart : {1, 5}) {
    ASSERT_EQ(sc.run([&] { drawChartScene({chart, &track, options, {mark}}); }), "done");
    EXPECT_EQ(seen.chart, chart);
    EXPECT_EQ(seen.noteScale, chart == 1 ? 3 : 6) << "chart 1 letters at its own scale";
    EXPECT_EQ(sc.console().pixel(static_cast<int>(latest.x), static_cast<int>(latest.y)), 13)
        << "the layer stands over the track's last point on chart " << chart;
    EXPECT_EQ(sc.console().rowText(1), std::string(35, ' ') + "HUGO");
    EXPECT_GT(distancePixels(), 0);
  }
  EXPECT_EQ(options.noteScale, 6) << "the scene's options are not changed";
}

TEST_F(SceneTest, WithoutAStormTheChartShowsItsCitiesWithoutDistances) {
  // run returns only its status text, so the scene's result is carried out through this variable.
  // The city is marked, but without a track there is no position to measure from, hence a marker
  // and no figures.
  DrawnChart drawn{};
  ASSERT_EQ(sc.run([&] { drawn = drawChartScene({5, nullptr, options}); }), "done");
  EXPECT_FALSE(drawn.trackEnded);
  EXPECT_EQ(sc.console().rowText(1), "");
  const PixelPoint city = drawn.projection.project(18.5f, 66.11f);
  EXPECT_EQ(sc.console().pixel(static_cast<int>(city.x) + 1, static_cast<int>(city.y)), 10)
      << "city marker";
  EXPECT_EQ(distancePixels(), 0);
}

} // namespace
} // namespace galeplot
