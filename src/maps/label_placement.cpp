#include "maps/label_placement.h"

#include <algorithm>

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
// away from it.
constexpr double DISTANCES_IN_GAPS[] = {1, 2.5, 5, 8};

} // namespace

PixelBox markerBox(MapPoint centre, double radiusPx) {
  return {centre.x - radiusPx, centre.y - radiusPx, centre.x + radiusPx, centre.y + radiusPx};
}

LabelPlacement::LabelPlacement(PixelBox picture) : picture_(picture) {}

void LabelPlacement::addObstacle(const PixelBox &box) { obstacles_.push_back(box); }

bool LabelPlacement::isFree(const PixelBox &box) const {
  auto overlapping = [&](const PixelBox &other) { return box.overlaps(other); };
  return box.inside(picture_) && std::none_of(labels_.begin(), labels_.end(), overlapping) &&
         std::none_of(obstacles_.begin(), obstacles_.end(), overlapping);
}

std::optional<PlacedLabel> LabelPlacement::place(MapPoint anchor, double gapPx, double widthPx,
                                                 double heightPx) {
  for (const double gaps : DISTANCES_IN_GAPS)
    for (const Candidate &candidate : CANDIDATES) {
      const double distance = gapPx * gaps;
      const double left = anchor.x + distance * candidate.across + widthPx * candidate.widthsLeft;
      const double top = anchor.y + distance * candidate.down + heightPx * candidate.heightsUp;
      const PixelBox box{left, top, left + widthPx, top + heightPx};
      if (isFree(box)) {
        labels_.push_back(box);
        return PlacedLabel{box, gaps > 1};
      }
    }
  return std::nullopt;
}

} // namespace galeplot
