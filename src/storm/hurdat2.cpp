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
  std::optional<ReadError> duplicate;
  Hurdat2Reader reader([&](const BestTrackStorm &header) { return header.id == wanted; },
                       [&](BestTrackStorm &storm) {
                         if (found) {
                           duplicate =
                               ReadError{storm.headerLine,
                                         "storm " + storm.id + " appears twice (first on line " +
                                             std::to_string(found->headerLine) + ")"};
                           return false;
                         }
                         found = std::move(storm);
                         return true;
                       });
  if (auto problem = reader.readWhole(fileText))
    return *problem;
  if (duplicate)
    return *duplicate;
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

BestTrackImport importBestTrack(const BestTrackStorm &storm, bool knots) {
  BestTrackImport result;
  const auto rows = static_cast<int>(storm.rows.size());
  result.droppedRows = std::max(0, rows - MAX_OBSERVATIONS);
  if (result.droppedRows > 0)
    result.notes.push_back(
        storm.id + " has " + std::to_string(rows) +
        " rows; the storm file holds 150, so it keeps the last 150 (from line " +
        std::to_string(storm.rows[static_cast<std::size_t>(result.droppedRows)].lineNumber) + ")");
  for (int i = result.droppedRows; i < rows; ++i) {
    const BestTrackRow &row = storm.rows[static_cast<std::size_t>(i)];
    Observation observation;
    observation.date = fileDate(row.date);
    observation.time = static_cast<float>(row.time);
    observation.latitude = row.latitude;
    observation.longitude = row.longitude;
    const int windMph = row.windKnots < 0 ? 0 : wholeMphFromKnots(row.windKnots);
    if (row.windKnots < 0)
      result.notes.push_back("line " + std::to_string(row.lineNumber) +
                             ": the wind is missing, written as 0");
    observation.windSpeed = static_cast<float>(knots ? std::max(0, row.windKnots) : windMph);
    observation.pressure = static_cast<float>(std::max(0, row.pressureMb));
    // Entry takes a hurricane field only from a hurricane, whatever the unit of the file.
    setWindFieldsFromRadii(observation, windMph, row.radii64, row.radii34);
    result.observations.push_back(std::move(observation));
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
