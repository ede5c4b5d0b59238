/*
 * Checks the two passes that put cities on a chart, markers with storm distances and lettered
 * names, and the tool that makes the station file they read. A CityPassTest test picks a chart
 * with useChart, writes STATION.DAT, runs a pass and probes pixels: 10 for markers, 7 for
 * distances, 3 for names. The MakeStations tests run the tool as a separate process and look at
 * its exit status, output and file.
 */
#include "charts/cities.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "overlay/chart_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace galeplot {
namespace {

// All four edges belong to the chart. The southern one is taken from projection.south, not typed
// as 21.75, so that rounding cannot push the edge case off the chart.
TEST(StationLine, OnTheChartWithItsEdges) {
  ChartCatalogue catalogue;
  testing::defineChart(catalogue, 1, 30, 85, 10, 64); // 30 N to 21.75 N, 85 W to 75 W
  const ChartProjection projection = projectionOfChart(catalogue, 1);
  struct Case {
    float latitude, longitude;
    bool onChart;
  } cases[] = {
      {25, 80, true},
      {30, 85, true},
      {projection.south, 75, true},
      {30.01f, 80, false},
      {25, 85.01f, false},
      {25, 74.99f, false},
      {projection.south - 0.01f, 80, false},
  };
  for (const Case &c : cases) {
    Station station;
    station.latitude = c.latitude;
    station.longitude = c.longitude;
    EXPECT_EQ(isOnChart(station, projection), c.onChart) << c.latitude << " " << c.longitude;
  }
}

// projection is a copy made by useChart, so useChart must run before a pass and again whenever the
// chart changes. Each test has its own work directory and sees no other test's cities.
class CityPassTest : public testing::DrawingTest {
protected:
  void useChart(float widthDegrees) {
    defineChart(1, 30, 85, widthDegrees, 64);
    projection = projectionOf(1);
  }
  PixelPoint at(float latitude, float longitude) { return projection.project(latitude, longitude); }
  // The markers, with distances from the latest position of the track when it has one.
  std::string drawMarkers() {
    return testing::outcomeOf([this] {
      drawCityMarkers(screen, projection, options, track.count > 0 ? &track.latest() : nullptr);
    });
  }
  std::string letterNames() {
    return testing::outcomeOf([this] { letterCityNames(screen, projection); });
  }
  int pixel(double x, double y) const {
    return screen.pixel(static_cast<int>(x), static_cast<int>(y));
  }
  testing::TempWorkDir dir;
  ChartProjection projection;
  ChartOptions options;
  StormTrack track;
};

struct MarkerCase {
  float widthDegrees;
  int markRadius, markerRadius;
};

// The leading :: matters: inside galeplot, plain testing means the project's own helpers, not the
// test framework.
class MarkerRadiusTest : public CityPassTest, public ::testing::WithParamInterface<MarkerCase> {};

// In these cases the marker radius is markRadius - 1, except that 0 gives 1. At width 30 it is 0,
// so the marker is one pixel and the first and third probes read the same spot.
TEST_P(MarkerRadiusTest, RadiusFollowsTheChartScale) {
  useChart(GetParam().widthDegrees);
  ASSERT_EQ(projection.markRadius, GetParam().markRadius);
  // The file writes west longitudes as negative, while at() takes them as positive: -83.00 here is
  // at(28, 83) below.
  dir.write("STATION.DAT", testing::stationLine("CITY", ' ', "28.0", "-83.00") + "\n");
  ASSERT_EQ(drawMarkers(), "done");
  PixelPoint p = at(28, 83);
  const int r = GetParam().markerRadius;
  EXPECT_EQ(pixel(p.x + r, p.y), 10);
  EXPECT_EQ(pixel(p.x + r + 1, p.y), 0);
  EXPECT_EQ(pixel(p.x, p.y - r), 10);
}

INSTANTIATE_TEST_SUITE_P(Cities, MarkerRadiusTest,
                         ::testing::Values(MarkerCase{60, 0, 1}, MarkerCase{30, 1, 0},
                                           MarkerCase{20, 2, 1}, MarkerCase{10, 5, 4},
                                           MarkerCase{5, 10, 9}),
                         [](const auto &testCase) {
                           return "width" +
                                  std::to_string(static_cast<int>(testCase.param.widthDegrees));
                         });

TEST_F(CityPassTest, MarkersForCitiesOnTheChartAndDistancesForMarkedOnes) {
  useChart(10);
  testing::setTrack(track, {testing::observationAt(25.0f, 80.0f)});
  options.noteScale = 4;
  // Miami has the X that asks for a distance, Naples has none, and Bermuda lies beyond the
  // northern and eastern edges. Lines may end in CR LF or in LF.
  dir.write("STATION.DAT", testing::stationLine("MIAMI", 'X', "25.8", "-80.20") + "\r\n" +
                               testing::stationLine("NAPLES", ' ', "26.1", "-81.80") + "\n" +
                               testing::stationLine("BERMUDA", 'X', "32.3", "-64.78") + "\n");
  ASSERT_EQ(drawMarkers(), "done");
  PixelPoint miami = at(25.8f, 80.2f), naples = at(26.1f, 81.8f);
  EXPECT_EQ(pixel(miami.x + 4, miami.y), 10);
  EXPECT_EQ(pixel(naples.x + 4, naples.y), 10);
  // Naples stands near x = 204 and Miami near 307, so a distance written at Naples would pull the
  // box's left edge far west of the expected 300.
  testing::Box box = testing::boundsOfColour(screen, 7);
  // Only Miami's distance, " 56" centred on it: the digits stand at x - 7 and x - 2.
  EXPECT_EQ(box.left, miami.x - 7);
  EXPECT_EQ(box.right, miami.x + 1);
  EXPECT_EQ(box.top, miami.y - 3);

  screen.clearScreen();
  options.cityDistances = false;
  ASSERT_EQ(drawMarkers(), "done");
  EXPECT_EQ(pixel(miami.x + 4, miami.y), 10) << "markers stay with distances off";
  EXPECT_TRUE(testing::boundsOfColour(screen, 7).empty());
}

TEST_F(CityPassTest, FileIsReadAfreshOnEveryPass) {
  useChart(10);
  dir.write("STATION.DAT", testing::stationLine("MIAMI", ' ', "25.8", "-80.20") + "\n");
  ASSERT_EQ(drawMarkers(), "done");
  dir.write("STATION.DAT", testing::stationLine("NAPLES", ' ', "26.1", "-81.80") + "\n");
  screen.clearScreen();
  ASSERT_EQ(drawMarkers(), "done");
  PixelPoint miami = at(25.8f, 80.2f), naples = at(26.1f, 81.8f);
  EXPECT_EQ(pixel(miami.x + 4, miami.y), 0);
  EXPECT_EQ(pixel(naples.x + 4, naples.y), 10);

  // The name is matched without regard to case, as the chart files are.
  std::filesystem::remove("STATION.DAT");
  // The upper-case file has to be gone first, or the pass could still find it and the test would
  // prove nothing about case.
  dir.write("station.dat", testing::stationLine("MIAMI", ' ', "25.8", "-80.20") + "\n");
  screen.clearScreen();
  ASSERT_EQ(drawMarkers(), "done");
  EXPECT_EQ(pixel(miami.x + 4, miami.y), 10);
}

TEST_F(CityPassTest, MissingFileIsFileNotFound) {
  useChart(10);
  EXPECT_EQ(drawMarkers(), "error 53");
  EXPECT_EQ(letterNames(), "error 53");
}

struct NameCase {
  const char *label;
  float widthDegrees;
  bool unmarkedNamed;
  // Pixels from the city's point to the start of its name. The cases expect 15 on charts wider
  // than 15 degrees; from 15 down to 5 degrees, 2.5 times markRadius with the fraction dropped (3
  // * 2.5 = 7.5 gives 7); at 4 degrees, twice markRadius.
  int gap;
};

class CityNameTest : public CityPassTest, public ::testing::WithParamInterface<NameCase> {};

// "L" draws its upright at its reference point, one wide advance (6) left of the start point.
TEST_P(CityNameTest, WhichCitiesAreNamedAndHowFarFromTheMarker) {
  const NameCase &c = GetParam();
  useChart(c.widthDegrees);
  dir.write("STATION.DAT", testing::stationLine("L", 'X', "28.0", "-84.00") + "\n" +
                               testing::stationLine("l", ' ', "27.0", "-84.00") + "\n");
  ASSERT_EQ(letterNames(), "done");
  PixelPoint marked = at(28, 84), unmarked = at(27, 84);
  // A lit column with a blank one before it pins the gap to the pixel: for gap 15 the upright
  // stands 9 columns right of the city and column 8 is empty.
  EXPECT_EQ(pixel(marked.x + c.gap - 6, marked.y), 3) << c.label;
  EXPECT_EQ(pixel(marked.x + c.gap - 7, marked.y), 0) << c.label;
  EXPECT_EQ(pixel(unmarked.x + c.gap - 6, unmarked.y), c.unmarkedNamed ? 3 : 0) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Cities, CityNameTest,
                         ::testing::Values(NameCase{"entire Atlantic", 60, false, 15},
                                           NameCase{"just too wide", 15.5f, false, 15},
                                           NameCase{"fifteen degrees", 15, true, 7}, // markRadius 3
                                           NameCase{"ten degrees", 10, true, 12},    // markRadius 5
                                           NameCase{"five degrees", 5, true, 25}, // markRadius 10
                                           NameCase{"narrow", 4, true, 26}),
                         [](const auto &testCase) {
                           // Widths cut to whole numbers would give 15.5 and 15 the same name, and
                           // test names must be unique.
                           return testing::caseName(testCase.param.label);
                         }); // markRadius 13, times 2

std::filesystem::path stationTool() {
  return std::filesystem::path(GALEPLOT_BINARY).parent_path() / "make_stations";
}

// The shipped file is what the tool makes of the city list, so that a change of either shows.
TEST(MakeStations, RegeneratesTheShippedFile) {
  const std::filesystem::path cities = testing::sourceDir() / "tools" / "sources" / "cities.csv";
  testing::TempWorkDir dir;
  const std::string command =
      stationTool().string() + " " + cities.string() + " STATION.DAT > tool.out 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("tool.out");
  // Read in binary so that a difference in line ends alone also fails the comparison.
  std::ifstream shipped(testing::sourceDir() / "data" / "STATION.DAT", std::ios::binary);
  std::string expected((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  EXPECT_EQ(dir.read("STATION.DAT"), expected);
}

// The list is well formed but lacks some cities the tool marks. The message is checked too,
// because a tool that could not start would also give a nonzero status and no file.
TEST(MakeStations, RefusesAListWithoutTheCitiesItMarks) {
  testing::TempWorkDir dir;
  dir.write("cities.csv", "# comment\n"
                          "name,lat,lon,population,country,admin1,region\n"
                          "MIAMI,25.77,-80.19,441003,US,FL,USEAST\r\n"
                          "SAINT JOHN'S,17.12,-61.84,24226,AG,04,LESSERANT\n"
                          "LIMON,9.99,-83.04,63081,CR,06,CENTAM\n");
  const std::string command = stationTool().string() + " cities.csv STATION.DAT > tool.out 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "STATION.DAT"));
  EXPECT_NE(dir.read("tool.out").find("marked city not in the list"), std::string::npos);
}

} // namespace
} // namespace galeplot
