/*
 * Plots storm tracks on the graphics screen and checks single pixels of the result: eye-wall ring,
 * position markers, notes, wind-field circles, segment colours and the early end of a track. A
 * test picks a scale with useChart, sets options and a track whose last observation is the latest
 * position, calls plot, then reads pixels around points that at() projects. The order matters,
 * since plot and at() use the projection that useChart stored. The scale also sets the sizes
 * drawn: 64 gives figures with an inside to examine, 10 keeps the rings down to a few pixels.
 */
#include "overlay/trackplot.h"

#include "charts/chart_options.h"
#include "overlay/chart_fixture.h"
#include "overlay/notes.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace galeplot {
namespace {

using testing::countColour;
using testing::observationAt;
using testing::setTrack;

// A chart of 20 pixels per degree whose north-west corner is 45 N, 100 W: latitude 30,
// longitude 80 lands at (400, 272).
class TrackPlotTest : public testing::DrawingTest {
protected:
  // The projection is fetched after the chart is defined; a test that changes the chart has to
  // come through here again, or at() and plot() would work from the old one.
  void useChart(float scale) {
    defineChart(1, 45, 100, 32, scale);
    projection = projectionOf(1);
  }
  // Passes on plotTrack's result: true when a latitude of 999 ended the plot early, false when the
  // whole track was plotted.
  bool plot() {
    return plotter.plotTrack(screen, track, projection, records.catalogue.chart(1).scale, options,
                             records.skipNextNote);
  }
  PixelPoint at(float latitude, float longitude) { return projection.project(latitude, longitude); }
  // Truncates to whole pixels while drawing rounds, so the two agree for certain only at whole
  // coordinates such as (400, 272).
  int pixel(double x, double y) const {
    return screen.pixel(static_cast<int>(x), static_cast<int>(y));
  }

  StormTrack track;
  TrackPlotter plotter;
  ChartProjection projection;
  ChartOptions options;
};

// Expected radii in pixels. In the three rows the marker is a quarter of the wall radius, for
// example 18 / 4 = 4.5 at scale 64.
struct RadiusCase {
  float scale;
  float eye, wall, marker;
};

class RadiusTest : public TrackPlotTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(RadiusTest, SizesComeFromTheChartScaleValue) {
  useChart(GetParam().scale);
  setTrack(track, {observationAt(30, 80)});
  plot();
  EXPECT_EQ(plotter.eyeRadius, GetParam().eye);
  EXPECT_EQ(plotter.wallRadius, GetParam().wall);
  EXPECT_EQ(plotter.markerRadius, GetParam().marker);
}

INSTANTIATE_TEST_SUITE_P(Track, RadiusTest,
                         ::testing::Values(RadiusCase{10, 1, 2, 0.5f}, RadiusCase{20, 2, 5, 1.25f},
                                           RadiusCase{64, 9, 18, 4.5f}),
                         [](const auto &testCase) {
                           // Test names may hold letters, digits and underscores, so the scale
                           // becomes an int first; to_string of the float would give "10.000000".
                           return "scale" + std::to_string(static_cast<int>(testCase.param.scale));
                         });

TEST_F(TrackPlotTest, EyeWallRingIsSolidAroundAnEyeLeftAsTheChartShowsIt) {
  useChart(64);
  options.notes = false;
  setTrack(track, {observationAt(30, 80)});
  plot();
  PixelPoint p = at(30, 80);
  // At scale 64 the eye ends at 9 pixels and the wall at 18, so 10, 14 and 17 lie in the ring, 19
  // beyond it, and 6 in the gap between marker and eye.
  for (int dx : {10, 14, 17})
    EXPECT_EQ(pixel(p.x + dx, p.y), 6) << dx;
  EXPECT_EQ(pixel(p.x, p.y - 14), 6);
  EXPECT_EQ(pixel(p.x + 19, p.y), 0);
  EXPECT_EQ(pixel(p.x + 6, p.y), 0) << "the eye is not filled";
  // Without a note the latest position gets its marker: radius 4.5 rounds to 4.
  EXPECT_EQ(pixel(p.x + 4, p.y), 6);
  EXPECT_EQ(pixel(p.x + 5, p.y), 0);
}

TEST_F(TrackPlotTest, LatestPositionWithANoteHasNoMarker) {
  useChart(64);
  options.notes = true;
  options.noteScale = 4;
  setTrack(track, {observationAt(30, 80)});
  plot();
  PixelPoint p = at(30, 80);
  EXPECT_EQ(pixel(p.x + 4, p.y), 0);
  // The box starts 18 pixels right of the storm, clear of the eye and marker, so colour 14 found
  // there comes from the note.
  EXPECT_GT(countColour(screen, 14, static_cast<int>(p.x) + 18, static_cast<int>(p.y) - 3,
                        static_cast<int>(p.x) + 120, static_cast<int>(p.y) + 3),
            0);
}

// At scale 10 the fill starts on the eye circle itself and changes nothing; a fill started
// anywhere else would spread over the chart.
TEST_F(TrackPlotTest, SmallRingFillStartsOnTheEyeCircle) {
  useChart(10);
  options.notes = false;
  setTrack(track, {observationAt(30, 80)});
  plot();
  EXPECT_LT(countColour(screen, 6, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1), 30);
  PixelPoint p = at(30, 80);
  EXPECT_EQ(pixel(p.x + 2, p.y), 6);
}

// The circle's centre moves half the difference of the two radii toward the larger one. For
// "100EA050WE" that is 25 miles east: 25 / 59.805 * 20 = 8.36, checked as 8 pixels. Direction
// codes that are not known, or equal radii, leave the circle on the storm.
struct WindFieldCase {
  const char *name;
  const char *hurricaneField;
  const char *stormField;
  int colour; // of the circle checked
  int dx, dy; // its centre from the storm's
  // Follows the mean of the two radii: 100 and 50 in either order expect 21, while 150 with 150
  // and 200 with 100, both of mean 150, expect 43.
  int radius;
};

class WindFieldTest : public TrackPlotTest, public ::testing::WithParamInterface<WindFieldCase> {};

TEST_P(WindFieldTest, CircleCentreAndRadius) {
  const WindFieldCase &c = GetParam();
  // Scale 10 keeps the eye wall away from the points read. At scale 64 its 18 pixels would cover
  // the northEast case's outer left point, 17 left and 5 up from the storm.
  useChart(10);
  options.notes = false;
  Observation latest = observationAt(30, 80);
  latest.hurricaneField = c.hurricaneField;
  latest.stormField = c.stormField;
  setTrack(track, {latest});
  plot();
  PixelPoint p = at(30, 80);
  const double cx = p.x + c.dx, cy = p.y + c.dy;
  const int r = c.radius;
  EXPECT_EQ(pixel(cx + r, cy), c.colour);
  EXPECT_EQ(pixel(cx - r, cy), c.colour);
  EXPECT_EQ(pixel(cx, cy + r), c.colour);
  EXPECT_EQ(pixel(cx, cy - r), c.colour);
  EXPECT_NE(pixel(cx + r + 1, cy), c.colour);
  EXPECT_NE(pixel(cx - r - 1, cy), c.colour);
  EXPECT_NE(pixel(cx, cy + r + 1), c.colour);
  EXPECT_NE(pixel(cx, cy - r - 1), c.colour);
}

// Latitude 30, 20 pixels per degree: 59.805 miles per degree of longitude.
INSTANTIATE_TEST_SUITE_P(
    Track, WindFieldTest,
    ::testing::Values(WindFieldCase{"northEast", "100NE050SW", "", 6, 5, -5, 21},
                      WindFieldCase{"east", "", "100EA050WE", 3, 8, 0, 21},
                      WindFieldCase{"west", "", "100WE050EA", 3, -8, 0, 21},
                      WindFieldCase{"north", "", "100NO050SO", 3, 0, -7, 21},
                      WindFieldCase{"northWest", "", "100NW050SE", 3, -5, -5, 21},
                      WindFieldCase{"oppositeLargerMovesAway", "", "050NW100SE", 3, 5, 5, 21},
                      WindFieldCase{"evenFieldOnTheStorm", "", "150EA150WE", 3, 0, 0, 43},
                      WindFieldCase{"unknownCodeOnTheStorm", "", "100XX050YY", 3, 0, 0, 21},
                      WindFieldCase{"stormFieldBesideHurricaneField", "100NE050SW", "200NE100SW", 3,
                                    11, -10, 43}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The boundaries pinned are 74, still colour 9, with 74.5 already 5, and 154, still 5, with 155
// already 15. The row 160 then 50 shows that the older wind has no say.
struct ColourCase {
  float olderWind, newerWind;
  int colour;
};

class SegmentColourTest : public TrackPlotTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SegmentColourTest, SegmentTakesTheColourOfItsNewerEnd) {
  useChart(10);
  options.notes = false;
  setTrack(track, {observationAt(30, 80, GetParam().olderWind),
                   observationAt(30, 75, GetParam().newerWind)});
  plot();
  PixelPoint older = at(30, 80), newer = at(30, 75);
  EXPECT_EQ(pixel((older.x + newer.x) / 2, older.y), GetParam().colour);
}

INSTANTIATE_TEST_SUITE_P(Track, SegmentColourTest,
                         ::testing::Values(ColourCase{50, 74, 9}, ColourCase{50, 74.5f, 5},
                                           ColourCase{50, 75, 5}, ColourCase{50, 154, 5},
                                           ColourCase{50, 155, 15}, ColourCase{160, 50, 9}),
                         [](const auto &testCase) {
                           // to_string writes 74.5 as "74.500000", and a point is not allowed in a
                           // test name, so the text passes through caseName.
                           return testing::caseName(
                               "wind" + std::to_string(testCase.param.olderWind) + "then" +
                               std::to_string(testCase.param.newerWind));
                         });

TEST_F(TrackPlotTest, SingleObservationSetsOnePixelInItsTrackColour) {
  // At scale 64 the circles leave the centre's neighbours blank; at scale 10 the eye circle, of
  // radius 1, would run through them.
  useChart(64);
  options.notes = false;
  setTrack(track, {observationAt(30, 80, 160)});
  plot();
  PixelPoint p = at(30, 80);
  EXPECT_EQ(pixel(p.x, p.y), 15);
  EXPECT_EQ(pixel(p.x, p.y - 1), 0);
  EXPECT_EQ(pixel(p.x + 1, p.y), 0);
}

struct MarkerCase {
  float time;
  int fill; // inside the marker, off the track line
};

class MarkerFillTest : public TrackPlotTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerFillTest, OnlyTenAndTwentyTwoHundredAreFilled) {
  useChart(64);
  options.notes = false;
  // The second observation makes the first an earlier position, 200 pixels from the latest one's
  // ring. Both share latitude 30, so the track line is level and the pixels read above it belong
  // to the marker alone.
  setTrack(track, {observationAt(30, 85, 50, GetParam().time), observationAt(30, 75)});
  plot();
  PixelPoint marker = at(30, 85);
  EXPECT_EQ(pixel(marker.x, marker.y - 4), 6) << "marker circle";
  EXPECT_EQ(pixel(marker.x, marker.y - 2), GetParam().fill);
  EXPECT_EQ(pixel(marker.x, marker.y - 6), 0) << "the fill stays inside";
}

INSTANTIATE_TEST_SUITE_P(Track, MarkerFillTest,
                         ::testing::Values(MarkerCase{1000, 14}, MarkerCase{2200, 5},
                                           MarkerCase{0, 0}, MarkerCase{959, 0},
                                           MarkerCase{1001, 0}, MarkerCase{2100, 0}),
                         [](const auto &testCase) {
                           return "time" + std::to_string(static_cast<int>(testCase.param.time));
                         });

// Latitude 999 is an end mark, not a position: the observation before it is noted but not treated
// as the latest, so it keeps its marker and gets no ring, and what follows is ignored.
TEST_F(TrackPlotTest, LatitudeNineNineNineEndsThePlot) {
  useChart(64);
  options.notes = true;
  options.noteScale = 4;
  setTrack(track, {observationAt(35, 80), observationAt(30, 80), observationAt(999, 0),
                   observationAt(20, 80)});
  EXPECT_TRUE(plot());
  PixelPoint second = at(30, 80);
  const int x = static_cast<int>(second.x), y = static_cast<int>(second.y);
  EXPECT_EQ(pixel(x + 4, y), 6) << "the last plotted position keeps its marker";
  EXPECT_EQ(pixel(x + 12, y), 0) << "no eye-wall ring";
  EXPECT_GT(countColour(screen, 14, x + 18, y - 3, x + 120, y + 3), 0) << "its note is lettered";
  EXPECT_EQ(pixel(x, at(25, 80).y), 0) << "no segment toward the fourth position";
}

TEST_F(TrackPlotTest, LatitudeNineNineNineFirstDrawsNothing) {
  useChart(64);
  setTrack(track, {observationAt(999, 0), observationAt(30, 80)});
  EXPECT_TRUE(plot());
  EXPECT_EQ(countColour(screen, 0, 0, 0, GRAPHICS_WIDTH - 1, GRAPHICS_HEIGHT - 1),
            GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
}

TEST_F(TrackPlotTest, WholeTrackReturnsFalse) {
  useChart(10);
  setTrack(track, {observationAt(30, 85), observationAt(30, 80)});
  EXPECT_FALSE(plot());
}

} // namespace
} // namespace galeplot
