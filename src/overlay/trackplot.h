// The storm over a chart: the track coloured by intensity, a marker at each position, the eye
// and eye-wall ring and the wind-field circles at the latest position, and the chart notes.
//
// Usage: bool stopped = TrackPlotter().plotTrack(track, projection, entry.scale, options);
#pragma once

namespace galeplot {

class ChartProjection;
struct ChartOptions;
struct Observation;
struct StormTrack;

class TrackPlotter {
public:
  // Draws the whole overlay of one chart drawing. True when it stopped at an observation with
  // latitude 999 (the cities are then left out).
  bool plotTrack(const StormTrack &track, const ChartProjection &projection, float chartScale,
                 const ChartOptions &options);

  // Sizes in pixels, from the chart's scale value (pixels per degree as the catalogue states).
  float eyeRadius = 0;    // 10 statute miles, whole
  float wallRadius = 0;   // 20 statute miles, whole
  float markerRadius = 0; // a quarter of the wall radius; the circle rounds it

private:
  void plotPosition(int number);
  void drawWindFields(const Observation &observation, float x, float y);

  const StormTrack *track_ = nullptr;
  const ChartProjection *projection_ = nullptr;
  const ChartOptions *options_ = nullptr;
  bool firstPosition = true;
  float prevX = 0;
  float prevY = 0;
  int trackColour = 9;
  float milesPerDegreeLongitude = 0;
};

} // namespace galeplot
