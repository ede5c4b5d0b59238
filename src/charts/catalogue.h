// The chart catalogue (MAPS.DAT), the records a run keeps of its charts, and the projection of
// latitude and longitude onto a chart on the screen.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace galeplot {

constexpr int MAX_CHARTS = 20;
constexpr float SCREEN_WIDTH_PIXELS = GRAPHICS_WIDTH;
// A chart's marks (island dots, city markers) are five minutes of arc across the radius.
constexpr double MARK_RADIUS_ARC_MINUTES = 5;
// Pixels down the screen are this much taller than pixels across in degrees of latitude.
constexpr float Y_DIVISOR = 1.1f;

struct ChartEntry {
  float scale = 0;    // pixels per degree as the catalogue states it; sizes the eye and marks
  float reserved = 0; // read and ignored
  float northLatitude = 0;
  float westLongitude = 0;
  float southLatitude = 0;
  float eastLongitude = 0;
  float centreLatitude = 0;
  float centreLongitude = 0;
  float widthDegrees = 0;
  std::string fileStem;
};

// The catalogue's file, found as every data file is (platform/data_folders.h).
inline constexpr const char *CATALOGUE_FILE = "MAPS.DAT";

// The charts of the data folders: MAPS.DAT.
struct ChartCatalogue {
  int count = 0;
  std::array<ChartEntry, MAX_CHARTS> entries{};
  // Charts are numbered from 1; numbers beyond count give an empty entry.
  const ChartEntry &chart(int number) const;
};

// What a run keeps of its charts from one drawing to the next: the catalogue, whether the whole
// set of picture strips is there to draw them from, and where the alternation of the chart
// notes stands. The interactive program holds one for its whole run; a picture for a file
// makes its own. Whatever draws a chart is handed the records it reads.
struct ChartRecords {
  ChartCatalogue catalogue;
  bool picturesPresent = false; // exactly 52 files with the extension IMG
  bool skipNextNote = false;    // with notes skip on, the next position gets no note
};

// The narrowest chart of the catalogue (the earlier of two as narrow) that `holds` accepts;
// 0 when it accepts none. Charts of no width are passed over.
int narrowestChart(const ChartCatalogue &catalogue,
                   const std::function<bool(const ChartEntry &)> &holds);

struct PixelPoint {
  double x = 0; // whole numbers held as reals
  double y = 0;
};

// How far off the screen a projected position is held: the edges of a damaged MAPS.DAT or a
// position from a hand-edited file can project anywhere, or to no number at all.
inline constexpr double FAR_PX = 1 << 20;

// Where latitudes and longitudes fall on the screen for one chart.
class ChartProjection {
public:
  float west = 0, east = 0, north = 0, south = 0;
  float widthDegrees = 0;
  float pixelsPerDegree = 0;
  float yDivisor = Y_DIVISOR;
  int markRadius = 0;

  // The projection of a chart of the catalogue; nothing for a chart of width 0, or of a width
  // so near 0 that its marks would outgrow any screen (only a damaged MAPS.DAT has one).
  static std::optional<ChartProjection> of(const ChartEntry &entry);
  PixelPoint project(float latitude, float longitude) const;
  // The same held to FAR_PX either way (no number at all to FAR_PX), so that the layers'
  // arithmetic on the points they draw stays in range whatever the chart.
  PixelPoint projectHeld(float latitude, float longitude) const;
};

// The projection of chart `number` of the catalogue; error 5 for a chart that cannot be drawn
// (ChartProjection::of gives none).
ChartProjection projectionOfChart(const ChartCatalogue &catalogue, int number);

// A projected position as a whole pixel, truncated, held to FAR_PX (no number at all to
// -FAR_PX), where it draws and letters nothing.
int wholePixel(double value);

// Reads MAPS.DAT, found in the data folders, into the catalogue. A malformed file raises its
// error with the charts read before it kept: a record cut short still counts, with what was
// read of it.
void loadChartCatalogue(ChartCatalogue &catalogue);

} // namespace galeplot
