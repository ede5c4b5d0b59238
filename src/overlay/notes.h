// Chart notes beside the storm's positions and distances lettered at the cities.
#pragma once

#include <string>

namespace galeplot {

struct DisplaySettings;
struct Observation;
struct Station;

class ChartNotes {
public:
  // With notes skip on, the notes alternate from position to position and from one chart
  // drawing to the next; false when the program starts.
  static inline bool skipNext = false;

  // "MMDDYY/TTTT" + wind + " " + pressure, e.g. "090189/0000 70  995".
  static std::string noteText(const Observation &observation);

  // The note beside one plotted position at (x, y); true when a note was lettered.
  static bool letterNote(const DisplaySettings &settings, const Observation &observation, int x,
                         int y, float wallRadius, int noteScale);
};

class CityDistances {
public:
  // The distance from the storm's latest position, centred on a marked city at (x, y).
  static void letterDistance(const DisplaySettings &settings, const Station &station, int x, int y,
                             const Observation &latest, int noteScale);
};

} // namespace galeplot
