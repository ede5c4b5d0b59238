/*
 * Writes a forecast as CSV text and reads such text back under strict checks. The writer puts nine
 * cells and twelve wind radii on a row; the reader takes the text line by line, splits each line
 * into cells and stops at the first fault, giving its line number. The first row sets the storm,
 * advisory and issued time that later rows must repeat. The result is the whole forecast or an
 * error, never the rows read so far.
 */
#include "storm/forecast.h"

#include "platform/files.h"
#include "storm/file.h"
#include "storm/intensity.h"
#include "storm/product_text.h"

#include <charconv>

namespace galeplot {

namespace {

// Nine leading cells and 3 wind speeds times 4 quadrants make 21. The header, the writer and the
// reader all depend on this layout and have to change together.
constexpr std::size_t COLUMNS = 21;
constexpr std::size_t FIRST_RADIUS_COLUMN = 9;
constexpr int MOST_RADIUS_MILES = 2000;

std::optional<float> decimalNumber(std::string_view text) {
  float value = 0;
  const auto [end, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // The whole cell must be used up: "25.3" is read, while "25.3N", " 25.3" and "2e1" give nothing,
  // the last because the fixed form stops at the e.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// The cells of one CSV line; nothing when a quoted cell is not closed or is followed by more.
std::optional<std::vector<std::string>> csvCells(std::string_view line) {
  // Starting with one cell makes an empty line one empty cell, and "a," two cells with the second
  // empty.
  std::vector<std::string> cells(1);
  std::size_t i = 0;
  while (i <= line.size()) {
    std::string &cell = cells.back();
    // A quote opens a quoted cell only at the cell's start; later in a bare cell it is an ordinary
    // character. Inside quotes a comma is text and a doubled quote stands for one, so "A ""B"", C"
    // is the single cell A "B", C.
    if (i < line.size() && line[i] == '"' && cell.empty()) {
      for (++i;; ++i) {
        if (i >= line.size())
          return std::nullopt;
        if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"')
          cell += line[++i];
        else if (line[i] == '"')
          break;
        else
          cell += line[i];
      }
      ++i;
      if (i < line.size() && line[i] != ',')
        return std::nullopt;
    }
    if (i >= line.size())
      break;
    if (line[i] == ',')
      cells.emplace_back();
    else
      cell += line[i];
    ++i;
  }
  return cells;
}

std::string optionalCell(const std::optional<int> &value) {
  return value ? std::to_string(*value) : std::string();
}

} // namespace

std::string forecastFileText(const Forecast &forecast) {
  std::string text(FORECAST_FILE_HEADER);
  text += "\r\n";
  for (const ForecastPoint &point : forecast.points) {
    std::vector<std::string> cells = {
        csvCell(forecast.stormId),
        csvCell(forecast.advisory),
        isoTimeText(forecast.issued),
        std::to_string(point.hour),
        isoTimeText(point.valid),
        point.latitude ? shortestText(*point.latitude) : std::string(),
        point.longitude ? shortestText(*point.longitude) : std::string(),
        optionalCell(point.windMph),
        csvCell(point.status),
    };
    // The order of speeds, and of quadrants within each, is the one the reader assigns by
    // position. A missing radius becomes an empty cell and a radius of 0 becomes "0", which keeps
    // the two apart.
    for (const QuadrantMiles *radii :
         {&point.radii34Miles, &point.radii50Miles, &point.radii64Miles})
      for (const std::optional<int> &radius : *radii)
        cells.push_back(optionalCell(radius));
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0)
        text += ',';
      text += cells[i];
    }
    text += "\r\n";
  }
  return text;
}

std::variant<Forecast, ReadError> readForecastFile(std::string_view text) {
  Forecast forecast;
  int lineNumber = 0;
  std::size_t position = 0;
  // Holds lineNumber by reference, so a message carries the line being read when it is made.
  auto fail = [&](const std::string &message) { return ReadError{lineNumber, message}; };
  while (position < text.size()) {
    std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(position, end - position);
    // For a last line without a line end this goes one past the text's size, which ends the loop.
    position = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (lineNumber == 1) {
      if (line != FORECAST_FILE_HEADER)
        return fail("the first line is not the forecast file's header (" +
                    std::string(FORECAST_FILE_HEADER.substr(0, 30)) + "...)");
      continue;
    }
    // Only an empty line at the very end is let pass. One between rows goes on, splits into a
    // single cell and fails the count of cells.
    if (line.empty() && position >= text.size())
      break;
    const auto cells = csvCells(line);
    if (!cells)
      return fail("a quoted cell is not closed");
    if (cells->size() != COLUMNS)
      return fail("a row has " + std::to_string(COLUMNS) + " cells, this one " +
                  std::to_string(cells->size()));
    const std::vector<std::string> &c = *cells;
    const auto issued = parseIsoTime(c[2]);
    if (!issued)
      return fail("issued time \"" + c[2] + "\" is not a time such as 2018-10-11T09:00Z");
    // Each accepted row adds a point, so no points yet means this is the first row.
    if (forecast.points.empty()) {
      forecast.stormId = c[0];
      forecast.advisory = c[1];
      forecast.issued = *issued;
    } else if (c[0] != forecast.stormId || c[1] != forecast.advisory || *issued != forecast.issued)
      return fail("the storm, advisory or issued time differs from the first row's");
    ForecastPoint point;
    const auto hour = wholeNumber(c[3]);
    if (!hour || *hour < 0 || *hour > MOST_FORECAST_HOURS)
      return fail("hour \"" + c[3] + "\" is not a whole number 0 to " +
                  std::to_string(MOST_FORECAST_HOURS));
    // Equal hours are refused too: after hour 12 the next must be 13 or more.
    if (!forecast.points.empty() && *hour <= forecast.points.back().hour)
      return fail("hour " + c[3] + " does not follow hour " +
                  std::to_string(forecast.points.back().hour));
    point.hour = *hour;
    const auto valid = parseIsoTime(c[4]);
    if (!valid)
      return fail("valid time \"" + c[4] + "\" is not a time such as 2018-10-11T09:00Z");
    point.valid = *valid;
    if (c[5].empty() != c[6].empty())
      return fail("a position needs both its latitude and its longitude");
    if (!c[5].empty()) {
      // A cell that is not a number leaves the value empty, and the range test below reports both
      // cases with one message.
      point.latitude = decimalNumber(c[5]);
      point.longitude = decimalNumber(c[6]);
      if (!point.latitude || *point.latitude < -90 || *point.latitude > 90)
        return fail("latitude \"" + c[5] + "\" is not -90 to 90");
      if (!point.longitude || *point.longitude < -180 || *point.longitude > 360)
        return fail("longitude \"" + c[6] + "\" is not -180 to 360");
    }
    if (!c[7].empty()) {
      point.windMph = wholeNumber(c[7]);
      if (!point.windMph || *point.windMph < 0 || *point.windMph > MOST_WIND_MPH)
        return fail("wind \"" + c[7] + "\" is not a whole number of miles per hour");
    }
    point.status = c[8];
    // Runs from 9 to 20: 34-knot radii in 9 to 12, 50-knot in 13 to 16, 64-knot in 17 to 20. The
    // count of cells tested above keeps it inside the row.
    std::size_t column = FIRST_RADIUS_COLUMN;
    for (QuadrantMiles *radii : {&point.radii34Miles, &point.radii50Miles, &point.radii64Miles})
      for (std::optional<int> &radius : *radii) {
        const std::string &cell = c[column++];
        if (cell.empty())
          continue;
        radius = wholeNumber(cell);
        if (!radius || *radius < 0 || *radius > MOST_RADIUS_MILES)
          return fail("radius \"" + cell + "\" is not a whole number of miles");
      }
    forecast.points.push_back(std::move(point));
  }
  if (lineNumber == 0)
    return ReadError{0, "the file is empty"};
  if (forecast.points.empty())
    return ReadError{0, "the file has no forecast rows"};
  return forecast;
}

void writeForecastFile(const std::string &path, const Forecast &forecast) {
  writeFileReplacing(path, forecastFileText(forecast));
}

} // namespace galeplot
