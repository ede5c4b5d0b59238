// Which storms of a HURDAT2 archive came near a place.
//
// Each storm's closest approach is measured leg by leg with the program's leg method (the one
// `distances` uses), on times with full years, so that a fast storm passing between two fixes
// is found. The archive is read once; only the storms that pass the query are kept, each with
// its whole track, so that a chart can draw them afterwards.
//
// Usage:
//   HistoryQuery query; query.latitude = 34.2f; query.longitude = 77.94f;
//   auto found = searchArchiveFile("hurdat2.txt", query); // vector<HistoryStorm> or the error
#pragma once

#include "storm/hurdat2_archive.h"
#include "storm/intensity.h"
#include "storm/track_distances.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

constexpr int DEFAULT_HISTORY_MILES = 65;

enum class HistorySort { Date, Distance, Wind };

struct HistoryQuery {
  float latitude = 0;                      // the place, degrees north
  float longitude = 0;                     // degrees west, positive
  int withinMiles = DEFAULT_HISTORY_MILES; // a closest approach at most this far, not rounded
  std::optional<int> sinceSeason;          // the years the storms' IDs carry, both ends included
  std::optional<int> untilSeason;
  std::optional<int> minWindMph; // at the closest approach
  // Months (1-12) of the closest approach, both ends included; from 11 to 2 wraps the year.
  std::optional<int> firstMonth;
  std::optional<int> lastMonth;
  HistorySort sort = HistorySort::Date;
};

struct HistoryStorm {
  std::string id;   // "AL061996"
  std::string name; // printable
  int season = 0;
  int headerLine = 0;
  std::vector<TrackPoint> track; // every fix in order; minutes since 1 January 1970 UTC
  std::vector<int> windsKnots;   // at each fix; negative when missing
  // At each fix: no tropical or subtropical cyclone there (status EX, LO, WV or DB: an
  // extratropical or remnant low, a wave, a disturbance).
  std::vector<bool> notTropical;
  int peakWindKnots = -1; // the highest of them; negative when none is known
  // The highest wind of its rows with status HU (negative when all are missing); nothing when
  // it never had that status.
  std::optional<int> peakHurricaneWindKnots;
  bool named = false;                   // a row of status TS, SS or HU: it became a named storm
  ClosestApproach closest;              // leg, fraction, point, time and whole miles
  std::optional<double> bearingDegrees; // of the closest point from the place
  // At the minute of the closest approach, interpolated along the leg, whole knots.
  std::optional<int> windKnotsAtClosest;
};

// Whether a's closest approach is nearer than b's by the mile formula (the earlier of two as
// near): the order of --sort distance and the nearest storm of a listing.
bool nearerApproach(const HistoryStorm &a, const HistoryStorm &b);

// Collects the storms that pass a query, one storm of the archive at a time.
class HistorySearch {
public:
  explicit HistorySearch(const HistoryQuery &query);
  // One storm with all its rows; kept when it passes the query.
  void take(const BestTrackStorm &storm);
  // The storms kept, in the query's order (archive order among equals).
  std::vector<HistoryStorm> results() &&;

private:
  HistoryQuery query_;
  PlaceMap place_;
  std::vector<HistoryStorm> found_;
  HistoryStorm current_; // buffers reused from storm to storm
};

using HistoryResult = std::variant<std::vector<HistoryStorm>, ReadError>;

// The search over an archive's bytes.
HistoryResult searchArchiveText(std::string_view text, const HistoryQuery &query);
// The search over an archive file, streamed; a file that cannot be read raises RuntimeError.
HistoryResult searchArchiveFile(const std::string &path, const HistoryQuery &query);

// Every storm of one season (the year its ID carries) in archive order, with its track, winds
// and peak wind; no closest approach is measured. Every row of the archive is read and
// checked, as for a search.
struct SeasonStorms {
  std::vector<HistoryStorm> storms;
  int firstSeason = 0; // the seasons the archive holds, 0 when it holds none
  int lastSeason = 0;
};
using SeasonResult = std::variant<SeasonStorms, ReadError>;
SeasonResult seasonOfArchiveText(std::string_view text, int season);
// The same over an archive file, streamed; a file that cannot be read raises RuntimeError.
SeasonResult seasonOfArchiveFile(const std::string &path, int season);

// A season as NHC counts it: every tropical cyclone of the archive, depressions included; the
// named storms (a row with status TS, SS or HU: a tropical or subtropical storm or a
// hurricane); the hurricanes (a row with status HU, a tropical cyclone of 64 knots or more) and
// the major hurricanes (a row with status HU and 96 knots or more, category 3). By status, so
// that an extratropical storm with hurricane winds is no hurricane.
struct SeasonCounts {
  int tropicalCyclones = 0;
  int namedStorms = 0;
  int hurricanes = 0;
  int majorHurricanes = 0;
};
SeasonCounts seasonCounts(const std::vector<HistoryStorm> &storms);

} // namespace galeplot
