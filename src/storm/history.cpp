#include "storm/history.h"

#include "storm/geo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace galeplot {

namespace {

constexpr std::string_view HURRICANE_STATUS = "HU";
// The statuses of a named storm: tropical storm, subtropical storm, hurricane.
constexpr std::array<std::string_view, 3> NAMED_STATUSES = {"TS", "SS", "HU"};
// The statuses of a system that is no tropical or subtropical cyclone.
constexpr std::string_view NOT_TROPICAL_STATUSES[] = {"EX", "LO", "WV", "DB"};

// Rounding down matters before 1970, where minutes are negative: one minute before the epoch must
// fall on 31 December 1969, while truncation would give 1 January 1970.
int monthOf(double minutes) {
  return civilFromDays(static_cast<long long>(std::floor(minutes / MINUTES_PER_DAY))).month;
}

// When first is after last the range wraps: from 11 to 2, month 12 passes the first test, month 1
// the second, and month 6 neither.
bool inMonths(int month, int first, int last) {
  return first <= last ? first <= month && month <= last : month >= first || month <= last;
}

// The wind at the closest approach: at the minute the listing gives its time, interpolated
// between the leg's fixes (a fix's own wind at either end), in whole knots with halves away
// from zero. The sum is kept in whole numbers so that a half is exactly one; nothing when a
// fix it needs has no wind.
std::optional<int> windAtClosest(const HistoryStorm &storm) {
  const ClosestApproach &closest = storm.closest;
  const auto from = static_cast<std::size_t>(closest.leg - 1);
  const std::size_t to = std::min(from + 1, storm.windsKnots.size() - 1);
  const long long fromKnots = storm.windsKnots[from], toKnots = storm.windsKnots[to];
  const auto fromMinute = static_cast<long long>(*storm.track[from].minutes);
  const long long legMinutes = static_cast<long long>(*storm.track[to].minutes) - fromMinute;
  const long long elapsed =
      std::clamp(static_cast<long long>(std::floor(*closest.minutes + 0.5)) - fromMinute, 0LL,
                 std::max(legMinutes, 0LL));
  auto known = [](long long knots) {
    return knots < 0 ? std::nullopt : std::optional<int>(static_cast<int>(knots));
  };
  if (elapsed == 0 || fromKnots == toKnots)
    return known(fromKnots);
  if (elapsed == legMinutes)
    return known(toKnots);
  if (fromKnots < 0 || toKnots < 0)
    return std::nullopt;
  // knots = (fromKnots x legMinutes + elapsed x change) / legMinutes, rounded; never negative.
  const long long scaled = fromKnots * legMinutes + elapsed * (toKnots - fromKnots);
  return static_cast<int>((2 * scaled + legMinutes) / (2 * legMinutes));
}

// The storm's identity, track and winds; the buffers of `into` are reused.
void takeTrack(const BestTrackStorm &storm, HistoryStorm &into) {
  into.id = storm.id;
  into.name = storm.name;
  into.season = stormSeason(storm);
  into.headerLine = storm.headerLine;
  into.track.clear();
  into.windsKnots.clear();
  into.notTropical.clear();
  into.peakWindKnots = -1;
  into.peakHurricaneWindKnots.reset();
  into.named = false;
  for (const BestTrackRow &row : storm.rows) {
    into.named = into.named || std::find(NAMED_STATUSES.begin(), NAMED_STATUSES.end(),
                                         row.status) != NAMED_STATUSES.end();
    into.track.push_back({row.latitude, row.longitude, bestTrackMinutes(row)});
    into.windsKnots.push_back(row.windKnots);
    into.notTropical.push_back(std::find(std::begin(NOT_TROPICAL_STATUSES),
                                         std::end(NOT_TROPICAL_STATUSES),
                                         row.status) != std::end(NOT_TROPICAL_STATUSES));
    into.peakWindKnots = std::max(into.peakWindKnots, row.windKnots);
    if (row.status == HURRICANE_STATUS)
      into.peakHurricaneWindKnots =
          std::max(into.peakHurricaneWindKnots.value_or(-1), row.windKnots);
  }
}

} // namespace

bool nearerApproach(const HistoryStorm &a, const HistoryStorm &b) {
  if (a.closest.exactMiles != b.closest.exactMiles)
    return a.closest.exactMiles < b.closest.exactMiles;
  return *a.closest.minutes < *b.closest.minutes;
}

HistorySearch::HistorySearch(const HistoryQuery &query)
    : query_(query), place_(query.latitude, query.longitude) {}

void HistorySearch::take(const BestTrackStorm &storm) {
  const int season = stormSeason(storm);
  if ((query_.sinceSeason && season < *query_.sinceSeason) ||
      (query_.untilSeason && season > *query_.untilSeason) || storm.rows.empty())
    return;

  HistoryStorm &candidate = current_;
  takeTrack(storm, candidate);
  candidate.closest = closestApproach(candidate.track, place_);
  const ClosestApproach &closest = candidate.closest;
  if (!(closest.exactMiles <= query_.withinMiles))
    return;
  if (query_.firstMonth && query_.lastMonth &&
      !inMonths(monthOf(*closest.minutes), *query_.firstMonth, *query_.lastMonth))
    return;
  candidate.windKnotsAtClosest = windAtClosest(candidate);
  if (query_.minWindMph && (!candidate.windKnotsAtClosest ||
                            wholeMphFromKnots(*candidate.windKnotsAtClosest) < *query_.minWindMph))
    return;

  candidate.bearingDegrees =
      bearingDegrees(query_.latitude, query_.longitude, closest.latitude, closest.longitude);
  found_.push_back(candidate);
}

std::vector<HistoryStorm> HistorySearch::results() && {
  auto byDate = [](const HistoryStorm &a, const HistoryStorm &b) {
    return *a.closest.minutes < *b.closest.minutes;
  };
  switch (query_.sort) {
  case HistorySort::Date:
    std::stable_sort(found_.begin(), found_.end(), byDate);
    break;
  case HistorySort::Distance:
    std::stable_sort(found_.begin(), found_.end(), nearerApproach);
    break;
  case HistorySort::Wind:
    // Strongest first, an unknown wind last; nearest first among equals.
    std::stable_sort(found_.begin(), found_.end(), [&](const auto &a, const auto &b) {
      const int windA = a.windKnotsAtClosest.value_or(-1);
      const int windB = b.windKnotsAtClosest.value_or(-1);
      if (windA != windB)
        return windA > windB;
      return nearerApproach(a, b);
    });
    break;
  }
  return std::move(found_);
}

namespace {

// The reader holds a reference to the search, so the search must outlive it. Accepting every
// header has all rows read, whichever season they belong to.
Hurdat2Reader searchingReader(HistorySearch &search) {
  return Hurdat2Reader([](const BestTrackStorm &) { return true; },
                       [&search](BestTrackStorm &storm) {
                         search.take(storm);
                         return true;
                       });
}

} // namespace

HistoryResult searchArchiveText(std::string_view text, const HistoryQuery &query) {
  HistorySearch search(query);
  Hurdat2Reader reader = searchingReader(search);
  if (auto problem = reader.readWhole(text))
    return *problem;
  return std::move(search).results();
}

HistoryResult searchArchiveFile(const std::string &path, const HistoryQuery &query) {
  HistorySearch search(query);
  Hurdat2Reader reader = searchingReader(search);
  if (auto problem = readHurdat2File(path, reader))
    return *problem;
  return std::move(search).results();
}

namespace {

// Every row of every storm is read, as for a search, so that a malformed one is reported
// whichever season it belongs to.
Hurdat2Reader seasonReader(SeasonStorms &found, int season) {
  return Hurdat2Reader([](const BestTrackStorm &) { return true; },
                       [&found, season](BestTrackStorm &storm) {
                         const int stormYear = stormSeason(storm);
                         // 0 stands for no storm seen yet; without that test no year would be
                         // below it and firstSeason would stay 0. Storms of other seasons, and
                         // those without rows, widen the range too.
                         if (found.firstSeason == 0 || stormYear < found.firstSeason)
                           found.firstSeason = stormYear;
                         found.lastSeason = std::max(found.lastSeason, stormYear);
                         if (stormYear == season && !storm.rows.empty())
                           takeTrack(storm, found.storms.emplace_back());
                         return true;
                       });
}

} // namespace

SeasonResult seasonOfArchiveText(std::string_view text, int season) {
  SeasonStorms found;
  Hurdat2Reader reader = seasonReader(found, season);
  if (auto problem = reader.readWhole(text))
    return *problem;
  return found;
}

SeasonResult seasonOfArchiveFile(const std::string &path, int season) {
  SeasonStorms found;
  Hurdat2Reader reader = seasonReader(found, season);
  if (auto problem = readHurdat2File(path, reader))
    return *problem;
  return found;
}

SeasonCounts seasonCounts(const std::vector<HistoryStorm> &storms) {
  SeasonCounts counts;
  for (const HistoryStorm &storm : storms) {
    ++counts.tropicalCyclones;
    counts.namedStorms += storm.named;
    counts.hurricanes += storm.peakHurricaneWindKnots.has_value();
    counts.majorHurricanes +=
        storm.peakHurricaneWindKnots.value_or(-1) >= MAJOR_HURRICANE_WIND_KNOTS;
  }
  return counts;
}

} // namespace galeplot
