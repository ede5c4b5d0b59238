// Writes STATION.DAT, the city file of the charts, from the coastal cities of cities.csv
// (GeoNames data, CC BY 4.0).
//
//   make_stations <cities.csv> <STATION.DAT>
//
// Each line: the name in columns 1-25 padded with blanks, an X in column 36 for the places a
// user most wants distances to, the latitude in 47-50 and the longitude in 53-58 with west
// written negative, as a user editing the file would type it ("-80.19").
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Major coastal cities and island capitals, by name and country code. Few enough that the
// entire western Atlantic chart stays readable with their names and distances on it.
const std::set<std::pair<std::string, std::string>> MARKED_CITIES = {
    {"GALVESTON", "US"},      {"NEW ORLEANS", "US"}, {"TAMPA", "US"},
    {"KEY WEST", "US"},       {"MIAMI", "US"},       {"JACKSONVILLE", "US"},
    {"CHARLESTON", "US"},     {"WILMINGTON", "US"},  {"NORFOLK", "US"},
    {"NEW YORK CITY", "US"},  {"BOSTON", "US"},      {"HALIFAX", "CA"},
    {"HAMILTON", "BM"},       {"NASSAU", "BS"},      {"HAVANA", "CU"},
    {"KINGSTON", "JM"},       {"GEORGE TOWN", "KY"}, {"PORT-AU-PRINCE", "HT"},
    {"SANTO DOMINGO", "DO"},  {"SAN JUAN", "PR"},    {"SAINT JOHN'S", "AG"},
    {"FORT-DE-FRANCE", "MQ"}, {"BRIDGETOWN", "BB"},  {"PORT OF SPAIN", "TT"},
    {"CANCUN", "MX"},         {"VERACRUZ", "MX"},    {"BELIZE CITY", "BZ"},
};

constexpr std::size_t NAME_WIDTH = 25;

// The chart lettering has no apostrophe; "ST. JOHN'S" is written "ST. JOHNS" so that it does
// not show with a gap.
std::string withoutApostrophes(std::string name) {
  std::erase(name, '\'');
  return name;
}

std::vector<std::string> splitCsv(const std::string &line) {
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ','))
    fields.push_back(field);
  return fields;
}

// Columns 1-25 name, 36 mark, 47-50 latitude, 53-58 longitude.
std::string stationLine(const std::string &name, bool marked, double latitude, double longitude) {
  std::string line(58, ' ');
  line.replace(0, name.size(), name);
  if (marked)
    line[35] = 'X';
  char number[16];
  std::snprintf(number, sizeof number, "%4.1f", latitude);
  line.replace(46, 4, number);
  std::snprintf(number, sizeof number, "%6.2f", longitude);
  line.replace(52, 6, number);
  return line;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: make_stations <cities.csv> <STATION.DAT>\n";
    return 2;
  }
  std::ifstream input(argv[1]);
  if (!input) {
    std::cerr << "make_stations: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::string> lines;
  std::set<std::pair<std::string, std::string>> found;
  std::string row;
  bool header = true;
  while (std::getline(input, row)) {
    if (!row.empty() && row.back() == '\r')
      row.pop_back();
    if (row.empty() || row[0] == '#')
      continue;
    if (header) { // name,lat,lon,population,country,...
      header = false;
      continue;
    }
    std::vector<std::string> fields = splitCsv(row);
    if (fields.size() < 5 || fields[0].empty() || fields[0].size() > NAME_WIDTH) {
      std::cerr << "make_stations: bad row: " << row << "\n";
      return 1;
    }
    const std::pair<std::string, std::string> key{fields[0], fields[4]};
    const bool marked = MARKED_CITIES.count(key) != 0;
    if (marked)
      found.insert(key);
    lines.push_back(stationLine(withoutApostrophes(fields[0]), marked, std::stod(fields[1]),
                                std::stod(fields[2])));
  }
  for (const auto &city : MARKED_CITIES)
    if (found.count(city) == 0) {
      std::cerr << "make_stations: marked city not in the list: " << city.first << "\n";
      return 1;
    }
  std::ofstream output(argv[2], std::ios::binary);
  for (const std::string &line : lines)
    output << line << "\n";
  if (!output) {
    std::cerr << "make_stations: cannot write " << argv[2] << "\n";
    return 1;
  }
  std::cout << "make_stations: " << lines.size() << " cities, " << found.size() << " marked\n";
  return 0;
}
