/*
 * Turns a storm, with its forecast and cone radii when given, into a GeoJSON or KML file and
 * prints how many features each layer got. exportStorm checks the words and fills the request, and
 * exportCommand does the work from the request alone. The inputs are loaded and the whole text is
 * made before the output is written, so a bad storm, forecast or cone table leaves an earlier
 * export in place.
 */
#include "shell/export_command.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/text.h"
#include "shell/command.h"
#include "shell/command_inputs.h"
#include "storm/gis_features.h"
#include "storm/gis_writers.h"
#include "storm/track.h"

#include <filesystem>
#include <map>
#include <ostream>

namespace galeplot {

int exportCommand(const Command &command, const ExportRequest &request) {
  std::vector<std::string> inputs{request.stormPath};
  for (const auto &path : {request.forecastPath, request.coneRadiiPath})
    if (path)
      inputs.push_back(*path);
  if (auto problem = checkOutputPath(request.outPath, inputs))
    return command.failed(*problem);

  StormTrack track;
  if (auto problem = loadStormPath(request.stormPath, track))
    return command.failed(*problem);
  std::optional<Forecast> forecast;
  if (request.forecastPath) {
    auto loaded = loadForecastPath(*request.forecastPath);
    if (auto *problem = std::get_if<std::string>(&loaded))
      return command.failed(*problem);
    forecast = std::get<Forecast>(std::move(loaded));
    // Tested before the match with the storm, so a forecast without an hour 0 position gets this
    // message and not the one about another storm.
    if (forecastTrack(*forecast).empty())
      return command.failed(*request.forecastPath +
                            ": the forecast has no current position (an hour 0 with a latitude and "
                            "longitude)");
    if (auto problem =
            forecastNotOfStorm(*request.forecastPath, *forecast, track, request.anyForecast))
      return command.failed(*problem);
  }
  // Loaded even without a forecast, since stormFeatures is given radii either way.
  auto table = loadConeRadiiPath(request.coneRadiiPath);
  if (auto *problem = std::get_if<std::string>(&table))
    return command.failed(*problem);
  const ConeRadiiTable &radii = std::get<ConeRadiiTable>(table);

  // Without a forecast there is no season to look up, so the table's last season is passed; back()
  // needs a table with at least one.
  const std::vector<GisFeature> features = stormFeatures(
      track, forecast ? &*forecast : nullptr,
      forecast ? forecastSeasonRadii(radii, *forecast, command) : radii.seasons.back());
  if (features.empty())
    return command.failed(request.stormPath + ": the storm has no position to export");
  const std::string name = upperCase(track.name);
  const std::string text =
      request.format == GisFormat::GeoJson ? geoJsonText(features, name) : kmlText(features, name);
  try {
    // What exports killed there earlier left behind goes; the file is made again from its
    // inputs, so it is written whole but not flushed to disk.
    const std::filesystem::path folder = std::filesystem::path(request.outPath).parent_path();
    // A bare file name such as ZETA20.kml has an empty parent path, which stands for the current
    // folder.
    removeStaleTemporaryFiles(folder.empty() ? "." : folder);
    writeFileReplacing(request.outPath, text, Overwrite::RegularFile, Durability::Unflushed);
  } catch (const RuntimeError &error) {
    return command.failed(failureText(request.outPath, error));
  }
  std::map<std::string_view, int> counts;
  for (const GisFeature &feature : features)
    ++counts[feature.layer];
  command.out << request.outPath << ":";
  const char *separator = " ";
  // Going through GIS_LAYERS and not the map keeps that list's order instead of the alphabetical
  // one; a layer without features is left out.
  for (std::string_view layer : GIS_LAYERS)
    if (counts[layer]) {
      command.out << separator << counts[layer] << " " << layer;
      separator = ", ";
    }
  command.out << "\n";
  return EXIT_SUCCESS;
}

int exportStorm(const Command &command) {
  ExportRequest request;
  request.stormPath = command.positional(0);
  const auto format = command.arguments.value("--format");
  if (!format)
    return command.usage("--format geojson or --format kml is wanted");
  if (upperCase(*format) == "GEOJSON")
    request.format = GisFormat::GeoJson;
  else if (upperCase(*format) == "KML")
    request.format = GisFormat::Kml;
  else
    return command.usage("--format wants geojson or kml, not " + *format);
  // An empty value is caught ahead of the test for a missing --out, so each mistake gets its own
  // message.
  for (const char *option : {"--out", "--forecast", "--cone-radii"})
    if (command.arguments.value(option) && command.arguments.value(option)->empty())
      return command.usage(std::string(option) + " needs a file name");
  if (!command.arguments.value("--out"))
    return command.usage("--out FILE is wanted");
  // Options that only matter with a forecast are refused without one, not silently ignored.
  if (command.arguments.has("--cone-radii") && !command.arguments.has("--forecast"))
    return command.usage("--cone-radii draws the cone of a --forecast");
  if (command.arguments.has("--any-forecast") && !command.arguments.has("--forecast"))
    return command.usage("--any-forecast exports a --forecast");
  request.outPath = *command.arguments.value("--out");
  request.anyForecast = command.arguments.has("--any-forecast");
  request.forecastPath = command.arguments.value("--forecast");
  request.coneRadiiPath = command.arguments.value("--cone-radii");
  return exportCommand(command, request);
}

} // namespace galeplot
