// The cone is drawn from masks of the screen: each hull of consecutive circles, projected point
// by point, fills its rows into the mask of its days (up to hour 72, or after), and the outline
// is every masked pixel next to one outside. However the hulls overlap or the track loops, the
// outline is that of their union, at a cost of a few screen rows per hull.
#include "overlay/forecast_layer.h"

#include "charts/catalogue.h"
#include "overlay/strokefont.h"
#include "platform/graphics.h"
#include "storm/geo.h"
#include "storm/intensity.h"
#include "storm/sphere.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace galeplot {

namespace {

constexpr double MIN_ARC_STEP_DEGREES = 2;
constexpr double MAX_ARC_STEP_DEGREES = 30;
constexpr double WEDGE_STEP_DEGREES = 5;
using Pixel = PixelPoint;

Pixel project(const ChartProjection &projection, GeoPoint point) {
  return projection.projectHeld(static_cast<float>(point.latitude),
                                static_cast<float>(point.longitudeWest));
}

// Two masks of the screen, days 1 to 3 and days 4 and 5, each with a frame of one pixel round
// it that counts as inside: the cone goes on past the edge of the screen, which is no edge of
// the cone.
class ConeMask {
public:
  static constexpr int STRIDE = GRAPHICS_WIDTH + 2;

  ConeMask() {
    for (auto &plane : planes_) {
      plane.assign(static_cast<std::size_t>(STRIDE) * (GRAPHICS_HEIGHT + 2) + 8, 1);
      for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
        std::fill_n(&plane[index(0, y)], GRAPHICS_WIDTH, std::uint8_t{0});
    }
  }

  // Unmarks what was marked, so that the masks serve the next drawing.
  void clear() {
    for (auto &plane : planes_)
      for (int y = top_; y <= bottom_; ++y)
        std::fill_n(&plane[index(left_, y)], right_ - left_ + 1, std::uint8_t{0});
    top_ = GRAPHICS_HEIGHT;
    bottom_ = -1;
    left_ = GRAPHICS_WIDTH;
    right_ = -1;
  }

  // Marks the pixels whose centres lie inside a convex ring (the hulls are convex, and so is
  // their projection near enough).
  void fillConvex(const std::vector<Pixel> &ring, bool days4And5) {
    std::array<double, GRAPHICS_HEIGHT> left, right;
    left.fill(FAR_PX);
    right.fill(-FAR_PX);
    int top = GRAPHICS_HEIGHT, bottom = -1;
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      const Pixel a = ring[i], b = ring[i + 1];
      const double lowY = std::min(a.y, b.y), highY = std::max(a.y, b.y);
      const int firstRow = std::max(0, static_cast<int>(std::ceil(lowY)));
      const int lastRow = std::min(GRAPHICS_HEIGHT - 1, static_cast<int>(std::floor(highY)));
      for (int y = firstRow; y <= lastRow; ++y) {
        const auto r = static_cast<std::size_t>(y);
        if (highY == lowY) {
          left[r] = std::min({left[r], a.x, b.x});
          right[r] = std::max({right[r], a.x, b.x});
        } else {
          const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
          left[r] = std::min(left[r], x);
          right[r] = std::max(right[r], x);
        }
      }
      top = std::min(top, firstRow);
      bottom = std::max(bottom, lastRow);
    }
    std::vector<std::uint8_t> &plane = planes_[days4And5 ? 1 : 0];
    for (int y = top; y <= bottom; ++y) {
      const auto r = static_cast<std::size_t>(y);
      const int from = std::max(0, static_cast<int>(std::ceil(left[r])));
      const int to = std::min(GRAPHICS_WIDTH - 1, static_cast<int>(std::floor(right[r])));
      if (from > to)
        continue;
      std::fill_n(&plane[index(from, y)], to - from + 1, std::uint8_t{1});
      top_ = std::min(top_, y);
      bottom_ = std::max(bottom_, y);
      left_ = std::min(left_, from);
      right_ = std::max(right_, to);
    }
  }

  // Calls edge(x, y, colour) for every marked pixel next to one outside its mask: days 1 to 3
  // on their own, days 4 and 5 where they reach past them. The marks are bytes of 0 or 1, read
  // eight at a time: inside a filled area every byte of a word is quickly seen to be no edge.
  template <typename Edge> void forEachEdge(Edge edge) const {
    const std::uint8_t *early = planes_[0].data(), *late = planes_[1].data();
    auto word = [](const std::uint8_t *at) {
      std::uint64_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    };
    constexpr std::uint64_t ONES = 0x0101010101010101ULL;
    for (int y = top_; y <= bottom_; ++y)
      for (int x = left_; x <= right_; x += 8) {
        const std::size_t i = index(x, y);
        const std::uint64_t e = word(early + i), eLeft = word(early + i - 1),
                            eRight = word(early + i + 1), eUp = word(early + i - STRIDE),
                            eDown = word(early + i + STRIDE);
        const std::uint64_t l = word(late + i), lLeft = word(late + i - 1),
                            lRight = word(late + i + 1), lUp = word(late + i - STRIDE),
                            lDown = word(late + i + STRIDE);
        const std::uint64_t earlyEdge = e & ~(eLeft & eRight & eUp & eDown) & ONES;
        const std::uint64_t lateEdge =
            l & ~e & ~((eLeft | lLeft) & (eRight | lRight) & (eUp | lUp) & (eDown | lDown)) & ONES;
        if (!(earlyEdge | lateEdge))
          continue;
        // Which of the eight it is, byte by byte (whatever the order of bytes in a word).
        for (int k = 0; k < 8 && x + k <= right_; ++k) {
          const std::size_t j = i + static_cast<std::size_t>(k);
          auto in = [&](std::size_t n) { return early[n] | late[n]; };
          if (early[j] && !(early[j - 1] & early[j + 1] & early[j - STRIDE] & early[j + STRIDE]))
            edge(x + k, y, CONE_DAYS_1_TO_3_COLOUR);
          else if (!early[j] && late[j] &&
                   !(in(j - 1) & in(j + 1) & in(j - STRIDE) & in(j + STRIDE)))
            edge(x + k, y, CONE_DAYS_4_AND_5_COLOUR);
        }
      }
  }

private:
  static std::size_t index(int x, int y) {
    return static_cast<std::size_t>(y + 1) * STRIDE + static_cast<std::size_t>(x + 1);
  }

  std::array<std::vector<std::uint8_t>, 2> planes_;
  int top_ = GRAPHICS_HEIGHT, bottom_ = -1, left_ = GRAPHICS_WIDTH, right_ = -1;
};

// An arc step that keeps each chord within a quarter pixel of the circle.
double arcStepDegrees(const ChartProjection &projection, const ConeCircle &a, const ConeCircle &b) {
  const double latitude = std::max(std::fabs(a.centre.latitude), std::fabs(b.centre.latitude));
  const double radiusPx = std::max(a.radiusMiles, b.radiusMiles) / double{MILES_PER_DEGREE} *
                          projection.pixelsPerDegree / std::max(0.1, std::cos(latitude * PI / 180));
  if (radiusPx <= 0.5)
    return MAX_ARC_STEP_DEGREES;
  const double step = 2 * std::acos(1 - 0.25 / radiusPx) * 180 / PI;
  return std::clamp(step, MIN_ARC_STEP_DEGREES, MAX_ARC_STEP_DEGREES);
}

void drawCone(Graphics &screen, const ChartProjection &projection,
              const std::vector<ConeCircle> &circles) {
  if (circles.size() < 2)
    return;
  // Kept from one drawing to the next: setting up two screens of mask costs more than a cone.
  static ConeMask mask;
  std::vector<Pixel> ring;
  for (std::size_t i = 1; i < circles.size(); ++i) {
    ring.clear();
    const double step = arcStepDegrees(projection, circles[i - 1], circles[i]);
    for (const GeoPoint &point : circleHull(circles[i - 1], circles[i], step))
      ring.push_back(project(projection, point));
    mask.fillConvex(ring, circles[i].hour > DAYS_1_TO_3_HOURS);
  }
  mask.forEachEdge([&](int x, int y, int colour) { screen.setPixel(x, y, colour); });
  mask.clear();
}

void polyline(Graphics &screen, const ChartProjection &projection,
              const std::vector<GeoPoint> &points, int colour) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Pixel a = project(projection, points[i - 1]), b = project(projection, points[i]);
    screen.line(a.x, a.y, b.x, b.y, colour);
  }
}

// The outline of the four wedges together: each quadrant's arc, and along the bearing between
// two quadrants the step from the shorter radius to the longer.
void drawWindRadii(Graphics &screen, const ChartProjection &projection, GeoPoint centre,
                   const QuadrantMiles &radii, int colour) {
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
      polyline(screen, projection, arcPoints(centre, miles[q], from, from + 90, WEDGE_STEP_DEGREES),
               colour);
    const double before = miles[(q + 3) % 4];
    if (before != miles[q])
      polyline(screen, projection,
               {destinationPoint(centre, from, std::min(before, miles[q])),
                destinationPoint(centre, from, std::max(before, miles[q]))},
               colour);
  }
}

// Dashes run on from one segment to the next, as along one line.
void drawDashedTrack(Graphics &screen, const ChartProjection &projection,
                     const std::vector<ForecastTrackPoint> &track) {
  double along = 0;
  for (std::size_t i = 1; i < track.size(); ++i) {
    const Pixel a = project(projection, track[i - 1].position);
    const Pixel b = project(projection, track[i].position);
    along = screen.dashedLine(a.x, a.y, b.x, b.y, FORECAST_TRACK_COLOUR, {DASH_ON_PX, DASH_OFF_PX},
                              along);
  }
}

void drawLetter(Graphics &screen, const ChartProjection &projection, GeoPoint position,
                char letter) {
  const Pixel centre = project(projection, position);
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  constexpr int R = LETTER_DISC_RADIUS_PX;
  if (cx < -R || cy < -R || cx > GRAPHICS_WIDTH + R || cy > GRAPHICS_HEIGHT + R)
    return;
  screen.disc(cx, cy, R, LETTER_DISC_COLOUR, FORECAST_TRACK_COLOUR);
  // The stroke font sets a single letter one advance left of its start and LETTER_SCALE pixels
  // wide: this start centres it on the point.
  const int advance = LETTER_SCALE + 1;
  StrokeFont::letter(screen, std::string(1, letter), LETTER_SCALE, FORECAST_TRACK_COLOUR,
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

void drawForecastLayer(Graphics &screen, const ChartProjection &projection,
                       const ForecastLayer &layer) {
  if (layer.track.empty())
    return;
  drawCone(screen, projection, layer.circles);
  const ForecastPoint &current = layer.forecast.points.front();
  drawWindRadii(screen, projection, layer.track.front().position, current.radii34Miles,
                WIND_34_KT_COLOUR);
  drawWindRadii(screen, projection, layer.track.front().position, current.radii64Miles,
                WIND_64_KT_COLOUR);
  drawDashedTrack(screen, projection, layer.track);
  // The current position keeps the storm's own eye; the letters mark the forecast points.
  for (std::size_t i = 1; i < layer.track.size(); ++i) {
    const ForecastPoint &point = layer.forecast.points[i];
    if (point.windMph || isPostTropicalStatus(point.status))
      drawLetter(screen, projection, layer.track[i].position,
                 forecastLetter(point.windMph.value_or(0), point.status));
  }
}

int chooseChartForForecast(const ChartCatalogue &catalogue,
                           const std::vector<ForecastTrackPoint> &track) {
  if (track.empty())
    return 0;
  return narrowestChart(catalogue, [&](const ChartEntry &entry) {
    return std::all_of(track.begin(), track.end(), [&](const ForecastTrackPoint &point) {
      return point.hour > DAYS_1_TO_3_HOURS ||
             (entry.southLatitude < point.position.latitude &&
              point.position.latitude < entry.northLatitude &&
              entry.eastLongitude < point.position.longitudeWest &&
              point.position.longitudeWest < entry.westLongitude);
    });
  });
}

} // namespace galeplot
