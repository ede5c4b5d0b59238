#include "storm/polygon_union.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

namespace galeplot {

namespace {

using Whole = std::int64_t;

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line o to a.
Whole cross(GridPoint o, GridPoint a, GridPoint b) {
  return Whole{a.x - o.x} * (b.y - o.y) - Whole{a.y - o.y} * (b.x - o.x);
}

// The cross and dot products of two directions.
Whole crossOf(GridPoint u, GridPoint v) { return Whole{u.x} * v.y - Whole{u.y} * v.x; }
Whole dotOf(GridPoint u, GridPoint v) { return Whole{u.x} * v.x + Whole{u.y} * v.y; }

GridPoint minus(GridPoint a, GridPoint b) { return {a.x - b.x, a.y - b.y}; }

struct Box {
  std::int32_t left = 0, bottom = 0, right = 0, top = 0;
  bool holdsDoubled(GridPoint twice) const {
    return 2 * left <= twice.x && twice.x <= 2 * right && 2 * bottom <= twice.y &&
           twice.y <= 2 * top;
  }
};

Box boxOf(GridPoint a, GridPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

Box boxOf(const GridRing &ring) {
  Box box = boxOf(ring.front(), ring.front());
  for (const GridPoint &p : ring)
    box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x),
           std::max(box.top, p.y)};
  return box;
}

struct Edge {
  std::uint32_t polygon = 0;
  std::uint32_t index = 0; // among all edges, polygon by polygon
  GridPoint from, to;
  Box box() const { return boxOf(from, to); }
};

// A point where an edge is cut, and how far along the edge it lies (0 at its start, 1 at its end).
struct Cut {
  std::uint32_t edge = 0;
  double along = 0;
  GridPoint point;
};

// An edge that lies on the line of an edge of another polygon, overlapping it.
struct Overlap {
  std::uint32_t edge = 0;
  std::uint32_t otherPolygon = 0;
  GridPoint otherFrom, otherTo;
};

// How far along a to b the point p (on that line) lies.
double alongOf(GridPoint a, GridPoint b, GridPoint p) {
  const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
  return (static_cast<double>(p.x - a.x) * dx + static_cast<double>(p.y - a.y) * dy) /
         (dx * dx + dy * dy);
}

// Whether p, on the line of a to b, lies between them and is neither.
bool strictlyWithin(GridPoint a, GridPoint b, GridPoint p) {
  return p != a && p != b && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
         std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Where segments a-b and c-d cross (neither end of either on the other's line), taken to the
// grid. Worked out from the same one of the two, each taken from its lower end, whichever way
// round they come: an edge two polygons share is cut at the same point in both.
GridPoint crossingPoint(GridPoint a, GridPoint b, GridPoint c, GridPoint d) {
  if (b < a)
    std::swap(a, b);
  if (d < c)
    std::swap(c, d);
  if (std::pair{c, d} < std::pair{a, b}) {
    std::swap(a, c);
    std::swap(b, d);
  }
  const auto da = static_cast<long double>(cross(c, d, a));
  const auto db = static_cast<long double>(cross(c, d, b));
  const long double t = da / (da - db);
  return {static_cast<std::int32_t>(std::llround(static_cast<long double>(a.x) +
                                                 static_cast<long double>(b.x - a.x) * t)),
          static_cast<std::int32_t>(std::llround(static_cast<long double>(a.y) +
                                                 static_cast<long double>(b.y - a.y) * t))};
}

// Cuts edges e and f where they cross or where an end of one lies on the other, and notes two
// that overlap on one line.
void cutEach(const Edge &e, const Edge &f, std::vector<Cut> &cuts, std::vector<Overlap> &overlaps) {
  const GridPoint a = e.from, b = e.to, c = f.from, d = f.to;
  const Whole da = cross(c, d, a), db = cross(c, d, b);
  if ((da > 0 && db > 0) || (da < 0 && db < 0))
    return;
  const Whole dc = cross(a, b, c), dd = cross(a, b, d);
  if ((dc > 0 && dd > 0) || (dc < 0 && dd < 0))
    return;
  if (da != 0 && db != 0 && dc != 0 && dd != 0) {
    const GridPoint crossing = crossingPoint(a, b, c, d);
    if (crossing != a && crossing != b)
      cuts.push_back({e.index,
                      static_cast<double>(da) / (static_cast<double>(da) - static_cast<double>(db)),
                      crossing});
    if (crossing != c && crossing != d)
      cuts.push_back({f.index,
                      static_cast<double>(dc) / (static_cast<double>(dc) - static_cast<double>(dd)),
                      crossing});
    return;
  }
  if (da == 0 && strictlyWithin(c, d, a))
    cuts.push_back({f.index, alongOf(c, d, a), a});
  if (db == 0 && strictlyWithin(c, d, b))
    cuts.push_back({f.index, alongOf(c, d, b), b});
  if (dc == 0 && strictlyWithin(a, b, c))
    cuts.push_back({e.index, alongOf(a, b, c), c});
  if (dd == 0 && strictlyWithin(a, b, d))
    cuts.push_back({e.index, alongOf(a, b, d), d});
  if (da == 0 && db == 0) {
    const double tc = alongOf(a, b, c), td = alongOf(a, b, d);
    if (std::min(1.0, std::max(tc, td)) > std::max(0.0, std::min(tc, td))) {
      overlaps.push_back({e.index, f.polygon, c, d});
      overlaps.push_back({f.index, e.polygon, a, b});
    }
  }
}

struct Piece {
  GridPoint from, to;
};

// A point on an edge, in fractions of a grid step: where a piece of the edge is tested. Kept
// in doubles for speed and in long doubles for the rare test too close to call in doubles.
struct Probe {
  double x = 0, y = 0;
  long double preciseX = 0, preciseY = 0;
};

// Which side of the line a to b the probe lies on (1 left, -1 right, 0 on it), as the sign of
// cross() would give it. Worked out in doubles, and again in long doubles when the value lies
// within the doubles' rounding of 0.
int sideOf(GridPoint a, GridPoint b, const Probe &p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double left = dx * (p.y - a.y), right = dy * (p.x - a.x);
  const double value = left - right;
  const double rounding =
      (std::fabs(left) + std::fabs(right)) * 4e-16 + (std::fabs(dx) + std::fabs(dy)) * 1e-8;
  if (value > rounding)
    return 1;
  if (value < -rounding)
    return -1;
  const long double precise =
      static_cast<long double>(dx) * (p.preciseY - static_cast<long double>(a.y)) -
      static_cast<long double>(dy) * (p.preciseX - static_cast<long double>(a.x));
  return precise > 0 ? 1 : precise < 0 ? -1 : 0;
}

// Whether a piece of an edge of polygon `own` (running the way of `direction`) stays on the
// outline as far as polygon `other` (convex, counter-clockwise) is concerned: the probe at its
// middle lies outside, or on an edge that it runs along the same way while `other` comes later
// (of two shared pieces one is kept). The probe is found in the fan of triangles from the
// polygon's first point by halving. It lies on the piece's own edge, not on the line between
// its ends: those ends are crossings taken to the grid, which may stray to the other side of
// an edge that crosses nearly there.
bool outsideOf(const Probe &probe, GridPoint direction, std::size_t own, const GridRing &other,
               std::size_t otherIndex) {
  const std::size_t m = other.size();
  auto side = [&](std::size_t i, std::size_t j) { return sideOf(other[i], other[j % m], probe); };
  const int first = side(0, 1), last = side(0, m - 1);
  if (first < 0 || last > 0)
    return true;
  // The last point i (1 to m - 2) with the probe left of or on the line from point 0 to it.
  std::size_t low = 1, high = m - 2;
  while (low < high) {
    const std::size_t middle = (low + high + 1) / 2;
    if (side(0, middle) >= 0)
      low = middle;
    else
      high = middle - 1;
  }
  const int outer = side(low, low + 1);
  if (outer < 0)
    return true;
  if (outer > 0 && first > 0 && last < 0)
    return false;
  // On the outline: the outer edge of its triangle, or one of the two edges from point 0.
  const std::size_t edge = outer == 0 ? low : first == 0 ? 0 : m - 1;
  const GridPoint along = minus(other[(edge + 1) % m], other[edge]);
  return crossOf(direction, along) == 0 && dotOf(direction, along) > 0 && own < otherIndex;
}

// The same for a piece of an edge that lies on the line of an edge of `other` (from a to b):
// beside that edge the piece is outside; along it, kept once when both run the same way.
bool outsideAlong(const Probe &probe, GridPoint direction, std::size_t own, std::size_t otherIndex,
                  GridPoint a, GridPoint b) {
  const long double dx = b.x - a.x, dy = b.y - a.y;
  const long double along = ((probe.preciseX - static_cast<long double>(a.x)) * dx +
                             (probe.preciseY - static_cast<long double>(a.y)) * dy) /
                            (dx * dx + dy * dy);
  if (along <= 0 || along >= 1)
    return true;
  return dotOf(direction, minus(b, a)) > 0 && own < otherIndex;
}

// The clockwise turn in radians, in (0, 2 pi], from the way back along `arriving` to `leaving`.
double clockwiseFromBack(GridPoint arriving, GridPoint leaving) {
  const double back =
      std::atan2(-static_cast<double>(arriving.y), -static_cast<double>(arriving.x));
  const double out = std::atan2(static_cast<double>(leaving.y), static_cast<double>(leaving.x));
  double turn = back - out;
  while (turn <= 0)
    turn += 2 * std::numbers::pi;
  while (turn > 2 * std::numbers::pi)
    turn -= 2 * std::numbers::pi;
  return turn;
}

// Leaves out points on a straight line between their neighbours, and the tips of spikes that go
// out and straight back.
void dropStraightPoints(GridRing &ring) {
  bool changed = true;
  while (changed && ring.size() >= 3) {
    changed = false;
    GridRing kept;
    kept.reserve(ring.size());
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const GridPoint before =
          kept.empty() ? ring[(i + ring.size() - 1) % ring.size()] : kept.back();
      const GridPoint after = ring[(i + 1) % ring.size()];
      if (cross(before, ring[i], after) == 0)
        changed = true;
      else
        kept.push_back(ring[i]);
    }
    ring = std::move(kept);
  }
}

} // namespace

std::int64_t gridTwiceArea(const GridRing &ring) {
  Whole sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const GridPoint a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += crossOf(a, b);
  }
  return sum;
}

// Andrew's monotone chain: the lower hull left to right, then the upper right to left.
GridRing convexHull(std::vector<GridPoint> points) {
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3)
    return points;
  GridRing hull(2 * points.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
      --k;
    hull[k++] = points[i];
  }
  for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
      --k;
    hull[k++] = points[i];
  }
  // Kept for a while beside many others: no more room than its points.
  return GridRing(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(k - 1));
}

std::optional<std::vector<GridRing>> unionOfConvexPolygons(std::span<const GridRing> input) {
  std::vector<const GridRing *> polygons;
  for (const GridRing &polygon : input)
    if (polygon.size() >= 3) {
      assert(gridTwiceArea(polygon) > 0);
      for ([[maybe_unused]] const GridPoint &p : polygon)
        assert(std::abs(p.x) <= GRID_COORDINATE_LIMIT && std::abs(p.y) <= GRID_COORDINATE_LIMIT);
      polygons.push_back(&polygon);
    }
  const std::size_t count = polygons.size();
  std::vector<Box> boxes;
  std::vector<Edge> edges;
  for (std::size_t p = 0; p < count; ++p) {
    const GridRing &ring = *polygons[p];
    boxes.push_back(boxOf(ring));
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const GridPoint a = ring[i], b = ring[(i + 1) % ring.size()];
      edges.push_back(
          {static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(edges.size()), a, b});
    }
  }

  // Pairs of edges of different polygons whose boxes meet, found by sweeping the edges from
  // left to right.
  std::vector<const Edge *> byLeft;
  byLeft.reserve(edges.size());
  for (const Edge &edge : edges)
    byLeft.push_back(&edge);
  std::sort(byLeft.begin(), byLeft.end(), [](const Edge *x, const Edge *y) {
    return std::min(x->from.x, x->to.x) < std::min(y->from.x, y->to.x);
  });
  std::vector<Cut> cuts;
  std::vector<Overlap> overlaps;
  std::vector<std::pair<const Edge *, Box>> active;
  for (const Edge *edge : byLeft) {
    const Box box = edge->box();
    std::erase_if(active, [&](const auto &other) { return other.second.right < box.left; });
    for (const auto &[other, otherBox] : active)
      if (other->polygon != edge->polygon && otherBox.bottom <= box.top &&
          box.bottom <= otherBox.top)
        cutEach(*edge, *other, cuts, overlaps);
    active.emplace_back(edge, box);
  }
  std::sort(cuts.begin(), cuts.end(), [](const Cut &x, const Cut &y) {
    return x.edge != y.edge ? x.edge < y.edge : x.along < y.along;
  });
  std::sort(overlaps.begin(), overlaps.end(),
            [](const Overlap &x, const Overlap &y) { return x.edge < y.edge; });

  // The pieces of every edge, each kept when no other polygon covers it.
  std::vector<Piece> kept;
  auto consider = [&](const Edge &edge, Piece piece, double fromAlong, double toAlong) {
    if (piece.from == piece.to)
      return;
    const long double middle = (static_cast<long double>(fromAlong) + toAlong) / 2;
    const long double atX = edge.from.x + (edge.to.x - edge.from.x) * middle;
    const long double atY = edge.from.y + (edge.to.y - edge.from.y) * middle;
    const Probe probe{static_cast<double>(atX), static_cast<double>(atY), atX, atY};
    const GridPoint direction = minus(edge.to, edge.from);
    const GridPoint mid{piece.from.x + piece.to.x, piece.from.y + piece.to.y};
    const auto [along, alongEnd] =
        std::equal_range(overlaps.begin(), overlaps.end(), Overlap{edge.index, 0, {}, {}},
                         [](const Overlap &x, const Overlap &y) { return x.edge < y.edge; });
    for (std::size_t q = 0; q < count; ++q) {
      if (q == edge.polygon || !boxes[q].holdsDoubled(mid))
        continue;
      const auto line = std::find_if(
          along, alongEnd, [&](const Overlap &overlap) { return overlap.otherPolygon == q; });
      const bool outside =
          line != alongEnd
              ? outsideAlong(probe, direction, edge.polygon, q, line->otherFrom, line->otherTo)
              : outsideOf(probe, direction, edge.polygon, *polygons[q], q);
      if (!outside)
        return;
    }
    kept.push_back(piece);
  };
  std::size_t next = 0;
  for (const Edge &edge : edges) {
    GridPoint from = edge.from;
    double fromAlong = 0;
    for (; next < cuts.size() && cuts[next].edge == edge.index; ++next)
      if (cuts[next].point != from) {
        consider(edge, {from, cuts[next].point}, fromAlong, cuts[next].along);
        from = cuts[next].point;
        fromAlong = cuts[next].along;
      }
    consider(edge, {from, edge.to}, fromAlong, 1);
  }

  // Where crossings taken to the grid leave two pieces of different edges the same, the outline
  // has it once; two pieces the same but running opposite ways lie between polygons.
  auto byEnds = [](const Piece &x, const Piece &y) {
    return std::pair{x.from, x.to} < std::pair{y.from, y.to};
  };
  std::sort(kept.begin(), kept.end(), byEnds);
  kept.erase(
      std::unique(kept.begin(), kept.end(),
                  [](const Piece &x, const Piece &y) { return x.from == y.from && x.to == y.to; }),
      kept.end());
  std::vector<Piece> outline;
  outline.reserve(kept.size());
  for (const Piece &piece : kept)
    if (!std::binary_search(kept.begin(), kept.end(), Piece{piece.to, piece.from}, byEnds))
      outline.push_back(piece);
  kept = std::move(outline);

  // The pieces joined into rings.
  auto byStart = [](const Piece &x, const Piece &y) { return x.from < y.from; };
  std::vector<bool> used(kept.size(), false);
  std::vector<GridRing> rings;
  for (std::size_t start = 0; start < kept.size(); ++start) {
    if (used[start])
      continue;
    GridRing ring;
    std::size_t current = start;
    used[start] = true;
    for (;;) {
      ring.push_back(kept[current].from);
      const GridPoint at = kept[current].to;
      const GridPoint arriving = minus(at, kept[current].from);
      const auto [first, last] = std::equal_range(kept.begin(), kept.end(), Piece{at, at}, byStart);
      std::optional<std::size_t> best;
      double bestTurn = 0;
      for (auto it = first; it != last; ++it) {
        const auto candidate = static_cast<std::size_t>(it - kept.begin());
        if (used[candidate] && candidate != start)
          continue;
        const double turn = clockwiseFromBack(arriving, minus(it->to, it->from));
        if (!best || turn < bestTurn) {
          best = candidate;
          bestTurn = turn;
        }
      }
      if (!best)
        return std::nullopt; // a piece that leads nowhere: the cuts did not close
      if (*best == start)
        break;
      current = *best;
      used[current] = true;
    }
    dropStraightPoints(ring);
    if (ring.size() >= 3 && gridTwiceArea(ring) != 0)
      rings.push_back(std::move(ring));
  }
  return rings;
}

} // namespace galeplot
