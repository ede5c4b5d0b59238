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
  return yyyymmdd.substr(4, 2) + yyyymmdd.substr(6, 2) + yyyymmdd.substr(2, 2);
}

} // namespace

std::variant<BestTrackStorm, ReadError> findBestTrackStorm(std::string_view fileText,
                                                           std::string_view id) {
  const std::string wanted = upperCase(id);
  std::optional<BestTrackStorm> found;
  Hurdat2Reader reader([&](const BestTrackStorm &header) { return header.id == wanted; },
                       [&](BestTrackStorm &storm) {
                         found = std::move(storm);
                         return true;
                       });
  if (auto problem = reader.readWhole(fileText))
    return *problem;
  if (!found)
    return ReadError{0, "no storm " + printableText(wanted, 60) + " in the file"};
  if (found->rows.empty())
    return ReadError{found->headerLine, "storm " + wanted + " has no rows"};
  return *found;
}

std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles) {
  const bool northWest = radiiNm[QUADRANT_NW] > radiiNm[QUADRANT_NE];
  const int north = radiiNm[northWest ? QUADRANT_NW : QUADRANT_NE];
  const int opposite = radiiNm[northWest ? QUADRANT_SE : QUADRANT_SW];
  if (north < 0 || opposite < 0 || (north == 0 && opposite == 0))
    return {};
  char field[16];
  std::snprintf(field, sizeof field, "%03d%s%03d%s",
                std::min(capMiles, wholeMilesFromNauticalMiles(north)), northWest ? "NW" : "NE",
                std::min(capMiles, wholeMilesFromNauticalMiles(opposite)), northWest ? "SE" : "SW");
  return field;
}

void setWindFieldsFromRadii(Observation &observation, int windMph, const QuadrantRadii &radii64Nm,
                            const QuadrantRadii &radii34Nm) {
  observation.hurricaneField.clear();
  if (windMph >= HURRICANE_WIND_MPH)
    observation.hurricaneField = windFieldFromRadii(radii64Nm, HURRICANE_FIELD_CAP_MILES);
  observation.stormField = windFieldFromRadii(radii34Nm, STORM_FIELD_CAP_MILES);
}

namespace {

// Puts right a refusal of entry that the row can do without: a pressure out of entry's range
// is written as not given (0); a wind field entry would not take is left out (the storm field
// when the refusal is its own, else the hurricane field). Says what changed; nothing when the
// refusal is of a value the row cannot do without (its date, time, position or wind).
std::optional<std::string> mendForEntry(Observation &observation, const EntryRefusal &refusal,
                                        const Observation *previous) {
  switch (refusal.field) {
  case ObservationField::Pressure:
    observation.pressure = 0;
    return refusal.words + "; the pressure is written as not given (0)";
  case ObservationField::WindFields: {
    Observation withoutStormField = observation;
    withoutStormField.stormField.clear();
    const auto again = entryRefusal(withoutStormField, previous);
    if (!observation.stormField.empty() &&
        (!again || again->field != ObservationField::WindFields)) {
      observation.stormField.clear();
      return refusal.words + "; the storm field is left out";
    }
    observation.hurricaneField.clear();
    return refusal.words + "; the hurricane field is left out";
  }
  default:
    return std::nullopt;
  }
}

} // namespace

BestTrackImport importBestTrack(const BestTrackStorm &storm, bool knots) {
  BestTrackImport result;
  std::vector<int> keptLines;
  for (const BestTrackRow &row : storm.rows) {
    const std::string line = "line " + std::to_string(row.lineNumber) + ": ";
    if (row.windKnots < 0) {
      result.notes.push_back(line + "the wind is missing (entry takes " +
                             std::to_string(LOWEST_WIND_MPH) + " to " +
                             std::to_string(HIGHEST_WIND_MPH) + "); the row is left out");
      continue;
    }
    Observation observation;
    observation.date = fileDate(row.date);
    observation.time = static_cast<float>(row.time);
    observation.latitude = row.latitude;
    observation.longitude = row.longitude;
    const int windMph = wholeMphFromKnots(row.windKnots);
    observation.windSpeed = static_cast<float>(knots ? row.windKnots : windMph);
    observation.pressure = static_cast<float>(std::max(0, row.pressureMb));
    setWindFieldsFromRadii(observation, windMph, row.radii64, row.radii34);

    // Held to entry's checks against the last row kept: what entry would refuse is mended
    // where the row can do without it, else the row is left out; either is said.
    const Observation *previous =
        result.observations.empty() ? nullptr : &result.observations.back();
    bool kept = true;
    while (auto refusal = entryRefusal(observation, previous)) {
      const auto change = mendForEntry(observation, *refusal, previous);
      if (!change) {
        result.notes.push_back(line + refusal->words + "; the row is left out");
        kept = false;
        break;
      }
      result.notes.push_back(line + *change);
    }
    if (kept) {
      result.observations.push_back(std::move(observation));
      keptLines.push_back(row.lineNumber);
    }
  }

  const auto count = static_cast<int>(result.observations.size());
  result.droppedRows = std::max(0, count - MAX_OBSERVATIONS);
  if (result.droppedRows > 0) {
    result.observations.erase(result.observations.begin(),
                              result.observations.begin() + result.droppedRows);
    result.notes.push_back(
        storm.id + " has " + std::to_string(count) +
        " rows entry takes; the storm file holds 150, so it keeps the last 150 (from line " +
        std::to_string(keptLines[static_cast<std::size_t>(result.droppedRows)]) + ")");
  }
  return result;
}

std::string stormFileBytes(const std::vector<Observation> &observations) {
  StormTrack track;
  track.count = static_cast<int>(std::min<std::size_t>(observations.size(), MAX_OBSERVATIONS));
  for (int i = 1; i <= track.count; ++i)
    track.slot(i) = observations[static_cast<std::size_t>(i - 1)];
  return stormFileText(track);
}

} // namespace galeplot
