// Placeholder until this unit is built; every command returns at once.
#include "charts/catalogue.h"

#include "shell/errors.h"

#include <cmath>
#include <string>

namespace galeplot {

const ChartEntry &ChartCatalogue::chart(int number) const {
  static const ChartEntry empty{};
  return number >= 1 && number <= count ? entries[static_cast<std::size_t>(number - 1)] : empty;
}
ChartCatalogue &chartCatalogue() {
  static ChartCatalogue catalogue;
  return catalogue;
}
void ChartProjection::setChart(int number) {
  const ChartEntry &entry = chartCatalogue().chart(number);
  if (entry.widthDegrees == 0)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "chart " + std::to_string(number) + " has no width");
  chart = number;
  west = entry.westLongitude;
  east = entry.eastLongitude;
  north = entry.northLatitude;
  south = entry.southLatitude;
  widthDegrees = entry.widthDegrees;
  pixelsPerDegree = SCREEN_WIDTH_PIXELS / widthDegrees;
  yDivisor = 1.1f;
  markRadius = static_cast<int>(static_cast<double>(pixelsPerDegree) * 5.0 / 60.0);
}

// Evaluated in double precision from the single-precision fields, then truncated toward zero.
PixelPoint ChartProjection::project(float latitude, float longitude) const {
  double x = (static_cast<double>(west) - longitude) * pixelsPerDegree;
  double y = (static_cast<double>(north) - latitude) * pixelsPerDegree / yDivisor;
  return {std::trunc(x), std::trunc(y)};
}
ChartProjection &chartProjection() {
  static ChartProjection projection;
  return projection;
}
void loadChartCatalogue() {}

} // namespace galeplot
