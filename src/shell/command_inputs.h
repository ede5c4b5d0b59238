// What the subcommands read and write, checked and read the same way by each: an input file of
// its kind (its bytes or the message of why not), a storm, a forecast, a cone table, and the
// check of an output before any work.
#pragma once

#include "storm/cone.h"
#include "storm/forecast.h"

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace galeplot {

struct Command;
struct StormTrack;

// Reads an input file of at most `maxBytes` into `bytes`; the message to print when it cannot.
std::optional<std::string> readInputFile(const std::string &path, std::size_t maxBytes,
                                         std::string &bytes);

// Reads a storm file named by a path into `track`, under the file's stem as its name; the
// message to print when it cannot.
std::optional<std::string> loadStormPath(const std::string &path, StormTrack &track);

// A forecast file, or the message that says why it cannot be had ("M.FCT, line 3: ...").
std::variant<Forecast, std::string> loadForecastPath(const std::string &path);
// Why the forecast at `path` may not go with the storm: it is not the storm's (its hour 0 is not
// the storm's latest observation, storm/storm_pair.h), unless `anyForecast`. Nothing when it may.
std::optional<std::string> forecastNotOfStorm(const std::string &path, const Forecast &forecast,
                                              const StormTrack &storm, bool anyForecast);
// The radii table at `path`, or the built-in one without a path; else the message.
std::variant<ConeRadiiTable, std::string> loadConeRadiiPath(const std::optional<std::string> &path);
// The radii of the forecast's season (the year of its issue time) from the table; when another
// season's serve, the command notes it ("galeplot plot: no cone radii for the 2024 season: ...").
const ConeRadii &forecastSeasonRadii(const ConeRadiiTable &table, const Forecast &forecast,
                                     const Command &command);

// checkOutputPath (platform/files.h) for a run that draws a chart: its inputs, and the data
// folders' files that drawing a chart may read (MAPS.DAT, STATION.DAT, the picture strips and
// the outlines). Every subcommand asks checkOutputPath before its work, with every file it
// reads.
std::optional<std::string> checkChartOutputPath(const std::string &output,
                                                const std::vector<std::string> &inputs);

} // namespace galeplot
