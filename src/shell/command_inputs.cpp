/*
 * Turns the paths of a command line into loaded storms, forecasts and cone tables, and hands back
 * a ready message in place of an exception. The loaders share readInputFile, which bounds the size
 * and turns a thrown RuntimeError into text; a parser for the kind of file then takes the bytes.
 * An empty optional means success, while a variant holds either the value or the message.
 */
#include "shell/command_inputs.h"

#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/file_group.h"
#include "platform/files.h"
#include "shell/command.h"
#include "storm/file.h"
#include "storm/storm_pair.h"
#include "storm/track.h"

#include <filesystem>
#include <string_view>

namespace galeplot {

namespace {

// The kinds of file drawing a chart reads: MAPS.DAT, STATION.DAT, picture strips, outlines.
constexpr std::string_view CHART_DATA_EXTENSIONS[] = {".DAT", ".IMG", ".PIM", ".LLC"};

} // namespace

std::optional<std::string> readInputFile(const std::string &path, std::size_t maxBytes,
                                         std::string &bytes) {
  try {
    // When the read throws, the assignment does not happen and `bytes` keeps what it held.
    bytes = readFileBytes(path, maxBytes);
  } catch (const RuntimeError &error) {
    return failureText(path, error);
  }
  return std::nullopt;
}

std::optional<std::string> loadStormPath(const std::string &path, StormTrack &track) {
  // A storm and forecast change that a killed import left part-way is finished first.
  try {
    finishInterruptedChange({path, forecastPathFor(path)});
  } catch (const RuntimeError &error) {
    return failureText(path, error);
  }
  std::string bytes;
  if (auto problem = readInputFile(path, STORM_FILE_MAX_BYTES, bytes))
    return problem;
  // Parsed into a local first, so a file that fails to parse leaves the caller's track as it was.
  StormTrack loaded;
  if (auto problem = parseStormFile(std::move(bytes), loaded))
    return failureText(path, problem->number, problem->detail);
  // Folder and extension are dropped: runs/ZETA20.STM is named ZETA20.
  loaded.name = std::filesystem::path(path).stem().string();
  track = std::move(loaded);
  return std::nullopt;
}

std::variant<Forecast, std::string> loadForecastPath(const std::string &path) {
  std::string bytes;
  if (auto problem = readInputFile(path, FORECAST_FILE_MAX_BYTES, bytes))
    return *problem;
  auto read = readForecastFile(bytes);
  if (auto *problem = std::get_if<ReadError>(&read))
    return readErrorText(path, *problem);
  return std::get<Forecast>(std::move(read));
}

std::optional<std::string> forecastNotOfStorm(const std::string &path, const Forecast &forecast,
                                              const StormTrack &storm, bool anyForecast) {
  // Answered before any comparison, so with --any-forecast a mismatch is not mentioned either.
  if (anyForecast)
    return std::nullopt;
  if (auto why = forecastMismatch(forecast, storm))
    return path + ": " + *why + ": it is not the storm's forecast (--any-forecast takes it all " +
           "the same)";
  return std::nullopt;
}

std::variant<ConeRadiiTable, std::string>
loadConeRadiiPath(const std::optional<std::string> &path) {
  if (!path)
    return builtInConeRadii();
  std::string bytes;
  if (auto problem = readInputFile(*path, CONE_RADII_MAX_BYTES, bytes))
    return *problem;
  auto read = readConeRadii(bytes, *path);
  if (auto *problem = std::get_if<ReadError>(&read))
    return readErrorText(*path, *problem);
  return std::get<ConeRadiiTable>(std::move(read));
}

const ConeRadii &forecastSeasonRadii(const ConeRadiiTable &table, const Forecast &forecast,
                                     const Command &command) {
  const SeasonRadii chosen = coneRadiiForSeason(table, forecast.issued.year);
  // The note does not stop the run: the radii chosen are used whether or not there is something to
  // say.
  if (!chosen.note.empty())
    command.note(chosen.note);
  return *chosen.radii;
}

std::optional<std::string> checkChartOutputPath(const std::string &output,
                                                const std::vector<std::string> &inputs) {
  if (auto problem = checkOutputPath(output, inputs))
    return problem;
  // A second round, against names in the data folders that the output may turn out to be; it is
  // reached only when the run's own inputs raised no problem.
  std::vector<std::string> closer;
  for (const std::filesystem::path &folder : dataFolders())
    for (std::string &name : namesThatMayBe(output, folder, CHART_DATA_EXTENSIONS))
      closer.push_back(std::move(name));
  return checkOutputPath(output, closer);
}

} // namespace galeplot
