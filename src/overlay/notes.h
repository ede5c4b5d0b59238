// Chart notes beside the storm's positions and distances lettered at the cities.
#pragma once

#include <string>

namespace galeplot {

class Graphics;
struct ChartOptions;
struct Observation;
struct Station;

class ChartNotes {
public:
  // "MMDDYY/TTTT" + wind + " " + pressure, e.g. "090189/0000 70  995".
  static std::string noteText(const Observation &observation);

  // The note beside one plotted position at (x, y), at the options' note scale; true when a
  // note was lettered. With notes skip on the notes alternate from position to position and
  // from one chart drawing to the next: `skipNextNote` (the charts' record, false when the program
  // starts) says whether this one is left out, and is turned for the next.
  static bool letterNote(Graphics &target, const ChartOptions &options,
                         const Observation &observation, int x, int y, float wallRadius,
                         bool &skipNextNote);
};

class CityDistances {
public:
  // The distance from the storm's latest position, centred on a marked city at (x, y), at the
  // options' note scale.
  static void letterDistance(Graphics &target, const ChartOptions &options, const Station &station,
                             int x, int y, const Observation &latest);
};

} // namespace galeplot
