// Where the map's labels go. One placement step takes every label of a map (forecast times,
// storm names, city names) in order of importance, tries candidate positions round its anchor
// and keeps the first that overlaps no label already placed, no marker and no panel (the
// legend, the information box, the scale) and lies inside the picture; a label with no free
// position is left out. The boxes are kept, so that a test can check the result.
//
// Usage: LabelPlacement placement({0, 0, 1600, 1200});
//        placement.addObstacle(markerBox);
//        if (auto placed = placement.place({400, 300}, 6, 80, 16)) drawLabelAt(*placed);
#pragma once

#include "maps/mercator.h"

#include <optional>
#include <vector>

namespace galeplot {

// A rectangle of the picture in pixels, left < right and top < bottom.
struct PixelBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  bool overlaps(const PixelBox &other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool inside(const PixelBox &other) const {
    return left >= other.left && right <= other.right && top >= other.top && bottom <= other.bottom;
  }
};

// A label's box, and whether it stands away from its anchor (it then takes a leader line).
struct PlacedLabel : PixelBox {
  bool away = false;
};

// The square a round marker of `radiusPx` covers.
PixelBox markerBox(MapPoint centre, double radiusPx);

class LabelPlacement {
public:
  explicit LabelPlacement(PixelBox picture);

  // Something no label may cover: a marker or a panel.
  void addObstacle(const PixelBox &box);
  // A label `widthPx` x `heightPx` near `anchor`: the box it takes, `gapPx` away from the
  // anchor, or nothing when every candidate position is taken. Candidates are tried right,
  // left, above, below and at the four corners, then the same farther out (away, for a leader
  // line back to the anchor).
  std::optional<PlacedLabel> place(MapPoint anchor, double gapPx, double widthPx, double heightPx);

  const std::vector<PixelBox> &labels() const { return labels_; }
  const std::vector<PixelBox> &obstacles() const { return obstacles_; }

private:
  bool isFree(const PixelBox &box) const;

  PixelBox picture_;
  std::vector<PixelBox> obstacles_;
  std::vector<PixelBox> labels_;
};

} // namespace galeplot
