// Observations and tracks made for tests.
#pragma once

#include "storm/track.h"

#include <initializer_list>
#include <string>

namespace galeplot::testing {

// A STATION.DAT line: name from column 1, mark in 36, latitude text in 47-50, longitude text
// in 53-58.
inline std::string stationLine(const std::string &name, char mark, const std::string &latitude,
                               const std::string &longitude) {
  std::string line(58, ' ');
  line.replace(0, name.size(), name);
  line[35] = mark;
  line.replace(46, latitude.size(), latitude);
  line.replace(52, longitude.size(), longitude);
  return line;
}

// An observation with every field given, in the storm file's order.
inline Observation observationOf(const char *date, float time, float latitude, float longitude,
                                 float windSpeed, float pressure, const char *hurricaneField = "",
                                 const char *stormField = "") {
  Observation observation;
  observation.date = date;
  observation.time = time;
  observation.latitude = latitude;
  observation.longitude = longitude;
  observation.windSpeed = windSpeed;
  observation.pressure = pressure;
  observation.hurricaneField = hurricaneField;
  observation.stormField = stormField;
  return observation;
}

// An observation at a position, the rest as a plain advisory has it: wind 50, pressure 990,
// 1 September 1989 at noon unless given.
inline Observation observationAt(float latitude, float longitude, float windSpeed = 50,
                                 float time = 1200, const char *date = "090189") {
  return observationOf(date, time, latitude, longitude, windSpeed, 990);
}

inline void setTrack(StormTrack &track, std::initializer_list<Observation> observations,
                     const std::string &name = "TEST") {
  track.name = name;
  track.count = 0;
  for (const Observation &observation : observations)
    track.slot(++track.count) = observation;
}

inline StormTrack trackOf(std::initializer_list<Observation> observations,
                          const std::string &name = "TEST") {
  StormTrack track;
  setTrack(track, observations, name);
  return track;
}

} // namespace galeplot::testing
