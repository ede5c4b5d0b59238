#include "storm/stations.h"

#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/text.h"

#include <cmath>
#include <sstream>

namespace galeplot {

namespace {

constexpr std::size_t NAME_COLUMNS = 25;
constexpr std::size_t MARK_COLUMN = 36;
constexpr std::size_t LATITUDE_COLUMN = 47;  // to 50
constexpr std::size_t LONGITUDE_COLUMN = 54; // to 58; the sign in 53 is never read

// Columns first..last (from 1) of a line, as far as the line reaches.
std::string_view field(std::string_view line, std::size_t first, std::size_t last) {
  if (line.size() < first)
    return {};
  return line.substr(first - 1, last - first + 1);
}

} // namespace

Station parseStationLine(std::string_view line) {
  Station station;
  station.line = std::string(line);
  std::string_view name = field(line, 1, NAME_COLUMNS);
  std::size_t doubleBlank = name.find("  ");
  station.name = upperCase(name.substr(0, doubleBlank));
  station.marked = line.size() >= MARK_COLUMN && line[MARK_COLUMN - 1] == 'X';
  station.latitude = static_cast<float>(textToNumber(field(line, LATITUDE_COLUMN, 50)));
  station.longitude =
      static_cast<float>(std::fabs(textToNumber(field(line, LONGITUDE_COLUMN, 58))));
  return station;
}

void forEachStation(const std::function<void(const Station &)> &visit) {
  // Found without regard to case, like every other data file.
  std::istringstream file(
      readFileBytes(requireDataFile(STATION_FILE).string(), STATION_LIST_MAX_BYTES));
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    visit(parseStationLine(line));
  }
}

} // namespace galeplot
