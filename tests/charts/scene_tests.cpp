// The one entry point of chart pictures: what it draws from its inputs, the layers and the
// prompt row over it, and that it reads nothing else.
#include "charts/scene.h"

#include "overlay/chart_fixture.h"
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace galeplot {
namespace {

using testing::countColour;
using testing::observationAt;

// The menu's charts with blank backgrounds, a storm on charts 1 and 5, one marked city.
class SceneTest : public testing::DrawingTest {
protected:
  void SetUp() override {
    testing::defineMenuCharts(records.catalogue);
    testing::writeBlankChartFiles(records.catalogue);
    dir.write("STATION.DAT", testing::stationLine("SAN JUAN", 'X', "18.5", "-66.11") + "\n");
    testing::setTrack(
        track, {observationAt(14, 57, 100), observationAt(17, 62, 120), observationAt(20, 67, 140)},
        "hugo");
    options.noteScale = 6;
  }
  int distancePixels() const {
    return countColour(screen, 7, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1);
  }

  testing::TempWorkDir dir;
  StormTrack track;
  ChartOptions options;
};

TEST_F(SceneTest, LayersComeAfterTheCitiesOnTheChartsProjectionAndThePromptLast) {
  struct Seen {
    int chart = 0;
    int noteScale = 0;
  } seen;
  PixelPoint latest;
  ChartLayer mark = [&](Screen &on, const DrawnChart &drawn) {
    seen = {drawn.chart, drawn.options.noteScale};
    latest = drawn.projection.project(20, 67);
    on.setPixel(static_cast<int>(latest.x), static_cast<int>(latest.y), 13);
    // Over the prompt row, which is printed after the layers.
    on.line(0, 470, GRAPHICS_WIDTH - 1, 470, 13);
  };
  for (int chart : {1, 5}) {
    ASSERT_EQ(testing::outcomeOf([&] {
                drawChartScene(screen, records, {chart, &track, options, {mark}, "PROMPT"});
              }),
              "done");
    EXPECT_EQ(seen.chart, chart);
    EXPECT_EQ(seen.noteScale, chart == 1 ? 3 : 6) << "chart 1 letters at its own scale";
    EXPECT_EQ(screen.pixel(static_cast<int>(latest.x), static_cast<int>(latest.y)), 13)
        << "the layer stands over the track's last point on chart " << chart;
    EXPECT_EQ(screen.rowText(1), std::string(35, ' ') + "HUGO");
    EXPECT_EQ(screen.rowText(VIEWING_PROMPT_ROW), "PROMPT");
    EXPECT_NE(screen.pixel(8 * 2 + 1, 470), 13) << "the prompt's cells cover the layer";
    EXPECT_EQ(screen.pixel(8 * 10, 470), 13) << "the layer beyond the prompt's text";
    EXPECT_GT(distancePixels(), 0);
  }
  EXPECT_EQ(options.noteScale, 6) << "the scene's options are not changed";
}

TEST_F(SceneTest, WithoutAStormTheChartShowsItsCitiesWithoutDistances) {
  DrawnChart drawn{};
  ASSERT_EQ(testing::outcomeOf([&] {
              drawn = drawChartScene(screen, records, {5, nullptr, options});
            }),
            "done");
  EXPECT_FALSE(drawn.trackEnded);
  EXPECT_EQ(screen.rowText(1), "");
  EXPECT_EQ(screen.rowText(VIEWING_PROMPT_ROW), "") << "no prompt row without a prompt";
  const PixelPoint city = drawn.projection.project(18.5f, 66.11f);
  EXPECT_EQ(screen.pixel(static_cast<int>(city.x) + 1, static_cast<int>(city.y)), 10)
      << "city marker";
  EXPECT_EQ(distancePixels(), 0);
}

// A scene is drawn from what it is handed alone: on two fresh screens with two copies of the
// same records it gives the same screen, draws nothing on the current console and leaves the
// storm being worked on alone; the notes' alternation goes on in the records it was handed.
TEST_F(SceneTest, DrawnFromItsInputsAlone) {
  NullBackend backend;
  Console decoy(backend);
  ConsoleScope current(decoy);
  decoy.selectGraphicsScreen();
  const std::uint64_t decoyRevision = decoy.revision();
  testing::setTrack(stormTrack(), {observationAt(25, 80, 150)}, "decoy");

  options.notesSkip = true;
  const ChartScene scene{5, &track, options};
  ChartRecords first = records, second = records;
  Screen one, two;
  drawChartScene(one, first, scene);
  drawChartScene(two, second, scene);
  EXPECT_TRUE(
      std::equal(one.pixels(), one.pixels() + GRAPHICS_WIDTH * GRAPHICS_HEIGHT, two.pixels()));
  for (int row = 1; row <= GRAPHICS_ROWS; ++row)
    EXPECT_EQ(one.rowText(row), two.rowText(row));
  for (int colour = 0; colour < 16; ++colour)
    EXPECT_EQ(one.paletteLevels(colour), two.paletteLevels(colour));
  EXPECT_EQ(decoy.revision(), decoyRevision) << "nothing drawn on the current console";
  EXPECT_EQ(stormTrack().name, "decoy");
  EXPECT_EQ(stormTrack().count, 1);

  // Three positions with every other one noted: the next drawing starts where this one ended.
  EXPECT_NE(first.skipNextNote, records.skipNextNote);
  EXPECT_EQ(first.skipNextNote, second.skipNextNote);
  drawChartScene(two, second, scene);
  EXPECT_FALSE(
      std::equal(one.pixels(), one.pixels() + GRAPHICS_WIDTH * GRAPHICS_HEIGHT, two.pixels()))
      << "the alternation handed on changes the notes";
}

} // namespace
} // namespace galeplot
