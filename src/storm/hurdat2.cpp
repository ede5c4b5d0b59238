/*
 * Turns one storm of an archive text into observations and then into the text of a storm file. The
 * caller runs three steps in order: findBestTrackStorm drives the streaming reader and hands back
 * the storm, importBestTrack makes observations and notes from its rows, and stormFileBytes lays
 * observations into a track and writes it out. In the middle step each row's radii pass through
 * setWindFieldsFromRadii, and the row is then judged against the last one kept, so row order
 * matters. No state is held between calls.
 */
#include "storm/hurdat2.h"

#include "platform/text.h"
#include "storm/file.h"
#include "storm/geo.h"
#include "storm/intensity.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace galeplot {

namespace {

// MMDDYY from YYYYMMDD.
std::string fileDate(const std::string &yyyymmdd) {
  // "19890922" gives "092289": the century is lost here.
  return yyyymmdd.substr(4, 2) + yyyymmdd.substr(6, 2) + yyyymmdd.substr(2, 2);
}

} // namespace

std::variant<BestTrackStorm, ReadError> findBestTrackStorm(std::string_view fileText,
                                                           std::string_view id) {
  // The reader stores IDs in upper case, so the comparison needs the same. The lambda below holds
  // this string by reference.
  const std::string wanted = upperCase(id);
  std::optional<BestTrackStorm> found;
  // The reader refuses a storm given twice, so the wanted one is taken at most once.
  Hurdat2Reader reader([&](const BestTrackStorm &header) { return header.id == wanted; },
                       [&](BestTrackStorm &storm) {
                         found = std::move(storm);
                         // True keeps the reader going after the storm is found, so a malformed
                         // line further down still fails the search.
                         return true;
                       });
  if (auto problem = reader.readWhole(fileText))
    return *problem;
  if (!found)
    return ReadError{0, "no storm " + printableText(wanted, 60) + " in the file"};
  // A header announcing 0 rows passes the reader, which hands the storm over with none.
  if (found->rows.empty())
    return ReadError{found->headerLine, "storm " + wanted + " has no rows"};
  return *found;
}

std::optional<FieldAxis> largestRadiusAxis(const QuadrantRadii &radiiNm) {
  if (std::any_of(radiiNm.begin(), radiiNm.end(), [](int radius) { return radius < 0; }) ||
      std::all_of(radiiNm.begin(), radiiNm.end(), [](int radius) { return radius == 0; }))
    return std::nullopt;
  int largest = QUADRANT_NE;
  // The strict comparison keeps the earlier quadrant on a tie, so this order decides: with SE and
  // SW both 60 and the northern ones smaller, SE wins and the axis is NorthWest.
  for (const int quadrant : {QUADRANT_NW, QUADRANT_SE, QUADRANT_SW})
    if (radiiNm[static_cast<std::size_t>(quadrant)] > radiiNm[static_cast<std::size_t>(largest)])
      largest = quadrant;
  return largest == QUADRANT_NW || largest == QUADRANT_SE ? FieldAxis::NorthWest
                                                          : FieldAxis::NorthEast;
}

std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles, FieldAxis axis) {
  const bool northWest = axis == FieldAxis::NorthWest;
  const int north = radiiNm[northWest ? QUADRANT_NW : QUADRANT_NE];
  const int opposite = radiiNm[northWest ? QUADRANT_SE : QUADRANT_SW];
  // Only this axis's pair is looked at. A single 0 is kept and written as "000".
  if (north < 0 || opposite < 0 || (north == 0 && opposite == 0))
    return {};
  char field[16];
  // The cap applies after conversion, so it is in statute miles. 60 and 40 nautical miles on the
  // NE axis give "069NE046SW" under a higher cap; the zero padding puts the radii at offsets 0 and
  // 5, where setWindFieldsFromRadii reads them.
  std::snprintf(field, sizeof field, "%03d%s%03d%s",
                std::min(capMiles, wholeMilesFromNauticalMiles(north)), northWest ? "NW" : "NE",
                std::min(capMiles, wholeMilesFromNauticalMiles(opposite)), northWest ? "SE" : "SW");
  return field;
}

std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles) {
  const auto axis = largestRadiusAxis(radiiNm);
  return axis ? windFieldFromRadii(radiiNm, capMiles, *axis) : std::string();
}

void setWindFieldsFromRadii(Observation &observation, int windMph, const QuadrantRadii &radii64Nm,
                            const QuadrantRadii &radii34Nm) {
  // Cleared first, so a weaker wind does not leave an earlier field standing.
  observation.hurricaneField.clear();
  if (windMph >= HURRICANE_WIND_MPH)
    observation.hurricaneField = windFieldFromRadii(radii64Nm, HURRICANE_FIELD_CAP_MILES);
  observation.stormField = windFieldFromRadii(radii34Nm, STORM_FIELD_CAP_MILES);
  // Entry checks the storm field's first radius against the hurricane field's first and the
  // opposite against the opposite, whatever their quadrants. Where the two axes make that fail,
  // the storm field is written on the hurricane field's axis: each quadrant against itself.
  const std::string &hurricane = observation.hurricaneField;
  const std::string &storm = observation.stormField;
  auto radius = [](const std::string &field, std::size_t at) {
    return std::stof(field.substr(at, 3));
  };
  // An empty field has no digits to parse, so both must be present. The rewrite can leave the
  // storm field empty, when both 34-knot radii on the hurricane field's axis are 0.
  if (!hurricane.empty() && !storm.empty() &&
      (!stormRadiusConsistent(radius(storm, 0), radius(hurricane, 0)) ||
       !stormRadiusConsistent(radius(storm, 5), radius(hurricane, 5))))
    observation.stormField = windFieldFromRadii(
        radii34Nm, STORM_FIELD_CAP_MILES,
        hurricane.substr(3, 2) == "NW" ? FieldAxis::NorthWest : FieldAxis::NorthEast);
}

BestTrackImport importBestTrack(const BestTrackStorm &storm, bool knots) {
  BestTrackImport result;
  // Each row as entry would take it: a pressure or a storm field entry refuses is left out of
  // the row, a row whose time, position or wind entry refuses is left out; each said.
  std::vector<Observation> kept;
  std::vector<int> keptLines;
  for (const BestTrackRow &row : storm.rows) {
    const std::string line = "line " + std::to_string(row.lineNumber) + ": ";
    Observation observation;
    observation.date = fileDate(row.date);
    observation.time = static_cast<float>(row.time);
    observation.latitude = row.latitude;
    observation.longitude = row.longitude;
    if (row.windKnots < 0) {
      result.notes.push_back(line + "the row has no wind, left out (entry needs one)");
      continue;
    }
    const int windMph = wholeMphFromKnots(row.windKnots);
    observation.windSpeed = static_cast<float>(knots ? row.windKnots : windMph);
    observation.pressure = static_cast<float>(std::max(0, row.pressureMb));
    // Entry takes a hurricane field only for a wind of 74 or more in the unit it is given in.
    const int storedWind = knots ? row.windKnots : windMph;
    setWindFieldsFromRadii(observation, storedWind, row.radii64, row.radii34);
    // Noted only when the unit alone costs the field: 70 knots is over 74 miles per hour, but 70
    // itself is below 74.
    if (storedWind < HURRICANE_WIND_MPH && windMph >= HURRICANE_WIND_MPH &&
        !windFieldFromRadii(row.radii64, HURRICANE_FIELD_CAP_MILES).empty())
      result.notes.push_back(line + std::to_string(row.windKnots) + " knots is below the " +
                             std::to_string(HURRICANE_WIND_MPH) +
                             " entry asks for a hurricane field, the hurricane field left out");
    // Points into `kept`, so it is taken afresh for each row and not used after the push_back
    // below, which may move the elements.
    const Observation *previous = kept.empty() ? nullptr : &kept.back();
    // One refusal comes back at a time, so the check is repeated after each repair. Whatever still
    // stands after both repairs drops the row.
    auto refusal = entryRefusal(observation, previous);
    if (refusal && refusal->field == ObservationField::Pressure) {
      result.notes.push_back(line + refusal->words + ", written as 0 (not given)");
      observation.pressure = 0;
      refusal = entryRefusal(observation, previous);
    }
    if (refusal && refusal->field == ObservationField::WindFields) {
      result.notes.push_back(line + refusal->words + ", the storm field left out");
      observation.stormField.clear();
      refusal = entryRefusal(observation, previous);
    }
    if (refusal) {
      result.notes.push_back(line + refusal->words + ", the row left out");
      continue;
    }
    kept.push_back(std::move(observation));
    // Kept in step with `kept`: the same index means the same row.
    keptLines.push_back(row.lineNumber);
  }
  const auto rows = static_cast<int>(kept.size());
  // With 160 rows kept and a limit of 150 this is 10, and keptLines[10] is the line of the first
  // row that stays.
  result.droppedRows = std::max(0, rows - MAX_OBSERVATIONS);
  if (result.droppedRows > 0)
    result.notes.push_back(storm.id + " has " + std::to_string(rows) +
                           " rows entry takes; the storm file holds 150, so it keeps the last 150 "
                           "(from line " +
                           std::to_string(keptLines[static_cast<std::size_t>(result.droppedRows)]) +
                           ")");
  result.observations.assign(kept.begin() + result.droppedRows, kept.end());
  return result;
}

std::string stormFileBytes(const std::vector<Observation> &observations) {
  StormTrack track;
  // A longer list loses its end here, whereas importBestTrack drops the oldest rows; its result
  // already fits.
  track.count = static_cast<int>(std::min<std::size_t>(observations.size(), MAX_OBSERVATIONS));
  // Track slots count from 1, the vector from 0.
  for (int i = 1; i <= track.count; ++i)
    track.slot(i) = observations[static_cast<std::size_t>(i - 1)];
  return stormFileText(track);
}

} // namespace galeplot
