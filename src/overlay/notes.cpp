// Notes and distances are lettered in the stroke font at the note scale in effect: 3 on the
// entire western Atlantic chart, the menu's scale elsewhere.
#include "overlay/notes.h"

#include "charts/catalogue.h"
#include "charts/cities.h"
#include "overlay/strokefont.h"
#include "platform/console.h"
#include "shell/main_menu.h"
#include "storm/geo.h"
#include "storm/track.h"

#include <algorithm>
#include <cmath>

namespace galeplot {

namespace {

constexpr int NOTE_COLOUR = 14;    // white on the chart palette
constexpr int DISTANCE_COLOUR = 7; // light green
constexpr int NOTE_GAP_PIXELS = 5; // between the eye wall and the note

// The number text without the blank a console puts in front of a positive number.
std::string bareNumberText(double value) {
  std::string text = numberText(value);
  if (!text.empty() && text.front() == ' ')
    text.erase(0, 1);
  return text;
}

} // namespace

std::string ChartNotes::noteText(const Observation &observation) {
  std::string time = bareNumberText(observation.time);
  if (time.size() < 4)
    time.insert(0, 4 - time.size(), '0');
  std::string pressure =
      observation.pressure == 0 ? std::string() : numberText(observation.pressure);
  return observation.date + "/" + time + numberText(observation.windSpeed) + " " + pressure;
}

bool ChartNotes::letterNote(const DisplaySettings &settings, const Observation &observation, int x,
                            int y, float wallRadius, int noteScale) {
  if (settings.chartNotes == "OFF")
    return false;
  if (settings.notesSkip == "ON" && skipNext) {
    skipNext = false;
    return false;
  }
  // The wall radius comes from the catalogue's scale; a damaged one can put it past any screen,
  // and the note then starts off the screen.
  double startX = static_cast<double>(x) + std::trunc(double{wallRadius}) + NOTE_GAP_PIXELS;
  startX = std::isnan(startX) ? -1e7 : std::clamp(startX, -1e7, 1e7);
  PenPoint start{static_cast<int>(startX), y};
  StrokeFont::letter(noteText(observation), noteScale, NOTE_COLOUR, start, {}, false);
  skipNext = true;
  return true;
}

void CityDistances::letterDistance(const DisplaySettings &settings, const Station &station, int x,
                                   int y, const Observation &latest, int noteScale) {
  if (settings.cityDistances == "OFF" || !station.marked)
    return;
  int miles = distanceMiles(latest.latitude, latest.longitude, station.latitude, station.longitude);
  StrokeFont::letter(numberText(miles), noteScale, DISTANCE_COLOUR, {}, {x, y}, false);
}

} // namespace galeplot
