/*
 * Holds the fixed plans of the five resolutions and turns a list of shapes into the bytes of one
 * coast file. Encoding sorts the shapes into a grid of cells, writes each cell's shapes one after
 * another into a body, and builds a table of each cell's reach and end offset beside it. The
 * header goes in front last of all. Coordinates shrink on the way: they become offsets from a cell
 * corner or from the previous point, then variable-length numbers.
 */
#include "maps/coast_file.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace galeplot {

namespace {

// The five files. Crude and low cover the Atlantic basin from the eastern Pacific to Europe and
// west Africa; intermediate a little less; high the basin from the Pacific coast of Mexico to
// west Africa; full the Gulf, the Caribbean and the coasts from Central America to Newfoundland,
// where a map is drawn close enough to want it. The grid unit is at most a ninth of the
// tolerance (full: 11 m).
constexpr std::array<CoastFilePlan, COAST_RESOLUTION_COUNT> COAST_FILE_PLANS = {{
    // resolution, letter, tolerance km, file, coverage {south, north, west, east}, units
    // a degree, cell degrees
    {CoastResolution::Crude, 'c', 25, "COASTC.DAT", {-30, 80, -150, 40}, 200, 10},
    {CoastResolution::Low, 'l', 5, "COASTL.DAT", {-30, 80, -150, 40}, 1000, 5},
    {CoastResolution::Intermediate, 'i', 1, "COASTI.DAT", {-25, 75, -140, 30}, 1000, 5},
    {CoastResolution::High, 'h', 0.2, "COASTH.DAT", {-10, 70, -120, 10}, 5000, 2},
    {CoastResolution::Full, 'f', 0, "COASTF.DAT", {5, 52, -100, -50}, 10000, 1},
}};

// Starts inside out, so the first add sets all four sides and adding an untouched box changes
// nothing.
struct GridBox {
  std::int32_t west = std::numeric_limits<std::int32_t>::max();
  std::int32_t east = std::numeric_limits<std::int32_t>::min();
  std::int32_t south = std::numeric_limits<std::int32_t>::max();
  std::int32_t north = std::numeric_limits<std::int32_t>::min();
  void add(CoastGridPoint p) {
    west = std::min(west, p.x);
    east = std::max(east, p.x);
    south = std::min(south, p.y);
    north = std::max(north, p.y);
  }
  void add(const GridBox &other) {
    west = std::min(west, other.west);
    east = std::max(east, other.east);
    south = std::min(south, other.south);
    north = std::max(north, other.north);
  }
};

// Writes the low `bytes` bytes of the value whatever the machine's own byte order; higher bits are
// dropped.
void appendLittleEndian(std::string &out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void appendInt32(std::string &out, std::int32_t value) {
  appendLittleEndian(out, static_cast<std::uint32_t>(value), 4);
}

// The cast cuts towards zero, which loses nothing for the whole-degree coverages: -30 degrees at
// 200 units is -6000.
std::int32_t gridValue(double degrees, int unitsPerDegree) {
  return static_cast<std::int32_t>(degrees * unitsPerDegree);
}

// One shape's record, its points relative to the cell's south-west corner `origin`.
void appendShape(std::string &out, const CoastFileShape &shape, CoastGridPoint origin) {
  const std::vector<CoastGridPoint> &points = shape.points;
  std::size_t count = points.size();
  // Rounds up: 128 points make one chunk, 129 make two, 300 make three (128, 128 and 44).
  std::size_t chunks = (count + COAST_CHUNK_POINTS - 1) / COAST_CHUNK_POINTS;
  // The kind takes the low three bits, enough for 1 to 6, and the chunk count the rest: a lake of
  // three chunks gives 2 | 24 = 26.
  appendUnsigned(out, static_cast<std::uint64_t>(shape.kind) | (chunks << 3));
  // Writes the steps after point `from`, which the caller must write itself. Subtracting in 64
  // bits keeps far-apart points from overflowing.
  auto appendDeltas = [&](std::string &to, std::size_t from, std::size_t end) {
    for (std::size_t i = from + 1; i < end; ++i) {
      appendSigned(to, std::int64_t{points[i].x} - points[i - 1].x);
      appendSigned(to, std::int64_t{points[i].y} - points[i - 1].y);
    }
  };
  // A short shape carries neither box nor byte length, just its count, first point and steps.
  if (chunks == 1) {
    appendUnsigned(out, count);
    appendSigned(out, std::int64_t{points[0].x} - origin.x);
    appendSigned(out, std::int64_t{points[0].y} - origin.y);
    appendDeltas(out, 0, count);
    return;
  }
  GridBox whole;
  for (CoastGridPoint p : points)
    whole.add(p);
  // Gathered apart because its length is written ahead of it.
  std::string body;
  for (std::size_t from = 0; from < count; from += COAST_CHUNK_POINTS) {
    std::size_t end = std::min(count, from + COAST_CHUNK_POINTS);
    GridBox box;
    for (std::size_t i = from; i < end; ++i)
      box.add(points[i]);
    // The edge to the next chunk's first point belongs to this chunk (a ring's last chunk
    // runs back to the first point).
    if (end < count)
      box.add(points[end]);
    else if (isRingKind(shape.kind))
      box.add(points[0]);
    CoastGridPoint first = points[from];
    std::string deltas;
    appendDeltas(deltas, from, end);
    // Each chunk's first point is relative to the cell corner, not to the chunk before, so a chunk
    // can be decoded without its predecessors.
    appendSigned(body, std::int64_t{first.x} - origin.x);
    appendSigned(body, std::int64_t{first.y} - origin.y);
    // The first point lies in the box, so these four distances are never negative and need no
    // sign: x = 100 in a box from 90 to 130 gives 10 and 30.
    appendUnsigned(body, static_cast<std::uint64_t>(std::int64_t{first.x} - box.west));
    appendUnsigned(body, static_cast<std::uint64_t>(std::int64_t{box.east} - first.x));
    appendUnsigned(body, static_cast<std::uint64_t>(std::int64_t{first.y} - box.south));
    appendUnsigned(body, static_cast<std::uint64_t>(std::int64_t{box.north} - first.y));
    appendUnsigned(body, end - from);
    // The byte length lets the steps be passed over undecoded.
    appendUnsigned(body, deltas.size());
    body += deltas;
  }
  appendSigned(out, std::int64_t{whole.west} - origin.x);
  appendSigned(out, std::int64_t{whole.east} - origin.x);
  appendSigned(out, std::int64_t{whole.south} - origin.y);
  appendSigned(out, std::int64_t{whole.north} - origin.y);
  appendUnsigned(out, body.size());
  out += body;
}

} // namespace

const CoastFilePlan &coastFilePlan(CoastResolution resolution) {
  // The enum value is the index, so the table's rows must stay in the enum's order.
  return COAST_FILE_PLANS[static_cast<std::size_t>(resolution)];
}

// For example 300 becomes the bytes AC 02; zero still takes one byte.
void appendUnsigned(std::string &out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

void appendSigned(std::string &out, std::int64_t value) {
  // The right shift gives all ones for a negative value and zero otherwise, so 3 becomes 6 and -3
  // becomes 5.
  appendUnsigned(out, (static_cast<std::uint64_t>(value) << 1) ^
                          static_cast<std::uint64_t>(value >> 63));
}

std::string encodeCoastFile(const CoastFilePlan &plan, const std::vector<CoastFileShape> &shapes) {
  const int units = plan.unitsPerDegree;
  const std::int32_t cellUnits = plan.cellDegrees * units;
  const CoastGridPoint corner{gridValue(plan.coverage.west, units),
                              gridValue(plan.coverage.south, units)};
  const int columns =
      static_cast<int>((plan.coverage.east - plan.coverage.west) / plan.cellDegrees);
  const int rows = static_cast<int>((plan.coverage.north - plan.coverage.south) / plan.cellDegrees);
  // The header keeps each of these counts in two bytes.
  assert(columns > 0 && rows > 0 && columns <= 0xffff && rows <= 0xffff);

  // Each shape is filed under the cell of its box's centre.
  std::vector<std::vector<std::size_t>> members(static_cast<std::size_t>(columns * rows));
  // The union of the boxes of a cell's shapes. It can stretch well beyond the cell, since only a
  // shape's centre decides where it is filed.
  std::vector<GridBox> reach(members.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    assert(shapes[i].points.size() >= 2);
    GridBox box;
    for (CoastGridPoint p : shapes[i].points)
      box.add(p);
    auto cellOf = [&](std::int64_t low, std::int64_t high, std::int32_t start, int limit) {
      // On the crude grid, x from -16000 to -12000 has its centre at -14000, which is 16000 from
      // the corner and so column 8. A centre on the east edge would give 19, one too many, and is
      // clamped to 18.
      std::int64_t cell = ((low + high) / 2 - start) / cellUnits;
      return static_cast<int>(std::clamp<std::int64_t>(cell, 0, limit - 1));
    };
    int column = cellOf(box.west, box.east, corner.x, columns);
    int row = cellOf(box.south, box.north, corner.y, rows);
    std::size_t cell = static_cast<std::size_t>(row * columns + column);
    // Indices go in ascending, so a cell keeps the input order and the output is repeatable.
    members[cell].push_back(i);
    reach[cell].add(box);
  }

  std::string table, body;
  for (std::size_t cell = 0; cell < members.size(); ++cell) {
    int column = static_cast<int>(cell) % columns;
    int row = static_cast<int>(cell) / columns;
    CoastGridPoint origin{corner.x + column * cellUnits, corner.y + row * cellUnits};
    for (std::size_t i : members[cell])
      appendShape(body, shapes[i], origin);
    // An empty cell gets zeros instead of the inside-out limits; its end offset equals the
    // previous one.
    bool empty = members[cell].empty();
    appendInt32(table, empty ? 0 : reach[cell].west);
    appendInt32(table, empty ? 0 : reach[cell].east);
    appendInt32(table, empty ? 0 : reach[cell].south);
    appendInt32(table, empty ? 0 : reach[cell].north);
    // Where the cell's shapes end in the body; they start at the previous cell's end, or at 0.
    // Cells of 50, 0 and 30 bytes give 50, 50 and 80.
    appendLittleEndian(table, body.size(), 4);
  }

  std::string out(COAST_FILE_MAGIC);
  out.push_back(static_cast<char>(COAST_FILE_VERSION));
  out.push_back(plan.letter);
  // Padding that brings the numbers after it to offset 12; they take 32 bytes, which makes up the
  // 44.
  out.append(3, '\0');
  appendLittleEndian(out, static_cast<std::uint32_t>(units), 4);
  appendInt32(out, gridValue(plan.coverage.west, units));
  appendInt32(out, gridValue(plan.coverage.east, units));
  appendInt32(out, gridValue(plan.coverage.south, units));
  appendInt32(out, gridValue(plan.coverage.north, units));
  appendLittleEndian(out, static_cast<std::uint32_t>(cellUnits), 4);
  appendLittleEndian(out, static_cast<std::uint32_t>(columns), 2);
  appendLittleEndian(out, static_cast<std::uint32_t>(rows), 2);
  appendLittleEndian(out, shapes.size(), 4);
  assert(out.size() == COAST_HEADER_BYTES);
  // The table's offsets count from the start of the body, not of the file: for the crude grid's
  // 209 cells the body begins at 44 + 209 * 20 = 4224.
  return out + table + body;
}

} // namespace galeplot
