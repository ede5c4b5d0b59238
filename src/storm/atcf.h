// ATCF decks, the comma-separated files of NHC's Automated Tropical Cyclone Forecasting system:
// the best track (b-deck, "bal142018.dat": BEST rows) and the guidance (a-deck, "aal142018.dat"),
// of which only the official forecast (OFCL rows) is read. A row:
//   BASIN, CY, YYYYMMDDHH, TECHNUM/MIN, TECH, TAU, LAT, LON, VMAX, MSLP, TY, RAD, WINDCODE,
//   RAD1, RAD2, RAD3, RAD4, ... , STORMNAME (field 28), ...
// e.g. "AL, 14, 2018100812,   , BEST,   0, 209N,  851W,  65,  982, HU,  64, NEQ,   25, 0, 0, 0,"
// Latitude and longitude are in tenths of a degree with a hemisphere letter, VMAX in knots, MSLP
// in millibars, the radii in nautical miles: RAD is the wind (34, 50 or 64 knots) the radii are
// for, WINDCODE NEQ gives the NE, SE, SW and NW quadrants, AAA one radius all round. A time has
// one row per wind it gives radii for; a radius of 0 means the wind is not reached there. For a
// BEST row, TECHNUM/MIN holds the minutes of a fix between the synoptic hours (a landfall).
//
// Pure: text in, the deck or the first fault (with its line) out.
#pragma once

#include "storm/advisory.h"
#include "storm/fix.h"
#include "storm/forecast.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

// One OFCL forecast: its points by TAU, hour 0 first.
struct AtcfCycle {
  UtcTime time;
  std::vector<ForecastFix> points;
};

struct AtcfDeck {
  enum class Kind { BestTrack, OfficialForecast };
  Kind kind = Kind::BestTrack;
  std::string stormId;               // basin, number and year: "AL142018"
  std::string stormName;             // STORMNAME of the last row that has one; "" when none has
  std::vector<CycloneFix> bestTrack; // a b-deck: one fix per time, in time order
  std::vector<AtcfCycle> cycles;     // an a-deck: the OFCL forecasts in time order
};

// Reads a whole deck: BEST rows make a b-deck; without them, the OFCL rows an a-deck. Rows of
// other aids are passed over; a deck of more than one storm is refused.
std::variant<AtcfDeck, ReadError> readAtcfDeck(std::string_view text);

// Whether a text begins as an ATCF deck does ("AL, 14, 2018100812, ..."), to tell it from a
// forecast/advisory.
bool looksLikeAtcfDeck(std::string_view text);

// The forecast file of an OFCL cycle; it has no advisory number.
Forecast forecastOfCycle(const AtcfDeck &deck, const AtcfCycle &cycle);

} // namespace galeplot
