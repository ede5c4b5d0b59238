// Forecasts built for tests from rows of hour, position, wind and status; each point's valid time
// is its hour after the forecast's issue time.
#pragma once

#include "storm/forecast.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace galeplot::testing {

struct ForecastRow {
  int hour = 0;
  std::optional<float> latitude, longitude; // degrees north and west
  std::optional<int> windMph;
  const char *status = "";
};

inline ForecastPoint forecastPoint(const ForecastRow &row, UtcTime issued = {2018, 10, 10, 0, 0}) {
  ForecastPoint point;
  point.hour = row.hour;
  point.valid = utcTimeFromMinutes(minutesSinceEpoch(issued) + row.hour * 60);
  point.latitude = row.latitude;
  point.longitude = row.longitude;
  point.windMph = row.windMph;
  point.status = row.status;
  return point;
}

inline Forecast forecastOf(std::initializer_list<ForecastRow> rows,
                           UtcTime issued = {2018, 10, 10, 0, 0},
                           std::string stormId = "AL992018") {
  Forecast forecast;
  forecast.stormId = std::move(stormId);
  forecast.issued = issued;
  for (const ForecastRow &row : rows)
    forecast.points.push_back(forecastPoint(row, issued));
  return forecast;
}

} // namespace galeplot::testing
