/*
 * Checks the notes lettered beside track positions and the distances lettered on cities, first as
 * text and then as pixels read back from the screen. The chart tests plot a column of positions
 * through TrackPlotter and find the notes by looking for colour 14 beside each position. The flag
 * records.skipNextNote outlives a drawing while the screen is cleared, so what one drawing leaves
 * in it decides where the next one starts, and the order of drawings within a test matters.
 */
#include "overlay/notes.h"

#include "charts/chart_options.h"
#include "charts/cities.h"
#include "overlay/chart_fixture.h"
#include "overlay/trackplot.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace galeplot {
namespace {

using testing::countColour;
using testing::observationAt;

struct NoteCase {
  const char *date;
  float time, wind, pressure;
  const char *note;
};

// The time is padded to four digits, so 5 becomes 0005, and a wind of 74.5 keeps its decimal. A
// pressure of 0 is left out, but the blank after the wind stays.
TEST(ChartNoteText, DateTimeWindAndPressure) {
  const NoteCase cases[] = {
      {"090189", 0, 70, 995, "090189/0000 70  995"},
      {"090189", 1800, 95, 976, "090189/1800 95  976"},
      {"090189", 0, 70, 0, "090189/0000 70 "},
      {"091789", 600, 120, 934, "091789/0600 120  934"},
      {"091789", 5, 74.5f, 1002, "091789/0005 74.5  1002"},
      {"091789", 1230, 0, 999, "091789/1230 0  999"},
  };
  for (const NoteCase &c : cases) {
    Observation observation = observationAt(20, 60, c.wind, c.time);
    observation.date = c.date;
    observation.pressure = c.pressure;
    EXPECT_EQ(ChartNotes::noteText(observation), c.note);
  }
  // 19 is the length of the first case's text: 11 for date and time, 3 for the blank and the wind,
  // 5 for two blanks and the pressure.
  EXPECT_EQ(std::string(ChartNotes::noteText(observationAt(20, 60, 70, 0))).size(), 19u);
}

class NotesOnChartTest : public testing::DrawingTest {
protected:
  void SetUp() override {
    defineChart(1, 45, 100, 32, 10); // 20 pixels per degree, eye wall radius 2
    projection = projectionOf(1);
  }
  // Positions one above the other, 36 pixels apart.
  void setColumnOfPositions(int count) {
    track.name = "TEST";
    track.count = count;
    for (int i = 1; i <= count; ++i)
      track.slot(i) = observationAt(40.0f - 2 * static_cast<float>(i), 80);
  }
  // Returns the slot numbers, counted from 1, that have a pixel of colour 14 to their right. The
  // band is 13 rows high and the positions 36 apart, so a note cannot count for its neighbour.
  std::vector<int> positionsWithNotes() {
    std::vector<int> noted;
    for (int i = 1; i <= track.count; ++i) {
      PixelPoint p = projection.project(track.slot(i).latitude, 80);
      int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
      if (countColour(screen, 14, x + 1, y - 6, x + 120, y + 6) > 0)
        noted.push_back(i);
    }
    return noted;
  }
  // Clears the screen but not the skip flag, so calling it twice acts as a redraw of the same
  // track.
  void drawOnce() {
    screen.clearScreen();
    TrackPlotter().plotTrack(screen, track, projection, records.catalogue.chart(1).scale, options,
                             records.skipNextNote);
  }
  int latestCentrePixel() const {
    PixelPoint p = projection.project(track.latest().latitude, 80);
    return screen.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  StormTrack track;
  ChartProjection projection;
  ChartOptions options;
};

// The count must be odd. Position 5 is noted and leaves the flag set, so the second drawing starts
// by skipping position 1; with four positions both drawings would note 1 and 3.
TEST_F(NotesOnChartTest, SkipAlternatesAcrossPositionsAndDrawings) {
  options.notesSkip = true;
  options.noteScale = 3;
  setColumnOfPositions(5);
  drawOnce();
  EXPECT_EQ(positionsWithNotes(), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(latestCentrePixel(), 9) << "a noted latest position has no marker";
  drawOnce();
  EXPECT_EQ(positionsWithNotes(), (std::vector<int>{2, 4}));
  EXPECT_EQ(latestCentrePixel(), 6) << "an un-noted latest position gets its marker";
}

// Without the skip every note leaves the flag set, so switching the skip on passes over the
// next drawing's first note.
TEST_F(NotesOnChartTest, EveryPositionNotedWithoutSkipAndTheFlagStaysSet) {
  options.noteScale = 3;
  setColumnOfPositions(4);
  drawOnce();
  drawOnce();
  // The second drawing is the one that starts with the flag set by an earlier note, and it must
  // still note all four.
  EXPECT_EQ(positionsWithNotes(), (std::vector<int>{1, 2, 3, 4}));
  options.notesSkip = true;
  drawOnce();
  EXPECT_EQ(positionsWithNotes(), (std::vector<int>{2, 4}));
}

TEST_F(NotesOnChartTest, NotesOffLettersNothingAndKeepsTheAlternation) {
  options.notes = false;
  options.notesSkip = true;
  // Set beforehand, with three positions, so that a toggle at each position would end on false and
  // be caught; an even count would bring it back to true.
  records.skipNextNote = true;
  setColumnOfPositions(3);
  drawOnce();
  EXPECT_TRUE(positionsWithNotes().empty());
  EXPECT_TRUE(records.skipNextNote);
}

// The first character's reference point is x + wallRadius + 4 - scale; "0" draws its upright
// there from 3 units below the position, and its 6-unit stroke, truncated by itself, reaches
// one pixel higher than 3 units at scales 5 and 6.
TEST_F(NotesOnChartTest, NoteStandsBesideTheEyeWallAtEveryScale) {
  for (int scale = 3; scale <= 7; ++scale) {
    screen.clearScreen();
    Observation observation = observationAt(30, 80);
    options.noteScale = scale;
    EXPECT_TRUE(
        ChartNotes::letterNote(screen, options, observation, 400, 272, 2, records.skipNextNote));
    testing::Box box = testing::boundsOfColour(screen, 14);
    EXPECT_EQ(box.left, 400 + 2 + 4 - scale) << "scale " << scale;
    // Each product is cut to whole pixels before the subtraction. At scale 5 that is 272 + 3 - 7 =
    // 268, where a single -3 * 5 / 4 would give 269.
    EXPECT_EQ(box.top, 272 + 3 * scale / 4 - 6 * scale / 4) << "scale " << scale;
    EXPECT_EQ(box.bottom, 272 + 3 * scale / 4) << "scale " << scale;
  }
}

class DistanceLetteringTest : public testing::DrawingTest {
protected:
  // The city lies 0.8 of a degree north and 0.2 west of the observation at (25, 80), about 55
  // miles by 12, which makes the 56 that is lettered.
  Station city(bool marked) {
    Station station;
    station.name = "MIAMI";
    station.marked = marked;
    station.latitude = 25.8f;
    station.longitude = 80.2f;
    return station;
  }
  ChartOptions options; // note scale 4
};

TEST_F(DistanceLetteringTest, CentredOnTheCityInLightGreen) {
  // " 56" at scale 4 centred on (300, 200): the blank at 288, the digits at 293 and 298.
  CityDistances::letterDistance(screen, options, city(true), 300, 200, observationAt(25, 80));
  testing::Box box = testing::boundsOfColour(screen, 7);
  EXPECT_EQ(box.left, 293);
  // The last digit starts at 298 and is 3 units wide, a unit being one pixel at scale 4.
  EXPECT_EQ(box.right, 301);
  EXPECT_EQ(box.top, 197);
  EXPECT_EQ(box.bottom, 203);
}

// Each call has a single reason to draw nothing: the city is unmarked in the first, the option is
// off in the second.
TEST_F(DistanceLetteringTest, OnlyMarkedCitiesAndOnlyWhileDistancesAreOn) {
  CityDistances::letterDistance(screen, options, city(false), 300, 200, observationAt(25, 80));
  options.cityDistances = false;
  CityDistances::letterDistance(screen, options, city(true), 300, 200, observationAt(25, 80));
  EXPECT_TRUE(testing::boundsOfColour(screen, 7).empty());
}

} // namespace
} // namespace galeplot
