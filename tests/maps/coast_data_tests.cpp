// The coast files: a small file of our own written and read back (whole, and for a box that
// keeps only part of its long shapes), the refusals of damaged files, the shipped files at each
// resolution with known places on land and in water, the resolution for an extent and size,
// and the generator giving the shipped bytes again.
#include "maps/coast_data.h"
#include "maps/coast_file.h"
#include "platform/errors.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace galeplot {
namespace {

using testing::fileBytes;
using testing::sourceDir;
using testing::TempWorkDir;

constexpr int FIXTURE_UNITS = 1000;
// A low-resolution file of 10 x 10 degrees in cells of 2 degrees.
const CoastFilePlan FIXTURE_PLAN{CoastResolution::Low, 'l',           5, "COASTL.DAT",
                                 {0, 10, 0, 10},       FIXTURE_UNITS, 2};

// A circle of `count` points round (x, y) degrees, counter-clockwise or clockwise, on the grid.
std::vector<CoastGridPoint> circle(double x, double y, double radius, int count, bool clockwise) {
  std::vector<CoastGridPoint> points;
  for (int i = 0; i < count; ++i) {
    double angle = 2 * std::numbers::pi * i / count * (clockwise ? -1 : 1);
    points.push_back(
        {static_cast<std::int32_t>(std::lround((x + radius * std::cos(angle)) * 1000)),
         static_cast<std::int32_t>(std::lround((y + radius * std::sin(angle)) * 1000))});
  }
  return points;
}

// A land disc of radius 4 round (5, 5) with a lake of radius 1 in it and an island in the lake,
// a small island in the south-east, a long national border along latitude 9 and a short state
// border.
std::vector<CoastFileShape> fixtureShapes() {
  std::vector<CoastGridPoint> border;
  for (int i = 0; i <= 300; ++i)
    border.push_back({500 + 30 * i, 9000 + (i % 2) * 10});
  return {
      {CoastShapeKind::Land, circle(5, 5, 4, 1000, false)},
      {CoastShapeKind::Lake, circle(5, 5, 1, 200, true)},
      {CoastShapeKind::IslandInLake, {{4800, 4800}, {5200, 4800}, {5200, 5200}, {4800, 5200}}},
      {CoastShapeKind::Land, {{9400, 400}, {9800, 400}, {9600, 800}}},
      {CoastShapeKind::NationalBorder, border},
      {CoastShapeKind::StateBorder, {{1000, 1000}, {2000, 1500}, {3000, 1000}}},
  };
}

using Rings = std::vector<std::vector<GeoPoint>>;

GeoPoint geo(CoastGridPoint p) {
  return {static_cast<double>(p.y) / FIXTURE_UNITS, -static_cast<double>(p.x) / FIXTURE_UNITS};
}

std::vector<GeoPoint> asGeo(const std::vector<CoastGridPoint> &points, bool ring) {
  std::vector<GeoPoint> out;
  for (CoastGridPoint p : points)
    out.push_back(geo(p));
  if (ring)
    out.push_back(out.front());
  return out;
}

// Land by the fixture's own geometry: in the disc, not in the lake unless on its island; nothing
// for a point so near a circle that its polygon may put it either side.
std::optional<bool> fixtureLand(double latitude, double longitudeEast) {
  double r = std::hypot(longitudeEast - 5, latitude - 5);
  if (std::abs(r - 4) < 0.005 || std::abs(r - 1) < 0.005)
    return std::nullopt;
  bool island = std::abs(longitudeEast - 5) < 0.2 && std::abs(latitude - 5) < 0.2;
  return (r < 4 && r > 1) || island;
}

std::string writeFixture(const TempWorkDir &dir, const std::string &bytes) {
  dir.write("COASTL.DAT", bytes);
  return (dir.path() / "COASTL.DAT").string();
}

TEST(CoastFile, ReadsBackEveryShapeOfTheWholeFile) {
  TempWorkDir dir;
  std::vector<CoastFileShape> shapes = fixtureShapes();
  writeFixture(dir, encodeCoastFile(FIXTURE_PLAN, shapes));
  // Through the working directory's file, as the maps read it.
  CoastShapes read = readCoastShapes({0, 10, 0, 10}, CoastResolution::Low);

  // (Shapes come out in the order of the cells they are filed under.)
  EXPECT_TRUE(std::ranges::is_permutation(
      read.land, Rings{asGeo(shapes[0].points, true), asGeo(shapes[3].points, true)}));
  EXPECT_EQ(read.lakes, (Rings{asGeo(shapes[1].points, true)}));
  EXPECT_EQ(read.islandsInLakes, (Rings{asGeo(shapes[2].points, true)}));
  EXPECT_EQ(read.nationalBorders, (Rings{asGeo(shapes[4].points, false)}));
  EXPECT_EQ(read.stateBorders, (Rings{asGeo(shapes[5].points, false)}));
  // The same shapes give the same bytes.
  EXPECT_EQ(encodeCoastFile(FIXTURE_PLAN, shapes), encodeCoastFile(FIXTURE_PLAN, fixtureShapes()));
}

// Whether the segment a-b passes through the box (by points along it).
bool crossesBox(GeoPoint a, GeoPoint b, const GeoBox &box) {
  for (int i = 0; i <= 50; ++i) {
    double t = i / 50.0;
    double lat = a.latitude + t * (b.latitude - a.latitude);
    double lon = -(a.longitudeWest + t * (b.longitudeWest - a.longitudeWest));
    if (lat > box.south && lat < box.north && lon > box.west && lon < box.east)
      return true;
  }
  return false;
}

bool consecutiveIn(const std::vector<GeoPoint> &line, GeoPoint a, GeoPoint b) {
  for (std::size_t i = 0; i + 1 < line.size(); ++i)
    if (line[i] == a && line[i + 1] == b)
      return true;
  return false;
}

TEST(CoastFile, ABoxKeepsTheLongShapesExactWithinItAndShortensThemElsewhere) {
  TempWorkDir dir;
  std::vector<CoastFileShape> shapes = fixtureShapes();
  std::string path = writeFixture(dir, encodeCoastFile(FIXTURE_PLAN, shapes));
  const std::vector<GeoPoint> disc = asGeo(shapes[0].points, true);
  const std::vector<GeoPoint> border = asGeo(shapes[4].points, false);

  struct Case {
    const char *where;
    GeoBox box;
  };
  const Case cases[] = {
      {"the disc's north edge and the border", {8.6, 9.4, 4.4, 5.6}},
      {"inside the disc, away from its edge", {3.0, 3.4, 3.0, 3.4}},
      {"the lake's west shore", {4.8, 5.2, 3.8, 4.2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.where);
    CoastShapes read = readCoastShapesFile(path, c.box, CoastResolution::Low);
    // The small island far away is left out; the disc is shortened.
    ASSERT_EQ(read.land.size(), 1u);
    const std::vector<GeoPoint> &ring = read.land[0];
    EXPECT_LT(ring.size(), disc.size() / 2);
    EXPECT_EQ(ring.front(), ring.back());
    // Every edge through the box is one of the disc's own.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      if (crossesBox(ring[i], ring[i + 1], c.box)) {
        EXPECT_TRUE(consecutiveIn(disc, ring[i], ring[i + 1])) << "edge " << i;
      }
    }
    // So land and water are right all over the box.
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        double lat = c.box.south + (c.box.north - c.box.south) * (i + 0.5) / 21;
        double lon = c.box.west + (c.box.east - c.box.west) * (j + 0.5) / 21;
        if (std::optional<bool> land = fixtureLand(lat, lon)) {
          EXPECT_EQ(isOnLand(read, {lat, -lon}), *land) << lat << " " << lon;
        }
      }
    // The border comes in pieces of its own points, every one of its segments through the box
    // among them.
    for (const std::vector<GeoPoint> &piece : read.nationalBorders)
      for (std::size_t i = 0; i + 1 < piece.size(); ++i)
        EXPECT_TRUE(consecutiveIn(border, piece[i], piece[i + 1]));
    for (std::size_t i = 0; i + 1 < border.size(); ++i)
      if (crossesBox(border[i], border[i + 1], c.box)) {
        bool found = false;
        for (const std::vector<GeoPoint> &piece : read.nationalBorders)
          found = found || consecutiveIn(piece, border[i], border[i + 1]);
        EXPECT_TRUE(found) << "border segment " << i;
      }
  }
}

TEST(CoastFile, RefusesADamagedFileNamingIt) {
  TempWorkDir dir;
  const std::string good = encodeCoastFile(FIXTURE_PLAN, fixtureShapes());
  const std::size_t tableEnd = COAST_HEADER_BYTES + 25 * COAST_CELL_BYTES;
  auto with = [&](std::size_t at, std::string replacement) {
    std::string bytes = good;
    bytes.replace(at, replacement.size(), replacement);
    return bytes;
  };
  struct Case {
    std::string bytes;
    int number;
    std::string words;
  };
  const Case cases[] = {
      {"", ERR_BAD_FILE_MODE, "is not a coast file"},
      {"GALEPLOT" + good.substr(8), ERR_BAD_FILE_MODE, "is not a coast file"},
      {good.substr(0, 20), ERR_INPUT_PAST_END, "ends inside its header"},
      {with(7, "\x02"), ERR_BAD_FILE_MODE, "version 2, not 1"},
      {with(8, "h"), ERR_BAD_FILE_MODE, "holds the high resolution, not the low"},
      {with(8, "x"), ERR_BAD_FILE_MODE, "holds no known resolution, not the low"},
      {with(12, std::string(4, '\0')), ERR_BAD_FILE_MODE, "its grid is out of range"},
      {good.substr(0, tableEnd - 3), ERR_INPUT_PAST_END, "ends inside its cell table"},
      {good.substr(0, good.size() - 1), ERR_INPUT_PAST_END, "ends inside cell "},
      {good + "x", ERR_BAD_FILE_MODE, "bytes after its last cell"},
      // The first shape (the state border, in cell 2): its kind (7), its point count (127).
      {with(tableEnd, "\x07"), ERR_BAD_FILE_MODE, "a shape of no known kind"},
      {with(tableEnd + 1, "\x7f"), ERR_BAD_FILE_MODE, "a point count past its bytes"},
      // Cell 3 (empty) ending before cell 2 ends.
      {with(COAST_HEADER_BYTES + 2 * COAST_CELL_BYTES + 16, std::string(4, '\0')),
       ERR_BAD_FILE_MODE, "its cell table runs backwards"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.words);
    std::string path = writeFixture(dir, c.bytes);
    try {
      readCoastShapesFile(path, {0, 10, 0, 10}, CoastResolution::Low);
      ADD_FAILURE() << "read";
    } catch (const RuntimeError &error) {
      EXPECT_EQ(error.number(), c.number) << error.detail();
      EXPECT_EQ(error.detail().find(path), 0u) << error.detail();
      EXPECT_NE(error.detail().find(c.words), std::string::npos) << error.detail();
    }
  }
  std::filesystem::remove(dir.path() / "COASTL.DAT");
  try {
    readCoastShapes({0, 10, 0, 10}, CoastResolution::Low);
    ADD_FAILURE() << "read a missing file";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(error.detail(), "looked for COASTL.DAT in the working directory");
  }
}

std::string shippedFile(CoastResolution resolution) {
  return (sourceDir() / "data" / coastFilePlan(resolution).fileName).string();
}

TEST(ShippedCoasts, EachResolutionReadsWholeWithinItsRegion) {
  for (int i = 0; i < COAST_RESOLUTION_COUNT; ++i) {
    auto resolution = static_cast<CoastResolution>(i);
    SCOPED_TRACE(coastFilePlan(resolution).fileName);
    const GeoBox cover = coastCoverage(resolution);
    CoastShapes shapes = readCoastShapesFile(shippedFile(resolution), cover, resolution);
    // Every shape of the file comes out, whole: the header counts them.
    std::string bytes = fileBytes(shippedFile(resolution));
    ASSERT_GE(bytes.size(), COAST_HEADER_BYTES);
    std::size_t counted = 0;
    for (int b = 3; b >= 0; --b)
      counted = counted * 256 + static_cast<unsigned char>(bytes[40 + static_cast<std::size_t>(b)]);
    EXPECT_EQ(shapes.land.size() + shapes.lakes.size() + shapes.islandsInLakes.size() +
                  shapes.nationalBorders.size() + shapes.stateBorders.size(),
              counted);
    for (const auto *list : {&shapes.land, &shapes.lakes, &shapes.islandsInLakes,
                             &shapes.nationalBorders, &shapes.stateBorders})
      EXPECT_FALSE(list->empty());
    for (const auto *list : {&shapes.land, &shapes.lakes, &shapes.islandsInLakes})
      for (const std::vector<GeoPoint> &ring : *list) {
        ASSERT_GE(ring.size(), 4u);
        EXPECT_EQ(ring.front(), ring.back());
      }
    for (const auto *list : {&shapes.land, &shapes.lakes, &shapes.islandsInLakes,
                             &shapes.nationalBorders, &shapes.stateBorders})
      for (const std::vector<GeoPoint> &shape : *list)
        for (const GeoPoint &p : shape) {
          ASSERT_TRUE(p.latitude >= cover.south && p.latitude <= cover.north) << p.latitude;
          ASSERT_TRUE(-p.longitudeWest >= cover.west && -p.longitudeWest <= cover.east)
              << p.longitudeWest;
        }
  }
}

TEST(ShippedCoasts, KnownPlacesAreOnLandOrInWater) {
  struct Place {
    const char *name;
    GeoPoint point;
    bool land;
    CoastResolution coarsest; // and every finer one
  };
  // Where GMT's gmtselect puts them at each resolution: Key West and Bermuda are too small for
  // crude and low, the Outer Banks and Isle Royale for crude.
  const Place places[] = {
      {"Key West, at the tip of Florida's keys",
       {24.555, 81.78},
       true,
       CoastResolution::Intermediate},
      {"the Straits of Florida", {24.2, 81.0}, false, CoastResolution::Crude},
      {"Orlando", {28.54, 81.38}, true, CoastResolution::Crude},
      {"Cape Hatteras lighthouse", {35.2506, 75.5289}, true, CoastResolution::Low},
      {"the Atlantic off Cape Hatteras", {35.15, 75.40}, false, CoastResolution::Crude},
      {"Pamlico Sound behind the cape", {35.30, 75.75}, false, CoastResolution::Crude},
      {"Lake Okeechobee", {26.95, 80.83}, false, CoastResolution::Crude},
      {"Isle Royale in Lake Superior", {48.0, 88.9}, true, CoastResolution::Low},
      {"Lake Superior", {47.5, 87.5}, false, CoastResolution::Crude},
      {"Bermuda", {32.305, 64.76}, true, CoastResolution::Intermediate},
      {"the Sargasso Sea", {30.0, 60.0}, false, CoastResolution::Crude},
  };
  for (const Place &place : places) {
    for (int i = static_cast<int>(place.coarsest); i < COAST_RESOLUTION_COUNT; ++i) {
      auto resolution = static_cast<CoastResolution>(i);
      SCOPED_TRACE(std::string(place.name) + " at " + coastFilePlan(resolution).fileName);
      double lat = place.point.latitude, lon = -place.point.longitudeWest;
      GeoBox box{lat - 0.5, lat + 0.5, lon - 0.5, lon + 0.5};
      CoastShapes shapes = readCoastShapesFile(shippedFile(resolution), box, resolution);
      EXPECT_EQ(isOnLand(shapes, place.point), place.land);
    }
  }
}

TEST(CoastResolution, TheCoarsestBelowAPixelThatCoversTheExtent) {
  struct Case {
    const char *what;
    GeoBox extent;
    int widthPx, heightPx;
    CoastResolution expected;
  };
  const Case cases[] = {
      // 9.4 km a pixel at 25 N.
      {"chart 1 at 640 x 480", {0.5, 50, -100, -40}, 640, 480, CoastResolution::Low},
      // 3.8 km.
      {"chart 1 at 1600 x 1200", {0.5, 50, -100, -40}, 1600, 1200, CoastResolution::Intermediate},
      // 0.58 km.
      {"the Carolinas at 1600 x 1200",
       {29.75, 38, -84.5, -74.5},
       1600,
       1200,
       CoastResolution::High},
      // 125 m.
      {"two degrees round Miami", {25, 26.5, -81, -79}, 1600, 1200, CoastResolution::Full},
      // As fine, but full does not reach the Azores.
      {"two degrees of the Azores", {38, 39.5, -29, -27}, 1600, 1200, CoastResolution::High},
      // 0.44 km, but only crude and low reach 148 W.
      {"the Pacific south of Alaska", {20, 25, -148, -141}, 1600, 1200, CoastResolution::Low},
      // 50 km: crude, though no file covers it all.
      {"the whole world", {-80, 80, -180, 180}, 800, 600, CoastResolution::Crude},
      // The height gives 93 m a pixel, the width 1.6 km.
      {"a strip drawn tall", {25, 26, -90, -80}, 640, 1200, CoastResolution::Full},
      {"no width", {25, 26, -80, -80}, 1600, 1200, CoastResolution::Crude},
      {"no pixels", {25, 26, -81, -80}, 0, 1200, CoastResolution::Crude},
  };
  for (const Case &c : cases)
    EXPECT_EQ(coastResolutionFor(c.extent, c.widthPx, c.heightPx), c.expected) << c.what;
}

TEST(CoastBuilder, RegeneratesTheShippedCrudeFile) {
  if (std::system("command -v gmt > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "GMT is not installed (Debian: gmt gmt-gshhg-low)";
  TempWorkDir dir;
  std::filesystem::path tools = std::filesystem::path(GALEPLOT_BINARY).parent_path();
  std::string command = (sourceDir() / "tools/make_coasts.sh").string() + " " + tools.string() +
                        " out work c > make.out 2> make.err";
  ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("make.err");
  EXPECT_EQ(fileBytes(dir.path() / "out/COASTC.DAT"),
            fileBytes(shippedFile(CoastResolution::Crude)));
  // The check against GMT's land mask ran and passed.
  EXPECT_NE(dir.read("make.out").find("COASTC.DAT: land and water as grdlandmask's"),
            std::string::npos);
}

} // namespace
} // namespace galeplot
