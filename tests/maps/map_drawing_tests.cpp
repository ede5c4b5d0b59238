// The drawn map, read back as the files it writes: the cone's pixels against the cone polygon
// rasterised on the same projection, a wind radius as round on the map as on the earth, the
// legend's classes, the labels' boxes, and the SVG and PDF read by the tools that read them
// (xmllint, pdfinfo, pdftoppm), the PDF matching the PNG.
#include "maps/storm_maps.h"
#include "platform/png.h"
#include "storm/forecast_fixture.h"
#include "storm/storm_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace galeplot {
namespace {

using testing::forecastOf;
using testing::observationOf;
using testing::trackOf;

RgbImage pngOf(const std::string &bytes) {
  return decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

const std::uint8_t *pixelAt(const RgbImage &image, int x, int y) {
  return &image.rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                     static_cast<std::size_t>(x)) *
                    3];
}

bool insidePanel(const MapReport &report, double x, double y) {
  return std::any_of(report.panels.begin(), report.panels.end(), [&](const PixelBox &box) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
  });
}

// Whether a point lies inside a ring of pixels (crossings of a ray to the right).
bool ringHolds(const std::vector<MapPoint> &ring, double x, double y) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    if ((ring[i].y > y) != (ring[j].y > y) &&
        x < ring[j].x + (ring[i].x - ring[j].x) * (y - ring[j].y) / (ring[i].y - ring[j].y))
      inside = !inside;
  return inside;
}

// The ground's rings lose their runs of points beyond the picture and nothing the picture
// shows: random rings wandering in and out of a box fill every point of it as before, and every
// segment that meets it is kept.
TEST(MapDrawing, TheGroundLosesOnlyWhatLiesBeyondThePicture) {
  const PixelBox within{0, 0, 400, 300};
  std::mt19937 random(17);
  std::normal_distribution<double> step(0, 25);
  std::size_t before = 0, after = 0;
  for (int ring = 0; ring < 50; ++ring) {
    std::vector<MapPoint> points{{200, 150}};
    for (int i = 0; i < 400; ++i)
      points.push_back({std::clamp(points.back().x + step(random), -400.0, 800.0),
                        std::clamp(points.back().y + step(random), -300.0, 600.0)});
    points.push_back(points.front());
    const std::vector<MapPoint> trimmed = trimmedToBox(points, within);
    before += points.size();
    after += trimmed.size();
    // Kept in order, the ends among them.
    std::size_t at = 0;
    for (const MapPoint &point : trimmed) {
      while (at < points.size() && (points[at].x != point.x || points[at].y != point.y))
        ++at;
      ASSERT_LT(at, points.size())
          << "ring " << ring << ": a point not of the ring, or out of order";
    }
    ASSERT_EQ(trimmed.back().x, points.back().x);
    for (std::size_t i = 1; i < points.size(); ++i) {
      if (!segmentMeetsBox(points[i - 1], points[i], within))
        continue;
      bool kept = false;
      for (std::size_t j = 1; j < trimmed.size() && !kept; ++j)
        kept = trimmed[j - 1].x == points[i - 1].x && trimmed[j - 1].y == points[i - 1].y &&
               trimmed[j].x == points[i].x && trimmed[j].y == points[i].y;
      EXPECT_TRUE(kept) << "ring " << ring << ": segment " << i << " meets the box";
    }
    for (double y = 2.5; y < within.bottom; y += 5)
      for (double x = 2.5; x < within.right; x += 5)
        ASSERT_EQ(ringHolds(trimmed, x, y), ringHolds(points, x, y))
            << "ring " << ring << " at " << x << ", " << y;
  }
  EXPECT_LT(after, before / 2) << "most of the points lie beyond the box";
}

// A hurricane moving north-west, then north and north-east.
Forecast forecastFixture(int lastHour) {
  Forecast forecast = forecastOf({{0, 24.0f, 82.0f, 121, ""},
                                  {12, 25.2f, 83.1f, 127, ""},
                                  {24, 26.6f, 84.0f, 127, ""},
                                  {36, 28.3f, 84.3f, 104, ""},
                                  {48, 30.1f, 84.0f, 69, "INLAND"},
                                  {72, 33.6f, 81.5f, 46, "INLAND"},
                                  {96, 37.0f, 75.0f, 46, "POST-TROP/EXTRATROP"},
                                  {120, 40.5f, 66.0f, 40, "POST-TROP/EXTRATROP"}});
  forecast.advisory = "13";
  std::erase_if(forecast.points, [&](const ForecastPoint &point) { return point.hour > lastHour; });
  forecast.points[0].radii34Miles = {173, 161, 81, 161};
  forecast.points[0].radii64Miles = {46, 35, 23, 35};
  return forecast;
}

// The filled cone covers the cone polygon rasterised on the map's own projection: days 1 to 3
// alone (a forecast to 72 hours), and days 1 to 5 with the stippled part.
TEST(MapDrawing, TheFilledConeIsTheConePolygon) {
  for (const int lastHour : {72, 120}) {
    const Forecast forecast = forecastFixture(lastHour);
    MapContent content = stormMapContent(trackOf({}), &forecast, defaultConeRadii(), {});
    content.extent = autoExtent(content);
    content.forecast->points.clear();
    content.forecast->windRadii.clear();
    content.info.reset();
    content.latest.reset();
    const DrawnMap drawn = drawMap(content, MapFormat::Png);
    const RgbImage image = pngOf(drawn.bytes);
    ASSERT_EQ(image.width, DEFAULT_MAP_WIDTH_PX);

    const std::vector<ConeCircle> circles =
        coneCircles(forecastTrack(forecast), defaultConeRadii());
    const auto polygon = conePolygon(circles, lastHour);
    ASSERT_TRUE(polygon);
    std::vector<MapPoint> ring;
    for (const GeoPoint &point : polygon->exterior)
      ring.push_back(drawn.report.projection.project(point));
    long both = 0, either = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        if (insidePanel(drawn.report, x + 0.5, y + 0.5))
          continue;
        // The cone is white, its stipple and edge grey: neutral colours, where water and the
        // graticule over it are blue.
        const std::uint8_t *rgb = pixelAt(image, x, y);
        const bool drawnCone = std::abs(rgb[0] - rgb[2]) < 12 && std::abs(rgb[1] - rgb[2]) < 12;
        const bool polygonCone = ringHolds(ring, x + 0.5, y + 0.5);
        both += drawnCone && polygonCone;
        either += drawnCone || polygonCone;
      }
    ASSERT_GT(either, 10000) << "a cone of some size";
    EXPECT_GE(static_cast<double>(both) / static_cast<double>(either), 0.98)
        << "intersection over union, forecast to " << lastHour << " h";
  }
}

// A 34-knot radius of 100 miles in every quadrant measures the same across as up and down, and
// 200 miles by the map's own scale, wherever it stands.
TEST(MapDrawing, AHundredMileRadiusIsRound) {
  for (const double latitude : {12.3, 30.3, 47.3}) {
    const GeoPoint centre{latitude, 60.3};
    MapContent content;
    content.extent = {latitude - 3, latitude + 3, -64, -56};
    ForecastMap forecast;
    forecast.track = {centre};
    forecast.windRadii = {{34, {100, 100, 100, 100}}};
    content.forecast = forecast;
    const DrawnMap drawn = drawMap(content, MapFormat::Png);
    const RgbImage image = pngOf(drawn.bytes);
    const MapPoint at = drawn.report.projection.project(centre);
    const int cx = static_cast<int>(at.x), cy = static_cast<int>(at.y);
    // The translucent yellow lowers the water's blue: a pixel at least half covered by it.
    auto tinted = [&](int x, int y) { return pixelAt(image, x, y)[2] < 202; };
    ASSERT_TRUE(tinted(cx, cy));
    auto run = [&](int dx, int dy) {
      int steps = 0;
      for (int x = cx, y = cy;
           x >= 0 && y >= 0 && x < image.width && y < image.height && tinted(x, y);
           x += dx, y += dy)
        ++steps;
      return steps;
    };
    const double across = run(1, 0) + run(-1, 0) - 1;
    const double down = run(0, 1) + run(0, -1) - 1;
    EXPECT_NEAR(across / down, 1.0, 0.02) << latitude;
    const double expected = 200 * drawn.report.projection.pixelsPerMile(latitude);
    EXPECT_NEAR(across / expected, 1.0, 0.02) << latitude;
    EXPECT_NEAR(down / expected, 1.0, 0.02) << latitude;
  }
}

// The legend lists every class a drawn leg or mark has, and no other: not the class of a leg
// wholly off the map, nor of a storm map's first fix when it lies off the map.
TEST(MapDrawing, TheLegendListsTheClassesDrawn) {
  struct Case {
    const char *what;
    std::vector<MapFix> fixes;
    bool fixMarks;
    std::vector<int> classes;
    bool notTropical, unknown;
  };
  const GeoPoint inA{20, 70}, inB{22, 68}, inC{24, 66}, far1{45, 20}, far2{46, 15};
  const std::vector<Case> cases = {
      {"legs by their later fix", {{inA, 0}, {inB, 1}, {inC, 3}}, false, {1, 3}, false, false},
      {"every fix marked", {{inA, 0}, {inB, 1}, {inC, 3}}, true, {0, 1, 3}, false, false},
      {"a leg off the map",
       {{inA, 1}, {inB, 2}, {far1, 6}, {far2, 5}},
       false,
       {2, 6},
       false,
       false},
      {"hollow and unknown",
       {{inA, 2}, {inB, 4, true}, {inC, UNKNOWN_WIND_CLASS}},
       false,
       {4},
       true,
       true},
      {"a single fix", {{inB, 5}}, false, {5}, false, false},
  };
  for (const Case &c : cases) {
    MapContent content;
    content.size = {600, 450};
    content.extent = {15, 30, -75, -60};
    MapTrack track;
    track.fixes = c.fixes;
    track.fixMarks = c.fixMarks;
    content.tracks.push_back(track);
    const MapReport report = drawMap(content, MapFormat::Png).report;
    EXPECT_EQ(report.legendClasses, c.classes) << c.what;
    EXPECT_EQ(report.legendNotTropical, c.notTropical) << c.what;
    EXPECT_EQ(report.legendUnknownWind, c.unknown) << c.what;
  }
}

// A busy map: many named tracks, the cities, the forecast's points. Every label the step placed
// is inside the picture and overlaps no other label, marker or panel.
TEST(MapDrawing, LabelsCoverNoLabelMarkerOrPanel) {
  const Forecast forecast = forecastFixture(120);
  const StormTrack track = trackOf({observationOf("100818", 1200, 22.0f, 80.5f, 80, 980),
                                    observationOf("100918", 1200, 23.0f, 81.3f, 110, 965),
                                    observationOf("101018", 0, 24.0f, 82.0f, 121, 957)});
  MapContent content = stormMapContent(track, &forecast, defaultConeRadii(), {});
  content.extent = {18, 42, -90, -60};
  std::mt19937 random(11);
  std::uniform_real_distribution<double> latitude(18, 42), longitude(60, 90);
  for (int i = 0; i < 60; ++i) {
    MapTrack other;
    GeoPoint at{latitude(random), longitude(random)};
    for (int fix = 0; fix < 12; ++fix) {
      other.fixes.push_back({at, fix % 7});
      at = destinationPoint(at, 320 + fix * 4, 60);
    }
    other.name = "STORM" + std::to_string(i);
    content.tracks.push_back(other);
  }
  for (int i = 0; i < 300; ++i)
    content.cities.push_back(
        {"CITY " + std::to_string(i), {latitude(random), longitude(random)}, i % 3 == 0});
  const MapReport report = drawMap(content, MapFormat::Png).report;
  const PixelBox picture{0, 0, DEFAULT_MAP_WIDTH_PX, DEFAULT_MAP_HEIGHT_PX};
  EXPECT_GT(report.labels.size(), 40u);
  EXPECT_GT(report.labelsLeftOut, 0) << "a map this busy leaves some out";
  for (std::size_t i = 0; i < report.labels.size(); ++i) {
    const PixelBox &label = report.labels[i];
    EXPECT_TRUE(label.inside(picture)) << i;
    for (std::size_t j = i + 1; j < report.labels.size(); ++j)
      EXPECT_FALSE(label.overlaps(report.labels[j])) << i << " and " << j;
    for (const PixelBox &marker : report.markers)
      EXPECT_FALSE(label.overlaps(marker)) << i;
    for (const PixelBox &panel : report.panels)
      EXPECT_FALSE(label.overlaps(panel)) << i;
  }
  for (std::size_t i = 0; i < report.panels.size(); ++i)
    for (std::size_t j = i + 1; j < report.panels.size(); ++j)
      EXPECT_FALSE(report.panels[i].overlaps(report.panels[j])) << "panels " << i << ", " << j;
}

// A history map as crowded as Wilmington's: the five nearest storms all pass within a mile or
// two of the place, among many other tracks with hollow marks and the cities round it. Each of
// the five is named, small map or large (a leader line may take a name out of the crowd), and
// the place's own city is named once, by the place's label.
TEST(MapDrawing, TheNearestFiveAreNamedAndThePlaceOnce) {
  const GeoPoint wilmington{34.23, 77.94};
  std::vector<HistoryStorm> storms;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> heading(0, 360), offset(-0.4, 0.4);
  for (int i = 0; i < 40; ++i) {
    HistoryStorm storm;
    storm.name = "STORM" + std::to_string(i);
    storm.season = 1970 + i;
    const double course = heading(random);
    const GeoPoint through =
        i < 5 ? GeoPoint{wilmington.latitude + 0.01 * i, wilmington.longitudeWest - 0.01 * i}
              : GeoPoint{wilmington.latitude + offset(random),
                         wilmington.longitudeWest + offset(random)};
    for (int fix = -12; fix <= 12; ++fix) {
      const GeoPoint at =
          destinationPoint(through, fix < 0 ? course + 180 : course, std::abs(fix) * 70.0);
      storm.track.push_back(
          {static_cast<float>(at.latitude), static_cast<float>(at.longitudeWest), {}});
      storm.windsKnots.push_back(30 + 5 * (fix + 12));
      storm.notTropical.push_back(fix % 3 == 0);
    }
    storm.closest.miles = i;
    storm.closest.latitude = static_cast<float>(through.latitude);
    storm.closest.longitude = static_cast<float>(through.longitudeWest);
    storms.push_back(storm);
  }
  MapContent content =
      historyMapContent(storms, {wilmington, 65, "WILMINGTON"}, "40 storms within 65 miles");
  content.cities = {{"WILMINGTON", wilmington, true},
                    {"MYRTLE BEACH", {33.69, 78.89}, true},
                    {"MOREHEAD CITY", {34.72, 76.73}, true}};
  for (const MapSize size : {MapSize{640, 480}, MapSize{720, 540}, MapSize{1600, 1200}}) {
    content.size = size;
    content.extent = autoExtent(content);
    const MapReport report = drawMap(content, MapFormat::Png).report;
    const auto &texts = report.labelTexts;
    ASSERT_EQ(texts.size(), report.labels.size());
    for (int i = 0; i < 5; ++i) {
      const std::string name = "STORM" + std::to_string(i) + " " + std::to_string(1970 + i);
      EXPECT_EQ(std::count(texts.begin(), texts.end(), name), 1) << name << " at " << size.widthPx;
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "WILMINGTON"), 1) << size.widthPx;
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "MYRTLE BEACH"), 1) << size.widthPx;
    for (std::size_t i = 0; i < report.labels.size(); ++i)
      for (std::size_t j = i + 1; j < report.labels.size(); ++j)
        EXPECT_FALSE(report.labels[i].overlaps(report.labels[j])) << texts[i] << ", " << texts[j];
  }
}

// The panels take the corners with the least of the storm under them, its wind field counted:
// Lorenzo's advisory 40, its wide 34-knot radii in the map's lower left.
TEST(MapDrawing, ThePanelsKeepOffTheStormAndItsWinds) {
  Forecast forecast = forecastOf({{0, 42.3f, 29.4f, 92, ""},
                                  {12, 46.4f, 24.1f, 86, "POST-TROP/EXTRATROP"},
                                  {24, 51.6f, 16.9f, 81, "POST-TROP/EXTRATROP"},
                                  {36, 54.3f, 11.1f, 75, "POST-TROP/EXTRATROP"},
                                  {48, 53.5f, 6.5f, 63, "POST-TROP/EXTRATROP"},
                                  {72, 51.5f, -3.5f, 35, "POST-TROP/EXTRATROP"}},
                                 {2019, 10, 2, 9, 0}, "AL132019");
  forecast.points[0].radii34Miles = {345, 391, 345, 311};
  forecast.points[0].radii64Miles = {115, 150, 138, 92};
  MapContent content =
      stormMapContent(trackOf({observationOf("100219", 900, 42.3f, 29.4f, 92, 960)}, "lorenzo"),
                      &forecast, defaultConeRadii(), {});
  content.size = {640, 480};
  content.extent = autoExtent(content);
  const MapReport report = drawMap(content, MapFormat::Png).report;
  ASSERT_EQ(report.panels.size(), 3u) << "information, legend and scale";
  const GeoPoint now = content.forecast->track.front();
  for (int quadrant = 0; quadrant < 4; ++quadrant)
    for (const GeoPoint &point : quadrantWedge(
             now, forecast.points[0].radii34Miles[static_cast<std::size_t>(quadrant)].value_or(0),
             quadrant, 2)) {
      const MapPoint at = report.projection.project(point);
      EXPECT_FALSE(insidePanel(report, at.x, at.y)) << "34-kt wedge " << quadrant;
    }
}

// ---- the files, read by the tools that read them --------------------------------------------

bool haveTool(const char *probe) {
  return std::system((std::string(probe) + " > /dev/null 2>&1").c_str()) == 0;
}

using testing::commandOutput;

std::string fileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An island with a lake and an islet in it, a border across it: the ground of a map.
CoastShapes coastFixture() {
  CoastShapes shapes;
  shapes.land = {{{28, 78}, {28, 74}, {31, 74}, {31, 78}, {28, 78}}};
  shapes.lakes = {{{29, 77}, {29, 75}, {30, 75}, {30, 77}, {29, 77}}};
  shapes.islandsInLakes = {{{29.4, 76.4}, {29.4, 75.6}, {29.6, 75.6}, {29.6, 76.4}, {29.4, 76.4}}};
  shapes.nationalBorders = {{{28, 76}, {31, 76.2}}};
  shapes.stateBorders = {{{28.5, 78}, {28.5, 74}}};
  return shapes;
}

MapContent outputFixture(const CoastShapes &coasts) {
  static const Forecast forecast = forecastFixture(120);
  const StormTrack track = trackOf({observationOf("100818", 1200, 22.0f, 80.5f, 80, 980),
                                    observationOf("101018", 0, 24.0f, 82.0f, 121, 957)},
                                   "michael");
  MapContent content = stormMapContent(track, &forecast, defaultConeRadii(), {});
  content.size = {1000, 700};
  content.extent = autoExtent(content);
  content.coasts = &coasts;
  content.cities = {{"KEY WEST", {24.55, 81.78}, true}, {"TAMPA", {27.95, 82.46}, true}};
  return content;
}

TEST(MapFiles, TheSvgIsXmlOfThePicturesSize) {
  if (!haveTool("xmllint --version"))
    GTEST_SKIP() << "xmllint (Debian libxml2-utils) is not installed";
  const testing::TempWorkDir dir;
  const CoastShapes coasts = coastFixture();
  dir.write("map.svg", drawMap(outputFixture(coasts), MapFormat::Svg).bytes);
  const std::string checked = commandOutput("xmllint --noout map.svg && echo parsed");
  EXPECT_EQ(checked, "parsed\n");
  EXPECT_EQ(commandOutput("xmllint --xpath 'string(/*/@width)' map.svg"), "1000px\n");
  EXPECT_EQ(commandOutput("xmllint --xpath 'string(/*/@viewBox)' map.svg"), "0 0 1000 700\n");
}

// One page of the asked size, which pdftoppm draws as the PNG is drawn: the same picture but
// for the two rasterisers' own anti-aliasing and glyph shapes.
TEST(MapFiles, ThePdfIsOnePageOfThePicturesSizeAndLooksAsThePng) {
  if (!haveTool("pdfinfo -v") || !haveTool("pdftoppm -v"))
    GTEST_SKIP() << "pdfinfo and pdftoppm (Debian poppler-utils) are not installed";
  const testing::TempWorkDir dir;
  const CoastShapes coasts = coastFixture();
  const MapContent content = outputFixture(coasts);
  dir.write("map.pdf", drawMap(content, MapFormat::Pdf).bytes);
  const std::string info = commandOutput("pdfinfo map.pdf");
  EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       1000 x 700 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           MICHAEL"), std::string::npos) << info;

  commandOutput("pdftoppm -r 72 -png -singlefile map.pdf fromPdf");
  const RgbImage fromPdf = pngOf(fileBytes(dir.path() / "fromPdf.png"));
  const DrawnMap drawn = drawMap(content, MapFormat::Png);
  const RgbImage png = pngOf(drawn.bytes);
  ASSERT_EQ(fromPdf.width, png.width);
  ASSERT_EQ(fromPdf.height, png.height);
  // Compared in blocks of 4 x 4 pixels, so that where the two draw an edge a pixel apart counts
  // for little, and a shape missing, added or moved counts for much (the whole map moved by a
  // pixel fails). Text is left out: the two set glyphs each their own way (Cairo on whole
  // pixels, poppler where the PDF puts them).
  const MapReport &report = drawn.report;
  auto text = [&](double x, double y) {
    for (const auto *boxes :
         {&report.labels, &report.panels, &report.markers, &report.degreeLabels})
      for (const PixelBox &box : *boxes)
        if (x >= box.left - 2 && x <= box.right + 2 && y >= box.top - 2 && y <= box.bottom + 2)
          return true;
    return false;
  };
  constexpr int BLOCK = 4;
  double difference = 0;
  long blocks = 0, far = 0;
  for (int top = 0; top + BLOCK <= png.height; top += BLOCK)
    for (int left = 0; left + BLOCK <= png.width; left += BLOCK) {
      if (text(left + BLOCK / 2.0, top + BLOCK / 2.0))
        continue;
      int most = 0;
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int y = top; y < top + BLOCK; ++y)
          for (int x = left; x < left + BLOCK; ++x)
            sum += pixelAt(png, x, y)[c] - pixelAt(fromPdf, x, y)[c];
        most = std::max(most, std::abs(sum) / (BLOCK * BLOCK));
      }
      difference += most;
      far += most > 24;
      ++blocks;
    }
  EXPECT_LT(difference / static_cast<double>(blocks), 0.7) << "mean difference of a block";
  EXPECT_LT(static_cast<double>(far) / static_cast<double>(blocks), 0.001) << "blocks far apart";
}

} // namespace
} // namespace galeplot
