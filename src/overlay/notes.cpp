// Notes and distances are lettered in the stroke font at the note scale of the options the chart
// is drawn with: 3 on the entire western Atlantic chart, the menu's scale elsewhere.
#include "overlay/notes.h"

#include "charts/chart_options.h"
#include "overlay/strokefont.h"
#include "platform/number_text.h"
#include "storm/geo.h"
#include "storm/stations.h"
#include "storm/track.h"

#include <algorithm>
#include <cmath>

namespace galeplot {

namespace {

constexpr int NOTE_COLOUR = 14;    // white on the chart palette
constexpr int DISTANCE_COLOUR = 7; // light green
constexpr int NOTE_GAP_PIXELS = 5; // between the eye wall and the note

} // namespace

std::string ChartNotes::noteText(const Observation &observation) {
  std::string time = bareNumberText(observation.time);
  if (time.size() < 4)
    time.insert(0, 4 - time.size(), '0');
  std::string pressure =
      observation.pressure == 0 ? std::string() : numberText(observation.pressure);
  return observation.date + "/" + time + numberText(observation.windSpeed) + " " + pressure;
}

bool ChartNotes::letterNote(Graphics &target, const ChartOptions &options,
                            const Observation &observation, int x, int y, float wallRadius,
                            bool &skipNextNote) {
  if (!options.notes)
    return false;
  if (options.notesSkip && skipNextNote) {
    skipNextNote = false;
    return false;
  }
  // The wall radius comes from the catalogue's scale; a damaged one can put it past any screen,
  // and the note then starts off the screen.
  double startX = static_cast<double>(x) + std::trunc(double{wallRadius}) + NOTE_GAP_PIXELS;
  startX = std::isnan(startX) ? -1e7 : std::clamp(startX, -1e7, 1e7);
  PenPoint start{static_cast<int>(startX), y};
  StrokeFont::letter(target, noteText(observation), options.noteScale, NOTE_COLOUR, start, {},
                     false);
  skipNextNote = true;
  return true;
}

void CityDistances::letterDistance(Graphics &target, const ChartOptions &options,
                                   const Station &station, int x, int y,
                                   const Observation &latest) {
  if (!options.cityDistances || !station.marked)
    return;
  int miles = distanceMiles(latest.latitude, latest.longitude, station.latitude, station.longitude);
  StrokeFont::letter(target, numberText(miles), options.noteScale, DISTANCE_COLOUR, {}, {x, y},
                     false);
}

} // namespace galeplot
