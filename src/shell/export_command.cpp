#include "shell/export_command.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/cli.h"
#include "storm/gis_features.h"
#include "storm/gis_writers.h"
#include "storm/storm_pair.h"
#include "storm/track.h"

#include <filesystem>
#include <map>
#include <ostream>

namespace galeplot {

namespace {

std::string lineProblem(const std::string &path, int lineNumber, const std::string &message) {
  return path + (lineNumber ? ", line " + std::to_string(lineNumber) : std::string()) + ": " +
         message;
}

} // namespace

std::variant<Forecast, std::string> loadForecastPath(const std::string &path) {
  std::string bytes;
  if (auto problem = readInputFile(path, FORECAST_FILE_MAX_BYTES, bytes))
    return *problem;
  auto read = readForecastFile(bytes);
  if (auto *problem = std::get_if<ForecastFileError>(&read))
    return lineProblem(path, problem->lineNumber, problem->message);
  return std::get<Forecast>(std::move(read));
}

std::variant<ConeRadii, std::string> loadConeRadiiPath(const std::optional<std::string> &path) {
  if (!path)
    return defaultConeRadii();
  std::string bytes;
  if (auto problem = readInputFile(*path, CONE_RADII_MAX_BYTES, bytes))
    return *problem;
  auto read = readConeRadii(bytes);
  if (auto *problem = std::get_if<ConeRadiiError>(&read))
    return lineProblem(*path, problem->lineNumber, problem->message);
  ConeRadii radii = std::get<ConeRadii>(std::move(read));
  if (radii.source.empty())
    radii.source = *path;
  return radii;
}

std::optional<std::string> forecastNotOfStorm(const std::string &path, const Forecast &forecast,
                                              const StormTrack &storm, bool anyForecast) {
  if (anyForecast)
    return std::nullopt;
  if (auto why = forecastMismatch(forecast, storm))
    return path + ": " + *why + ": it is not the storm's forecast (--any-forecast takes it all " +
           "the same)";
  return std::nullopt;
}

int exportCommand(const ExportRequest &request, std::ostream &out, std::ostream &err) {
  auto failed = [&](const std::string &message) {
    err << "galeplot export: " << message << "\n";
    return EXIT_FAILED;
  };
  std::vector<std::string> inputs{request.stormPath};
  for (const auto &path : {request.forecastPath, request.coneRadiiPath})
    if (path)
      inputs.push_back(*path);
  if (auto problem = checkOutputPath(request.outPath, inputs))
    return failed(*problem);

  StormTrack track;
  if (auto problem = loadStormPath(request.stormPath, track))
    return failed(*problem);
  std::optional<Forecast> forecast;
  if (request.forecastPath) {
    auto loaded = loadForecastPath(*request.forecastPath);
    if (auto *problem = std::get_if<std::string>(&loaded))
      return failed(*problem);
    forecast = std::get<Forecast>(std::move(loaded));
    if (forecastTrack(*forecast).empty())
      return failed(*request.forecastPath +
                    ": the forecast has no current position (an hour 0 with a latitude and "
                    "longitude)");
    if (auto problem =
            forecastNotOfStorm(*request.forecastPath, *forecast, track, request.anyForecast))
      return failed(*problem);
  }
  auto radii = loadConeRadiiPath(request.coneRadiiPath);
  if (auto *problem = std::get_if<std::string>(&radii))
    return failed(*problem);

  const std::vector<GisFeature> features =
      stormFeatures(track, forecast ? &*forecast : nullptr, std::get<ConeRadii>(radii));
  if (features.empty())
    return failed(request.stormPath + ": the storm has no position to export");
  const std::string name = upperCase(track.name);
  const std::string text =
      request.format == GisFormat::GeoJson ? geoJsonText(features, name) : kmlText(features, name);
  try {
    // What exports killed there earlier left behind goes; the file is made again from its
    // inputs, so it is written whole but not flushed to disk.
    const std::filesystem::path folder = std::filesystem::path(request.outPath).parent_path();
    removeStaleTemporaryFiles(folder.empty() ? "." : folder);
    writeFileReplacing(request.outPath, text, Overwrite::RegularFile, Durability::Unflushed);
  } catch (const RuntimeError &error) {
    return failed(failureText(request.outPath, error));
  }
  std::map<std::string_view, int> counts;
  for (const GisFeature &feature : features)
    ++counts[feature.layer];
  out << request.outPath << ":";
  const char *separator = " ";
  for (std::string_view layer : GIS_LAYERS)
    if (counts[layer]) {
      out << separator << counts[layer] << " " << layer;
      separator = ", ";
    }
  out << "\n";
  return EXIT_SUCCESS;
}

} // namespace galeplot
