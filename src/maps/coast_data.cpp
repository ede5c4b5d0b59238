// Reading a coast file: the header and the cell table, then only the cells whose shapes reach
// the box (read with one pread per run of them), and of a long shape only the chunks near the
// box. A chunk away from the box is replaced by its first point: the chord from there to the
// next chunk's first point lies on the same side of the box as the chunk (its box and the
// query's are apart, so a meridian or a parallel separates them), so the ring goes round the
// box as before and fills and strokes the box exactly.

#include "maps/coast_data.h"

#include "maps/coast_file.h"
#include "platform/data_folders.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <unistd.h>

namespace galeplot {

namespace {

constexpr double KM_PER_MILE = 1.609344;
constexpr std::size_t COAST_FILE_MAX_BYTES = 64 * MIB; // the largest shipped file about 3 MB
// Cells whose bytes are this close together are read in one pread.
constexpr std::size_t READ_GAP_BYTES = 16 * KIB;
// The box is widened by this fraction of its size on every side, so that a chord never comes
// within a stroke's width of the picture's edge.
constexpr double MARGIN_FRACTION = 1.0 / 32;
// No coordinate of a sound file goes past these (the grid's own limits are far beyond).
constexpr std::int64_t MAX_LONGITUDE_DEGREES = 360;
constexpr std::int64_t MAX_LATITUDE_DEGREES = 90;

// A box on the grid.
struct GridRange {
  std::int64_t west, east, south, north;
  bool touches(const GridRange &other) const {
    return other.west <= east && other.east >= west && other.south <= north && other.north >= south;
  }
};

[[noreturn]] void damaged(const std::string &path, const std::string &what) {
  throw RuntimeError(ERR_BAD_FILE_MODE, path + " is damaged: " + what);
}

// Reads the bytes of a cell's shapes, every step checked against the cell's end.
class Cursor {
public:
  Cursor(const unsigned char *at, const unsigned char *end, const std::string &path)
      : at_(at), end_(end), path_(path) {}
  bool atEnd() const { return at_ == end_; }
  std::size_t remaining() const { return static_cast<std::size_t>(end_ - at_); }
  std::uint64_t nextUnsigned() {
    std::uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ == end_)
        damaged(path_, "a shape runs past its cell");
      unsigned char byte = *at_++;
      value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
      if ((byte & 0x80) == 0)
        return value;
    }
    damaged(path_, "a number longer than ten bytes");
  }
  // A signed number, which must fit in 32 bits: sums of them cannot overflow.
  std::int64_t nextSigned() {
    std::uint64_t raw = nextUnsigned();
    std::int64_t value = static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
      damaged(path_, "a coordinate out of range");
    return value;
  }
  std::size_t nextLength() {
    std::uint64_t length = nextUnsigned();
    if (length > remaining())
      damaged(path_, "a shape longer than its cell");
    return static_cast<std::size_t>(length);
  }
  // The next `length` bytes as a cursor of their own.
  Cursor split(std::size_t length) {
    Cursor part(at_, at_ + length, path_);
    at_ += length;
    return part;
  }

private:
  const unsigned char *at_;
  const unsigned char *end_;
  const std::string &path_;
};

// Turns grid points into GeoPoints and checks that they stay on the earth.
class ShapeDecoder {
public:
  ShapeDecoder(int unitsPerDegree, const std::string &path)
      : unitsPerDegree_(unitsPerDegree), maxX_(MAX_LONGITUDE_DEGREES * unitsPerDegree),
        maxY_(MAX_LATITUDE_DEGREES * unitsPerDegree), path_(path) {}

  GeoPoint point(std::int64_t x, std::int64_t y) const {
    if (x < -maxX_ || x > maxX_ || y < -maxY_ || y > maxY_)
      damaged(path_, "a point off the earth");
    return {static_cast<double>(y) / unitsPerDegree_, -static_cast<double>(x) / unitsPerDegree_};
  }
  // The point `x`, `y` and the `count` - 1 points whose steps follow in `steps`, on the grid
  // (`out` is replaced); gives their box.
  GridRange decodePoints(Cursor &steps, std::int64_t x, std::int64_t y, std::uint64_t count,
                         std::vector<CoastGridPoint> &out) const {
    // Every step takes at least two bytes, so a count past them is damage, not a reason to
    // reserve memory.
    if (count == 0 || count - 1 > steps.remaining() / 2)
      damaged(path_, "a point count past its bytes");
    out.resize(count);
    GridRange range{x, x, y, y};
    for (std::uint64_t i = 0;;) {
      if (x < -maxX_ || x > maxX_ || y < -maxY_ || y > maxY_)
        damaged(path_, "a point off the earth");
      out[i] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
      if (++i == count)
        break;
      x += steps.nextSigned();
      y += steps.nextSigned();
      range.west = std::min(range.west, x);
      range.east = std::max(range.east, x);
      range.south = std::min(range.south, y);
      range.north = std::max(range.north, y);
    }
    return range;
  }
  void appendGeo(const std::vector<CoastGridPoint> &points, std::vector<GeoPoint> &out) const {
    for (CoastGridPoint p : points)
      out.push_back({p.y / unitsPerDegree_, -p.x / unitsPerDegree_});
  }

private:
  double unitsPerDegree_;
  std::int64_t maxX_, maxY_;
  const std::string &path_;
};

std::vector<std::vector<GeoPoint>> &listFor(CoastShapes &shapes, CoastShapeKind kind) {
  switch (kind) {
  case CoastShapeKind::Land:
    return shapes.land;
  case CoastShapeKind::Lake:
  case CoastShapeKind::Pond:
    return shapes.lakes;
  case CoastShapeKind::IslandInLake:
    return shapes.islandsInLakes;
  case CoastShapeKind::NationalBorder:
    return shapes.nationalBorders;
  case CoastShapeKind::StateBorder:
    break;
  }
  return shapes.stateBorders;
}

void closeRing(std::vector<GeoPoint> &ring) {
  if (!ring.empty() && ring.back() != ring.front())
    ring.push_back(ring.front());
}

// The shapes of one cell whose south-west corner is `originX`, `originY`.
void decodeCell(Cursor cell, std::int64_t originX, std::int64_t originY, const GridRange &query,
                const ShapeDecoder &decoder, const std::string &path, CoastShapes &out) {
  std::vector<CoastGridPoint> grid;
  std::vector<GeoPoint> points;
  while (!cell.atEnd()) {
    std::uint64_t tag = cell.nextUnsigned();
    std::uint64_t kindNumber = tag & 7;
    std::uint64_t chunks = tag >> 3;
    if (kindNumber < 1 || kindNumber > COAST_SHAPE_KIND_LAST || chunks == 0)
      damaged(path, "a shape of no known kind");
    const auto kind = static_cast<CoastShapeKind>(kindNumber);
    const bool ring = isRingKind(kind);
    std::vector<std::vector<GeoPoint>> &list = listFor(out, kind);

    if (chunks == 1) {
      std::uint64_t count = cell.nextUnsigned();
      std::int64_t x = originX + cell.nextSigned();
      std::int64_t y = originY + cell.nextSigned();
      if (query.touches(decoder.decodePoints(cell, x, y, count, grid))) {
        std::vector<GeoPoint> &shape = list.emplace_back();
        shape.reserve(grid.size() + (ring ? 1 : 0));
        decoder.appendGeo(grid, shape);
        if (ring)
          closeRing(shape);
      }
      continue;
    }

    GridRange whole{};
    whole.west = originX + cell.nextSigned();
    whole.east = originX + cell.nextSigned();
    whole.south = originY + cell.nextSigned();
    whole.north = originY + cell.nextSigned();
    Cursor body = cell.split(cell.nextLength());
    if (!query.touches(whole))
      continue;
    points.clear();
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
      std::int64_t x = originX + body.nextSigned();
      std::int64_t y = originY + body.nextSigned();
      std::uint64_t toWest = body.nextUnsigned(), toEast = body.nextUnsigned();
      std::uint64_t toSouth = body.nextUnsigned(), toNorth = body.nextUnsigned();
      std::uint64_t count = body.nextUnsigned();
      Cursor steps = body.split(body.nextLength());
      if (std::max({toWest, toEast, toSouth, toNorth}) > std::numeric_limits<std::uint32_t>::max())
        damaged(path, "a chunk's box out of range");
      GridRange box{x - static_cast<std::int64_t>(toWest), x + static_cast<std::int64_t>(toEast),
                    y - static_cast<std::int64_t>(toSouth), y + static_cast<std::int64_t>(toNorth)};
      if (query.touches(box)) {
        decoder.decodePoints(steps, x, y, count, grid);
        decoder.appendGeo(grid, points);
        if (!steps.atEnd())
          damaged(path, "a chunk longer than its points");
        continue;
      }
      // Away from the box: a ring keeps the chunk's first point for its chord, a border ends
      // its piece there.
      points.push_back(decoder.point(x, y));
      if (!ring) {
        if (points.size() >= 2)
          list.push_back(points);
        points.clear();
      }
    }
    if (ring) {
      closeRing(points);
      list.push_back(std::move(points));
    } else if (points.size() >= 2) {
      list.push_back(std::move(points));
    }
    points.clear();
  }
}

std::uint32_t littleEndian(const unsigned char *bytes, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | bytes[i];
  return value;
}

std::int32_t littleEndianSigned(const unsigned char *bytes) {
  return static_cast<std::int32_t>(littleEndian(bytes, 4));
}

// Reads `length` bytes at `offset`; false when the file ends first.
bool readAt(int fd, std::size_t offset, std::size_t length, unsigned char *into,
            const std::string &path) {
  std::size_t got = 0;
  while (got < length) {
    ssize_t count = ::pread(fd, into + got, length - got, static_cast<off_t>(offset + got));
    if (count < 0 && errno == EINTR)
      continue;
    if (count < 0)
      raiseFromErrno(path);
    if (count == 0)
      return false;
    got += static_cast<std::size_t>(count);
  }
  return true;
}

const char *resolutionName(CoastResolution resolution) {
  switch (resolution) {
  case CoastResolution::Crude:
    return "crude";
  case CoastResolution::Low:
    return "low";
  case CoastResolution::Intermediate:
    return "intermediate";
  case CoastResolution::High:
    return "high";
  case CoastResolution::Full:
    break;
  }
  return "full";
}

const char *resolutionNameForLetter(char letter) {
  for (int i = 0; i < COAST_RESOLUTION_COUNT; ++i) {
    auto resolution = static_cast<CoastResolution>(i);
    if (coastFilePlan(resolution).letter == letter)
      return resolutionName(resolution);
  }
  return nullptr;
}

bool ringHolds(const std::vector<GeoPoint> &ring, GeoPoint p) {
  bool inside = false;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const GeoPoint &a = ring[i];
    const GeoPoint &b = ring[j];
    if ((a.latitude > p.latitude) != (b.latitude > p.latitude)) {
      double crossing = a.longitudeWest + (p.latitude - a.latitude) / (b.latitude - a.latitude) *
                                              (b.longitudeWest - a.longitudeWest);
      if (p.longitudeWest < crossing)
        inside = !inside;
    }
  }
  return inside;
}

} // namespace

GeoBox coastCoverage(CoastResolution resolution) { return coastFilePlan(resolution).coverage; }

char coastResolutionLetter(CoastResolution resolution) { return coastFilePlan(resolution).letter; }

CoastResolution coastResolutionFor(const GeoBox &extent, int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0 || !(extent.east > extent.west) ||
      !(extent.north > extent.south))
    return CoastResolution::Crude;
  // Mercator: pixels a radian of longitude, the larger of what the width and the height give
  // (a map that fills its picture shows the extent at least that large).
  auto mercatorY = [](double latitude) {
    double radians = std::clamp(latitude, -85.0, 85.0) * std::numbers::pi / 180;
    return std::log(std::tan(std::numbers::pi / 4 + radians / 2));
  };
  double lonRadians = (extent.east - extent.west) * std::numbers::pi / 180;
  double yRadians = mercatorY(extent.north) - mercatorY(extent.south);
  double pixelsPerRadian = std::max(widthPx / lonRadians, yRadians > 0 ? heightPx / yRadians : 0);
  double middle = (extent.south + extent.north) / 2 * std::numbers::pi / 180;
  double pixelKm = EARTH_RADIUS_MILES * KM_PER_MILE * std::cos(middle) / pixelsPerRadian;

  int chosen = COAST_RESOLUTION_COUNT - 1;
  for (int i = 0; i < COAST_RESOLUTION_COUNT; ++i) {
    if (coastFilePlan(static_cast<CoastResolution>(i)).toleranceKm <= pixelKm) {
      chosen = i;
      break;
    }
  }
  auto covers = [&](int i) {
    GeoBox c = coastFilePlan(static_cast<CoastResolution>(i)).coverage;
    return extent.west >= c.west && extent.east <= c.east && extent.south >= c.south &&
           extent.north <= c.north;
  };
  while (chosen > 0 && !covers(chosen))
    --chosen;
  return static_cast<CoastResolution>(chosen);
}

CoastShapes readCoastShapes(const GeoBox &extent, CoastResolution resolution) {
  return readCoastShapesFile(requireDataFile(coastFilePlan(resolution).fileName).string(), extent,
                             resolution);
}

CoastShapes readCoastShapesFile(const std::string &path, const GeoBox &extent,
                                CoastResolution resolution) {
  const CoastFilePlan &plan = coastFilePlan(resolution);
  struct stat info {};
  FileDescriptor file = openDataFile(path, &info);
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > COAST_FILE_MAX_BYTES)
    throw RuntimeError(ERR_BAD_FILE_MODE, path + " holds more than " +
                                              std::to_string(COAST_FILE_MAX_BYTES) +
                                              " bytes, more than a coast file");

  unsigned char header[COAST_HEADER_BYTES];
  bool whole = readAt(file.get(), 0, std::min(size, COAST_HEADER_BYTES), header, path);
  std::size_t magicBytes = COAST_FILE_MAGIC.size();
  if (!whole || size < magicBytes || std::memcmp(header, COAST_FILE_MAGIC.data(), magicBytes) != 0)
    throw RuntimeError(ERR_BAD_FILE_MODE, path + " is not a coast file");
  if (size < COAST_HEADER_BYTES)
    throw RuntimeError(ERR_INPUT_PAST_END, path + " ends inside its header");
  if (header[magicBytes] != COAST_FILE_VERSION)
    throw RuntimeError(ERR_BAD_FILE_MODE, path + " is a coast file of version " +
                                              std::to_string(header[magicBytes]) + ", not " +
                                              std::to_string(COAST_FILE_VERSION));
  char letter = static_cast<char>(header[8]);
  if (letter != plan.letter) {
    const char *held = resolutionNameForLetter(letter);
    throw RuntimeError(ERR_BAD_FILE_MODE,
                       path +
                           (held ? std::string(" holds the ") + held + " resolution, not the "
                                 : std::string(" holds no known resolution, not the ")) +
                           resolutionName(resolution));
  }
  const std::uint32_t units = littleEndian(header + 12, 4);
  const std::int32_t coverWest = littleEndianSigned(header + 16);
  const std::int32_t coverSouth = littleEndianSigned(header + 24);
  const std::uint32_t cellUnits = littleEndian(header + 32, 4);
  const std::uint32_t columns = littleEndian(header + 36, 2);
  const std::uint32_t rows = littleEndian(header + 38, 2);
  if (units == 0 || units > 1'000'000 || cellUnits == 0 || cellUnits > 360 * units)
    damaged(path, "its grid is out of range");

  const std::size_t cells = std::size_t{columns} * rows;
  const std::size_t tableBytes = cells * COAST_CELL_BYTES;
  if (size < COAST_HEADER_BYTES + tableBytes)
    throw RuntimeError(ERR_INPUT_PAST_END, path + " ends inside its cell table");
  std::vector<unsigned char> table(tableBytes);
  if (!readAt(file.get(), COAST_HEADER_BYTES, tableBytes, table.data(), path))
    throw RuntimeError(ERR_INPUT_PAST_END, path + " ends inside its cell table");
  const std::size_t bodyStart = COAST_HEADER_BYTES + tableBytes;
  const std::size_t bodyBytes = size - bodyStart;

  // The box on the grid, widened by the margin.
  double marginLon = (extent.east - extent.west) * MARGIN_FRACTION;
  double marginLat = (extent.north - extent.south) * MARGIN_FRACTION;
  auto grid = [&](double degrees) {
    return static_cast<std::int64_t>(std::clamp(degrees, -400.0, 400.0) * units);
  };
  const GridRange query{grid(extent.west - marginLon) - 1, grid(extent.east + marginLon) + 1,
                        grid(extent.south - marginLat) - 1, grid(extent.north + marginLat) + 1};

  // The cells to read, as byte ranges of the body.
  struct CellRange {
    std::size_t cell, start, end;
  };
  std::vector<CellRange> wanted;
  std::size_t start = 0;
  for (std::size_t cell = 0; cell < cells; ++cell) {
    const unsigned char *entry = table.data() + cell * COAST_CELL_BYTES;
    std::size_t end = littleEndian(entry + 16, 4);
    if (end < start)
      damaged(path, "its cell table runs backwards");
    if (end > bodyBytes)
      throw RuntimeError(ERR_INPUT_PAST_END,
                         path + " ends inside cell " + std::to_string(cell + 1));
    GridRange reach{littleEndianSigned(entry), littleEndianSigned(entry + 4),
                    littleEndianSigned(entry + 8), littleEndianSigned(entry + 12)};
    if (end > start && query.touches(reach))
      wanted.push_back({cell, start, end});
    start = end;
  }
  if (start != bodyBytes)
    damaged(path, "bytes after its last cell");

  CoastShapes shapes;
  const ShapeDecoder decoder(static_cast<int>(units), path);
  std::vector<unsigned char> bytes;
  for (std::size_t first = 0; first < wanted.size();) {
    std::size_t last = first;
    while (last + 1 < wanted.size() && wanted[last + 1].start - wanted[last].end < READ_GAP_BYTES)
      ++last;
    std::size_t from = wanted[first].start;
    bytes.resize(wanted[last].end - from);
    if (!readAt(file.get(), bodyStart + from, bytes.size(), bytes.data(), path))
      throw RuntimeError(ERR_INPUT_PAST_END, path + " ends inside its shapes");
    for (std::size_t i = first; i <= last; ++i) {
      const CellRange &range = wanted[i];
      std::int64_t originX =
          coverWest + static_cast<std::int64_t>(range.cell % columns) * cellUnits;
      std::int64_t originY =
          coverSouth + static_cast<std::int64_t>(range.cell / columns) * cellUnits;
      Cursor cell(bytes.data() + (range.start - from), bytes.data() + (range.end - from), path);
      decodeCell(cell, originX, originY, query, decoder, path, shapes);
    }
    first = last + 1;
  }
  return shapes;
}

bool isOnLand(const CoastShapes &shapes, GeoPoint point) {
  // The levels nest (land, lake, island in a lake, pond), so the rings round a point count its
  // level: odd is land.
  int rings = 0;
  for (const auto *list : {&shapes.land, &shapes.lakes, &shapes.islandsInLakes})
    for (const std::vector<GeoPoint> &ring : *list)
      if (!ring.empty() && ringHolds(ring, point))
        ++rings;
  return rings % 2 == 1;
}

} // namespace galeplot
