// A centre fix as NHC's products give it (UTC time, degrees, knots, nautical miles), and the two
// things the program makes of one: a storm file observation and a row of the forecast file.
#pragma once

#include "storm/forecast.h"
#include "storm/hurdat2.h"
#include "storm/track.h"

#include <optional>
#include <string>

namespace galeplot {

inline constexpr QuadrantRadii NO_RADII = {-1, -1, -1, -1};
// The largest wind radius the ATCF layout allows, which the products are held to as well.
inline constexpr int MOST_RADIUS_NM = 1200;

struct CycloneFix {
  int lineNumber = 0; // where the fix starts in its file
  UtcTime time;
  std::optional<float> latitude;  // degrees north; nothing for a point without a position
  std::optional<float> longitude; // degrees west, positive; east negative
  int windKnots = -1;             // -1 when not given
  int pressureMb = -1;            // -1 when not given
  std::string status;             // "INLAND", "POST-TROP/EXTRATROP", "DISSIPATED", ... or ""
  QuadrantRadii radii34Nm = NO_RADII, radii50Nm = NO_RADII, radii64Nm = NO_RADII;
};

// The observation entry would have been given: date MMDDYY, time HHMM, the position, the wind in
// miles per hour rounded, the pressure (0 when not given) and the two wind fields made from the
// 64- and 34-knot radii as the HURDAT2 import makes them. The fix must have a position.
Observation observationFromFix(const CycloneFix &fix);
// The forecast file's row: wind in miles per hour, every radius in statute miles, uncapped.
ForecastPoint forecastPointFromFix(int hour, const CycloneFix &fix);

} // namespace galeplot
