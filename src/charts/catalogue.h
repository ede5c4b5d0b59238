// The chart catalogue (MAPS.DAT) and the projection of latitude and longitude onto the chart on
// the screen.
#pragma once

#include "platform/graphics.h"

#include <array>
#include <functional>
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

// The charts of the data folders: MAPS.DAT, and whether the whole set of picture strips is
// there to draw them from.
struct ChartCatalogue {
  int count = 0;
  std::array<ChartEntry, MAX_CHARTS> entries{};
  bool picturesPresent = false; // exactly 52 files with the extension IMG
  // Charts are numbered from 1; numbers beyond count give an empty entry.
  const ChartEntry &chart(int number) const;
};

ChartCatalogue &chartCatalogue();

// The narrowest chart of the catalogue (the earlier of two as narrow) that `holds` accepts;
// 0 when it accepts none. Charts of no width are passed over.
int narrowestChart(const std::function<bool(const ChartEntry &)> &holds);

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
  int chart = 0;
  float west = 0, east = 0, north = 0, south = 0;
  float widthDegrees = 0;
  float pixelsPerDegree = 0;
  float yDivisor = Y_DIVISOR;
  int markRadius = 0;

  // Makes this the projection of chart n of the catalogue. A chart of width 0 raises error 5
  // and leaves the projection as it was.
  void setChart(int number);
  PixelPoint project(float latitude, float longitude) const;
  // The same held to FAR_PX either way (no number at all to FAR_PX), so that the layers'
  // arithmetic on the points they draw stays in range whatever the chart.
  PixelPoint projectHeld(float latitude, float longitude) const;
};

// The projection of chart n of the catalogue; error 5 for a chart of width 0.
ChartProjection projectionOfChart(int number);

// A projected position as a whole pixel, truncated, held to FAR_PX (no number at all to
// -FAR_PX), where it draws and letters nothing.
int wholePixel(double value);

// Reads MAPS.DAT, found in the data folders, into the catalogue (the picture flag stays).
void loadChartCatalogue();

} // namespace galeplot
