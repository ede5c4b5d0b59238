// Charts put into the catalogue by hand and pixel queries, for tests that draw over a chart
// without its background files.
#pragma once

#include "charts/catalogue.h"
#include "shell/screen.h"
#include "storm/track.h"

#include <algorithm>
#include <string>

namespace galeplot::testing {

// Chart `number` with its north-west corner, width and scale value; its south edge is where
// the bottom of the screen falls, its centre in the middle.
inline ChartEntry &defineChart(int number, float north, float west, float widthDegrees,
                               float scale) {
  ChartCatalogue &catalogue = chartCatalogue();
  catalogue.count = std::max(catalogue.count, number);
  ChartEntry &entry = catalogue.entries[static_cast<std::size_t>(number - 1)];
  entry.scale = scale;
  entry.northLatitude = north;
  entry.westLongitude = west;
  entry.widthDegrees = widthDegrees;
  entry.eastLongitude = west - widthDegrees;
  entry.southLatitude = north - 480 * 1.1f * widthDegrees / 640;
  entry.centreLatitude = (entry.northLatitude + entry.southLatitude) / 2;
  entry.centreLongitude = west - widthDegrees / 2;
  entry.fileStem = "TEST" + std::to_string(number);
  return entry;
}

inline Observation observationAt(float latitude, float longitude, float windSpeed = 50,
                                 float time = 1200) {
  Observation observation;
  observation.date = "090189";
  observation.time = time;
  observation.latitude = latitude;
  observation.longitude = longitude;
  observation.windSpeed = windSpeed;
  observation.pressure = 990;
  return observation;
}

inline void setTrack(StormTrack &track, std::initializer_list<Observation> observations) {
  track.name = "TEST";
  track.count = 0;
  for (const Observation &observation : observations)
    track.slot(++track.count) = observation;
}

// Pixels of a colour inside a box (edges included).
inline int countColour(const Console &screen, int colour, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (screen.pixel(x, y) == colour && x >= 0 && y >= 0 && x < GRAPHICS_WIDTH &&
          y < GRAPHICS_HEIGHT)
        ++count;
  return count;
}

struct Box {
  int left = GRAPHICS_WIDTH, top = GRAPHICS_HEIGHT, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

// The smallest box around every pixel of a colour.
inline Box boundsOfColour(const Console &screen, int colour) {
  Box box;
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      if (screen.pixel(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

} // namespace galeplot::testing
