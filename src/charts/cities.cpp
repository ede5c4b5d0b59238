// STATION.DAT is read afresh by each pass, so the user's edits show at the next drawing or the
// next C key.
#include "charts/cities.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "overlay/notes.h"
#include "overlay/strokefont.h"
#include "platform/graphics.h"
#include "platform/number_text.h"
#include "storm/track.h"

#include <cmath>

namespace galeplot {

namespace {

constexpr int MARKER_COLOUR = 10; // the chart's foreground, black
constexpr int NAME_COLOUR = 3;    // yellow
constexpr int NAME_SCALE = 4;
constexpr float LARGE_CHART_DEGREES = 15;
constexpr float SMALL_CHART_DEGREES = 5;
constexpr int LARGE_CHART_NAME_GAP = 15;

} // namespace

bool isOnChart(const Station &station, const ChartProjection &projection) {
  // East is the lower bound because longitudes grow westward.
  return projection.east <= station.longitude && station.longitude <= projection.west &&
         projection.south <= station.latitude && station.latitude <= projection.north;
}

void drawCityMarkers(Graphics &screen, const ChartProjection &projection,
                     const ChartOptions &options, const Observation *latest) {
  // One pixel less than the mark radius, so 5 gives 4; a radius of 0 would give -1 and is drawn as
  // 1 instead.
  const double markerRadius = projection.markRadius - 1 < 0 ? 1 : projection.markRadius - 1;
  forEachStation([&](const Station &station) {
    if (!isOnChart(station, projection))
      return;
    PixelPoint point = projection.project(station.latitude, station.longitude);
    screen.circle(point.x, point.y, markerRadius, MARKER_COLOUR);
    if (latest)
      CityDistances::letterDistance(screen, options, station, wholePixel(point.x),
                                    wholePixel(point.y), *latest);
  });
}

void letterCityNames(Graphics &screen, const ChartProjection &projection) {
  const bool largeChart = projection.widthDegrees > LARGE_CHART_DEGREES;
  // This gap stands for charts 5 to 15 degrees wide, both included: a mark radius of 5 gives 12.5,
  // cut to 12. Below 5 degrees the same radius gives 10, and above 15 degrees the gap is fixed.
  int gap = static_cast<int>(std::trunc(projection.markRadius * 2.5));
  if (largeChart)
    gap = LARGE_CHART_NAME_GAP;
  else if (projection.widthDegrees < SMALL_CHART_DEGREES)
    gap = projection.markRadius * 2;
  forEachStation([&](const Station &station) {
    if (!isOnChart(station, projection) || (largeChart && !station.marked))
      return;
    PixelPoint point = projection.project(station.latitude, station.longitude);
    // The name is placed `gap` pixels right of the marker's centre, on the same y. wholePixel
    // bounds the position before the gap is added, which keeps the sum within int's range.
    StrokeFont::letter(screen, station.name, NAME_SCALE, NAME_COLOUR,
                       {wholePixel(point.x) + gap, wholePixel(point.y)}, {}, true);
  });
}

} // namespace galeplot
