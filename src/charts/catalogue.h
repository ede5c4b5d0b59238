// The chart catalogue (MAPS.DAT) and the projection of latitude and longitude onto the chart on
// the screen.
#pragma once

#include <array>
#include <string>

namespace galeplot {

constexpr int MAX_CHARTS = 20;
constexpr float SCREEN_WIDTH_PIXELS = 640;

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

struct ChartCatalogue {
  int count = 0;
  std::array<ChartEntry, MAX_CHARTS> entries{};
  // Charts are numbered from 1; numbers beyond count give an empty entry.
  const ChartEntry &chart(int number) const;
};

ChartCatalogue &chartCatalogue();

struct PixelPoint {
  double x = 0; // whole numbers held as reals
  double y = 0;
};

class ChartProjection {
public:
  int chart = 0;
  float west = 0, east = 0, north = 0, south = 0;
  float widthDegrees = 0;
  float pixelsPerDegree = 0;
  float yDivisor = 1.1f;
  int markRadius = 0;

  // Makes chart n the chart on the screen. A chart of width 0 raises error 5.
  void setChart(int number);
  PixelPoint project(float latitude, float longitude) const;
};

ChartProjection &chartProjection();

// Reads MAPS.DAT of the working directory into the catalogue.
void loadChartCatalogue();

} // namespace galeplot
