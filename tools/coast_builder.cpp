// Builds the coast files the maps read (COASTC.DAT ... COASTF.DAT) from GMT's lon/lat text of
// the GSHHG shorelines and the WDBII borders. tools/make_coasts.sh runs GMT and calls this tool;
// see it for the whole recipe.
//
//   coast_builder plan                 one line per resolution: its letter and GMT region
//   coast_builder file L WORK OUT      WORK/L.shore, L.national, L.states -> OUT/COASTx.DAT;
//                                      prints what the file holds
//   coast_builder resolution W,E,S,N WxH
//                                      the letter of the resolution a map of that extent
//                                      (degrees, east and north positive) and size gets
//   coast_builder check L DATA WORK    reads DATA's file of resolution L through the program's
//                                      reader and compares land and water with GMT's
//                                      grdlandmask in WORK/L.mask; fails past 0.5 % of the points
//
// GMT cuts the shorelines at the edges of its GSHHG bins and of the region. The pieces are
// joined end to start into rings; a shoreline that leaves the region is closed along the
// region's edge. GSHHG keeps land on the left of every shoreline (land and islands in lakes run
// counter-clockwise, lakes and ponds clockwise), so from the point where a piece leaves the
// region the edge is followed that way, land kept on the same side, to where the next piece of
// that level comes back in.

#include "maps/coast_data.h"
#include "maps/coast_file.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace galeplot;

namespace {

struct Point {
  double x = 0; // longitude east
  double y = 0; // latitude
  bool operator==(const Point &) const = default;
};

struct Piece {
  int level = 0;
  std::vector<Point> points;
};

[[noreturn]] void fail(const std::string &message) {
  std::cerr << "coast_builder: " << message << "\n";
  std::exit(1);
}

std::optional<CoastResolution> resolutionForLetter(const std::string &text) {
  for (int i = 0; i < COAST_RESOLUTION_COUNT; ++i) {
    auto resolution = static_cast<CoastResolution>(i);
    if (text.size() == 1 && coastResolutionLetter(resolution) == text[0])
      return resolution;
  }
  return std::nullopt;
}

// GMT multi-segment text: "lon<tab>lat" lines, a ">" line naming the level before each piece.
std::vector<Piece> readPieces(const std::filesystem::path &path) {
  std::ifstream in(path);
  if (!in)
    fail("cannot read " + path.string());
  std::vector<Piece> pieces;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    if (line[0] == '>') {
      std::size_t at = line.find("Level ");
      if (at == std::string::npos)
        fail(path.string() + ": a segment without its level: " + line);
      pieces.push_back({std::atoi(line.c_str() + at + 6), {}});
      continue;
    }
    if (pieces.empty())
      fail(path.string() + ": a point before the first segment");
    Point p;
    const char *end = line.data() + line.size();
    auto first = std::from_chars(line.data(), end, p.x);
    const char *next = first.ptr;
    while (next < end && (*next == '\t' || *next == ' '))
      ++next;
    auto second = std::from_chars(next, end, p.y);
    if (first.ec != std::errc{} || second.ec != std::errc{})
      fail(path.string() + ": not a point: " + line);
    if (pieces.back().points.empty() || !(pieces.back().points.back() == p))
      pieces.back().points.push_back(p);
  }
  std::erase_if(pieces, [](const Piece &piece) { return piece.points.size() < 2; });
  return pieces;
}

// Joins pieces whose end is another's start (of the same level) into chains; a chain that
// comes back to its start is closed. With `eitherWay`, a piece may also be turned round to join
// (borders have no direction).
std::vector<Piece> joinPieces(std::vector<Piece> pieces, bool eitherWay) {
  auto key = [](const Point &p, int level) {
    return std::tuple{std::llround(p.x * 1e7), std::llround(p.y * 1e7), level};
  };
  using Key = decltype(key(Point{}, 0));
  std::vector<Piece> done;
  std::vector<bool> used(pieces.size(), false);
  std::multimap<Key, std::size_t> starts, ends;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const Piece &piece = pieces[i];
    if (piece.points.front() == piece.points.back()) {
      done.push_back(piece);
      used[i] = true;
      continue;
    }
    starts.emplace(key(piece.points.front(), piece.level), i);
    if (eitherWay)
      ends.emplace(key(piece.points.back(), piece.level), i);
  }
  // The unused piece that starts (or, turned round, ends) where `at` is; it is taken.
  auto takeFrom = [&](const Point &at, int level, bool &reversed) -> std::optional<std::size_t> {
    for (auto *index : {&starts, &ends}) {
      auto [from, to] = index->equal_range(key(at, level));
      for (auto it = from; it != to; ++it)
        if (!used[it->second]) {
          used[it->second] = true;
          reversed = index == &ends;
          return it->second;
        }
    }
    return std::nullopt;
  };
  auto extend = [&](std::vector<Point> &chain, int level) {
    bool reversed = false;
    while (key(chain.front(), level) != key(chain.back(), level)) {
      std::optional<std::size_t> next = takeFrom(chain.back(), level, reversed);
      if (!next)
        break;
      std::vector<Point> points = pieces[*next].points;
      if (reversed)
        std::reverse(points.begin(), points.end());
      chain.insert(chain.end(), points.begin() + 1, points.end());
    }
    if (chain.size() > 2 && key(chain.front(), level) == key(chain.back(), level))
      chain.back() = chain.front();
  };
  // Chains are grown from the pieces nothing leads into, so that none is started in its middle;
  // what is left is rings of pieces.
  std::map<Key, int> leadsInto;
  for (std::size_t i = 0; i < pieces.size(); ++i)
    if (!used[i]) {
      ++leadsInto[key(pieces[i].points.back(), pieces[i].level)];
      if (eitherWay)
        ++leadsInto[key(pieces[i].points.front(), pieces[i].level)];
    }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (used[i])
        continue;
      const Piece &piece = pieces[i];
      bool startsChain = leadsInto[key(piece.points.front(), piece.level)] == (eitherWay ? 1 : 0);
      if (pass == 0 && !startsChain)
        continue;
      used[i] = true;
      Piece chain = piece;
      extend(chain.points, chain.level);
      if (eitherWay && !(chain.points.front() == chain.points.back())) {
        std::reverse(chain.points.begin(), chain.points.end());
        extend(chain.points, chain.level);
      }
      done.push_back(std::move(chain));
    }
  }
  return done;
}

// ---- closing along the region's edge -------------------------------------------------------

class Frame {
public:
  explicit Frame(const GeoBox &box) : box_(box) {
    width_ = box.east - box.west;
    height_ = box.north - box.south;
  }
  double perimeter() const { return 2 * (width_ + height_); }
  // Where a point of the edge is, measured counter-clockwise from the south-west corner.
  std::optional<double> position(const Point &p) const {
    constexpr double EDGE = 1e-6;
    if (std::abs(p.y - box_.south) < EDGE)
      return p.x - box_.west;
    if (std::abs(p.x - box_.east) < EDGE)
      return width_ + (p.y - box_.south);
    if (std::abs(p.y - box_.north) < EDGE)
      return width_ + height_ + (box_.east - p.x);
    if (std::abs(p.x - box_.west) < EDGE)
      return 2 * width_ + height_ + (box_.north - p.y);
    return std::nullopt;
  }
  // The corners passed going from `from` a distance `along` counter-clockwise (or clockwise).
  std::vector<Point> cornersBetween(double from, double along, bool counterClockwise) const {
    const double at[4] = {0, width_, width_ + height_, 2 * width_ + height_};
    const Point corner[4] = {{box_.west, box_.south},
                             {box_.east, box_.south},
                             {box_.east, box_.north},
                             {box_.west, box_.north}};
    std::vector<std::pair<double, Point>> passed;
    for (int i = 0; i < 4; ++i) {
      double distance = counterClockwise ? wrap(at[i] - from) : wrap(from - at[i]);
      if (distance > 0 && distance < along)
        passed.emplace_back(distance, corner[i]);
    }
    std::sort(passed.begin(), passed.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Point> points;
    for (const auto &entry : passed)
      points.push_back(entry.second);
    return points;
  }
  double wrap(double distance) const {
    double p = perimeter();
    distance = std::fmod(distance, p);
    return distance < 0 ? distance + p : distance;
  }

private:
  GeoBox box_;
  double width_, height_;
};

// Closes the open chains of each level along the frame into rings.
std::vector<Piece> closeAlongFrame(std::vector<Piece> chains, const GeoBox &region) {
  Frame frame(region);
  std::vector<Piece> rings;
  std::map<int, std::vector<std::size_t>> openByLevel;
  for (std::size_t i = 0; i < chains.size(); ++i) {
    if (chains[i].points.front() == chains[i].points.back()) {
      rings.push_back(std::move(chains[i]));
      continue;
    }
    for (const Point *end : {&chains[i].points.front(), &chains[i].points.back()})
      if (!frame.position(*end)) {
        std::ostringstream where;
        where.precision(10);
        where << "a level " << chains[i].level << " shoreline of " << chains[i].points.size()
              << " points ends at " << end->x << " " << end->y << ", inside the region";
        fail(where.str());
      }
    openByLevel[chains[i].level].push_back(i);
  }
  for (const auto &[level, open] : openByLevel) {
    const bool counterClockwise = level % 2 == 1; // land keeps to the left
    std::vector<bool> used(chains.size(), false);
    for (std::size_t start : open) {
      if (used[start])
        continue;
      Piece ring{level, {}};
      std::size_t current = start;
      for (;;) {
        used[current] = true;
        const std::vector<Point> &points = chains[current].points;
        ring.points.insert(ring.points.end(), points.begin(), points.end());
        double leaves = *frame.position(points.back());
        std::size_t next = start;
        double nearest = frame.perimeter() * 2;
        for (std::size_t candidate : open) {
          if (used[candidate] && candidate != start)
            continue;
          double enters = *frame.position(chains[candidate].points.front());
          double distance =
              counterClockwise ? frame.wrap(enters - leaves) : frame.wrap(leaves - enters);
          if (distance < nearest) {
            nearest = distance;
            next = candidate;
          }
        }
        for (const Point &corner : frame.cornersBetween(leaves, nearest, counterClockwise))
          ring.points.push_back(corner);
        if (next == start)
          break;
        current = next;
      }
      ring.points.push_back(ring.points.front());
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

// ---- onto the grid -----------------------------------------------------------------------

std::vector<CoastGridPoint> onGrid(const std::vector<Point> &points, int units) {
  std::vector<CoastGridPoint> grid;
  grid.reserve(points.size());
  for (const Point &p : points) {
    CoastGridPoint g{static_cast<std::int32_t>(std::llround(p.x * units)),
                     static_cast<std::int32_t>(std::llround(p.y * units))};
    if (grid.empty() || !(grid.back() == g))
      grid.push_back(g);
  }
  return grid;
}

CoastShapeKind kindOfLevel(int level) {
  if (level < 1 || level > 4)
    fail("a shoreline of level " + std::to_string(level));
  return static_cast<CoastShapeKind>(level);
}

int buildFile(CoastResolution resolution, const std::filesystem::path &work,
              const std::filesystem::path &out) {
  const CoastFilePlan &plan = coastFilePlan(resolution);
  const std::string letter(1, plan.letter);
  std::vector<CoastFileShape> shapes;
  std::size_t kindShapes[COAST_SHAPE_KIND_LAST + 1] = {};
  std::size_t kindPoints[COAST_SHAPE_KIND_LAST + 1] = {};
  auto add = [&](CoastShapeKind kind, std::vector<CoastGridPoint> points) {
    auto k = static_cast<std::size_t>(kind);
    ++kindShapes[k];
    kindPoints[k] += points.size();
    shapes.push_back({kind, std::move(points)});
  };

  for (const Piece &ring :
       closeAlongFrame(joinPieces(readPieces(work / (letter + ".shore")), false), plan.coverage)) {
    std::vector<CoastGridPoint> points = onGrid(ring.points, plan.unitsPerDegree);
    while (points.size() > 1 && points.back() == points.front())
      points.pop_back();
    // A ring the grid shrinks to a line or a point is smaller than the grid can show.
    if (points.size() >= 3)
      add(kindOfLevel(ring.level), std::move(points));
  }
  struct Borders {
    const char *suffix;
    CoastShapeKind kind;
  };
  for (Borders borders : {Borders{".national", CoastShapeKind::NationalBorder},
                          Borders{".states", CoastShapeKind::StateBorder}}) {
    for (const Piece &line : joinPieces(readPieces(work / (letter + borders.suffix)), true)) {
      std::vector<CoastGridPoint> points = onGrid(line.points, plan.unitsPerDegree);
      if (points.size() >= 2)
        add(borders.kind, std::move(points));
    }
  }

  std::string bytes = encodeCoastFile(plan, shapes);
  writeFileReplacing((out / plan.fileName).string(), bytes);
  const char *names[] = {
      "", "land", "lakes", "islands in lakes", "ponds", "national borders", "state borders"};
  std::cout << plan.fileName << ": " << bytes.size() << " bytes;";
  for (int k = 1; k <= COAST_SHAPE_KIND_LAST; ++k)
    std::cout << " " << names[k] << " " << kindShapes[k] << " (" << kindPoints[k] << " points)"
              << (k < COAST_SHAPE_KIND_LAST ? "," : "\n");
  return 0;
}

// ---- the check against GMT's land mask ------------------------------------------------------

// The land of `shapes` at the centres of a grid's cells (`columns` x `rows` from west to east
// and north to south), by the crossings of each row with every ring.
std::vector<char> landGrid(const CoastShapes &shapes, const GeoBox &box, int columns, int rows) {
  const double dx = (box.east - box.west) / columns;
  const double dy = (box.north - box.south) / rows;
  std::vector<std::vector<double>> crossings(static_cast<std::size_t>(rows));
  for (const auto *list : {&shapes.land, &shapes.lakes, &shapes.islandsInLakes})
    for (const std::vector<GeoPoint> &ring : *list)
      for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
        double ya = ring[i].latitude, yb = ring[i + 1].latitude;
        double xa = -ring[i].longitudeWest, xb = -ring[i + 1].longitudeWest;
        if (ya == yb)
          continue;
        // Rows whose latitude is in [min, max) of the edge; one more each way, which the test
        // below keeps out, for a vertex on a row.
        double low = std::min(ya, yb), high = std::max(ya, yb);
        int first = static_cast<int>(std::ceil((box.north - high) / dy - 0.5)) - 1;
        int last = static_cast<int>(std::floor((box.north - low) / dy - 0.5)) + 1;
        for (int r = std::max(first, 0); r <= std::min(last, rows - 1); ++r) {
          double y = box.north - (r + 0.5) * dy;
          if (y < low || y >= high)
            continue;
          crossings[static_cast<std::size_t>(r)].push_back(xa + (y - ya) / (yb - ya) * (xb - xa));
        }
      }
  std::vector<char> land(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  for (int r = 0; r < rows; ++r) {
    std::vector<double> &row = crossings[static_cast<std::size_t>(r)];
    std::sort(row.begin(), row.end());
    std::size_t passed = 0;
    for (int c = 0; c < columns; ++c) {
      double x = box.west + (c + 0.5) * dx;
      while (passed < row.size() && row[passed] < x)
        ++passed;
      land[static_cast<std::size_t>(r * columns + c)] = passed % 2 == 1 ? 1 : 0;
    }
  }
  return land;
}

int checkFile(CoastResolution resolution, const std::filesystem::path &data,
              const std::filesystem::path &work) {
  const CoastFilePlan &plan = coastFilePlan(resolution);
  const std::string letter(1, plan.letter);
  // WORK/L.mask: "columns rows" on its first line, then one byte (0 water, 1 land) a cell,
  // north row first (gmt grd2xyz -ZTLc of a pixel-registered grdlandmask).
  std::ifstream mask(work / (letter + ".mask"), std::ios::binary);
  int columns = 0, rows = 0;
  if (!(mask >> columns >> rows) || columns < 2 || rows < 2)
    fail("cannot read " + (work / (letter + ".mask")).string());
  mask.get();
  std::vector<char> expected(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  mask.read(expected.data(), static_cast<std::streamsize>(expected.size()));
  if (mask.gcount() != static_cast<std::streamsize>(expected.size()))
    fail("the mask is short");

  CoastShapes shapes =
      readCoastShapesFile((data / plan.fileName).string(), plan.coverage, resolution);
  std::vector<char> land = landGrid(shapes, plan.coverage, columns, rows);
  std::size_t differ = 0, landPoints = 0;
  for (std::size_t i = 0; i < land.size(); ++i) {
    differ += land[i] != expected[i];
    landPoints += expected[i] == 1;
  }
  if (const char *pgm = std::getenv("COAST_DIFF_PGM")) {
    std::ofstream picture(pgm, std::ios::binary);
    picture << "P5 " << columns << " " << rows << " 255\n";
    for (std::size_t i = 0; i < land.size(); ++i)
      picture.put(static_cast<char>(land[i] != expected[i] ? 0 : land[i] ? 160 : 255));
  }
  double share = 100.0 * static_cast<double>(differ) / static_cast<double>(land.size());
  std::printf("%s: land and water as grdlandmask's at %zu of %zu points (%zu land); %zu differ "
              "(%.3f %%)\n",
              plan.fileName, land.size() - differ, land.size(), landPoints, differ, share);
  return share <= 0.5 ? 0 : 1;
}

int printResolution(const std::string &extentText, const std::string &sizeText) {
  GeoBox extent;
  int width = 0, height = 0;
  if (std::sscanf(extentText.c_str(), "%lf,%lf,%lf,%lf", &extent.west, &extent.east, &extent.south,
                  &extent.north) != 4 ||
      std::sscanf(sizeText.c_str(), "%dx%d", &width, &height) != 2)
    fail("resolution wants W,E,S,N and WxH");
  std::cout << coastResolutionLetter(coastResolutionFor(extent, width, height)) << "\n";
  return 0;
}

int printPlan() {
  for (int i = 0; i < COAST_RESOLUTION_COUNT; ++i) {
    const CoastFilePlan &plan = coastFilePlan(static_cast<CoastResolution>(i));
    const GeoBox &c = plan.coverage;
    std::cout << plan.letter << " -R" << c.west << "/" << c.east << "/" << c.south << "/" << c.north
              << "\n";
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && args[0] == "plan")
      return printPlan();
    if (args.size() == 3 && args[0] == "resolution")
      return printResolution(args[1], args[2]);
    if (args.size() == 4 && (args[0] == "file" || args[0] == "check")) {
      std::optional<CoastResolution> resolution = resolutionForLetter(args[1]);
      if (!resolution)
        fail("no resolution " + args[1]);
      return args[0] == "file" ? buildFile(*resolution, args[2], args[3])
                               : checkFile(*resolution, args[2], args[3]);
    }
  } catch (const RuntimeError &error) {
    fail(failureText("coast file", error));
  }
  std::cerr << "usage: coast_builder plan | file L WORK OUT | check L DATA WORK | resolution "
               "W,E,S,N WxH\n";
  return 2;
}
