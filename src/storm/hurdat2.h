// The import of a storm from the NHC best-track archive HURDAT2 into a storm file.
//
// Everything here is pure: text in, rows and observations out, failures as values.
#pragma once

#include "storm/hurdat2_archive.h"
#include "storm/observation_rules.h"
#include "storm/track.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

// Finds storm `id` (letter case ignored) in a whole HURDAT2 file. The file's structure (headers,
// their row counts, each storm once) is checked throughout, the fields of the storm's own rows
// in full.
std::variant<BestTrackStorm, ReadError> findBestTrackStorm(std::string_view fileText,
                                                           std::string_view id);

// The two quadrants a wind field keeps: north-east and south-west, or north-west and south-east.
enum class FieldAxis { NorthEast, NorthWest };
// The axis of the quadrant with the largest radius (a northern one on a tie, NE before NW);
// nothing when a radius is missing or all are 0.
std::optional<FieldAxis> largestRadiusAxis(const QuadrantRadii &radiiNm);

// A wind field "RRRDDrrrdd" from the radii of one wind speed on one axis, written northern
// quadrant first as entry takes a field ("000NW092SE" for winds only to the south-east), in
// statute miles, rounded and capped. Empty when either radius is missing or both are 0.
std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles, FieldAxis axis);
// The same on the axis of the largest radius.
std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles);

// The two wind fields of an observation whose wind is `windMph`: the hurricane field from the
// 64-knot radii, only for a wind of 74 miles per hour or more as entry asks, and the storm field
// from the 34-knot radii, each on the axis of its largest radius; where entry would then find
// the storm field inside the hurricane field, the storm field is written on the hurricane
// field's axis.
void setWindFieldsFromRadii(Observation &observation, int windMph, const QuadrantRadii &radii64Nm,
                            const QuadrantRadii &radii34Nm);

struct BestTrackImport {
  std::vector<Observation> observations; // at most 150, the last rows entry takes
  int droppedRows = 0;                   // rows entry takes before those, left out
  std::vector<std::string> notes;        // each row changed or left out, and why
};

// One observation per row: date MMDDYY, time HHMM, latitude, longitude west positive, wind in
// miles per hour rounded (knots when `knots`), pressure (0 when missing), the hurricane field
// from the 64-knot radii (only for a wind of 74 miles per hour or more) and the storm field
// from the 34-knot radii. Each is held to entry's checks (observation_rules) after the last one
// kept: a pressure entry refuses is written as 0 (not given) and a storm field it refuses is
// left out; a row entry cannot take for its date, time, position or wind (a missing one, below
// 20, an east longitude) is left out. A note names each such row.
BestTrackImport importBestTrack(const BestTrackStorm &storm, bool knots);

// The storm file's bytes for these observations.
std::string stormFileBytes(const std::vector<Observation> &observations);

} // namespace galeplot
