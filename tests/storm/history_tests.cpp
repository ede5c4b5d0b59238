#include "storm/history.h"

#include "storm/geo.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <set>

namespace galeplot {
namespace {

namespace fs = std::filesystem;

// Our archive of five made-up storms (tests/fixtures/history_archive.txt), around a place at
// 30 N 80 W: FAST passes it between two fixes that both lie outside 65 miles; YEAREND comes
// nearest on a leg from 31 December to 1 January; EASTER crosses the prime meridian near
// 45.5 N 4 E in rows with the radius of maximum wind; FARAWAY stays in the tropics; ONEFIX is
// a single fix 45 miles away.
std::string fixtureArchive() {
  return testing::fileBytes(testing::sourceDir() / "tests/fixtures/history_archive.txt");
}

std::vector<HistoryStorm> search(const std::string &archive, const HistoryQuery &query) {
  HistoryResult result = searchArchiveText(archive, query);
  if (auto *problem = std::get_if<ReadError>(&result)) {
    ADD_FAILURE() << "line " << problem->lineNumber << ": " << problem->message;
    return {};
  }
  return std::get<std::vector<HistoryStorm>>(std::move(result));
}

std::string names(const std::vector<HistoryStorm> &storms) {
  std::string text;
  for (const HistoryStorm &storm : storms)
    text += (text.empty() ? "" : " ") + storm.name;
  return text;
}

HistoryQuery nearFixturePlace() {
  HistoryQuery query;
  query.latitude = 30;
  query.longitude = 80;
  return query;
}

TEST(History, FastStormBetweenFixesAndALegAcrossTheYear) {
  const std::vector<HistoryStorm> found = search(fixtureArchive(), nearFixturePlace());
  ASSERT_EQ(names(found), "FAST YEAREND ONEFIX");

  // Both of FAST's fixes around its closest approach are farther than 65 miles.
  const HistoryStorm &fast = found[0];
  EXPECT_EQ(fast.closest.leg, 1);
  EXPECT_GT(distanceMiles(fast.track[0].latitude, fast.track[0].longitude, 30, 80), 65);
  EXPECT_GT(distanceMiles(fast.track[1].latitude, fast.track[1].longitude, 30, 80), 65);
  EXPECT_EQ(fast.closest.miles, 27);
  EXPECT_NEAR(fast.closest.fraction, 0.5395, 1e-4);
  // 95.4 knots interpolated, 95 whole: the top of category 2.
  EXPECT_EQ(fast.windKnotsAtClosest, 95);
  EXPECT_EQ(windClassOfKnots(*fast.windKnotsAtClosest).number, "2");
  EXPECT_EQ(fast.peakWindKnots, 100);
  EXPECT_EQ(fast.track.size(), 3u);
  EXPECT_EQ(fast.windsKnots, (std::vector<int>{90, 100, 100}));

  // YEAREND: 88.45 % of the six hours from 18:00 on 31 December 1990 is 23:18.
  const HistoryStorm &yearEnd = found[1];
  EXPECT_EQ(yearEnd.closest.leg, 1);
  EXPECT_EQ(yearEnd.season, 1990);
  EXPECT_NEAR(*yearEnd.closest.minutes - *yearEnd.track[0].minutes, 318.4, 0.5);
  EXPECT_EQ(*yearEnd.track[1].minutes - *yearEnd.track[0].minutes, 360);

  // A track of one fix is that fix.
  EXPECT_EQ(found[2].closest.miles, 45);
  EXPECT_EQ(found[2].closest.fraction, 0);
  EXPECT_EQ(found[2].windKnotsAtClosest, 30);

  // East longitudes are negative west longitudes.
  HistoryQuery east;
  east.latitude = 45.5f;
  east.longitude = -4;
  const std::vector<HistoryStorm> easter = search(fixtureArchive(), east);
  ASSERT_EQ(names(easter), "EASTER");
  EXPECT_EQ(easter[0].closest.leg, 2);
  EXPECT_EQ(easter[0].closest.miles, 10);
  EXPECT_GT(easter[0].closest.longitude, -5);
  EXPECT_LT(easter[0].closest.longitude, -2);
}

TEST(History, FiltersAndOrders) {
  struct Case {
    std::function<void(HistoryQuery &)> change;
    const char *found;
  } cases[] = {
      {[](HistoryQuery &q) { q.withinMiles = 30; }, "FAST YEAREND"},
      {[](HistoryQuery &q) { q.withinMiles = 15; }, "YEAREND"}, // the limit is included
      {[](HistoryQuery &q) { q.withinMiles = 14; }, ""},
      {[](HistoryQuery &q) { q.sinceSeason = 1991; }, "ONEFIX"},
      {[](HistoryQuery &q) { q.untilSeason = 1990; }, "FAST YEAREND"},
      {[](HistoryQuery &q) { q.sinceSeason = q.untilSeason = 1990; }, "FAST YEAREND"},
      {[](HistoryQuery &q) { q.minWindMph = 74; }, "FAST"},
      {[](HistoryQuery &q) { q.minWindMph = 53; }, "FAST YEAREND"}, // 46 knots are 53 mph
      {[](HistoryQuery &q) { q.minWindMph = 54; }, "FAST"},
      {[](HistoryQuery &q) { q.firstMonth = 12, q.lastMonth = 1; }, "YEAREND"},
      {[](HistoryQuery &q) { q.firstMonth = q.lastMonth = 9; }, "FAST ONEFIX"},
      {[](HistoryQuery &q) { q.firstMonth = 1, q.lastMonth = 11; }, "FAST ONEFIX"},
      {[](HistoryQuery &q) { q.sort = HistorySort::Distance; }, "YEAREND FAST ONEFIX"},
      {[](HistoryQuery &q) { q.sort = HistorySort::Wind; }, "FAST YEAREND ONEFIX"},
      {[](HistoryQuery &q) { q.withinMiles = 12500; }, "FAST YEAREND EASTER FARAWAY ONEFIX"},
  };
  for (const Case &c : cases) {
    HistoryQuery query = nearFixturePlace();
    c.change(query);
    EXPECT_EQ(names(search(fixtureArchive(), query)), c.found) << c.found;
  }
}

TEST(History, MalformedArchivesStopWithTheLine) {
  const std::string good = fixtureArchive();
  const auto replaced = testing::replacingIn(good);
  const std::vector<testing::Refusal> cases = {
      // Far from the place, in a storm no query keeps: still an error.
      {replaced("15.5N", "15.5X"), 15, "latitude \"15.5X\""},
      {replaced("FARAWAY,      2,", "FARAWAY,      3,"), 16,
       "storm AL041991 (header on line 13) announces 3 rows, only 2 follow"},
      {replaced("ONEFIX,      1,", "ONEFIX,      0,"), 17, "announces 0 rows, this is one more"},
      {replaced("19901231", "19901232"), 6, "date \"19901232\""},
  };
  testing::expectEachRefused<ReadError>(
      [](const std::string &text) { return searchArchiveText(text, nearFixturePlace()); }, cases);
}

SeasonStorms season(const std::string &archive, int year) {
  SeasonResult result = seasonOfArchiveText(archive, year);
  if (auto *problem = std::get_if<ReadError>(&result)) {
    ADD_FAILURE() << "line " << problem->lineNumber << ": " << problem->message;
    return {};
  }
  return std::get<SeasonStorms>(std::move(result));
}

TEST(History, SeasonsByTheYearOfTheirIds) {
  // YEAREND ends in 1991 and stays in 1990's season; archive order, every fix kept.
  const SeasonStorms of1990 = season(fixtureArchive(), 1990);
  EXPECT_EQ(names(of1990.storms), "FAST YEAREND");
  const SeasonStorms of1991 = season(fixtureArchive(), 1991);
  ASSERT_EQ(names(of1991.storms), "EASTER FARAWAY ONEFIX");
  EXPECT_EQ(of1991.storms[0].id, "AL031991");
  EXPECT_EQ(of1991.storms[0].track.size(), 3u);
  EXPECT_EQ(of1991.storms[0].windsKnots, (std::vector<int>{60, 55, 45}));
  EXPECT_EQ(of1991.storms[0].peakWindKnots, 60);
  EXPECT_FLOAT_EQ(of1991.storms[0].track[1].longitude, -2); // 2.0E
  EXPECT_EQ(of1991.storms[2].track.size(), 1u);
  const SeasonStorms none = season(fixtureArchive(), 1995);
  EXPECT_TRUE(none.storms.empty());
  EXPECT_EQ(none.firstSeason, 1990);
  EXPECT_EQ(none.lastSeason, 1991);
  EXPECT_EQ(season("", 1990).firstSeason, 0);

  // A malformed row of another season still stops the reading.
  testing::expectRefused<ReadError>(
      seasonOfArchiveText(testing::replacedOnce(fixtureArchive(), "15.5N", "15.5X"), 1990), 15,
      "latitude \"15.5X\"");

  // Hurricanes and major hurricanes as NHC counts them: by the rows of status HU, so that an
  // extratropical storm of 70 knots (EASTER's first row, made so) is no hurricane.
  const std::string archive = testing::replacedOnce(
      testing::replacedOnce(fixtureArchive(), "EX, 44.0N,   1.0W,  60", "EX, 44.0N,   1.0W,  70"),
      "0600,  , HU, 32.0N,  79.5W, 100", "0600,  , HU, 32.0N,  79.5W,  95");
  const SeasonStorms fast = season(archive, 1990);
  EXPECT_EQ(fast.storms[0].peakHurricaneWindKnots, 100); // its 1200 row
  const SeasonStorms easter = season(archive, 1991);
  EXPECT_EQ(easter.storms[0].peakWindKnots, 70);
  EXPECT_EQ(easter.storms[0].peakHurricaneWindKnots, std::nullopt);

  // Status HU with its wind missing is still a hurricane; 96 knots make a major one.
  std::vector<HistoryStorm> storms;
  for (std::optional<int> peak :
       {std::optional<int>(), std::optional<int>(-1), std::optional<int>(64),
        std::optional<int>(95), std::optional<int>(96)})
    storms.emplace_back().peakHurricaneWindKnots = peak;
  const SeasonCounts counts = seasonCounts(storms);
  EXPECT_EQ(counts.storms, 5);
  EXPECT_EQ(counts.hurricanes, 4);
  EXPECT_EQ(counts.majorHurricanes, 1);
}

// The whole 1970-2018 archive against a brute-force search that measures every leg at 400
// points: the leg method finds exactly the storms that come within the radius (a mile either
// way allowed for the sampling), including the ones that pass between two fixes.
TEST(History, RealArchiveAgreesWithDenseSampling) {
  const fs::path archive =
      testing::sourceDir() / "../shared/data/real/hurdat2/hurdat2-1970-2018.txt";
  if (!fs::exists(archive))
    GTEST_SKIP() << "no real archive at " << archive;
  struct Place {
    const char *name;
    float latitude, longitude;
    std::vector<const char *> known; // storms the record shows passing close
  } places[] = {
      {"Wilmington", 34.2f, 77.94f, {"AL061996", "AL081999", "AL062018"}}, // Fran, Floyd, Florence
      {"San Juan", 18.5f, 66.11f, {"AL111989", "AL071998", "AL152017"}},   // Hugo, Georges, Maria
  };
  for (const Place &place : places) {
    HistoryQuery query;
    query.latitude = place.latitude;
    query.longitude = place.longitude;
    HistoryResult result = searchArchiveFile(archive.string(), query);
    ASSERT_TRUE(std::holds_alternative<std::vector<HistoryStorm>>(result));
    std::set<std::string> found;
    for (const HistoryStorm &storm : std::get<std::vector<HistoryStorm>>(result)) {
      found.insert(storm.id);
      const double start = *storm.track[static_cast<std::size_t>(storm.closest.leg - 1)].minutes;
      const double end =
          *storm
               .track[std::min<std::size_t>(static_cast<std::size_t>(storm.closest.leg),
                                            storm.track.size() - 1)]
               .minutes;
      EXPECT_TRUE(start <= *storm.closest.minutes && *storm.closest.minutes <= end) << storm.id;
    }
    for (const char *id : place.known)
      EXPECT_TRUE(found.count(id)) << place.name << " " << id;

    std::size_t dense = 0;
    HistoryQuery everything = query;
    everything.withinMiles = 12500;
    const HistoryResult all = searchArchiveFile(archive.string(), everything);
    for (const HistoryStorm &storm : std::get<std::vector<HistoryStorm>>(all)) {
      int nearest = std::numeric_limits<int>::max();
      for (std::size_t i = 0; i + 1 < std::max<std::size_t>(storm.track.size(), 2); ++i) {
        const TrackPoint &a = storm.track[i];
        const TrackPoint &b = storm.track[std::min(i + 1, storm.track.size() - 1)];
        for (int step = 0; step <= 400; ++step) {
          const float t = static_cast<float>(step) / 400;
          nearest = std::min(nearest, distanceMiles(a.latitude + t * (b.latitude - a.latitude),
                                                    a.longitude + t * (b.longitude - a.longitude),
                                                    place.latitude, place.longitude));
        }
      }
      if (nearest <= query.withinMiles - 1) {
        EXPECT_TRUE(found.count(storm.id)) << place.name << " " << storm.id << " " << nearest;
      }
      if (nearest >= query.withinMiles + 2) {
        EXPECT_FALSE(found.count(storm.id)) << place.name << " " << storm.id << " " << nearest;
      }
      dense += nearest <= query.withinMiles;
    }
    EXPECT_NEAR(static_cast<double>(found.size()), static_cast<double>(dense), 2) << place.name;
  }
}

} // namespace
} // namespace galeplot
