// NHC's tropical cyclone forecast/advisory (the technical advisory, WMO header WTNT2x, AWIPS
// MIATCMATn), as plain text or as the web page of NHC's advisory archive (the text in a <pre>
// block). A file may hold several products one after the other.
//
// A product, as NHC lays it out:
//   HURRICANE MICHAEL [SPECIAL ]FORECAST/ADVISORY NUMBER  13[...CORRECTED]
//   NWS NATIONAL HURRICANE CENTER MIAMI FL       AL142018
//   2100 UTC TUE OCT 09 2018
//   ... watches and warnings ...
//   HURRICANE CENTER LOCATED NEAR 26.0N  86.4W AT 09/2100Z
//   ESTIMATED MINIMUM CENTRAL PRESSURE  957 MB
//   MAX SUSTAINED WINDS 105 KT WITH GUSTS TO 130 KT.
//   64 KT....... 40NE  30SE  20SW  30NW.        (radii in nautical miles, as many as reached)
//   REPEAT...CENTER LOCATED NEAR 26.0N  86.4W AT 09/2100Z
//   FORECAST VALID 10/0600Z 27.6N  86.6W[...INLAND]   then MAX WIND and radii lines, and
//   OUTLOOK VALID 13/1800Z 45.5N  51.0W...POST-TROP/EXTRATROP, or VALID 15/1800Z...DISSIPATED
// Days are days of the issue line's month; a smaller day belongs to the next month.
//
// Everything here is pure: text in, advisories or the first fault (with its line) out.
#pragma once

#include "platform/errors.h"
#include "storm/fix.h"
#include "storm/forecast.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

struct ForecastFix {
  int hour = 0; // hours from the synoptic time the forecast starts from: 12, 24, ... 120
  CycloneFix fix;
};

struct Advisory {
  int headerLine = 0;
  std::string stormId;        // "AL142018"
  std::string classification; // "HURRICANE", "TROPICAL STORM", "POST-TROPICAL CYCLONE", ...
  std::string stormName;      // "MICHAEL"
  int number = 0;
  bool special = false;
  bool corrected = false;
  UtcTime issued;
  CycloneFix centre;    // the position at the advisory's time, its wind, pressure and radii
  int windLine = 0;     // where MAX SUSTAINED WINDS stands
  int pressureLine = 0; // where MINIMUM CENTRAL PRESSURE stands
  std::vector<ForecastFix> forecast; // the FORECAST and OUTLOOK points in the product's order
};

// Every forecast/advisory of a file. A file with none is refused, and so is any other NHC
// product in it (a public or intermediate advisory, a discussion), with what it is.
std::variant<std::vector<Advisory>, ReadError> readAdvisories(std::string_view fileText);

// "advisory 17", "special advisory 25", "advisory 57 (corrected)".
std::string advisoryTitle(const Advisory &advisory);
// The forecast file of an advisory: its centre as hour 0, then its forecast points.
Forecast forecastOfAdvisory(const Advisory &advisory);

} // namespace galeplot
