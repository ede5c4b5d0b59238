// Every named quantity is kept in single precision and each formula evaluated in double from the
// stored values, then made whole by truncation, so the overlay lands on the same pixels as the
// charts were drawn for.
#include "overlay/trackplot.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "overlay/notes.h"
#include "platform/graphics.h"
#include "storm/geo.h"
#include "storm/intensity.h"
#include "storm/track.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace galeplot {

namespace {

constexpr int WEAK_COLOUR = 9;      // black: up to the hurricane wind
constexpr int HURRICANE_COLOUR = 5; // dark red: above it
constexpr int INTENSE_COLOUR = 15;  // near-white: above INTENSE_WIND_MPH
constexpr int INTENSE_WIND_MPH = 154;
// The eye of the model hurricane and the outer edge of its eye wall.
constexpr double EYE_RADIUS_MILES = 10;
constexpr double EYE_WALL_RADIUS_MILES = 20;
constexpr int RING_COLOUR = 6;        // red: markers, eye, eye wall, hurricane-force field
constexpr int STORM_FIELD_COLOUR = 3; // yellow
constexpr int MORNING_FILL = 14;      // marker at 1000
constexpr int EVENING_FILL = 5;       // marker at 2200

float fix(double value) { return static_cast<float>(std::trunc(value)); }

} // namespace

int trackSegmentColour(double windMph) {
  if (windMph > INTENSE_WIND_MPH)
    return INTENSE_COLOUR;
  if (windMph > HURRICANE_WIND_MPH)
    return HURRICANE_COLOUR;
  return WEAK_COLOUR;
}

bool TrackPlotter::plotTrack(Graphics &target, const StormTrack &track,
                             const ChartProjection &projection, float chartScale,
                             const ChartOptions &options, bool &skipNextNote) {
  target_ = &target;
  skipNextNote_ = &skipNextNote;
  track_ = &track;
  projection_ = &projection;
  options_ = &options;
  const double milesPerDegree = MILES_PER_DEGREE;
  eyeRadius = fix(double{chartScale} / milesPerDegree * EYE_RADIUS_MILES);
  wallRadius = fix(double{chartScale} / milesPerDegree * EYE_WALL_RADIUS_MILES);
  markerRadius = static_cast<float>(double{wallRadius} / 4);
  firstPosition = true;
  for (int number = 1; number <= track.count; ++number) {
    if (track.slot(number).latitude == END_OF_TRACK_LATITUDE)
      return true;
    plotPosition(number);
  }
  return false;
}

void TrackPlotter::plotPosition(int number) {
  const Observation &observation = track_->slot(number);
  const bool latest = number == track_->count;
  const PixelPoint point = projection_->project(observation.latitude, observation.longitude);
  const float x = static_cast<float>(point.x);
  const float y = static_cast<float>(point.y);
  Graphics &screen = *target_;

  // The first segment has no length: it sets the single pixel of the first position.
  if (firstPosition) {
    prevX = x;
    prevY = y;
    firstPosition = false;
  }
  // A segment takes the colour of its newer end.
  trackColour = trackSegmentColour(observation.windSpeed);
  screen.line(prevX, prevY, x, y, trackColour);

  if (latest) {
    // The ring between eye and eye wall is filled solid; the eye shows the chart.
    screen.circle(x, y, eyeRadius, RING_COLOUR);
    screen.circle(x, y, wallRadius, RING_COLOUR);
    screen.floodFill(double{x} + wallRadius - 1, y, RING_COLOUR, RING_COLOUR);
  }
  milesPerDegreeLongitude = static_cast<float>(std::cos(degreesToRadians(observation.latitude)) *
                                               double{MILES_PER_DEGREE});
  if (latest)
    drawWindFields(observation, x, y);

  const bool noted = ChartNotes::letterNote(screen, *options_, observation, wholePixel(x),
                                            wholePixel(y), wallRadius, *skipNextNote_);
  if (!(latest && noted)) {
    screen.circle(x, y, markerRadius, RING_COLOUR);
    if (observation.time == 1000)
      screen.floodFill(x, y, MORNING_FILL, RING_COLOUR);
    else if (observation.time == 2200)
      screen.floodFill(x, y, EVENING_FILL, RING_COLOUR);
  }
  prevX = x;
  prevY = y;
}

void TrackPlotter::drawWindFields(const Observation &observation, float x, float y) {
  const double pixelsPerDegree = projection_->pixelsPerDegree;
  const double milesPerDegree = MILES_PER_DEGREE;
  const double milesPerLongitude = milesPerDegreeLongitude;
  const float diagonal = static_cast<float>(std::cos(double{PI_SINGLE} * 0.25));

  struct Field {
    const std::string &text;
    int colour;
  };
  for (const Field &field : {Field{observation.hurricaneField, RING_COLOUR},
                             Field{observation.stormField, STORM_FIELD_COLOUR}}) {
    if (field.text.empty())
      continue;
    const WindFieldReading reading = readWindField(field.text);
    const float radiusMiles = fix((double{reading.nearMiles} + reading.farMiles) / 2);
    const float radiusPixels = fix(double{radiusMiles} * pixelsPerDegree / milesPerDegree);
    // Positive toward the code when its radius is the larger, negative away from it.
    const float offsetMiles =
        static_cast<float>((double{reading.nearMiles} - reading.farMiles) / 2);

    // The centre moves the offset the code's way, a diagonal cos 45 degrees of it on each axis.
    // A code none of the five (only from a hand-edited file) leaves the circle on the storm.
    float cx = x;
    float cy = y;
    if (const DirectionCode *shift = findDirectionCode(reading.code)) {
      const double share = shift->across != 0 && shift->up != 0 ? double{diagonal} : 1.0;
      if (shift->across != 0)
        cx = static_cast<float>(
            x + static_cast<float>(shift->across) *
                    fix(double{offsetMiles} * pixelsPerDegree * share / milesPerLongitude));
      if (shift->up != 0)
        cy = static_cast<float>(
            y - fix(double{offsetMiles} * pixelsPerDegree * share / milesPerDegree));
    }
    target_->circle(cx, cy, radiusPixels, field.colour);
  }
}

} // namespace galeplot
