// The coast file format (COASTC.DAT ... COASTF.DAT) and the plan of the five files: the region,
// grid unit and cell size of each resolution. The reader (coast_data.cpp), the generator
// (tools/coast_builder.cpp) and the tests share it. README's "Map data" section describes the
// bytes.
//
// Usage: std::string bytes = encodeCoastFile(coastFilePlan(CoastResolution::Low), shapes);
#pragma once

#include "maps/coast_data.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

// A point on a resolution's grid: longitude east and latitude, in 1 / unitsPerDegree degrees.
struct CoastGridPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const CoastGridPoint &) const = default;
};

// What a shape is: GSHHG's shoreline levels 1 to 4, then WDBII's two border levels.
enum class CoastShapeKind : std::uint8_t {
  Land = 1,
  Lake = 2,
  IslandInLake = 3,
  Pond = 4,
  NationalBorder = 5,
  StateBorder = 6,
};
inline constexpr int COAST_SHAPE_KIND_LAST = 6;
// Shorelines are rings (stored without the repeated first point), borders open polylines.
constexpr bool isRingKind(CoastShapeKind kind) { return kind <= CoastShapeKind::Pond; }

struct CoastFileShape {
  CoastShapeKind kind = CoastShapeKind::Land;
  std::vector<CoastGridPoint> points; // a ring without its closing point; a polyline whole
};

// One resolution's file: its name, GSHHG letter and tolerance, the region it covers, its grid
// and the size of the cells its shapes are filed under.
struct CoastFilePlan {
  CoastResolution resolution;
  char letter;          // GMT's -D
  double toleranceKm;   // GSHHG's Douglas-Peucker tolerance for this resolution
  const char *fileName; // in the data folder
  GeoBox coverage;      // whole degrees, longitudes east positive
  int unitsPerDegree;   // the grid: a fraction of the tolerance, so rounding never shows
  int cellDegrees;      // the coverage is cut into cells of this size
};
const CoastFilePlan &coastFilePlan(CoastResolution resolution);

// ---- the bytes ---------------------------------------------------------------------------
inline constexpr std::string_view COAST_FILE_MAGIC = "GALECST"; // then the version byte
inline constexpr std::uint8_t COAST_FILE_VERSION = 1;
inline constexpr std::size_t COAST_HEADER_BYTES = 44;
inline constexpr std::size_t COAST_CELL_BYTES = 20;
// Points a chunk of a long shape holds: the reader skips a chunk that lies away from the box.
inline constexpr std::size_t COAST_CHUNK_POINTS = 128;

// The whole file for `shapes` (points on the plan's grid, within its coverage). The same shapes
// in the same order always give the same bytes.
std::string encodeCoastFile(const CoastFilePlan &plan, const std::vector<CoastFileShape> &shapes);

// Variable-length numbers: seven bits a byte, low bits first, the top bit set on every byte but
// the last; signed ones zig-zagged first (0, -1, 1, -2, ... as 0, 1, 2, 3, ...).
void appendUnsigned(std::string &out, std::uint64_t value);
void appendSigned(std::string &out, std::int64_t value);

} // namespace galeplot
