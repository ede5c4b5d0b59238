// The cone is drawn from masks of the screen: each hull of consecutive circles, projected point
// by point, fills its rows into the mask of its days (up to hour 72, or after), and the outline
// is every masked pixel next to one outside. However the hulls overlap or the track loops, the
// outline is that of their union, at a cost of a few screen rows per hull.
#include "overlay/forecast_layer.h"

#include "charts/catalogue.h"
#include "overlay/strokefont.h"
#include "platform/console.h"
#include "storm/intensity.h"
#include "storm/sphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace galeplot {

namespace {

constexpr double HULL_STEP_DEGREES = 5;
constexpr double WEDGE_STEP_DEGREES = 5;
// Projected points are held to this distance off the screen, so that the row and dash
// arithmetic stays in range whatever the chart.
constexpr double FAR_PX = 1 << 20;

constexpr std::uint8_t DAYS_1_TO_3 = 1;
constexpr std::uint8_t DAYS_4_AND_5 = 2;

struct Pixel {
  double x = 0;
  double y = 0;
};

Pixel project(const ChartProjection &projection, GeoPoint point) {
  const PixelPoint projected = projection.project(static_cast<float>(point.latitude),
                                                  static_cast<float>(point.longitudeWest));
  auto held = [](double value) {
    return std::isnan(value) ? FAR_PX : std::clamp(value, -FAR_PX, FAR_PX);
  };
  return {held(projected.x), held(projected.y)};
}

using Mask = std::vector<std::uint8_t>;

std::size_t maskIndex(int x, int y) {
  return static_cast<std::size_t>(y) * GRAPHICS_WIDTH + static_cast<std::size_t>(x);
}

// Fills the pixels whose centres lie inside a convex ring (the hulls are convex, and so is
// their projection near enough).
void fillConvex(const std::vector<Pixel> &ring, std::uint8_t bit, Mask &mask) {
  std::array<double, GRAPHICS_HEIGHT> left, right;
  left.fill(FAR_PX);
  right.fill(-FAR_PX);
  int top = GRAPHICS_HEIGHT, bottom = -1;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const Pixel a = ring[i], b = ring[i + 1];
    const double lowY = std::min(a.y, b.y), highY = std::max(a.y, b.y);
    const int firstRow = std::max(0, static_cast<int>(std::ceil(lowY)));
    const int lastRow = std::min(GRAPHICS_HEIGHT - 1, static_cast<int>(std::floor(highY)));
    for (int row = firstRow; row <= lastRow; ++row) {
      const double x =
          highY == lowY ? std::min(a.x, b.x) : a.x + (b.x - a.x) * (row - a.y) / (b.y - a.y);
      const double x2 = highY == lowY ? std::max(a.x, b.x) : x;
      auto r = static_cast<std::size_t>(row);
      left[r] = std::min(left[r], x);
      right[r] = std::max(right[r], x2);
      top = std::min(top, row);
      bottom = std::max(bottom, row);
    }
  }
  for (int row = top; row <= bottom; ++row) {
    auto r = static_cast<std::size_t>(row);
    const int from = std::max(0, static_cast<int>(std::ceil(left[r])));
    const int to = std::min(GRAPHICS_WIDTH - 1, static_cast<int>(std::floor(right[r])));
    for (int x = from; x <= to; ++x)
      mask[maskIndex(x, row)] |= bit;
  }
}

// Off the screen counts as inside: the cone goes on past the edge, which is no edge of it.
bool inside(const Mask &mask, int x, int y, std::uint8_t bits) {
  if (x < 0 || y < 0 || x >= GRAPHICS_WIDTH || y >= GRAPHICS_HEIGHT)
    return true;
  return (mask[maskIndex(x, y)] & bits) != 0;
}

bool onEdge(const Mask &mask, int x, int y, std::uint8_t bits) {
  return !inside(mask, x - 1, y, bits) || !inside(mask, x + 1, y, bits) ||
         !inside(mask, x, y - 1, bits) || !inside(mask, x, y + 1, bits);
}

void drawCone(const ChartProjection &projection, const std::vector<ConeCircle> &circles) {
  if (circles.size() < 2)
    return;
  Mask mask(static_cast<std::size_t>(GRAPHICS_WIDTH) * GRAPHICS_HEIGHT, 0);
  std::vector<Pixel> ring;
  for (std::size_t i = 1; i < circles.size(); ++i) {
    ring.clear();
    for (const GeoPoint &point : circleHull(circles[i - 1], circles[i], HULL_STEP_DEGREES))
      ring.push_back(project(projection, point));
    fillConvex(ring, circles[i].hour <= DAYS_1_TO_3_HOURS ? DAYS_1_TO_3 : DAYS_4_AND_5, mask);
  }
  Console &screen = console();
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x) {
      const std::uint8_t bits = mask[maskIndex(x, y)];
      if (bits & DAYS_1_TO_3) {
        if (onEdge(mask, x, y, DAYS_1_TO_3))
          screen.setPixel(x, y, CONE_DAYS_1_TO_3_COLOUR);
      } else if (bits && onEdge(mask, x, y, DAYS_1_TO_3 | DAYS_4_AND_5)) {
        screen.setPixel(x, y, CONE_DAYS_4_AND_5_COLOUR);
      }
    }
}

void polyline(const ChartProjection &projection, const std::vector<GeoPoint> &points, int colour) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Pixel a = project(projection, points[i - 1]), b = project(projection, points[i]);
    console().line(a.x, a.y, b.x, b.y, colour);
  }
}

// The outline of the four wedges together: each quadrant's arc, and along the bearing between
// two quadrants the step from the shorter radius to the longer.
void drawWindRadii(const ChartProjection &projection, GeoPoint centre, const QuadrantMiles &radii,
                   int colour) {
  std::array<double, 4> miles{};
  bool any = false;
  for (std::size_t q = 0; q < 4; ++q) {
    miles[q] = std::max(0, radii[q].value_or(0));
    any = any || miles[q] > 0;
  }
  if (!any)
    return;
  for (std::size_t q = 0; q < 4; ++q) {
    const double from = 90.0 * static_cast<double>(q);
    if (miles[q] > 0)
      polyline(projection, arcPoints(centre, miles[q], from, from + 90, WEDGE_STEP_DEGREES),
               colour);
    const double before = miles[(q + 3) % 4];
    if (before != miles[q])
      polyline(projection,
               {destinationPoint(centre, from, std::min(before, miles[q])),
                destinationPoint(centre, from, std::max(before, miles[q]))},
               colour);
  }
}

// The part of a segment inside the screen (with a margin), by the parameters of its ends.
bool clipToScreen(Pixel a, Pixel b, double &t0, double &t1) {
  constexpr double MARGIN = 16;
  t0 = 0;
  t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x + MARGIN, GRAPHICS_WIDTH + MARGIN - a.x, a.y + MARGIN,
                       GRAPHICS_HEIGHT + MARGIN - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t0 < t1;
}

// Dashes run on from one segment to the next, as along one line.
void drawDashedTrack(const ChartProjection &projection, const std::vector<TrackPoint> &track) {
  constexpr double PERIOD = DASH_ON_PX + DASH_OFF_PX;
  double travelled = 0;
  for (std::size_t i = 1; i < track.size(); ++i) {
    const Pixel a = project(projection, track[i - 1].position);
    const Pixel b = project(projection, track[i].position);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    double t0 = 0, t1 = 0;
    if (length > 0 && clipToScreen(a, b, t0, t1)) {
      const double start = t0 * length, end = t1 * length;
      // The first dash that reaches into the visible part.
      double dash = start - std::fmod(travelled + start, PERIOD);
      for (; dash < end; dash += PERIOD) {
        const double from = std::max(dash, start), to = std::min(dash + DASH_ON_PX - 1, end);
        if (from > to)
          continue;
        console().line(a.x + (b.x - a.x) * from / length, a.y + (b.y - a.y) * from / length,
                       a.x + (b.x - a.x) * to / length, a.y + (b.y - a.y) * to / length,
                       FORECAST_TRACK_COLOUR);
      }
    }
    travelled += length;
  }
}

void drawLetter(const ChartProjection &projection, GeoPoint position, char letter) {
  const Pixel centre = project(projection, position);
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  constexpr int R = LETTER_DISC_RADIUS_PX;
  if (cx < -R || cy < -R || cx > GRAPHICS_WIDTH + R || cy > GRAPHICS_HEIGHT + R)
    return;
  Console &screen = console();
  for (int dy = -R; dy <= R; ++dy) {
    const int half = static_cast<int>(std::sqrt(static_cast<double>(R * R - dy * dy)));
    screen.line(cx - half, cy + dy, cx + half, cy + dy, LETTER_DISC_COLOUR);
  }
  screen.circle(cx, cy, R, FORECAST_TRACK_COLOUR);
  // The stroke font sets a single letter one advance left of its start and LETTER_SCALE pixels
  // wide: this start centres it on the point.
  const int advance = LETTER_SCALE + 1;
  StrokeFont::letter(std::string(1, letter), LETTER_SCALE, FORECAST_TRACK_COLOUR,
                     {cx - LETTER_SCALE / 2 + advance, cy}, {}, false);
}

} // namespace

ForecastLayer ForecastLayer::of(const Forecast &forecast, const ConeRadii &radii) {
  ForecastLayer layer;
  layer.track = forecastTrack(forecast);
  layer.circles = coneCircles(layer.track, radii);
  layer.forecast = forecast;
  return layer;
}

void drawForecastLayer(const ChartProjection &projection, const ForecastLayer &layer) {
  if (layer.track.empty())
    return;
  drawCone(projection, layer.circles);
  const ForecastPoint &current = layer.forecast.points.front();
  drawWindRadii(projection, layer.track.front().position, current.radii34Miles, WIND_34_KT_COLOUR);
  drawWindRadii(projection, layer.track.front().position, current.radii64Miles, WIND_64_KT_COLOUR);
  drawDashedTrack(projection, layer.track);
  // The current position keeps the storm's own eye; the letters mark the forecast points.
  for (std::size_t i = 1; i < layer.track.size(); ++i) {
    const ForecastPoint &point = layer.forecast.points[i];
    if (point.windMph || isPostTropicalStatus(point.status))
      drawLetter(projection, layer.track[i].position,
                 forecastLetter(point.windMph.value_or(0), point.status));
  }
}

int chooseChartForForecast(const std::vector<TrackPoint> &track) {
  const ChartCatalogue &catalogue = chartCatalogue();
  int best = 0;
  for (int number = 1; number <= catalogue.count; ++number) {
    const ChartEntry &entry = catalogue.chart(number);
    if (entry.widthDegrees <= 0)
      continue;
    const bool holdsAll = std::all_of(track.begin(), track.end(), [&](const TrackPoint &point) {
      return point.hour > DAYS_1_TO_3_HOURS ||
             (entry.southLatitude < point.position.latitude &&
              point.position.latitude < entry.northLatitude &&
              entry.eastLongitude < point.position.longitudeWest &&
              point.position.longitudeWest < entry.westLongitude);
    });
    if (holdsAll && !track.empty() &&
        (best == 0 || entry.widthDegrees < catalogue.chart(best).widthDegrees))
      best = number;
  }
  return best;
}

} // namespace galeplot
