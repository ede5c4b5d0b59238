#include "storm/history.h"

#include "storm/geo.h"
#include "storm/utc_time.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
      // YEAREND comes 15.3 miles near: listed as 15, kept within 16, not within 15.
      {[](HistoryQuery &q) { q.withinMiles = 16; }, "YEAREND"},
      {[](HistoryQuery &q) { q.withinMiles = 15; }, ""},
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
      // A storm given twice (an archive and a season cut from it, joined) is refused at its
      // second header, as import-hurdat2 refuses it, not counted twice.
      {good + good.substr(0, good.find("AL021990")), 18,
       "storm AL011990 appears twice (first on line 1)"},
  };
  testing::expectEachRefused<ReadError>(
      [](const std::string &text) { return searchArchiveText(text, nearFixturePlace()); }, cases);
  testing::expectEachRefused<ReadError>(
      [](const std::string &text) { return seasonOfArchiveText(text, 1995); }, cases);
}

// Our archive of the edges (tests/fixtures/history_edges.txt): HALFKNOT's closest approach to
// 30 N 80 W falls at 11:15, three quarters of a leg from 80 to 70 knots, and a hair past it;
// TIE passes 32.8 N 79.86 W on two legs 45 whole miles away, the second nearer; JUSTOVER is a
// fix 50.08 miles from 30 N 80 W, JUSTIN one 49.79 miles.
std::string edgesArchive() {
  return testing::fileBytes(testing::sourceDir() / "tests/fixtures/history_edges.txt");
}

TEST(History, HalfKnotsTiesAndTheLimitInExactMiles) {
  const std::vector<HistoryStorm> near = search(edgesArchive(), nearFixturePlace());
  ASSERT_EQ(names(near), "HALFKNOT JUSTOVER JUSTIN");
  const HistoryStorm &half = near[0];
  EXPECT_GT(half.closest.fraction, 0.75);
  EXPECT_NEAR(*half.closest.minutes - *half.track[0].minutes, 135, 1e-3) << "11:15";
  // 72.5 knots at the minute listed, half away from zero: 73 knots, 84 mph.
  EXPECT_EQ(half.windKnotsAtClosest, 73);
  EXPECT_EQ(wholeMphFromKnots(*half.windKnotsAtClosest), 84);

  // The limit holds in miles as measured, not as truncated for the listing.
  struct Case {
    int withinMiles;
    const char *found;
  } limits[] = {{49, "HALFKNOT"}, {50, "HALFKNOT JUSTIN"}, {51, "HALFKNOT JUSTIN JUSTOVER"}};
  for (const Case &c : limits) {
    HistoryQuery query = nearFixturePlace();
    query.withinMiles = c.withinMiles;
    query.sort = HistorySort::Distance;
    EXPECT_EQ(names(search(edgesArchive(), query)), c.found) << c.withinMiles;
  }
  EXPECT_EQ(near[1].closest.miles, 50);
  EXPECT_GT(near[1].closest.exactMiles, 50);

  // Two legs 45 whole miles away: the second is nearer by the mile formula (45.96 against
  // 45.98), though the first is nearer on the flat map the legs are measured on.
  HistoryQuery tieQuery;
  tieQuery.latitude = 32.8f;
  tieQuery.longitude = 79.86f;
  tieQuery.withinMiles = 50;
  const std::vector<HistoryStorm> tie = search(edgesArchive(), tieQuery);
  ASSERT_EQ(names(tie), "TIE");
  EXPECT_EQ(tie[0].closest.leg, 2);
  EXPECT_EQ(tie[0].closest.miles, 45);
  EXPECT_NEAR(tie[0].closest.exactMiles, 45.964, 0.001);
  EXPECT_EQ(std::lround(*tie[0].closest.minutes - *tie[0].track[0].minutes), 395) << "12:35";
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

  // Named: a row of status TS, SS or HU. FAST (HU) and YEAREND (TS) are; of 1991 only
  // FARAWAY (TS) is, then ONEFIX too as a subtropical storm, never EASTER (EX only).
  EXPECT_EQ(seasonCounts(season(fixtureArchive(), 1990).storms).namedStorms, 2);
  EXPECT_EQ(seasonCounts(of1991.storms).namedStorms, 1);
  const std::string subtropical =
      testing::replacedOnce(fixtureArchive(), "1200,  , TD, 29.5N", "1200,  , SS, 29.5N");
  EXPECT_EQ(seasonCounts(season(subtropical, 1991).storms).namedStorms, 2);

  // Status HU with its wind missing is still a hurricane; 96 knots make a major one.
  std::vector<HistoryStorm> storms;
  for (std::optional<int> peak :
       {std::optional<int>(), std::optional<int>(-1), std::optional<int>(64),
        std::optional<int>(95), std::optional<int>(96)})
    storms.emplace_back().peakHurricaneWindKnots = peak;
  const SeasonCounts counts = seasonCounts(storms);
  EXPECT_EQ(counts.tropicalCyclones, 5);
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

// The figures of NHC's whole archive that the fixtures above stand for.
TEST(History, RealArchiveFigures) {
  const fs::path real = testing::sourceDir() / "../shared/data/real/hurdat2";
  const fs::path whole = real / "hurdat2-1851-2024-040425.txt";
  const fs::path cut = real / "hurdat2-1970-2018.txt", of2019 = real / "hurdat2-2019.txt";
  if (!fs::exists(whole) || !fs::exists(cut) || !fs::exists(of2019))
    GTEST_SKIP() << "no real archives in " << real;
  auto closestTo = [&](const fs::path &archive, float latitude, float longitude,
                       const char *id) -> std::optional<HistoryStorm> {
    HistoryQuery query;
    query.latitude = latitude;
    query.longitude = longitude;
    HistoryResult result = searchArchiveFile(archive.string(), query);
    for (HistoryStorm &storm : std::get<std::vector<HistoryStorm>>(result))
      if (storm.id == id)
        return storm;
    return std::nullopt;
  };

  // Panama City, October 1941: 72.5 knots at 11:15, shown as 84 mph.
  const auto panamaCity = closestTo(whole, 30.2f, 85.66f, "AL051941");
  ASSERT_TRUE(panamaCity);
  EXPECT_EQ(panamaCity->windKnotsAtClosest, 73);
  EXPECT_EQ(wholeMphFromKnots(*panamaCity->windKnotsAtClosest), 84);

  // Two legs 45 whole miles from a place by Charleston in July 1994, and two 39 miles from
  // Havana in October 1944: the nearer point by the mile formula, 63 and 46 minutes later
  // than the flat map's.
  struct Tie {
    float latitude, longitude;
    const char *id;
    const char *time;
  } ties[] = {{32.8f, 79.86f, "AL021994", "1994-07-20 12:35"},
              {23.1f, 82.38f, "AL131944", "1944-10-18 12:23"}};
  for (const Tie &tie : ties) {
    const auto storm = closestTo(whole, tie.latitude, tie.longitude, tie.id);
    ASSERT_TRUE(storm) << tie.id;
    EXPECT_EQ(listingTimeText(utcTimeNearestMinute(*storm->closest.minutes)), tie.time);
  }

  // Arthur 2002 came 65.3 miles from Wilmington: listed as 65, kept within 66, not within 65.
  const auto arthur = closestTo(cut, 34.2f, 77.94f, "AL012002");
  EXPECT_FALSE(arthur) << arthur->closest.exactMiles;
  HistoryQuery wider;
  wider.latitude = 34.2f;
  wider.longitude = 77.94f;
  wider.withinMiles = 66;
  const HistoryResult within66 = searchArchiveFile(cut.string(), wider);
  const auto &found = std::get<std::vector<HistoryStorm>>(within66);
  const auto it = std::find_if(found.begin(), found.end(),
                               [](const HistoryStorm &s) { return s.id == "AL012002"; });
  ASSERT_NE(it, found.end());
  EXPECT_EQ(it->closest.miles, 65);
  EXPECT_GT(it->closest.exactMiles, 65);

  // 2005 in NHC's words, and the 2019 season given twice refused rather than counted twice.
  const SeasonResult of2005 = seasonOfArchiveFile(whole.string(), 2005);
  const SeasonCounts counts = seasonCounts(std::get<SeasonStorms>(of2005).storms);
  EXPECT_EQ(counts.tropicalCyclones, 31);
  EXPECT_EQ(counts.namedStorms, 28);
  EXPECT_EQ(counts.hurricanes, 15);
  EXPECT_EQ(counts.majorHurricanes, 7);
  const std::string season2019 = testing::fileBytes(of2019);
  testing::expectRefused<ReadError>(seasonOfArchiveText(season2019 + season2019, 2019), 506,
                                    "storm AL022019 appears twice (first on line 1)");
}

} // namespace
} // namespace galeplot
