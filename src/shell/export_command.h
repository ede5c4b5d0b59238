// The export subcommand, the storm out to GIS as GeoJSON or KML, and the readers of the forecast
// and cone inputs that it shares with plot.
#pragma once

#include "storm/cone.h"
#include "storm/forecast.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace galeplot {

enum class GisFormat { GeoJson, Kml };

// A forecast file, or the message that says why it cannot be had ("M.FCT, line 3: ...").
std::variant<Forecast, std::string> loadForecastPath(const std::string &path);
// The radii table at `path`, or the built-in one without a path; else the message.
std::variant<ConeRadiiTable, std::string> loadConeRadiiPath(const std::optional<std::string> &path);
// The radii of the forecast's season (the year of its issue time) from the table. When another
// season's radii serve, one line says so on `err`: "galeplot COMMAND: no cone radii for ...".
const ConeRadii &forecastSeasonRadii(const ConeRadiiTable &table, const Forecast &forecast,
                                     std::string_view command, std::ostream &err);

struct ExportRequest {
  std::string stormPath;
  std::optional<std::string> forecastPath;
  std::optional<std::string> coneRadiiPath;
  GisFormat format = GisFormat::GeoJson;
  std::string outPath;
};

// Writes the file through the atomic replace and says what it holds; messages to `err` as
// "galeplot export: ..."; the exit status.
int exportCommand(const ExportRequest &request, std::ostream &out, std::ostream &err);

} // namespace galeplot
