#include "storm/hurdat2.h"

#include "platform/console.h"
#include "storm/file.h"
#include "storm/product_text.h"
#include "storm/geo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace galeplot {

namespace {

constexpr std::size_t DATA_FIELDS = 20; // without the radius of maximum wind of newer releases
constexpr std::size_t HEADER_FIELDS = 3;

std::optional<int> signedNumber(std::string_view text) {
  int value = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

// "13.2N" or "20.0W": degrees and a hemisphere letter; positive for `positive`.
std::optional<float> coordinate(std::string_view text, char positive, char negative) {
  if (text.size() < 2)
    return std::nullopt;
  const char hemisphere = text.back();
  if (hemisphere != positive && hemisphere != negative)
    return std::nullopt;
  text.remove_suffix(1);
  float value = 0;
  const char *end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != end || value < 0 || !allDigits(text.substr(0, 1)))
    return std::nullopt;
  return hemisphere == positive ? value : -value;
}

Hurdat2Error fieldError(int line, const char *what, std::string_view text) {
  return {line, std::string(what) + " " + quoted(text) + " is not valid"};
}

// Reads every field of a data line of the wanted storm.
std::variant<BestTrackRow, Hurdat2Error> parseRow(int lineNumber,
                                                  const std::vector<std::string_view> &f) {
  BestTrackRow row;
  row.lineNumber = lineNumber;

  const std::string_view date = f[0];
  const int month =
      allDigits(date) && date.size() == 8 ? std::stoi(std::string(date.substr(4, 2))) : 0;
  const int day = month ? std::stoi(std::string(date.substr(6, 2))) : 0;
  if (month < 1 || month > 12 || day < 1 || day > 31)
    return fieldError(lineNumber, "date", date);
  row.date = std::string(date);

  const std::string_view time = f[1];
  if (time.size() != 4 || !allDigits(time) || std::stoi(std::string(time.substr(0, 2))) > 23 ||
      std::stoi(std::string(time.substr(2, 2))) > 59)
    return fieldError(lineNumber, "time", time);
  row.time = std::stoi(std::string(time));

  row.recordIdentifier = std::string(f[2]);
  row.status = std::string(f[3]);

  const auto latitude = coordinate(f[4], 'N', 'S');
  if (!latitude || std::fabs(*latitude) > 90)
    return fieldError(lineNumber, "latitude", f[4]);
  const auto longitude = coordinate(f[5], 'W', 'E');
  if (!longitude || std::fabs(*longitude) > 360)
    return fieldError(lineNumber, "longitude", f[5]);
  row.latitude = *latitude;
  row.longitude = *longitude;

  const auto wind = signedNumber(f[6]);
  if (!wind || *wind > 300)
    return fieldError(lineNumber, "wind", f[6]);
  row.windKnots = *wind;
  const auto pressure = signedNumber(f[7]);
  if (!pressure || *pressure > 1100)
    return fieldError(lineNumber, "pressure", f[7]);
  row.pressureMb = *pressure;

  QuadrantRadii *groups[] = {&row.radii34, &row.radii50, &row.radii64};
  std::size_t index = 8;
  for (QuadrantRadii *group : groups)
    for (int &radius : *group) {
      const auto value = signedNumber(f[index]);
      if (!value || *value > 2000)
        return fieldError(lineNumber, "wind radius", f[index]);
      radius = *value;
      ++index;
    }
  return row;
}

// MMDDYY from YYYYMMDD.
std::string fileDate(const std::string &yyyymmdd) {
  return yyyymmdd.substr(4, 2) + yyyymmdd.substr(6, 2) + yyyymmdd.substr(2, 2);
}

} // namespace

std::variant<BestTrackStorm, Hurdat2Error> findBestTrackStorm(std::string_view fileText,
                                                              std::string_view id) {
  const std::string wanted = upperCase(id);
  std::optional<BestTrackStorm> found;
  // The header being read and how many of its rows are still to come.
  int headerLine = 0;
  std::string headerId;
  int rowsAnnounced = 0;
  int rowsLeft = 0;
  bool reading = false;

  auto closeStorm = [&](int lineNumber) -> std::optional<Hurdat2Error> {
    if (headerLine && rowsLeft > 0)
      return Hurdat2Error{lineNumber, "storm " + headerId + " (header on line " +
                                          std::to_string(headerLine) + ") announces " +
                                          std::to_string(rowsAnnounced) + " rows, only " +
                                          std::to_string(rowsAnnounced - rowsLeft) + " follow"};
    return std::nullopt;
  };

  int lineNumber = 0;
  std::size_t position = 0;
  while (position < fileText.size()) {
    std::size_t end = fileText.find('\n', position);
    if (end == std::string_view::npos)
      end = fileText.size();
    const std::string_view line = trimmed(fileText.substr(position, end - position));
    position = end + 1;
    ++lineNumber;
    if (line.empty())
      continue;

    const std::vector<std::string_view> fields = commaFields(line);
    if (isStormId(fields[0])) {
      if (auto problem = closeStorm(lineNumber))
        return *problem;
      const auto count = fields.size() >= HEADER_FIELDS ? signedNumber(fields[2]) : std::nullopt;
      if (fields.size() != HEADER_FIELDS || !count || *count < 0)
        return Hurdat2Error{lineNumber, "a storm header is ID, NAME, ROWS; found " + quoted(line)};
      headerLine = lineNumber;
      headerId = upperCase(fields[0]);
      rowsAnnounced = rowsLeft = *count;
      reading = headerId == wanted;
      if (reading) {
        if (found)
          return Hurdat2Error{lineNumber, "storm " + headerId + " appears twice (first on line " +
                                              std::to_string(found->headerLine) + ")"};
        found = BestTrackStorm{headerId, std::string(fields[1]), lineNumber, {}};
      }
      continue;
    }
    if (!(fields[0].size() == 8 && allDigits(fields[0])))
      return Hurdat2Error{lineNumber, "neither a storm header nor a data line: " + quoted(line)};
    if (!headerLine)
      return Hurdat2Error{lineNumber, "a data line before the first storm header"};
    if (rowsLeft == 0)
      return Hurdat2Error{lineNumber, "storm " + headerId + " (header on line " +
                                          std::to_string(headerLine) + ") announces " +
                                          std::to_string(rowsAnnounced) +
                                          " rows, this is one more"};
    if (fields.size() < DATA_FIELDS)
      return Hurdat2Error{lineNumber, "a data line has at least " + std::to_string(DATA_FIELDS) +
                                          " fields, this one " + std::to_string(fields.size())};
    --rowsLeft;
    if (reading) {
      auto row = parseRow(lineNumber, fields);
      if (auto *problem = std::get_if<Hurdat2Error>(&row))
        return *problem;
      found->rows.push_back(std::get<BestTrackRow>(std::move(row)));
    }
  }
  if (auto problem = closeStorm(lineNumber + 1))
    return *problem;
  if (!found)
    return Hurdat2Error{0, "no storm " + wanted + " in the file"};
  if (found->rows.empty())
    return Hurdat2Error{found->headerLine, "storm " + wanted + " has no rows"};
  return *found;
}

int roundedMiles(double nauticalMiles) {
  return static_cast<int>(std::lround(nauticalMiles * MPH_PER_KNOT));
}

std::string windFieldFromRadii(const QuadrantRadii &radiiNm, int capMiles) {
  const bool northWest = radiiNm[QUADRANT_NW] > radiiNm[QUADRANT_NE];
  const int north = radiiNm[northWest ? QUADRANT_NW : QUADRANT_NE];
  const int opposite = radiiNm[northWest ? QUADRANT_SE : QUADRANT_SW];
  if (north < 0 || opposite < 0 || (north == 0 && opposite == 0))
    return {};
  char field[16];
  std::snprintf(field, sizeof field, "%03d%s%03d%s", std::min(capMiles, roundedMiles(north)),
                northWest ? "NW" : "NE", std::min(capMiles, roundedMiles(opposite)),
                northWest ? "SE" : "SW");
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
    const int windMph = row.windKnots < 0 ? 0 : roundedMiles(row.windKnots);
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
