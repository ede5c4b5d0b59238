// Course and speed of the storm's centre between two consecutive observations, by a flat local
// approximation: miles north from the change in latitude, miles west from the change in
// longitude scaled by the cosine of the later latitude.
#pragma once

#include "storm/track.h"

#include <array>
#include <optional>

namespace galeplot {

// A course or speed that is not shown.
constexpr float NO_MOTION = 999.0f;

// Days of the year before the first of each month (index 1 to 12) in a year without 29 February.
inline constexpr std::array<int, 13> DaysBeforeMonth = {0,   0,   31,  59,  90,  120, 151,
                                                        181, 212, 243, 273, 304, 334};

struct Motion {
  float course = NO_MOTION; // whole degrees clockwise from north, 90 to 360, unrounded
  float speed = NO_MOTION;  // statute miles per hour, unrounded
};

// Hours from the start of the year: (days before the month + day - 1) x 24 + HHMM / 100, so
// 15:30 counts as 15.3 hours. The year characters of the date are ignored. Nothing when the
// month is outside 1 to 12.
std::optional<float> hourOfYear(const Observation &observation);

// Motion from `previous` to `current`. Same position: no course and speed 0. A speed whose
// elapsed time is 0 or negative, or whose dates have no month, is NO_MOTION.
Motion motionBetween(const Observation &previous, const Observation &current);
// Motion into observation i (1 to track.count) of a track; the first has neither course nor speed.
Motion motionBetween(const StormTrack &track, int i);
// The same for the storm in memory.
Motion motionBetween(int i);

} // namespace galeplot
