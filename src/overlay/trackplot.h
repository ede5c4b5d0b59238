// The storm over a chart: the track coloured by intensity, a marker at each position, the eye
// and eye-wall ring and the wind-field circles at the latest position, and the chart notes.
//
// Usage: bool stopped = TrackPlotter().plotTrack(screen, track, projection, entry.scale, options,
//                                                records.skipNextNote);
#pragma once

namespace galeplot {

class ChartProjection;
class Graphics;
struct ChartOptions;
struct Observation;
struct StormTrack;

// The colour of a track segment by the wind at its newer end, in miles per hour: black up to the
// hurricane wind, dark red above it, near-white above 154 mph.
int trackSegmentColour(double windMph);

class TrackPlotter {
public:
  // Draws the whole overlay of one chart drawing on `target`. True when it stopped at an
  // observation with latitude 999 (the cities are then left out). `skipNextNote` is the notes'
  // alternation (ChartNotes::letterNote), carried from one drawing to the next.
  bool plotTrack(Graphics &target, const StormTrack &track, const ChartProjection &projection,
                 float chartScale, const ChartOptions &options, bool &skipNextNote);

  // Sizes in pixels, from the chart's scale value (pixels per degree as the catalogue states).
  float eyeRadius = 0;    // 10 statute miles, whole
  float wallRadius = 0;   // 20 statute miles, whole
  float markerRadius = 0; // a quarter of the wall radius; the circle rounds it

private:
  void plotPosition(int number);
  void drawWindFields(const Observation &observation, float x, float y);

  Graphics *target_ = nullptr;
  bool *skipNextNote_ = nullptr;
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
