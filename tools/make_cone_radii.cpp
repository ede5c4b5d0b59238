// make_cone_radii: writes the built-in cone radii table, CONE.DAT, from a Markdown table of
// NHC's Atlantic cone radii by season.
//
//   make_cone_radii CONE-RADII.md CONE.DAT
//
// The Markdown table's header row names the hours ("| season | 12 h | 24 h | ... |"); each row
// gives a season and its radius in nautical miles at each hour, or a dash where the season has
// none (the 60-hour radius before 2020). CONE.DAT gets one line "season,hour,radius_nmi" per
// radius given, under comment lines that say what the radii are and where they come from. The
// file is read back by the program's own reader before it is written; nothing is written when
// the Markdown holds no table or a row that cannot be read.

#include "platform/errors.h"
#include "platform/files.h"
#include "storm/cone.h"
#include "storm/product_text.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *PREAMBLE =
    "# NHC Atlantic cone of uncertainty radii\n"
    "# The radius, in nautical miles, of the circle round each forecast position that holds the\n"
    "# storm's centre two times in three: two thirds of NHC's official Atlantic track errors over\n"
    "# the five seasons before, as NHC publishes them each season on its page \"Definition of the\n"
    "# NHC Track Forecast Cone\" (https://www.nhc.noaa.gov/aboutcone.shtml). Written by\n"
    "# tools/make_cone_radii from a table of those figures by season (cone-radii.md).\n"
    "season,hour,radius_nmi\n";

// The cells of a Markdown table row "| a | b |", trimmed; nothing for a line that is no row.
std::optional<std::vector<std::string>> rowCells(std::string_view line) {
  line = galeplot::trimmed(line);
  if (line.size() < 2 || line.front() != '|' || line.back() != '|')
    return std::nullopt;
  line = line.substr(1, line.size() - 2);
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t bar = line.find('|', start);
    cells.emplace_back(galeplot::trimmed(line.substr(start, bar - start)));
    if (bar == std::string_view::npos)
      break;
    start = bar + 1;
  }
  return cells;
}

bool isDash(const std::string &cell) {
  return cell == "-" || cell == "\xE2\x80\x93" || cell == "\xE2\x80\x94"; // -, en and em dash
}

// The table's text, or the first fault with its line.
std::optional<std::string> tableText(const std::string &markdown, std::string &fault) {
  std::istringstream in(markdown);
  std::string line, text = PREAMBLE;
  std::vector<int> hours;
  int lineNumber = 0, rows = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    const auto cells = rowCells(line);
    if (!cells) {
      if (!hours.empty() && rows > 0)
        break; // the end of the table
      continue;
    }
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (hours.empty()) {
      if (cells->front() != "season")
        continue;
      for (std::size_t i = 1; i < cells->size(); ++i) {
        const std::string &cell = (*cells)[i];
        const auto hour = galeplot::wholeNumber(cell.substr(0, cell.find(' ')));
        if (!hour || cell.substr(cell.find(' ') + 1) != "h") {
          fault = where + "a header cell \"" + cell + "\" that is no \"N h\"";
          return std::nullopt;
        }
        hours.push_back(*hour);
      }
      continue;
    }
    if (cells->front().find_first_not_of("-: ") == std::string::npos)
      continue; // the rule under the header
    if (cells->size() != hours.size() + 1) {
      fault = where + std::to_string(cells->size()) + " cells, the header has " +
              std::to_string(hours.size() + 1);
      return std::nullopt;
    }
    const auto season = galeplot::wholeNumber(cells->front());
    if (!season) {
      fault = where + "the season \"" + cells->front() + "\" is no year";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < hours.size(); ++i) {
      const std::string &cell = (*cells)[i + 1];
      if (isDash(cell))
        continue;
      if (!galeplot::wholeNumber(cell)) {
        fault = where + "the radius \"" + cell + "\" is no whole number of nautical miles";
        return std::nullopt;
      }
      text += std::to_string(*season) + "," + std::to_string(hours[i]) + "," + cell + "\n";
    }
    ++rows;
  }
  if (rows == 0) {
    fault = "no table with a \"season\" column";
    return std::nullopt;
  }
  return text;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: make_cone_radii CONE-RADII.md CONE.DAT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_cone_radii: " << argv[1] << ": cannot be read\n";
    return 1;
  }
  std::ostringstream markdown;
  markdown << in.rdbuf();
  std::string fault;
  const auto text = tableText(markdown.str(), fault);
  if (!text) {
    std::cerr << "make_cone_radii: " << argv[1] << ", " << fault << "\n";
    return 1;
  }
  const auto read = galeplot::readConeRadii(*text);
  if (const auto *problem = std::get_if<galeplot::ReadError>(&read)) {
    std::cerr << "make_cone_radii: " << argv[1] << ": the table written would not read back (line "
              << problem->lineNumber << ": " << problem->message << ")\n";
    return 1;
  }
  try {
    galeplot::writeFileReplacing(argv[2], *text);
  } catch (const galeplot::RuntimeError &error) {
    std::cerr << "make_cone_radii: " << galeplot::failureText(argv[2], error) << "\n";
    return 1;
  }
  const auto &seasons = std::get<galeplot::ConeRadiiTable>(read).seasons;
  std::cout << argv[2] << ": " << seasons.size() << " seasons, " << seasons.front().season << " to "
            << seasons.back().season << "\n";
  return 0;
}
