// The forecast file NAME.FCT kept beside a storm file: the latest forecast/advisory's (or ATCF
// OFCL cycle's) positions, winds, statuses and the full 34-, 50- and 64-knot wind radii of all
// four quadrants, which the two-quadrant storm file cannot hold.
//
// A CSV file with CR LF line ends: the header line FORECAST_FILE_HEADER, then one row per
// forecast hour (0 for the advisory's own position). Times are UTC, "2018-10-11T09:00Z";
// latitude degrees north, longitude degrees west as the storm file keeps them (east is negative);
// wind in miles per hour; radii in statute miles. An empty cell is a value the product does not
// give (a dissipated point has no position, a tropical storm no 64-knot radii); a radius of 0 is
// given and means the wind does not reach that speed in that quadrant.
//
// Usage: auto read = readForecastFile(bytes); if (auto *forecast = std::get_if<Forecast>(&read))
// ...; writeForecastFile("MICHAE18.FCT", forecast).
#pragma once

#include "platform/errors.h"
#include "storm/utc_time.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

// The longest forecast the ATCF layout allows; NHC's go to 120 hours.
constexpr int MOST_FORECAST_HOURS = 240;

// Statute miles of the NE, SE, SW and NW quadrants; nothing where not given.
using QuadrantMiles = std::array<std::optional<int>, 4>;

struct ForecastPoint {
  int hour = 0; // hours from the forecast's base time; 0 for the advisory's own position
  UtcTime valid;
  std::optional<float> latitude;  // degrees north; nothing for a point without a position
  std::optional<float> longitude; // degrees west, positive; east negative
  std::optional<int> windMph;
  std::string status; // as the product says: "INLAND", "POST-TROP/EXTRATROP", "DISSIPATED", ...
  QuadrantMiles radii34Miles{}, radii50Miles{}, radii64Miles{};
  bool operator==(const ForecastPoint &) const = default;
};

struct Forecast {
  std::string stormId;  // "AL142018"
  std::string advisory; // the forecast/advisory's number, "17"; empty for an OFCL cycle
  UtcTime issued;       // the advisory's time, or the OFCL cycle's
  std::vector<ForecastPoint> points;
  bool operator==(const Forecast &) const = default;
};

inline constexpr std::string_view FORECAST_FILE_HEADER =
    "storm,advisory,issued,hour,valid,latitude_n,longitude_w,wind_mph,status,"
    "ne34_mi,se34_mi,sw34_mi,nw34_mi,ne50_mi,se50_mi,sw50_mi,nw50_mi,"
    "ne64_mi,se64_mi,sw64_mi,nw64_mi";

// The file's bytes for a forecast; every row repeats the storm, the advisory and its time.
std::string forecastFileText(const Forecast &forecast);
// Reads a whole forecast file: the header, at least one row, the same storm, advisory and time on
// every row, hours increasing, every cell readable.
std::variant<Forecast, ReadError> readForecastFile(std::string_view text);
// Writes the file through the storm files' atomic replace; raises the error of a failed step.
void writeForecastFile(const std::string &path, const Forecast &forecast);

} // namespace galeplot
