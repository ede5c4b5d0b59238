// Where a storm stands against a city: the bearing from its latest position and its closest
// approach along the whole track.
//
// The closest approach is measured against each leg between consecutive observations, not only
// at the fixes: a fast storm can pass a city between two advisories. A leg is taken as a
// straight line in latitude and longitude and its point nearest the city is found on a flat map
// centred on the city (a degree of longitude shortened by the cosine of the city's latitude);
// the distance to that point is then given by the program's own mile formula, so that at a fix
// it equals the distance the chart letters, and the leg whose point is nearest by that formula
// is the closest approach. The time is interpolated along the leg.
#pragma once

#include "storm/track.h"
#include "storm/utc_time.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

// Degrees clockwise from north of the direction from point 1 to point 2 (latitudes north,
// longitudes west positive), on the flat map of the mile formula; nothing for the same point.
std::optional<double> bearingDegrees(float latitude1, float longitude1, float latitude2,
                                     float longitude2);

// "N", "NNE", ... "NNW": the 16-point name of a bearing, each point 22.5 degrees wide.
std::string_view compassPoint(double bearingDegrees);

// Minutes since an epoch of a date "MMDDYY" and a time HHMM (two-digit years below 50 are taken
// as 20YY); nothing for a date that is not one or a time outside 0 to 2400.
std::optional<double> observationMinutes(const Observation &observation);
// The date "MMDDYY" of a time, as the storm file writes it.
std::string observationDate(const UtcTime &time);
// "MMDDYY HHMM" of such minutes, to the nearest minute.
std::string minutesText(double minutes);

struct ClosestApproach {
  int miles = 0;         // whole statute miles, truncated as the chart letters them
  double exactMiles = 0; // the same before truncation
  int leg = 1;           // the observation the leg starts at (1-based); the fix itself for one
  double fraction = 0;   // 0 at that observation, 1 at the next
  float latitude = 0;    // the point of closest approach
  float longitude = 0;
  std::optional<double> minutes; // its time, when the leg's dates can be read
};

// A fix as the leg method reads it: latitude north, longitude west positive, and its time in
// minutes since an epoch when known.
struct TrackPoint {
  float latitude = 0;
  float longitude = 0;
  std::optional<double> minutes;
};

// The flat map centred on a place, in miles (x east, y north), on which legs are measured.
class PlaceMap {
public:
  PlaceMap(float placeLatitude, float placeLongitude);

  // The point of the leg from `from` to `to` nearest the place: its fraction of the leg, 0 at
  // the first fix and 1 at the second.
  double nearestOnLeg(const TrackPoint &from, const TrackPoint &to) const;

  float latitude() const { return latitude_; }
  float longitude() const { return longitude_; }

private:
  float latitude_;
  float longitude_;
  double milesPerDegreeLongitude_;
};

// The closest approach of the track (observations in order, at least one) to a city: the leg
// whose nearest point is the nearest by the mile formula; the earliest of equal approaches.
ClosestApproach closestApproach(const std::vector<Observation> &track, float cityLatitude,
                                float cityLongitude);
// The same on plain points (at least one).
ClosestApproach closestApproach(std::span<const TrackPoint> track, const PlaceMap &place);

} // namespace galeplot
