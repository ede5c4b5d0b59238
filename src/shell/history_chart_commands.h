// `galeplot plot-history ARCHIVE --near PLACE ...` and `galeplot season ARCHIVE YEAR`: the storms
// of a HURDAT2 archive that came near a place, or every storm of a season, drawn on a chart of
// the working directory and written as a PNG, as `plot` writes its picture, or with --map on a
// map.
//
// Usage (from the subcommand table):
//   auto request = plotHistoryRequest(archivePath, options);     // or a usage message
//   if (auto problem = runPlotHistory(request, std::cout)) ...   // a message: exit status 1
#pragma once

#include "shell/arguments.h"
#include "shell/history_command.h"
#include "shell/map_picture.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

namespace galeplot {

struct PlotHistoryRequest {
  HistoryRequest history;   // the place and the filters, as history takes them
  std::optional<int> chart; // nothing with --auto
  std::string outPath;
  std::optional<MapPictureRequest> map; // with --map, instead of the chart and outPath
};

struct SeasonRequest {
  std::string archivePath;
  int season = 0;
  int chart = 1;
  std::string outPath;
  std::optional<MapPictureRequest> map;
};

// The requests from the subcommands' words; a message for the usage when one is wrong.
std::variant<PlotHistoryRequest, std::string> plotHistoryRequest(const std::string &archivePath,
                                                                 const SubcommandOptions &options);
std::variant<SeasonRequest, std::string> seasonRequest(const std::string &archivePath,
                                                       const std::string &year,
                                                       const SubcommandOptions &options);

// Reads the archive, draws the chart and writes the picture, then says so on `out`; a message
// when it cannot be done, and then no picture is written.
std::optional<std::string> runPlotHistory(PlotHistoryRequest request, std::ostream &out);
std::optional<std::string> runSeason(const SeasonRequest &request, std::ostream &out);

} // namespace galeplot
