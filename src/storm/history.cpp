#include "storm/history.h"

#include "storm/geo.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace galeplot {

namespace {

constexpr std::string_view HURRICANE_STATUS = "HU";
// The statuses of a system that is no tropical or subtropical cyclone.
constexpr std::string_view NOT_TROPICAL_STATUSES[] = {"EX", "LO", "WV", "DB"};

int monthOf(double minutes) {
  return civilFromDays(static_cast<long long>(std::floor(minutes / MINUTES_PER_DAY))).month;
}

bool inMonths(int month, int first, int last) {
  return first <= last ? first <= month && month <= last : month >= first || month <= last;
}

// The wind at a fraction of a leg: a fix's own at its ends, else interpolated when both are
// known.
std::optional<int> windAlongLeg(int fromKnots, int toKnots, double fraction) {
  if (fraction == 0 || fromKnots == toKnots)
    return fromKnots < 0 ? std::nullopt : std::optional<int>(fromKnots);
  if (fraction == 1)
    return toKnots < 0 ? std::nullopt : std::optional<int>(toKnots);
  if (fromKnots < 0 || toKnots < 0)
    return std::nullopt;
  return static_cast<int>(std::lround(fromKnots + fraction * (toKnots - fromKnots)));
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
  for (const BestTrackRow &row : storm.rows) {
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
  if (closest.miles > query_.withinMiles)
    return;
  if (query_.firstMonth && query_.lastMonth &&
      !inMonths(monthOf(*closest.minutes), *query_.firstMonth, *query_.lastMonth))
    return;
  const auto from = static_cast<std::size_t>(closest.leg - 1);
  const std::size_t to = std::min(from + 1, candidate.windsKnots.size() - 1);
  candidate.windKnotsAtClosest =
      windAlongLeg(candidate.windsKnots[from], candidate.windsKnots[to], closest.fraction);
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
    std::stable_sort(found_.begin(), found_.end(), [&](const auto &a, const auto &b) {
      return a.closest.miles != b.closest.miles ? a.closest.miles < b.closest.miles : byDate(a, b);
    });
    break;
  case HistorySort::Wind:
    // Strongest first, an unknown wind last; nearest first among equals.
    std::stable_sort(found_.begin(), found_.end(), [&](const auto &a, const auto &b) {
      const int windA = a.windKnotsAtClosest.value_or(-1);
      const int windB = b.windKnotsAtClosest.value_or(-1);
      if (windA != windB)
        return windA > windB;
      return a.closest.miles != b.closest.miles ? a.closest.miles < b.closest.miles : byDate(a, b);
    });
    break;
  }
  return std::move(found_);
}

namespace {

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
    ++counts.storms;
    counts.hurricanes += storm.peakHurricaneWindKnots.has_value();
    counts.majorHurricanes +=
        storm.peakHurricaneWindKnots.value_or(-1) >= MAJOR_HURRICANE_WIND_KNOTS;
  }
  return counts;
}

} // namespace galeplot
