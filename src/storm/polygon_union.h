// The union of convex polygons, exactly, on a grid of whole numbers. Every test of which side of
// a line a point lies on is made in integers; the only rounding is where two edges cross, and
// that point is taken to the nearest grid point once, for both edges, so that the pieces of
// outline meet end to end.
//
// The edges of every polygon are cut where other edges cross them (or end on them); a piece is
// on the outline of the union when its midpoint lies inside no other polygon. A piece shared by
// two polygons lying on the same side of it is kept once, one lying between two polygons not at
// all. The pieces kept are joined into rings, taking the sharpest left turn where several leave
// one point, so that rings only ever touch at a point and never cross.
//
// Usage: auto rings = unionOfConvexPolygons({convexHull(points1), convexHull(points2)});
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace galeplot {

// x to the right, y up; each at most GRID_COORDINATE_LIMIT from 0, so that a doubled point fits
// 32 bits and every product of differences 64.
struct GridPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  auto operator<=>(const GridPoint &) const = default;
};

inline constexpr std::int64_t GRID_COORDINATE_LIMIT = std::int64_t{1} << 28;

// A ring's points in order, the first not repeated at the end.
using GridRing = std::vector<GridPoint>;

// Twice the area a ring encloses: positive when it runs counter-clockwise.
std::int64_t gridTwiceArea(const GridRing &ring);

// The convex hull, counter-clockwise, without points that lie on its edges; fewer than three
// points when all lie on one line.
GridRing convexHull(std::vector<GridPoint> points);

// The outline of the union of convex polygons given counter-clockwise (those of fewer than three
// points are left out): counter-clockwise rings round the area, clockwise rings round its holes,
// no point on a straight line between its neighbours. Nothing when the pieces, their crossings
// taken to the grid, do not close into rings; moving the polygons a little and asking again
// gives the union.
std::optional<std::vector<GridRing>> unionOfConvexPolygons(std::span<const GridRing> polygons);

} // namespace galeplot
