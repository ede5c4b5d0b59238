/*
 * Checks stroke lettering pixel by pixel at two levels: StrokePen, which runs strings of drawing
 * commands, and StrokeFont, which places the characters of a text and draws their glyphs. Most
 * tests build the set of pixels they expect and compare it with everything lit on the screen, so a
 * stray pixel fails as surely as a missing one. Placement and pen commands are tables of cases run
 * through one test body each. The last test joins the levels, holding each lettered glyph against
 * the pen's drawing of the same string.
 */
#include "overlay/strokefont.h"

#include "platform/screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace galeplot {
namespace {

using Pixels = std::set<std::pair<int, int>>;

// Every pixel of the graphics screen that is not background.
Pixels litPixels(const Graphics &screen) {
  // Holds positions without their colours. A pixel drawn in colour 0 looks like background and is
  // not in the set.
  Pixels lit;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      if (screen.pixel(x, y) != 0)
        lit.insert({x, y});
  return lit;
}

// Both ends are included, and a pixel added twice, as where a bar meets an upright, counts once.
void addRow(Pixels &pixels, int y, int fromX, int toX) {
  for (int x = fromX; x <= toX; ++x)
    pixels.insert({x, y});
}
void addColumn(Pixels &pixels, int x, int fromY, int toY) {
  for (int y = fromY; y <= toY; ++y)
    pixels.insert({x, y});
}

class StrokeTest : public ::testing::Test {
protected:
  // The tests count on this leaving a blank screen; the glyph comparison at the end selects it
  // again to wipe one drawing before the next.
  void SetUp() override { screen.selectGraphicsScreen(); }
  Pixels lit() const { return litPixels(screen); }
  Screen screen;
};

TEST_F(StrokeTest, LetterAStandsOneAdvanceLeftOfTheStartPoint) {
  StrokeFont::letter(screen, "A", 4, 14, {100, 50}, {}, false);
  // Reference point (95, 50): two uprights, the top bar and the cross bar.
  Pixels expected;
  addColumn(expected, 95, 47, 53);
  addColumn(expected, 98, 47, 53);
  addRow(expected, 47, 95, 98);
  addRow(expected, 50, 95, 98);
  EXPECT_EQ(lit(), expected);
  // The set says nothing of colour, so that is checked apart, on a corner of the letter.
  EXPECT_EQ(screen.pixel(95, 47), 14);
}

// The reference point is (95, 50), one advance of 5 left of the start, so the dot is 2 right and 3
// below.
TEST_F(StrokeTest, FullStopSetsOnePixelBelowAndRightOfTheReferencePoint) {
  StrokeFont::letter(screen, ".", 4, 14, {100, 50}, {}, false);
  EXPECT_EQ(lit(), (Pixels{{97, 53}}));
}

// A centre is given as well, so centring a text of length 0 is covered too.
TEST_F(StrokeTest, EmptyTextDrawsNothing) {
  StrokeFont::letter(screen, "", 4, 14, {100, 50}, {200, 100}, false);
  EXPECT_TRUE(lit().empty());
}

// Hyphens show where each character's reference point stands: R3 from it.
struct PlacementCase {
  const char *name;
  const char *text;
  PenPoint start;
  // Used in place of the start only when both coordinates are non-zero; a 0 in either one falls
  // back to the start.
  PenPoint centre;
  bool wide;
  std::vector<int> hyphenStarts; // at y = row
  int row;
};

class PlacementTest : public StrokeTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, HyphensStandWhereTheAdvanceAndCentringPutThem) {
  const PlacementCase &c = GetParam();
  StrokeFont::letter(screen, c.text, 4, 14, c.start, c.centre, c.wide);
  Pixels expected;
  for (int x : c.hyphenStarts)
    addRow(expected, c.row, x, std::min(x + 3, GRAPHICS_WIDTH - 1));
  EXPECT_EQ(lit(), expected);
}

// Four advances of 5 are 20, half of that is 10, so the text starts at 190 and its first hyphen
// stands one advance left, at 185. For three, half of 15 is cut to 7, which gives 193 and 188.
// Characters without a glyph still take their advance: in "-a,-" the second hyphen stands at 60.
// In the last case the fourth and fifth hyphens would stand at 640 and 645, off the screen, and
// are left out.
INSTANTIATE_TEST_SUITE_P(
    Stroke, PlacementTest,
    ::testing::Values(
        PlacementCase{"centred", "----", {}, {200, 100}, false, {185, 190, 195, 200}, 100},
        PlacementCase{"centreXZeroUsesStart", "--", {50, 60}, {0, 100}, false, {45, 50}, 60},
        PlacementCase{"centreYZeroUsesStart", "--", {50, 60}, {200, 0}, false, {45, 50}, 60},
        PlacementCase{"wideSpacing", "---", {50, 60}, {}, true, {44, 50, 56}, 60},
        PlacementCase{"oddLengthCentred", "---", {}, {200, 100}, false, {188, 193, 198}, 100},
        PlacementCase{"noGlyphLeavesAGap", "-a,-", {50, 60}, {}, false, {45, 60}, 60},
        PlacementCase{"clippedAtTheRightEdge", "-----", {630, 60}, {}, false, {625, 630, 635}, 60}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// A glyph whose reference point lies off the screen is left out even where it would show.
TEST_F(StrokeTest, ReferencePointOffTheScreenLeavesTheCharacterOut) {
  StrokeFont::letter(screen, "0", 4, 14, {104, -1}, {}, false);  // would reach rows 0 to 2
  StrokeFont::letter(screen, "0", 4, 14, {104, 481}, {}, false); // would reach rows 478 and 479
  StrokeFont::letter(screen, "-", 4, 14, {4, 300}, {}, false);   // reference x -1
  EXPECT_TRUE(lit().empty());
  // The first reference points inside the screen. The hyphen is drawn whole, while the zero is cut
  // at the top edge and keeps rows 0 to 3.
  StrokeFont::letter(screen, "-", 4, 14, {5, 300}, {}, false); // reference x 0
  StrokeFont::letter(screen, "0", 4, 14, {105, 0}, {}, false); // reference y 0
  Pixels expected;
  addRow(expected, 300, 0, 3);
  addColumn(expected, 100, 0, 3);
  addColumn(expected, 103, 0, 3);
  addRow(expected, 3, 100, 103);
  EXPECT_EQ(lit(), expected);
}

struct PenCase {
  const char *name;
  const char *commands;
  // In any order, since the test copies them into a set.
  std::vector<std::pair<int, int>> pixels;
};

class PenTest : public StrokeTest, public ::testing::WithParamInterface<PenCase> {};

// Each case gets a new pen, so one without an S command runs at the starting scale, where a unit
// is one pixel. S8 makes a unit two pixels, and S7 makes four units 4 * 7 / 4 = 7.
TEST_P(PenTest, DrawsExactlyThesePixels) {
  StrokePen pen(screen);
  pen.run(GetParam().commands);
  EXPECT_EQ(lit(), Pixels(GetParam().pixels.begin(), GetParam().pixels.end()));
}

// B and N each act on one move: after NR2 the pen is back at x 10, and D1 draws down from there. M
// with signed numbers is relative and scaled, without signs it is a screen position. In the colour
// case the point at (20, 20) is set in colour 0, so it is not expected among the lit pixels.
INSTANTIATE_TEST_SUITE_P(
    Stroke, PenTest,
    ::testing::Values(
        PenCase{"missingNumberIsOne", "BM10,10R", {{10, 10}, {11, 10}}},
        PenCase{"lowerCaseBlanksTabsAndSemicolons",
                "b m 1 0 ,\t10;r 2;",
                {{10, 10}, {11, 10}, {12, 10}}},
        // -3 units at S3 is -2 pixels, 3 units 2 pixels: each axis truncated toward zero.
        PenCase{"scaleThreeTruncatesTowardZero", "S3BM10,10L3", {{8, 10}, {9, 10}, {10, 10}}},
        PenCase{"scaleThreeOneUnitDiagonalIsAPoint", "S3BM10,10E1", {{10, 10}}},
        PenCase{"scaleSevenFourUnits",
                "S7BM10,10D4",
                {{10, 10}, {10, 11}, {10, 12}, {10, 13}, {10, 14}, {10, 15}, {10, 16}, {10, 17}}},
        PenCase{"diagonalsMoveBothAxes", "BM10,10F2G1", {{10, 10}, {11, 11}, {12, 12}, {11, 13}}},
        PenCase{"relativeMoveIsScaled", "S8BM10,10M+1,-1", {{10, 10}, {11, 9}, {12, 8}}},
        PenCase{
            "absoluteMoveIsNotScaled", "S8BM10,10M13,10", {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
        PenCase{"negativeNumberReverses", "BM10,10R-2", {{8, 10}, {9, 10}, {10, 10}}},
        PenCase{
            "noDrawReturnsToTheStart", "BM10,10NR2D1", {{10, 10}, {11, 10}, {12, 10}, {10, 11}}},
        PenCase{"blindAndReturningMoveDoesNothing", "BM10,10BNR5R1", {{10, 10}, {11, 10}}},
        PenCase{"zeroLengthMoveSetsOnePixel", "BM10,10R0", {{10, 10}}},
        PenCase{"colourCommand", "C3BM10,10R0C0BM20,20R0", {{10, 10}}}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// At scale 8 a unit is two pixels: R1 ends at (12, 10) and D1 starts there and ends at (12, 12),
// where the position must be left.
TEST_F(StrokeTest, PenKeepsScaleColourAndPositionFromOneStringToTheNext) {
  StrokePen pen(screen);
  pen.run("S8C5BM10,10");
  pen.run("R1");
  pen.run("D1");
  EXPECT_EQ(lit(), (Pixels{{10, 10}, {11, 10}, {12, 10}, {12, 11}, {12, 12}}));
  EXPECT_EQ(screen.pixel(12, 12), 5);
  EXPECT_EQ(pen.position().x, 12);
  EXPECT_EQ(pen.position().y, 12);
}

TEST(StrokeFontTable, HasTheFortyCharactersAndNoOthers) {
  const std::string supported = " .-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Runs through all byte values, including those that are negative where char is signed.
  // Lower-case letters have no glyph, although the pen accepts lower-case commands.
  for (int code = 0; code < 256; ++code) {
    char ch = static_cast<char>(code);
    EXPECT_EQ(StrokeFont::glyphFor(ch).has_value(), supported.find(ch) != std::string::npos)
        << "character " << code;
  }
  EXPECT_EQ(*StrokeFont::glyphFor('B'), "U3R3M+1,+1D1M-1,+1NL2M+1,+1D1M-1,+1L3U3");
  // A blind move 3 down, then one stroke 3 right and 6 up, so the slash is centred on the row of
  // its reference point.
  EXPECT_EQ(*StrokeFont::glyphFor('/'), "BD3M+3,-6");
  EXPECT_EQ(*StrokeFont::glyphFor(' '), "");
}

// Scale 7: a unit is 1.75 pixels, the advance 8; the "1" is a 2-unit shift and a 6-unit upright.
TEST_F(StrokeTest, ScaleSevenDigitOne) {
  StrokeFont::letter(screen, "1", 7, 14, {100, 50}, {}, false);
  Pixels expected;
  // The shift of 2 units is 3.5 pixels, cut to 3. Three units are 5.25, cut to 5, and the
  // upright's six are 10.5, cut to 10, hence rows 45 to 55.
  addColumn(expected, 92 + 3, 50 - 5, 50 + 5);
  EXPECT_EQ(lit(), expected);
}

// The font reads its glyphs' strings once into steps; lettered, every glyph must come out as
// the pen draws its string, at every note scale and from a pen left returning or blind.
TEST_F(StrokeTest, EveryGlyphLettersAsThePenDrawsItsString) {
  // The blank is left out because it lights no pixel and would fail the check that something was
  // drawn.
  const std::string supported = ".-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (char ch : supported)
    for (int scale = 3; scale <= 8; ++scale) {
      SCOPED_TRACE(std::string(1, ch) + " at scale " + std::to_string(scale));
      screen.selectGraphicsScreen();
      // Character 2 of the text stands at the start point itself.
      StrokeFont::letter(screen, std::string(" ") + ch, scale, 9, {200, 100}, {}, false);
      // Copied before the screen is selected again, which wipes the lettering.
      const Pixels lettered = lit();
      screen.selectGraphicsScreen();
      StrokePen pen(screen);
      // The unsigned M is absolute, so the pen starts at (200, 100) at every scale.
      pen.run("S" + std::to_string(scale) + "C9BM200,100" + std::string(*StrokeFont::glyphFor(ch)));
      EXPECT_EQ(lettered, lit());
      // Two blank screens would compare equal, so this makes sure the comparison had something to
      // compare.
      EXPECT_FALSE(lettered.empty());
    }
}

} // namespace
} // namespace galeplot
