// Where the map's labels go. One placement step takes every label of a map (forecast times,
// storm names, city names) in order of importance, tries candidate positions round its anchor
// and keeps the first that overlaps no label already placed, no marker and no panel (the
// legend, the information box, the scale) and lies inside the picture; a label with no free
// position is left out. Of the free positions at one distance from the anchor, those that
// cross none of the lines the map would keep clear (the cone's edges, the forecast track, the
// leader lines already drawn) are taken first. The boxes are kept, so that a test can check
// the result.
//
// Usage: LabelPlacement placement({0, 0, 1600, 1200});
//        placement.addObstacle(markerBox);
//        placement.addLine(coneEdge);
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

// Whether the segment from a to b meets the box.
bool segmentMeetsBox(MapPoint a, MapPoint b, const PixelBox &box);

// How far from its anchor a label may go: beside it (up to 8 gaps, with a leader line past the
// first), or, for a label the map must show (the names of a history map's nearest storms),
// out to 30 gaps.
enum class LabelReach { Near, Far };

class LabelPlacement {
public:
  explicit LabelPlacement(PixelBox picture);

  // Something no label may cover: a marker or a panel.
  void addObstacle(const PixelBox &box);
  // A line that labels keep clear of where they can.
  void addLine(const std::vector<MapPoint> &line);
  // A label `widthPx` x `heightPx` near `anchor`: the box it takes, `gapPx` away from the
  // anchor, or nothing when every candidate position is taken. Candidates are tried right,
  // left, above, below and at the four corners, then the same farther out (away, for a leader
  // line back to the anchor, which crosses no label and which later labels keep clear of).
  std::optional<PlacedLabel> place(MapPoint anchor, double gapPx, double widthPx, double heightPx,
                                   LabelReach reach = LabelReach::Near);

  const std::vector<PixelBox> &labels() const { return labels_; }
  const std::vector<PixelBox> &obstacles() const { return obstacles_; }

private:
  // A stretch of a line, with the box round it for a quick test.
  struct LinePiece {
    std::vector<MapPoint> points;
    PixelBox bounds;
  };

  bool isFree(const PixelBox &box) const;
  bool crossesLine(const PixelBox &box) const;

  PixelBox picture_;
  std::vector<PixelBox> obstacles_;
  std::vector<PixelBox> labels_;
  std::vector<LinePiece> lines_;
};

} // namespace galeplot
