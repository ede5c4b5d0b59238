// Tracks are drawn as the track plot draws a storm's, segment by segment between projected
// fixes, so that an archive storm looks as its imported storm file does on the chart. Names are
// placed one after the other: each takes the first place beside its point that no earlier name
// covers, with a leader line when it had to move away from the point.
#include "overlay/history_layer.h"

#include "charts/catalogue.h"
#include "charts/scene.h"
#include "overlay/strokefont.h"
#include "overlay/trackplot.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "storm/geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace galeplot {

namespace {

// Lines with an end beyond NEAR_PX are first cut to the screen and a margin, so that a far fix
// costs no long walk off screen.
constexpr double NEAR_PX = 4096;
constexpr double CLIP_MARGIN_PX = 16;

constexpr int PLACE_RADIUS_PX = 3;
constexpr int CLOSEST_MARK_RADIUS_PX = 2;
constexpr int NAME_GAP_PX = 5;         // between a point and the name beside it
constexpr int NAME_LINE_PX = 10;       // one line of names
constexpr int NAME_HALF_HEIGHT_PX = 3; // glyphs reach 3 units above and below their line
constexpr int MAX_NAME_LINES_AWAY = 4;
constexpr int RING_SEGMENT_PX = 3; // the ring's segments, about this long
constexpr int MIN_RING_SEGMENTS = 24;
constexpr int MAX_RING_SEGMENTS = 1440;
constexpr int CELL_HEIGHT_PX = GRAPHICS_HEIGHT / GRAPHICS_ROWS;
constexpr int CAPTION_TOP_PX = (VIEWING_PROMPT_ROW - 1) * CELL_HEIGHT_PX; // names stay above
constexpr double MIN_COSINE = 1e-3; // the ring of a place at a pole stays finite

using Pixel = PixelPoint;

Pixel project(const ChartProjection &projection, float latitude, float longitude) {
  return projection.projectHeld(latitude, longitude);
}

bool onScreen(Pixel point) {
  return point.x >= 0 && point.y >= 0 && point.x < GRAPHICS_WIDTH && point.y < GRAPHICS_HEIGHT;
}

// The part of a line within the screen and a margin (Liang-Barsky); false when none is.
bool clipToScreen(Pixel &a, Pixel &b) {
  const double low[2] = {-CLIP_MARGIN_PX, -CLIP_MARGIN_PX};
  const double high[2] = {GRAPHICS_WIDTH + CLIP_MARGIN_PX, GRAPHICS_HEIGHT + CLIP_MARGIN_PX};
  const double start[2] = {a.x, a.y};
  const double delta[2] = {b.x - a.x, b.y - a.y};
  double enter = 0, leave = 1;
  for (int axis = 0; axis < 2; ++axis) {
    for (const double edge : {low[axis], high[axis]}) {
      const bool isLow = edge == low[axis];
      const double p = isLow ? -delta[axis] : delta[axis];
      const double q = isLow ? start[axis] - edge : edge - start[axis];
      if (p == 0) {
        if (q < 0)
          return false;
        continue;
      }
      const double t = q / p;
      if (p < 0)
        enter = std::max(enter, t);
      else
        leave = std::min(leave, t);
    }
  }
  if (enter > leave)
    return false;
  b = {start[0] + leave * delta[0], start[1] + leave * delta[1]};
  a = {start[0] + enter * delta[0], start[1] + enter * delta[1]};
  return true;
}

void drawLine(Graphics &screen, Pixel a, Pixel b, int colour) {
  const bool near =
      std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}) <= NEAR_PX;
  if (near || clipToScreen(a, b))
    screen.line(a.x, a.y, b.x, b.y, colour);
}

void drawTrack(Graphics &screen, const ChartProjection &projection, const HistoryStorm &storm) {
  // The first segment has no length: it sets the pixel of the first fix, as the track plot's.
  Pixel previous;
  for (std::size_t i = 0; i < storm.track.size(); ++i) {
    const Pixel point = project(projection, storm.track[i].latitude, storm.track[i].longitude);
    drawLine(screen, i == 0 ? point : previous, point, historyLegColour(storm, i));
    previous = point;
  }
}

// The points `radiusMiles` from the place on the flat map the leg method measures on (a degree
// of longitude shortened by the cosine of the place's latitude), joined: an ellipse on the chart.
void drawRing(Graphics &screen, const ChartProjection &projection, const HistoryPlace &place) {
  if (place.radiusMiles <= 0)
    return;
  const double latitudeDegrees = place.radiusMiles / double{MILES_PER_DEGREE};
  const double cosine = std::max(std::fabs(std::cos(degreesToRadians(place.latitude))), MIN_COSINE);
  const double longitudeDegrees = latitudeDegrees / cosine;
  const double pixelsPerDegree = projection.pixelsPerDegree;
  const double extentPx = std::max(longitudeDegrees, latitudeDegrees) * pixelsPerDegree;
  // A multiple of four, so that the ring reaches its full extent on both axes.
  const double quarter = std::clamp(2 * std::numbers::pi * extentPx / RING_SEGMENT_PX,
                                    double{MIN_RING_SEGMENTS}, double{MAX_RING_SEGMENTS}) /
                         4;
  const int segments = 4 * static_cast<int>(std::ceil(quarter));
  auto pointAt = [&](int step) {
    const double angle = 2 * std::numbers::pi * step / segments;
    return project(projection,
                   static_cast<float>(place.latitude + latitudeDegrees * std::sin(angle)),
                   static_cast<float>(place.longitude - longitudeDegrees * std::cos(angle)));
  };
  Pixel previous = pointAt(0);
  for (int step = 1; step <= segments; ++step) {
    const Pixel point = pointAt(step);
    drawLine(screen, previous, point, HISTORY_RING_COLOUR);
    previous = point;
  }
}

struct Box {
  int left, top, right, bottom; // edges included
  bool overlaps(const Box &other) const {
    return left <= other.right + 1 && other.left <= right + 1 && top <= other.bottom + 1 &&
           other.top <= bottom + 1;
  }
};

// Letters names beside points, each where no earlier one is: to the right of the point on its
// line, then up to MAX_NAME_LINES_AWAY lines above or below, then the same to its left.
class NamePlacer {
public:
  explicit NamePlacer(Graphics &screen) : screen_(screen) {}

  void letter(const std::string &text, Pixel point) {
    if (!onScreen(point) || text.empty())
      return;
    const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    const int width = (static_cast<int>(text.size()) - 1) * ADVANCE_PX + HISTORY_NAME_SCALE;
    auto boxAt = [&](int side, int lines) {
      const int left = side > 0 ? x + NAME_GAP_PX : x - NAME_GAP_PX - width + 1;
      const int lineY = y + lines * NAME_LINE_PX;
      return Box{left, lineY - NAME_HALF_HEIGHT_PX, left + width - 1, lineY + NAME_HALF_HEIGHT_PX};
    };
    // Crowded everywhere: on the point's line to the right, over what is there.
    Box box = boxAt(1, 0);
    bool found = false;
    for (int side = 1; side >= -1 && !found; side -= 2)
      for (int away = 0; away <= MAX_NAME_LINES_AWAY && !found; ++away)
        for (int lines : {-away, away})
          if (!found && fits(boxAt(side, lines))) {
            box = boxAt(side, lines);
            found = true;
          }
    const int lineY = box.top + NAME_HALF_HEIGHT_PX;
    if (lineY != y)
      screen_.line(x, y, box.left > x ? box.left - 2 : box.right + 2, lineY, HISTORY_NAME_COLOUR);
    // The font sets its first character one advance left of the start it is given.
    StrokeFont::letter(screen_, text, HISTORY_NAME_SCALE, HISTORY_NAME_COLOUR,
                       {box.left + ADVANCE_PX, lineY}, {}, true);
    placed_.push_back(box);
  }

  // Keeps names off a mark of that radius round a point.
  void reserve(Pixel point, int radius) {
    const int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    placed_.push_back(Box{x - radius, y - radius, x + radius, y + radius});
  }

private:
  static constexpr int ADVANCE_PX = HISTORY_NAME_SCALE + 2; // wide spacing, as the city names

  bool fits(const Box &box) const {
    if (box.left < 0 || box.top < 0 || box.right >= GRAPHICS_WIDTH || box.bottom >= CAPTION_TOP_PX)
      return false;
    return std::none_of(placed_.begin(), placed_.end(),
                        [&](const Box &other) { return box.overlaps(other); });
  }

  Graphics &screen_;
  std::vector<Box> placed_;
};

} // namespace

int historyLegColour(const HistoryStorm &storm, std::size_t index) {
  const int knots = index < storm.windsKnots.size() ? storm.windsKnots[index] : -1;
  return trackSegmentColour(knots < 0 ? 0 : wholeMphFromKnots(knots));
}

void drawHistoryTracks(Graphics &screen, const ChartProjection &projection,
                       const std::vector<HistoryStorm> &storms) {
  for (const HistoryStorm &storm : storms)
    drawTrack(screen, projection, storm);
}

void drawPlaceHistory(Graphics &screen, const ChartProjection &projection,
                      const std::vector<HistoryStorm> &storms, const HistoryPlace &place) {
  std::vector<std::size_t> nearestFirst(storms.size());
  std::iota(nearestFirst.begin(), nearestFirst.end(), std::size_t{0});
  std::stable_sort(nearestFirst.begin(), nearestFirst.end(), [&](std::size_t a, std::size_t b) {
    const ClosestApproach &first = storms[a].closest, &second = storms[b].closest;
    if (first.miles != second.miles)
      return first.miles < second.miles;
    return first.minutes.value_or(0) < second.minutes.value_or(0);
  });
  for (auto it = nearestFirst.rbegin(); it != nearestFirst.rend(); ++it)
    drawTrack(screen, projection, storms[*it]);
  drawRing(screen, projection, place);
  const Pixel placePixel = project(projection, place.latitude, place.longitude);

  // The marks first, so that no name covers one.
  NamePlacer names(screen);
  names.reserve(placePixel, PLACE_RADIUS_PX);
  std::vector<std::pair<const HistoryStorm *, Pixel>> named;
  for (std::size_t i = 0; i < nearestFirst.size() && named.size() < NAMED_NEAREST_STORMS; ++i) {
    const HistoryStorm &storm = storms[nearestFirst[i]];
    named.emplace_back(&storm,
                       project(projection, storm.closest.latitude, storm.closest.longitude));
  }
  for (const auto &[storm, closest] : named)
    if (onScreen(closest)) {
      screen.circle(closest.x, closest.y, CLOSEST_MARK_RADIUS_PX, HISTORY_NAME_COLOUR);
      names.reserve(closest, CLOSEST_MARK_RADIUS_PX);
    }
  // The place over the marks of storms that passed over it.
  screen.disc(static_cast<int>(placePixel.x), static_cast<int>(placePixel.y), PLACE_RADIUS_PX,
              HISTORY_PLACE_COLOUR, HISTORY_PLACE_RIM_COLOUR);
  for (const auto &[storm, closest] : named)
    names.letter(upperCase(storm->name) + " " + std::to_string(storm->season), closest);
}

void drawSeason(Graphics &screen, const ChartProjection &projection,
                const std::vector<HistoryStorm> &storms) {
  drawHistoryTracks(screen, projection, storms);
  NamePlacer names(screen);
  for (const HistoryStorm &storm : storms) {
    // Named where it first shows: a storm born east of the chart is named where it comes in.
    const auto first = std::find_if(storm.track.begin(), storm.track.end(), [&](const auto &fix) {
      return onScreen(project(projection, fix.latitude, fix.longitude));
    });
    if (first != storm.track.end())
      names.letter(upperCase(storm.name), project(projection, first->latitude, first->longitude));
  }
}

std::string seasonCaption(int season, const SeasonCounts &counts) {
  return std::to_string(season) + ": " + countedText(counts.tropicalCyclones, "tropical cyclone") +
         ", " + countedText(counts.namedStorms, "named storm") + ", " +
         countedText(counts.hurricanes, "hurricane") + ", " +
         countedText(counts.majorHurricanes, "major hurricane");
}

int chooseChartForPlace(const ChartCatalogue &catalogue, const HistoryPlace &place) {
  const double latitudeDegrees = place.radiusMiles / double{MILES_PER_DEGREE};
  const double cosine = std::fabs(std::cos(degreesToRadians(place.latitude)));
  const double longitudeDegrees = cosine > MIN_COSINE ? latitudeDegrees / cosine : 360;
  return narrowestChart(catalogue, [&](const ChartEntry &entry) {
    return entry.southLatitude < place.latitude - latitudeDegrees &&
           place.latitude + latitudeDegrees < entry.northLatitude &&
           entry.eastLongitude < place.longitude - longitudeDegrees &&
           place.longitude + longitudeDegrees < entry.westLongitude;
  });
}

} // namespace galeplot
