// The checks observation entry makes on each answer, written once so that entry and every import
// hold a storm to the same rules: a storm file only ever gets what entry could have stored.
//
// Entry asks again without a word when a required number is out of range, so a rule carries the
// prompt that names its range; the wind-field checks have entry's own messages.
#pragma once

#include "storm/track.h"

#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

constexpr int LOWEST_WIND_MPH = 20;   // the weakest wind entry takes
constexpr int HIGHEST_WIND_MPH = 250; // the strongest

// A number entry asks for, with the prompt that names its range.
struct NumberRule {
  std::string_view prompt;
  bool (*accepts)(float value);
};

inline constexpr NumberRule TIME_RULE{"ENTER TIME (HHMM), 24 hour clock (GMT)",
                                      [](float v) { return !(v < 0 || v > 2359); }};
inline constexpr NumberRule LATITUDE_RULE{"ENTER LATITUDE (0-80.0)",
                                          [](float v) { return v > 0 && v <= 80; }};
inline constexpr NumberRule LONGITUDE_RULE{"ENTER LONGITUDE (0-110.0)",
                                           [](float v) { return v > 0 && v <= 110; }};
inline constexpr NumberRule WIND_SPEED_RULE{"ENTER WIND SPEED (20 - 250)", [](float v) {
                                              return v >= LOWEST_WIND_MPH && v <= HIGHEST_WIND_MPH;
                                            }};
// At most 1 means not given.
inline constexpr NumberRule PRESSURE_RULE{"ENTER CENTRAL PRESSURE (MB (850 -1020))", [](float v) {
                                            return !(v > 1020 || (v > 1 && v < 850));
                                          }};

inline constexpr std::string_view DATE_PROMPT =
    "ENTER DATE (MODA), <E> to end, <enter> defaults to DOS date";

inline constexpr std::string_view RADIUS_OUT_OF_BOUNDS = "RADIUS OUT OF BOUNDS";
inline constexpr std::string_view RADII_INCONSISTENT =
    "HURRICANE RADIUS - STORM RADIUS INCONSISTANT";

// Dates "MMDDYY" are compared as texts, as entry does: a date before the previous one's is refused.
bool dateFollows(std::string_view previousDate, std::string_view date);
// On the previous observation's date the time must be later.
bool timeFollows(const Observation &previous, std::string_view date, float time);
bool radiusInBounds(float radiusMiles, int capMiles);
// A storm-force radius may not be smaller than the hurricane-force radius it is compared with.
bool stormRadiusConsistent(float stormRadiusMiles, float hurricaneRadiusMiles);

enum class ObservationField { Date, Time, Latitude, Longitude, WindSpeed, Pressure, WindFields };

struct EntryRefusal {
  ObservationField field; // the answer entry would not take
  std::string words;      // e.g. "WIND SPEED (20 - 250): 17 is out of range"
};

// What entry would say to a whole observation coming after `previous` (nullptr for the first):
// nothing when entry could have stored it, else the check it fails.
std::optional<EntryRefusal> entryRefusal(const Observation &observation,
                                         const Observation *previous);

} // namespace galeplot
