#include "maps/label_placement.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace galeplot {

namespace {

// A candidate: where the label's box stands against the anchor, as the steps to its left edge
// and top edge in label widths and heights (-1 to 0) and the gap's direction.
struct Candidate {
  double widthsLeft; // the box's left edge at anchor + gap * across + width * widthsLeft
  double heightsUp;  // its top edge at anchor + gap * down + height * heightsUp
  double across;
  double down;
};

// Right, left, above and below first (the positions a reader looks at first), then the corners.
constexpr Candidate CANDIDATES[] = {
    {0, -0.5, 1, 0},    {-1, -0.5, -1, 0}, {-0.5, -1, 0, -1},    {-0.5, 0, 0, 1},
    {0, -1, 0.7, -0.7}, {0, 0, 0.7, 0.7},  {-1, -1, -0.7, -0.7}, {-1, 0, -0.7, 0.7},
};
// How far out each round of candidates stands, in gaps: the first beside the anchor, the others
// away from it; the last four for a label that must be shown.
constexpr double DISTANCES_IN_GAPS[] = {1, 2.5, 5, 8, 12, 17, 23, 30};
constexpr std::size_t NEAR_DISTANCES = 4;
// Lines are tested in pieces of this many segments, each with its box.
constexpr std::size_t SEGMENTS_PER_PIECE = 16;

MapPoint nearestPointOf(const PixelBox &box, MapPoint point) {
  return {std::clamp(point.x, box.left, box.right), std::clamp(point.y, box.top, box.bottom)};
}

} // namespace

PixelBox markerBox(MapPoint centre, double radiusPx) {
  return {centre.x - radiusPx, centre.y - radiusPx, centre.x + radiusPx, centre.y + radiusPx};
}

// Liang and Barsky's clipping: the part of the segment within each slab of the box.
bool segmentMeetsBox(MapPoint a, MapPoint b, const PixelBox &box) {
  double enter = 0, leave = 1;
  const double delta[2] = {b.x - a.x, b.y - a.y};
  const double start[2] = {a.x, a.y};
  const double low[2] = {box.left, box.top};
  const double high[2] = {box.right, box.bottom};
  for (int axis = 0; axis < 2; ++axis) {
    if (delta[axis] == 0) {
      if (start[axis] < low[axis] || start[axis] > high[axis])
        return false;
      continue;
    }
    double t1 = (low[axis] - start[axis]) / delta[axis];
    double t2 = (high[axis] - start[axis]) / delta[axis];
    if (t1 > t2)
      std::swap(t1, t2);
    enter = std::max(enter, t1);
    leave = std::min(leave, t2);
  }
  return enter <= leave;
}

LabelPlacement::LabelPlacement(PixelBox picture) : picture_(picture) {}

void LabelPlacement::addObstacle(const PixelBox &box) { obstacles_.push_back(box); }

void LabelPlacement::addLine(const std::vector<MapPoint> &line) {
  for (std::size_t first = 0; first + 1 < line.size(); first += SEGMENTS_PER_PIECE) {
    const std::size_t last = std::min(first + SEGMENTS_PER_PIECE, line.size() - 1);
    LinePiece piece{{line.begin() + static_cast<std::ptrdiff_t>(first),
                     line.begin() + static_cast<std::ptrdiff_t>(last) + 1},
                    {line[first].x, line[first].y, line[first].x, line[first].y}};
    for (const MapPoint &point : piece.points) {
      piece.bounds.left = std::min(piece.bounds.left, point.x);
      piece.bounds.right = std::max(piece.bounds.right, point.x);
      piece.bounds.top = std::min(piece.bounds.top, point.y);
      piece.bounds.bottom = std::max(piece.bounds.bottom, point.y);
    }
    lines_.push_back(std::move(piece));
  }
}

bool LabelPlacement::isFree(const PixelBox &box) const {
  auto overlapping = [&](const PixelBox &other) { return box.overlaps(other); };
  return box.inside(picture_) && std::none_of(labels_.begin(), labels_.end(), overlapping) &&
         std::none_of(obstacles_.begin(), obstacles_.end(), overlapping);
}

bool LabelPlacement::crossesLine(const PixelBox &box) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LinePiece &piece) {
    const PixelBox &b = piece.bounds;
    if (b.right < box.left || b.left > box.right || b.bottom < box.top || b.top > box.bottom)
      return false;
    for (std::size_t i = 1; i < piece.points.size(); ++i)
      if (segmentMeetsBox(piece.points[i - 1], piece.points[i], box))
        return true;
    return false;
  });
}

std::optional<PlacedLabel> LabelPlacement::place(MapPoint anchor, double gapPx, double widthPx,
                                                 double heightPx, LabelReach reach) {
  const std::size_t distances =
      reach == LabelReach::Far ? std::size(DISTANCES_IN_GAPS) : NEAR_DISTANCES;
  for (std::size_t d = 0; d < distances; ++d) {
    const double distance = gapPx * DISTANCES_IN_GAPS[d];
    const bool away = d > 0;
    // The first free box at this distance that crosses no line, else the first free one.
    std::optional<PixelBox> clear, crossing;
    for (const Candidate &candidate : CANDIDATES) {
      const double left = anchor.x + distance * candidate.across + widthPx * candidate.widthsLeft;
      const double top = anchor.y + distance * candidate.down + heightPx * candidate.heightsUp;
      const PixelBox box{left, top, left + widthPx, top + heightPx};
      if (!isFree(box))
        continue;
      const MapPoint leaderEnd = nearestPointOf(box, anchor);
      if (away && std::any_of(labels_.begin(), labels_.end(), [&](const PixelBox &label) {
            return segmentMeetsBox(anchor, leaderEnd, label);
          }))
        continue;
      if (!crossesLine(box)) {
        clear = box;
        break;
      }
      if (!crossing)
        crossing = box;
    }
    const std::optional<PixelBox> chosen = clear ? clear : crossing;
    if (!chosen)
      continue;
    labels_.push_back(*chosen);
    if (away)
      addLine({anchor, nearestPointOf(*chosen, anchor)});
    return PlacedLabel{*chosen, away};
  }
  return std::nullopt;
}

} // namespace galeplot
