#include "storm/cone.h"

#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/geo.h"
#include "storm/geos_judge.h"
#include "storm/gis_features.h"
#include "storm/gis_writers.h"
#include "storm/track.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>

namespace galeplot {
namespace {

using testing::GeosJudge;

// A knot is one nautical mile an hour, so the miles per hour in a knot are also the statute miles
// in a nautical mile.
constexpr double MILES_PER_NMI = MPH_PER_KNOT;
constexpr double MILES_PER_DEGREE_LATITUDE = MILES_PER_DEGREE;

Forecast forecastAlong(const std::vector<std::pair<int, GeoPoint>> &points) {
  Forecast forecast;
  for (const auto &[hour, position] : points) {
    ForecastPoint point;
    point.hour = hour;
    point.latitude = static_cast<float>(position.latitude);
    point.longitude = static_cast<float>(position.longitudeWest);
    forecast.points.push_back(point);
  }
  return forecast;
}

ConeRadiiTable tableOf(std::string_view text) {
  auto read = readConeRadii(text);
  EXPECT_TRUE(std::holds_alternative<ConeRadiiTable>(read)) << text;
  return std::get<ConeRadiiTable>(read);
}

// ---- the radii table
// -----------------------------------------------------------------------------

TEST(ConeRadiiTable, TheShippedTableHoldsTheAtlanticSeasons2008To2023) {
  const ConeRadiiTable &table = builtInConeRadii();
  ASSERT_EQ(table.seasons.size(), 16u);
  for (std::size_t i = 0; i < table.seasons.size(); ++i)
    EXPECT_EQ(table.seasons[i].season, 2008 + static_cast<int>(i));
  const ConeRadii &latest = defaultConeRadii();
  const std::vector<ConeRadius> expected = {{12, 26}, {24, 39}, {36, 53},  {48, 67},
                                            {60, 81}, {72, 99}, {96, 145}, {120, 205}};
  EXPECT_EQ(latest.rows, expected);
  EXPECT_NE(latest.source.find("2023 season"), std::string::npos) << latest.source;
  // The 60-hour radius came with 2020: before, the radius is interpolated from 48 to 72 hours.
  const ConeRadii &of2019 = table.seasons[11];
  EXPECT_EQ(of2019.rows[4], (ConeRadius{72, 102}));
  EXPECT_DOUBLE_EQ(*coneRadiusNauticalMiles(of2019, 60), (68 + 102) / 2.0);
}

TEST(ConeRadiiTable, EachSeasonTakesItsOwnRadiiOrSaysWhoseServe) {
  const ConeRadiiTable gap = tableOf("# Gap\n2008,12,30\n2012,12,20\n2013,12,10\n");
  const ConeRadiiTable single = tableOf("12,30\n");
  struct Case {
    const ConeRadiiTable *table;
    int season, uses;
    const char *note;
  } cases[] = {
      {&builtInConeRadii(), 2018, 2018, ""},
      {&builtInConeRadii(), 2024, 2023,
       "no cone radii for the 2024 season: those of 2023, the latest in the table, are used"},
      {&builtInConeRadii(), 2005, 2008,
       "no cone radii for the 2005 season: those of 2008, the earliest in the table, are used"},
      {&gap, 2010, 2008,
       "no cone radii for the 2010 season: those of 2008, the latest before it in the table, are "
       "used"},
      {&gap, 2012, 2012, ""},
      {&single, 2031, 0, ""},
  };
  for (const Case &c : cases) {
    const SeasonRadii chosen = coneRadiiForSeason(*c.table, c.season);
    EXPECT_EQ(chosen.radii->season, c.uses) << c.season;
    EXPECT_EQ(chosen.note, c.note) << c.season;
  }
}

TEST(ConeRadiiTable, RadiusGrowsLinearlyFromZeroAndEndsWithTheTable) {
  const ConeRadii &radii = defaultConeRadii();
  // Between rows the radius is interpolated: hour 18 lies halfway between 26 and 39, giving 32.5,
  // and hour 84 halfway between 99 and 145, giving 122. Before the first row it grows from 0 at
  // hour 0, so hour 6 gives 13.
  for (auto [hour, expected] : {std::pair{0.0, 0.0},
                                {6.0, 13.0},
                                {12.0, 26.0},
                                {18.0, 32.5},
                                {84.0, 122.0},
                                {120.0, 205.0}})
    EXPECT_DOUBLE_EQ(*coneRadiusNauticalMiles(radii, hour), expected) << hour;
  // Outside the table the result is empty rather than extrapolated.
  EXPECT_FALSE(coneRadiusNauticalMiles(radii, 121));
  EXPECT_FALSE(coneRadiusNauticalMiles(radii, -1));
}

TEST(ConeRadiiTable, ReadsCommentsHeaderSeasonsAndCrLfAndRefusesBadRows) {
  const ConeRadiiTable one =
      tableOf("# Pacific 2024\r\n\r\nhour,radius_nmi\r\n12, 30\r\n36,70.5\r\n");
  ASSERT_EQ(one.seasons.size(), 1u);
  EXPECT_EQ(one.seasons[0].season, 0);
  EXPECT_EQ(one.seasons[0].source, "Pacific 2024");
  EXPECT_EQ(one.seasons[0].rows, (std::vector<ConeRadius>{{12, 30}, {36, 70.5}}));
  const ConeRadiiTable seasons =
      tableOf("# Pacific\nseason,hour,radius_nmi\n2023,12,30\n2023,24,40\n2024,12,28\n");
  ASSERT_EQ(seasons.seasons.size(), 2u);
  EXPECT_EQ(seasons.seasons[1].source, "Pacific, 2024 season");
  EXPECT_EQ(seasons.seasons[0].rows, (std::vector<ConeRadius>{{12, 30}, {24, 40}}));
  // A table without a name is named by whoever reads it (the file's path).
  auto unnamed = readConeRadii("2024,12,28\n", "R.TXT");
  EXPECT_EQ(std::get<ConeRadiiTable>(unnamed).seasons[0].source, "R.TXT, 2024 season");

  struct Case {
    const char *text;
    int line;
    const char *says;
  } cases[] = {
      {"12,26\n12,30\n", 2, "does not come after hour 12"},
      {"12,26\n6,30\n", 2, "does not come after"},
      {"0,26\n", 1, "not 1 to 240"},
      {"12,0\n", 1, "not above 0"},
      {"12,-3\n", 1, "not above 0"},
      {"12 26\n", 1, "two numbers"},
      {"12,26nmi\n", 1, "two numbers"},
      {"12,26\n2024,12,30\n", 2, "wants \"hour,radius_nmi\" (two numbers)"},
      {"2024,12,26\n12,30\n", 2, "wants \"season,hour,radius_nmi\" (three numbers)"},
      {"season,hour,radius_nmi\n12,30\n", 2, "three numbers"},
      {"2024,12,26\n2023,12,30\n", 2, "season 2023 does not come after season 2024"},
      {"2024,24,26\n2024,12,30\n", 2, "hour 12 does not come after hour 24"},
      {"0,12,26\n", 1, "season 0 is not 1 to 9999"},
      {"# only a comment\n", 0, "no rows"},
      {"", 0, "no rows"},
  };
  for (const Case &c : cases) {
    auto bad = readConeRadii(c.text);
    ASSERT_TRUE(std::holds_alternative<ReadError>(bad)) << c.text;
    EXPECT_EQ(std::get<ReadError>(bad).lineNumber, c.line) << c.text;
    EXPECT_NE(std::get<ReadError>(bad).message.find(c.says), std::string::npos)
        << std::get<ReadError>(bad).message;
  }
}

// ---- the track and its circles ---------------------------------------------------------------

TEST(ForecastTrackPoints, FromTheCurrentPositionToTheFirstPointWithoutOne) {
  Forecast forecast =
      forecastAlong({{0, {25, 80}}, {12, {26, 81}}, {24, {27, 82}}, {36, {28, 83}}});
  // Only the 24-hour point loses its latitude. The 36-hour point still has a position but is
  // dropped too, because the track ends at the first gap instead of bridging it.
  forecast.points[2].latitude.reset();
  const auto track = forecastTrack(forecast);
  ASSERT_EQ(track.size(), 2u);
  EXPECT_EQ(track[1].hour, 12);
  EXPECT_EQ(track[1].position, (GeoPoint{26, 81}));
  // No current position, no track.
  EXPECT_TRUE(forecastTrack(forecastAlong({{12, {26, 81}}, {24, {27, 82}}})).empty());
}

TEST(ConeCirclesAlongTrack, StandAtEachForecastAndTableHourAndAtHour72) {
  const ConeRadii radii{"test", {{24, 50}, {120, 150}}};
  const auto track = forecastTrack(forecastAlong({{0, {20, 60}}, {10, {20, 70}}, {96, {30, 70}}}));
  const auto circles = coneCircles(track, radii);
  std::vector<double> hours;
  for (const ConeCircle &circle : circles)
    hours.push_back(circle.hour);
  EXPECT_EQ(hours, (std::vector<double>{0, 10, 24, 72, 96}));
  EXPECT_EQ(circles[0].radiusMiles, 0);
  EXPECT_EQ(circles[1].centre, (GeoPoint{20, 70}));
  EXPECT_NEAR(circles[1].radiusMiles, 50 * 10 / 24.0 * MILES_PER_NMI, 1e-9);
  EXPECT_NEAR(circles[3].centre.latitude, 20 + 10 * 62.0 / 86, 1e-5);
  EXPECT_NEAR(circles[3].radiusMiles, 100 * MILES_PER_NMI, 1e-9);
  // The cone stops where the table does.
  const auto longTrack = forecastTrack(forecastAlong({{0, {20, 60}}, {168, {30, 90}}}));
  EXPECT_EQ(coneCircles(longTrack, defaultConeRadii()).back().hour, 120);
  EXPECT_TRUE(
      coneCircles(forecastTrack(forecastAlong({{0, {20, 60}}})), defaultConeRadii()).empty());
}

// ---- the polygon -----------------------------------------------------------------------------

const ConeRadii SMALL_RADII{"small", {{12, 10}, {120, 10}}};

// The checks every cone must pass: GEOS finds it valid and it is the union GEOS makes of the
// same hulls; its rings are closed and wound as GIS wants them; the track's every circle centre
// lies inside it. Gives the number of holes.
int checkCone(const GeosJudge &geos, const std::vector<ConeCircle> &circles, double lastHour,
              const std::string &what) {
  SCOPED_TRACE(what + ", hours 0 to " + std::to_string(lastHour));
  const auto polygon = conePolygon(circles, lastHour);
  if (!polygon) {
    ADD_FAILURE() << "no polygon";
    return -1;
  }
  const auto ours = geos.polygon(*polygon);
  if (!ours) {
    ADD_FAILURE() << "a ring is not closed";
    return -1;
  }
  EXPECT_EQ(geos.whyInvalid(ours.get()), "");
  const auto theirs = geos.unionOf(coneHulls(circles, lastHour));
  EXPECT_EQ(geos.typeOf(theirs.get()), "Polygon");
  // Crossings taken to the grid move the outline by less than a grid step.
  EXPECT_LT(geos.differenceArea(ours.get(), theirs.get()),
            GRID_DEGREES * geos.length(theirs.get()));
  EXPECT_GT(ringTwiceAreaEastUp(polygon->exterior), 0);
  for (const auto &hole : polygon->holes)
    EXPECT_LT(ringTwiceAreaEastUp(hole), 0);
  for (const ConeCircle &circle : circles)
    if (circle.hour <= lastHour && circle.radiusMiles > 0) {
      EXPECT_TRUE(geos.covers(ours.get(), circle.centre)) << circle.hour;
    }
  return static_cast<int>(polygon->holes.size());
}

TEST(ConePolygons, AreValidUnderGeosAndTheUnionGeosMakesOfTheHulls) {
  const GeosJudge geos;
  struct Case {
    const char *what;
    std::vector<std::pair<int, GeoPoint>> track;
    const ConeRadii *radii;
    int holes; // of the whole cone
  } cases[] = {
      {"west-north-west",
       {{0, {20, 60}},
        {12, {21, 62}},
        {24, {22, 64}},
        {36, {23, 66}},
        {48, {24, 68}},
        {60, {25, 70}},
        {72, {26, 72}},
        {96, {28, 75}},
        {120, {31, 77}}},
       &defaultConeRadii(),
       0},
      {"recurving north-east at high latitude",
       {{0, {33.5, 82.5}},
        {12, {35.4, 79.4}},
        {24, {37.9, 74.1}},
        {36, {40.9, 65.8}},
        {48, {44.1, 55}},
        {72, {48, 29.5}},
        {96, {49, 9}},
        {120, {58, -20}}},
       &defaultConeRadii(),
       0},
      {"a hairpin back along its own track",
       {{0, {25, 70}},
        {12, {25, 72}},
        {24, {25, 74}},
        {36, {25.2, 74}},
        {48, {25.4, 72}},
        {72, {25.6, 69}}},
       &defaultConeRadii(),
       0},
      {"stationary",
       {{0, {27, 77}}, {24, {27, 77}}, {72, {27, 77}}, {120, {27, 77}}},
       &defaultConeRadii(),
       0},
      {"a slow drift, each circle holding the last",
       {{0, {27, 77}}, {24, {27.1, 77}}, {48, {27.2, 77.1}}, {72, {27.2, 77.2}}},
       &defaultConeRadii(),
       0},
      {"a loop that leaves a hole",
       {{0, {20, 60}}, {24, {20, 66}}, {48, {26, 66}}, {72, {26, 63}}, {96, {17, 63}}},
       &SMALL_RADII,
       1},
      {"a zigzag",
       {{0, {20, 60}}, {12, {22, 61}}, {24, {20, 62}}, {36, {22, 63}}, {48, {20, 64}}},
       &SMALL_RADII,
       0},
      {"across the equator and the prime meridian",
       {{0, {-1, 2}}, {24, {1, 0}}, {48, {3, -2}}, {72, {5, -4}}},
       &defaultConeRadii(),
       0},
  };
  for (const Case &c : cases) {
    const auto circles = coneCircles(forecastTrack(forecastAlong(c.track)), *c.radii);
    const double lastHour = circles.back().hour;
    checkCone(geos, circles, std::min(lastHour, 72.0), c.what);
    EXPECT_EQ(checkCone(geos, circles, lastHour, c.what), c.holes) << c.what;
  }
}

// Tracks of every kind from a seeded random walk: headings that swing and turn back, speeds
// from a standstill to 30 knots, radii from a third to twice the table's.
TEST(ConePolygons, RandomTracksAreValidAndTheUnionOfTheirHulls) {
  const GeosJudge geos;
  std::mt19937 random(20241);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int run = 0; run < 150; ++run) {
    ConeRadii radii = defaultConeRadii();
    const double scale = 0.3 + 1.7 * unit(random);
    for (ConeRadius &row : radii.rows)
      row.radiusNauticalMiles *= scale;
    std::vector<std::pair<int, GeoPoint>> track{
        {0, {10 + 30 * unit(random), 20 + 70 * unit(random)}}};
    double heading = 360 * unit(random);
    const int points = 2 + static_cast<int>(7 * unit(random));
    for (int i = 1; i < points; ++i) {
      heading += (unit(random) < 0.15 ? 180 : 0) + 120 * (unit(random) - 0.5);
      const GeoPoint last = track.back().second;
      const GeoPoint next = destinationPoint(last, heading, 400 * unit(random) * unit(random));
      // The tenths of a degree of the products.
      track.emplace_back(12 * i, GeoPoint{std::round(next.latitude * 10) / 10,
                                          std::round(next.longitudeWest * 10) / 10});
    }
    const auto circles = coneCircles(forecastTrack(forecastAlong(track)), radii);
    checkCone(geos, circles, circles.back().hour, "random track " + std::to_string(run));
  }
}

// A straight track along the equator, which is both a parallel and a great circle: the cone's
// half width at each circle's longitude is that circle's radius over the cosine of the angle the
// tangent to the next circle makes with the track (sine = growth of the radius per mile along
// the track); the tangent from the circle before touches it short of its centre.
TEST(ConePolygons, AlongTheEquatorTheHalfWidthIsTheRadius) {
  const auto track = forecastTrack(forecastAlong({{0, {0, 40}}, {120, {0, 60}}}));
  const auto circles = coneCircles(track, defaultConeRadii());
  for (int lastHour : {72, 120}) {
    const auto polygon = conePolygon(circles, lastHour);
    ASSERT_TRUE(polygon);
    EXPECT_TRUE(polygon->holes.empty());
    const auto &ring = polygon->exterior;
    // It comes to a point at the current position.
    EXPECT_NE(std::find(ring.begin(), ring.end(), GeoPoint{0, 40}), ring.end());
    for (std::size_t i = 1; i + 1 < circles.size(); ++i) {
      const ConeCircle &circle = circles[i];
      if (circle.hour >= lastHour)
        continue;
      const double growth = (circles[i + 1].radiusMiles - circle.radiusMiles) /
                            greatCircleMiles(circles[i + 1].centre, circle.centre);
      const double halfWidth = circle.radiusMiles / std::sqrt(1 - growth * growth);
      // Where the outline crosses the circle's meridian, north of the track.
      double north = 0;
      const double x = circle.centre.longitudeWest;
      for (std::size_t k = 0; k + 1 < ring.size(); ++k) {
        const GeoPoint a = ring[k], b = ring[k + 1];
        if ((a.longitudeWest - x) * (b.longitudeWest - x) <= 0 &&
            a.longitudeWest != b.longitudeWest)
          north = std::max(north, a.latitude + (b.latitude - a.latitude) * (x - a.longitudeWest) /
                                                   (b.longitudeWest - a.longitudeWest));
      }
      EXPECT_NEAR(north * MILES_PER_DEGREE_LATITUDE, halfWidth, 0.5) << circle.hour;
    }
    double west = 0;
    for (const GeoPoint &point : ring)
      west = std::max(west, point.longitudeWest);
    const double lastRadius = lastHour == 72 ? 99 : 205;
    EXPECT_NEAR((west - 40 - lastHour / 6.0) * MILES_PER_DEGREE_LATITUDE,
                lastRadius * MILES_PER_NMI, 0.2);
  }
}

TEST(ConeAreas, DaysOneToThreeWhateverTheLastHourAndDaysOneToFivePastIt) {
  const GeosJudge geos;
  const std::vector<std::pair<int, GeoPoint>> full = {
      {0, {20, 60}},  {12, {21, 62}}, {24, {22, 64}}, {36, {23, 66}}, {48, {24, 68}},
      {60, {25, 70}}, {72, {26, 72}}, {96, {28, 75}}, {120, {31, 77}}};
  for (int last : {0, 12, 48, 60, 72, 96, 120}) {
    std::vector<std::pair<int, GeoPoint>> track;
    for (const auto &point : full)
      if (point.first <= last)
        track.push_back(point);
    const ConeArea cone = forecastCone(forecastAlong(track), defaultConeRadii());
    EXPECT_EQ(cone.lastHour, last) << last;
    EXPECT_EQ(cone.days1To3.has_value(), last > 0) << last;
    EXPECT_EQ(cone.days1To5.has_value(), last > 72) << last;
    if (cone.days1To5) {
      const auto early = geos.polygon(*cone.days1To3), whole = geos.polygon(*cone.days1To5);
      // Days 1 to 3 lie within the whole: what is in one only is the rest of the whole.
      EXPECT_NEAR(geos.differenceArea(early.get(), whole.get()),
                  geos.area(whole.get()) - geos.area(early.get()), 1e-7);
      EXPECT_LT(geos.area(early.get()), geos.area(whole.get()));
    }
  }
}

// ---- NHC's own forecasts
// -------------------------------------------------------------------------

// Every forecast of the real products beside the repository, each forecast/advisory through the
// advisory reader and each official forecast of an ATCF deck through the deck reader, exported
// as GeoJSON and read back by GEOS: days 1 to 3 whenever the track goes past its current
// position, days 1 to 5 when it goes past hour 72, each valid. Isaias 27 and Lorenzo 40 end at
// hour 72 (their days 1 to 3 are the whole cone); Michael 19's two cones crossed themselves.
TEST(ConesOfRealForecasts, AreValidUnderGeosAndThereWhateverTheLastHour) {
  const auto folder = testing::realNhcProducts();
  if (!folder)
    GTEST_SKIP() << "../shared/data/real/nhc is not there";
  const GeosJudge geos;
  std::map<std::string, Forecast> forecasts; // by file and advisory or cycle
  for (const auto &entry : std::filesystem::recursive_directory_iterator(*folder)) {
    const std::string name = entry.path().filename().string();
    const std::string text = testing::fileBytes(entry.path());
    if (name.rfind("tcm-", 0) == 0 || name.find(".fstadv.") != std::string::npos) {
      // Every one is read (Katrina 2005's older issue line too): a product the reader came to
      // refuse would leave its cone unchecked.
      auto read = readAdvisories(text);
      ASSERT_TRUE(std::holds_alternative<std::vector<Advisory>>(read))
          << name << ": " << std::get<ReadError>(read).message;
      for (const Advisory &advisory : std::get<std::vector<Advisory>>(read))
        forecasts[name + " " + advisoryTitle(advisory)] = forecastOfAdvisory(advisory);
    } else if (entry.path().extension() == ".fst") {
      auto read = readAtcfDeck(text);
      ASSERT_TRUE(std::holds_alternative<AtcfDeck>(read)) << name;
      const AtcfDeck &deck = std::get<AtcfDeck>(read);
      for (const AtcfCycle &cycle : deck.cycles)
        forecasts[name + " " + isoTimeText(cycle.time)] = forecastOfCycle(deck, cycle);
    }
  }
  ASSERT_FALSE(forecasts.empty());
  std::map<std::string, std::string> lastHours; // of the named ones: "1-3 72" ...
  for (const auto &[name, forecast] : forecasts) {
    SCOPED_TRACE(name);
    const ConeRadii &radii = *coneRadiiForSeason(builtInConeRadii(), forecast.issued.year).radii;
    const auto track = forecastTrack(forecast);
    const int coneEnd = track.size() < 2 ? 0 : std::min(track.back().hour, radii.rows.back().hour);
    std::vector<std::string> expected;
    if (coneEnd > 0)
      expected.push_back("1-3 " + std::to_string(std::min(coneEnd, 72)));
    if (coneEnd > 72)
      expected.push_back("1-5 " + std::to_string(coneEnd));
    std::vector<std::string> cones;
    for (const GisFeature &feature : stormFeatures(StormTrack{}, &forecast, radii)) {
      if (feature.layer != "cone")
        continue;
      std::string days, lastHour;
      for (const GisProperty &property : feature.properties)
        if (property.name == "days")
          days = std::get<std::string>(property.value);
        else if (property.name == "last_hour")
          lastHour = std::to_string(std::get<int>(property.value));
      cones.push_back(days + " " + lastHour);
      // As GIS tools get it: the GeoJSON text, its coordinates to 5 decimals.
      const auto read = geos.fromGeoJson(geoJsonText({feature}, "CONE"));
      ASSERT_TRUE(read);
      const GEOSGeometry *polygon = geos.first(read.get());
      EXPECT_EQ(geos.typeOf(polygon), "Polygon") << days;
      EXPECT_EQ(geos.whyInvalid(polygon), "") << days;
    }
    EXPECT_EQ(cones, expected);
    for (const char *named : {"tcm-al092020-027", "tcm-al132019-040", "tcm-al142018-019"})
      if (name.rfind(named, 0) == 0)
        lastHours[named] += (lastHours[named].empty() ? "" : ", ") +
                            (cones.empty() ? std::string("none") : cones.back());
  }
  EXPECT_EQ(lastHours, (std::map<std::string, std::string>{{"tcm-al092020-027", "1-3 72"},
                                                           {"tcm-al132019-040", "1-3 72"},
                                                           {"tcm-al142018-019", "1-5 96"}}));
}

} // namespace
} // namespace galeplot
