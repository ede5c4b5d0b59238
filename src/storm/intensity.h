// A storm's intensity as NHC names it: the Saffir-Simpson category of a sustained wind and the
// letter NHC's forecast graphics mark a forecast point with.
#pragma once

#include <string_view>

namespace galeplot {

// The least sustained wind, in miles per hour, of a tropical storm, a hurricane and a major
// hurricane (category 3).
inline constexpr double TROPICAL_STORM_WIND_MPH = 39;
inline constexpr double HURRICANE_CATEGORY_1_WIND_MPH = 74;
inline constexpr double MAJOR_HURRICANE_WIND_MPH = 111;

// "TD" below 39 mph, "TS" below 74, then "H1" to "H5" (from 74, 96, 111, 130 and 157 mph).
std::string_view saffirSimpsonCategory(double windMph);

// Whether a forecast point's status names a cyclone that is no longer tropical: post-tropical,
// extratropical, a remnant low, a disturbance or a wave.
bool isPostTropicalStatus(std::string_view status);

// D (depression, under 39 mph), S (storm), H (hurricane), M (major, from 111 mph), or L for a
// post-tropical cyclone or remnant low whatever its wind.
char forecastLetter(double windMph, std::string_view status);

} // namespace galeplot
