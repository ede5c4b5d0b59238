// The export subcommand, the storm out to GIS as GeoJSON or KML, and the readers of the forecast
// and cone inputs that it shares with plot.
#pragma once

#include "storm/cone.h"
#include "storm/forecast.h"
#include "storm/track.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

namespace galeplot {

enum class GisFormat { GeoJson, Kml };

// A forecast file, or the message that says why it cannot be had ("M.FCT, line 3: ...").
std::variant<Forecast, std::string> loadForecastPath(const std::string &path);
// The radii table at `path`, or the built-in one without a path; else the message.
std::variant<ConeRadii, std::string> loadConeRadiiPath(const std::optional<std::string> &path);

// Why the forecast at `path` may not go with the storm: it is not the storm's (its hour 0 is not
// the storm's latest observation, storm_pair.h), unless `anyForecast`. Nothing when it may.
std::optional<std::string> forecastNotOfStorm(const std::string &path, const Forecast &forecast,
                                              const StormTrack &storm, bool anyForecast);

struct ExportRequest {
  std::string stormPath;
  std::optional<std::string> forecastPath;
  std::optional<std::string> coneRadiiPath;
  GisFormat format = GisFormat::GeoJson;
  std::string outPath;
  bool anyForecast = false; // a forecast that is not the storm's is exported all the same
};

// Writes the file through the atomic replace and says what it holds; messages to `err` as
// "galeplot export: ..."; the exit status.
int exportCommand(const ExportRequest &request, std::ostream &out, std::ostream &err);

} // namespace galeplot
