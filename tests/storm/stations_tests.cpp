/*
 * Checks how a fixed-column station line becomes a Station, first on made-up lines with one
 * peculiarity each, then on every line of the shipped data file. The second test relies on the
 * reading rules the first one pins, such as an unreadable number giving 0.
 */
#include "storm/stations.h"

#include "storm/storm_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace galeplot {
namespace {

struct LineCase {
  const char *label;
  std::string line;
  const char *name;
  bool marked;
  // Degrees north and degrees west, both positive: the text "-90.08" is expected as 90.08.
  float latitude, longitude;
};

// The longitude number starts at column 54, after the sign column, so "-80.20" and " 80.20" both
// give 80.2. A line cut after column 48 keeps only "24" of "24.5" and reads as 24.
TEST(StationLine, FixedColumns) {
  const LineCase cases[] = {
      {"name cut at the double blank", testing::stationLine("NEW ORLEANS", 'X', "29.9", "-90.08"),
       "NEW ORLEANS", true, 29.9f, 90.08f},
      {"first pair of blanks ends it",
       testing::stationLine("ST.  PETERSBURG", ' ', "27.8", "-82.68"), "ST.", false, 27.8f, 82.68f},
      {"upper-cased", testing::stationLine("miami", 'X', "25.8", "-80.20"), "MIAMI", true, 25.8f,
       80.2f},
      {"no sign in column 53", testing::stationLine("MIAMI", 'X', "25.8", " 80.20"), "MIAMI", true,
       25.8f, 80.2f},
      {"sign in column 54 dropped", testing::stationLine("A", ' ', " 9.4", " -9.50"), "A", false,
       9.4f, 9.5f},
      {"only a capital X marks", testing::stationLine("MIAMI", 'x', "25.8", "-80.20"), "MIAMI",
       false, 25.8f, 80.2f},
      {"no number reads 0", testing::stationLine("MIAMI", 'X', "N/A", "-W"), "MIAMI", true, 0, 0},
      {"name of 25 characters or more", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWXY",
       false, 0, 0},
      {"short line", "KEY WEST", "KEY WEST", false, 0, 0},
      {"line ending inside the latitude",
       testing::stationLine("KEY WEST", 'X', "24.5", "").substr(0, 48), "KEY WEST", true, 24, 0},
      {"columns 51 and 52 not read",
       testing::stationLine("A", ' ', "24.5", "-81.78").replace(50, 2, "99"), "A", false, 24.5f,
       81.78f},
      {"empty line", "", "", false, 0, 0},
  };
  for (const LineCase &c : cases) {
    Station station = parseStationLine(c.line);
    EXPECT_EQ(station.name, c.name) << c.label;
    EXPECT_EQ(station.marked, c.marked) << c.label;
    EXPECT_FLOAT_EQ(station.latitude, c.latitude) << c.label;
    EXPECT_FLOAT_EQ(station.longitude, c.longitude) << c.label;
    // The line is kept as it was given, even where the name was upper-cased or cut.
    EXPECT_EQ(station.line, c.line) << c.label;
  }
}

// The shipped file is edited by users; every line must read back as the city it was made from.
TEST(ShippedStations, EveryLineIsACityOfTheWesternAtlantic) {
  std::ifstream file(testing::sourceDir() / "data" / "STATION.DAT");
  ASSERT_TRUE(file) << "data/STATION.DAT";
  int cities = 0, marked = 0;
  std::string line;
  while (std::getline(file, line)) {
    ++cities;
    Station station = parseStationLine(line);
    // The parser ends a name at a double blank and upper-cases it, so a shipped name with either a
    // double blank inside or a small letter fails here.
    std::string padded = line.substr(0, 25);
    EXPECT_EQ(padded.substr(0, padded.find_last_not_of(' ') + 1), station.name) << line;
    // Columns 26-35, 37-46 and 51-52 make 22 blanks; text there means a field has slipped out of
    // its place.
    EXPECT_EQ(line.substr(25, 10) + line.substr(36, 10) + line.substr(50, 2), std::string(22, ' '))
        << "unread columns blank: " << line;
    EXPECT_EQ(line[52], '-') << "west written negative: " << line;
    // A coordinate that cannot be read comes back as 0, which these bounds also catch.
    EXPECT_GT(station.latitude, 5) << line;
    EXPECT_LT(station.latitude, 50) << line;
    EXPECT_GT(station.longitude, 50) << line;
    EXPECT_LT(station.longitude, 100) << line;
    marked += station.marked;
  }
  // An exact count, so adding or removing a city means changing this number too.
  EXPECT_EQ(cities, 167);
  EXPECT_GE(marked, 20);
  EXPECT_LE(marked, 30);
}

} // namespace
} // namespace galeplot
