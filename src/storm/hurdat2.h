// The NHC best-track format HURDAT2 and its import into a storm file.
//
// A HURDAT2 file is a series of storms, each a header line "AL111989, HUGO, 64," followed by
// as many data lines: date YYYYMMDD, time HHMM, record identifier (L = landfall), status,
// latitude "13.2N", longitude "20.0W", wind in knots, pressure in millibars, then the 34-, 50-
// and 64-knot wind radii in nautical miles for the NE, SE, SW and NW quadrants (and, in newer
// releases, the radius of maximum wind). -999 (or -99) marks a missing value.
//
// Everything here is pure: text in, rows and observations out, failures as values.
#pragma once

#include "storm/observation_rules.h"
#include "storm/track.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

// Quadrants of the radii in the order the file gives them.
enum Quadrant { QUADRANT_NE, QUADRANT_SE, QUADRANT_SW, QUADRANT_NW };
using QuadrantRadii = std::array<int, 4>; // nautical miles, negative when missing

struct BestTrackRow {
  int lineNumber = 0;
  std::string date; // YYYYMMDD
  int time = 0;     // HHMM
  std::string recordIdentifier;
  std::string status;
  float latitude = 0;  // degrees north
  float longitude = 0; // degrees west, positive
  int windKnots = 0;   // negative when missing
  int pressureMb = 0;  // negative when missing
  QuadrantRadii radii34{}, radii50{}, radii64{};
};

struct BestTrackStorm {
  std::string id; // "AL111989"
  std::string name;
  int headerLine = 0;
  std::vector<BestTrackRow> rows;
};

struct Hurdat2Error {
  int lineNumber = 0; // 0 when no line is to blame
  std::string message;
};

// Finds storm `id` (letter case ignored) in a whole HURDAT2 file. The file's structure (headers
// and their row counts) is checked throughout, the fields of the storm's own rows in full.
std::variant<BestTrackStorm, Hurdat2Error> findBestTrackStorm(std::string_view fileText,
                                                              std::string_view id);

// A wind field "RRRDDrrrdd" from the radii of one wind speed: the northern quadrant (NE or NW)
// with the larger radius (NE on a tie) and the opposite one, in statute miles, rounded and capped.
// Empty when either radius is missing or both are 0.
std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles);

// Nautical miles as statute miles (knots as miles per hour), rounded.
int roundedMiles(double nauticalMiles);

// The two wind fields of an observation whose wind is `windMph`: the hurricane field from the
// 64-knot radii, only for a wind of 74 miles per hour or more as entry asks, and the storm field
// from the 34-knot radii.
void setWindFieldsFromRadii(Observation &observation, int windMph, const QuadrantRadii &radii64Nm,
                            const QuadrantRadii &radii34Nm);

struct BestTrackImport {
  std::vector<Observation> observations; // at most 150, the storm's last rows
  int droppedRows = 0;                   // rows before those, left out
  std::vector<std::string> notes;        // what the user should know (rows left out, ...)
};

// One observation per row: date MMDDYY, time HHMM, latitude, longitude west positive, wind in
// miles per hour rounded (knots when `knots`), pressure (0 when missing), the hurricane field
// from the 64-knot radii (only for a wind of 74 miles per hour or more) and the storm field
// from the 34-knot radii.
BestTrackImport importBestTrack(const BestTrackStorm &storm, bool knots);

// The storm file's bytes for these observations.
std::string stormFileBytes(const std::vector<Observation> &observations);

} // namespace galeplot
