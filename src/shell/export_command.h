// The export subcommand: the storm out to GIS as GeoJSON or KML.
#pragma once

#include <optional>
#include <string>

namespace galeplot {

struct Command;

enum class GisFormat { GeoJson, Kml };

struct ExportRequest {
  std::string stormPath;
  std::optional<std::string> forecastPath;
  std::optional<std::string> coneRadiiPath;
  GisFormat format = GisFormat::GeoJson;
  std::string outPath;
  bool anyForecast = false; // a forecast that is not the storm's is exported all the same
};

// Writes the file through the atomic replace and says what it holds; the exit status.
int exportCommand(const Command &command, const ExportRequest &request);
// The subcommand's handler: the request read from its words, then exportCommand.
int exportStorm(const Command &command);

} // namespace galeplot
