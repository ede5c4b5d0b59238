// The cone is drawn from masks of the screen: the polygons of days 1 to 3 and of days 1 to 5,
// projected point by point, fill their rows into a mask each, and the outline is every masked
// pixel next to one outside (days 4 and 5 only where they reach past days 1 to 3).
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

  // Marks the pixels whose centres lie inside the rings (even-odd: a hole's ring takes its pixels
  // out again), row by row from the crossings of the edges that span the row; the edges come in
  // order of their first row, and leave the list past their last.
  void fillRings(const std::vector<std::vector<Pixel>> &rings, bool days4And5) {
    struct Span {
      int firstRow, lastRow;
      Pixel a, b;
    };
    std::vector<Span> spans;
    for (const auto &ring : rings)
      for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        // Half-open in y, so that a vertex on a row counts once.
        const Pixel a = ring[i], b = ring[i + 1];
        const int firstRow = std::max(0, static_cast<int>(std::ceil(std::min(a.y, b.y))));
        const int lastRow =
            std::min(GRAPHICS_HEIGHT - 1, static_cast<int>(std::ceil(std::max(a.y, b.y))) - 1);
        if (firstRow <= lastRow)
          spans.push_back({firstRow, lastRow, a, b});
      }
    std::sort(spans.begin(), spans.end(),
              [](const Span &x, const Span &y) { return x.firstRow < y.firstRow; });
    std::vector<std::uint8_t> &plane = planes_[days4And5 ? 1 : 0];
    std::vector<const Span *> active;
    std::vector<double> crossings;
    std::size_t next = 0;
    for (int y = spans.empty() ? 0 : spans.front().firstRow; next < spans.size() || !active.empty();
         ++y) {
      std::erase_if(active, [&](const Span *span) { return span->lastRow < y; });
      for (; next < spans.size() && spans[next].firstRow <= y; ++next)
        active.push_back(&spans[next]);
      crossings.clear();
      for (const Span *span : active)
        crossings.push_back(span->a.x +
                            (span->b.x - span->a.x) * (y - span->a.y) / (span->b.y - span->a.y));
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int from = std::max(0, static_cast<int>(std::ceil(crossings[i])));
        const int to = std::min(GRAPHICS_WIDTH - 1, static_cast<int>(std::floor(crossings[i + 1])));
        if (from > to)
          continue;
        std::fill_n(&plane[index(from, y)], to - from + 1, std::uint8_t{1});
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
        left_ = std::min(left_, from);
        right_ = std::max(right_, to);
      }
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

void drawCone(Graphics &screen, const ChartProjection &projection, const ConeArea &cone) {
  if (!cone.days1To3)
    return;
  // Kept from one drawing to the next: setting up two screens of mask costs more than a cone.
  static ConeMask mask;
  for (const auto &[polygon, days4And5] :
       {std::pair{&cone.days1To3, false}, std::pair{&cone.days1To5, true}}) {
    if (!*polygon)
      continue;
    std::vector<std::vector<Pixel>> rings;
    auto add = [&](const std::vector<GeoPoint> &ring) {
      rings.emplace_back();
      for (const GeoPoint &point : ring)
        rings.back().push_back(project(projection, point));
    };
    add((*polygon)->exterior);
    for (const std::vector<GeoPoint> &hole : (*polygon)->holes)
      add(hole);
    mask.fillRings(rings, days4And5);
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
  layer.cone = coneArea(coneCircles(layer.track, radii));
  layer.forecast = forecast;
  return layer;
}

void drawForecastLayer(Graphics &screen, const ChartProjection &projection,
                       const ForecastLayer &layer) {
  if (layer.track.empty())
    return;
  drawCone(screen, projection, layer.cone);
  const ForecastPoint &current = layer.forecast.points.front();
  drawWindRadii(screen, projection, layer.track.front().position, current.radii34Miles,
                WIND_34_KT_COLOUR);
  drawWindRadii(screen, projection, layer.track.front().position, current.radii50Miles,
                WIND_50_KT_COLOUR);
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
