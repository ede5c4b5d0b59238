// A storm file and the forecast file beside it are one pair: the forecast belongs to the storm
// when its hour 0 is the storm's latest observation. Pure.
//
// Usage: if (auto why = forecastMismatch(forecast, track)) ...refuse, saying *why...
#pragma once

#include "storm/forecast.h"
#include "storm/track.h"

#include <optional>
#include <string>

namespace galeplot {

// How far (degrees of latitude and of longitude) a forecast's hour 0 may lie from the storm's
// latest observation and still be that observation: a position typed in to a tenth of a degree.
inline constexpr float PAIR_POSITION_TOLERANCE_DEGREES = 0.1f;

// Nothing when the forecast belongs to the storm: its hour 0 has the date and time of the
// storm's latest observation and lies within 0.1 degree of it in latitude and in longitude.
// Else why not, naming both: "the forecast of advisory 17 (AL142018) starts at 101018 2100,
// 30.9N 85.1W; HUGO's latest observation is 092289 0400, 32.8N 79.8W".
std::optional<std::string> forecastMismatch(const Forecast &forecast, const StormTrack &storm);

// The forecast file beside a storm file: "MICHAE18.STM" gives "MICHAE18.FCT", "x/m.stm"
// "x/m.fct".
std::string forecastPathFor(const std::string &stormPath);

} // namespace galeplot
