// A storm's intensity as NHC names it: the Saffir-Simpson class of a sustained wind and the
// letter NHC's forecast graphics mark a forecast point with.
//
// NHC defines the classes in knots and publishes each one's miles per hour in its own right.
// Those are not conversions of the knots (95 mph is category 1, though 95 mph is 82.6 knots,
// which rounds to category 2's 83); they are chosen so that NHC's winds, given in steps of 5
// knots and shown to the nearest 5 mph, keep their class. So the table keeps both units and a
// wind is classed in the unit it comes in.
#pragma once

#include <string_view>

namespace galeplot {

// The least sustained wind of a tropical storm, a hurricane and a major hurricane (category 3).
inline constexpr int TROPICAL_STORM_WIND_KNOTS = 34;
inline constexpr int TROPICAL_STORM_WIND_MPH = 39;
inline constexpr int HURRICANE_WIND_KNOTS = 64;
inline constexpr int HURRICANE_WIND_MPH = 74;
inline constexpr int MAJOR_HURRICANE_WIND_KNOTS = 96;
inline constexpr int MAJOR_HURRICANE_WIND_MPH = 111;

// The most a reader takes of a sustained wind or a central pressure: beyond any real cyclone, so
// that a typo is caught. A file that gives miles per hour may go a little higher.
inline constexpr int MOST_WIND_KNOTS = 300;
inline constexpr int MOST_WIND_MPH = 400;
inline constexpr int MOST_PRESSURE_MB = 1100;

struct WindClass {
  int leastWindKnots;
  int leastWindMph;
  std::string_view number; // "TD", "TS", "1" to "5": a listing's category column
  std::string_view name;   // "TD", "TS", "H1" to "H5": the GIS layers' category
  char forecastLetter;     // D (depression), S (storm), H (hurricane) or M (major)
};

// The Saffir-Simpson scale, weakest first; the depression takes every wind below the tropical
// storm's.
inline constexpr WindClass SAFFIR_SIMPSON_SCALE[] = {
    {0, 0, "TD", "TD", 'D'},
    {TROPICAL_STORM_WIND_KNOTS, TROPICAL_STORM_WIND_MPH, "TS", "TS", 'S'},
    {HURRICANE_WIND_KNOTS, HURRICANE_WIND_MPH, "1", "H1", 'H'},
    {83, 96, "2", "H2", 'H'},
    {MAJOR_HURRICANE_WIND_KNOTS, MAJOR_HURRICANE_WIND_MPH, "3", "H3", 'M'},
    {113, 130, "4", "H4", 'M'},
    {137, 157, "5", "H5", 'M'},
};

// The class of a wind in whole knots, and of one in miles per hour.
const WindClass &windClassOfKnots(int windKnots);
const WindClass &windClassOfMph(double windMph);

// Whether a forecast point's status names a cyclone that is no longer tropical: post-tropical,
// extratropical, a remnant low, a disturbance or a wave.
bool isPostTropicalStatus(std::string_view status);

// The class's letter (D under 39 mph, S, H, M from 111 mph), or L for a post-tropical cyclone or
// remnant low whatever its wind.
char forecastLetter(double windMph, std::string_view status);

} // namespace galeplot
