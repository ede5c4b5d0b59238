// Builds the chart files the program ships (MAPS.DAT, the .LLC outlines, the .IMG/.PIM picture
// strips and the INTRO title picture) from GMT's lon/lat output of the GSHHG shorelines and
// borders. tools/make_charts.sh runs GMT and calls this tool; see it for the whole recipe.
//
//   chart_builder plan                  one line per chart: number, stem, GMT resolution, state
//                                       borders (0/1), GMT region with a margin, the exact region
//   chart_builder catalogue FILE        writes MAPS.DAT
//   chart_builder chart N WORK OUT      WORK/N.shore, N.border, N.states, N.mask -> OUT/stem.LLC
//                                       and the chart's four strips; prints the land/water check
//   chart_builder intro WORK OUT        the title picture INTRO1-4.PIM from chart 1's geography
//   chart_builder render DATA N PNG     draws chart N from DATA as the program does and writes a
//                                       PNG (N = 0: the title picture); "outline" after PNG
//                                       forces the outline replay
//
// The outline is drawn in the order the program replays it: shorelines, lakes and borders;
// then the water fills; then graticule, island dots and the degree labels, which are drawn over
// the fills so that they split no water area. The fill seeds are found by drawing the lines
// with the program's own graphics layer and flooding every enclosed area with its own fill:
// each area is water or land by the majority of GMT's land/water mask over its pixels.

#include "charts/background.h"
#include "charts/catalogue.h"
#include "platform/errors.h"
#include "platform/png.h"
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

using namespace galeplot;

namespace {

// ---- the chart plan ------------------------------------------------------------------------

struct ChartPlan {
  const char *stem;    // at most 7 characters: stem + "A.IMG" fits 8.3
  float westLongitude; // degrees west, positive
  float northLatitude;
  float widthDegrees;     // east = west - width; the bottom follows from the projection
  char resolution;        // GSHHG resolution: l, i, h, f
  bool stateBorders;      // US and other state borders
  float graticuleDegrees; // spacing of the graticule and its labels
  const char *title;
};

constexpr ChartPlan CHART_PLAN[] = {
    {"WATLAN", 100, 50, 60, 'l', false, 5, "entire western Atlantic"},
    {"GULFMEX", 98, 31.5f, 20, 'i', false, 2, "Gulf of Mexico"},
    {"WCARIB", 90, 24, 20, 'i', false, 2, "western Caribbean"},
    {"BAHAMAS", 83, 33, 15, 'i', false, 2, "Bahamas and south-east coast"},
    {"ECARIB", 75, 21.5f, 20, 'i', false, 2, "eastern Caribbean"},
    {"CATLAN", 70, 40, 30, 'i', false, 5, "central Atlantic"},
    {"GULFCST", 94, 32, 10, 'h', true, 1, "northern Gulf coast"},
    {"TEXAS", 100, 32.5f, 10, 'h', true, 1, "Texas"},
    {"PRVI", 68, 20, 5, 'h', true, 1, "Puerto Rico and the Virgin Islands"},
    {"FLORIDA", 88, 31.5f, 10, 'h', true, 1, "detail Florida"},
    {"CAROLIN", 84.5f, 38, 10, 'h', true, 1, "detail Carolinas"},
    {"BERMUDA", 67.5f, 34.5f, 5, 'f', false, 1, "Bermuda"},
    {"NECOAST", 77, 45, 10, 'h', true, 1, "detail northeast coast"},
    {"ATLCAN", 72, 52, 20, 'i', false, 2, "Atlantic Canada"},
};
constexpr int CHART_COUNT = static_cast<int>(std::size(CHART_PLAN));

// Shortest text that reads back as the same single-precision value.
std::string floatText(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Rounded to 1e-4 degree so that the catalogue carries tidy decimals.
float tidy(double value) { return static_cast<float>(std::round(value * 10000.0) / 10000.0); }

ChartEntry entryFor(const ChartPlan &plan) {
  ChartEntry entry;
  entry.widthDegrees = plan.widthDegrees;
  double pixelsPerDegree = 640.0 / plan.widthDegrees;
  entry.scale = tidy(std::round(pixelsPerDegree * 100.0) / 100.0);
  entry.reserved = 0;
  entry.northLatitude = plan.northLatitude;
  entry.westLongitude = plan.westLongitude;
  entry.eastLongitude = plan.westLongitude - plan.widthDegrees;
  // 480 rows of pixelsPerDegree / 1.1 rows a degree.
  entry.southLatitude = tidy(plan.northLatitude - 480.0 * 1.1 * plan.widthDegrees / 640.0);
  entry.centreLatitude = tidy((entry.northLatitude + static_cast<double>(entry.southLatitude)) / 2);
  entry.centreLongitude =
      tidy((entry.westLongitude + static_cast<double>(entry.eastLongitude)) / 2);
  entry.fileStem = plan.stem;
  return entry;
}

ChartCatalogue planCatalogue() {
  ChartCatalogue catalogue;
  catalogue.count = CHART_COUNT;
  for (int i = 0; i < CHART_COUNT; ++i)
    catalogue.entries[static_cast<std::size_t>(i)] = entryFor(CHART_PLAN[i]);
  return catalogue;
}

std::string regionText(double west, double east, double south, double north) {
  // GMT takes longitudes east positive.
  std::ostringstream out;
  out << "-R" << -west << "/" << -east << "/" << south << "/" << north;
  return out.str();
}

int printPlan() {
  for (int n = 1; n <= CHART_COUNT; ++n) {
    const ChartPlan &plan = CHART_PLAN[n - 1];
    ChartEntry entry = entryFor(plan);
    double margin = plan.widthDegrees / 20.0;
    std::cout << n << " " << plan.stem << " " << plan.resolution << " "
              << (plan.stateBorders ? 1 : 0) << " "
              << regionText(entry.westLongitude + margin, entry.eastLongitude - margin,
                            std::max(-89.0, entry.southLatitude - margin),
                            std::min(89.0, entry.northLatitude + margin))
              << " "
              << regionText(entry.westLongitude, entry.eastLongitude, entry.southLatitude,
                            entry.northLatitude)
              << "\n";
  }
  return 0;
}

int writeCatalogue(const std::string &path) {
  std::ofstream out(path, std::ios::binary);
  for (const ChartPlan &plan : CHART_PLAN) {
    ChartEntry e = entryFor(plan);
    out << floatText(e.scale) << "," << floatText(e.reserved) << "," << floatText(e.northLatitude)
        << "," << floatText(e.westLongitude) << "," << floatText(e.southLatitude) << ","
        << floatText(e.eastLongitude) << "," << floatText(e.centreLatitude) << ","
        << floatText(e.centreLongitude) << "," << floatText(e.widthDegrees) << "," << e.fileStem
        << "\n";
  }
  return out ? 0 : 1;
}

// ---- geometry --------------------------------------------------------------------------------

struct Point {
  double x = 0, y = 0;
};
struct Polyline {
  std::vector<Point> points;
  int level = 0; // GSHHG level of a shoreline: 1 land, 2 lake, 3 island in a lake, 4 pond
};

// GMT multi-segment text: "lon lat" lines, a ">" line (naming the level) before each segment.
std::vector<Polyline> readSegments(const std::filesystem::path &path) {
  std::vector<Polyline> segments;
  std::ifstream in(path);
  std::string line;
  Polyline current;
  auto flush = [&] {
    if (current.points.size() >= 2)
      segments.push_back(current);
    current.points.clear();
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    if (line[0] == '>') {
      flush();
      std::size_t at = line.find("Level ");
      current.level = at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 6);
      continue;
    }
    std::istringstream fields(line);
    double lon = 0, lat = 0;
    if (fields >> lon >> lat)
      current.points.push_back({lon, lat});
  }
  flush();
  return segments;
}

// Chart pixels before truncation, from the same single-precision fields the program projects with.
Point toPixels(const ChartProjection &p, double lonEast, double lat) {
  double longitudeWest = -lonEast;
  return {(static_cast<double>(p.west) - longitudeWest) * p.pixelsPerDegree,
          (static_cast<double>(p.north) - lat) * p.pixelsPerDegree / p.yDivisor};
}

double distanceToSegment(const Point &p, const Point &a, const Point &b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length2 = dx * dx + dy * dy;
  double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// Douglas-Peucker without recursion.
std::vector<Point> simplify(const std::vector<Point> &line, double tolerance) {
  if (line.size() <= 2)
    return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, line.size() - 1}};
  while (!stack.empty()) {
    auto [first, last] = stack.back();
    stack.pop_back();
    double worst = 0;
    std::size_t worstAt = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      double d = distanceToSegment(line[i], line[first], line[last]);
      if (d > worst) {
        worst = d;
        worstAt = i;
      }
    }
    if (worst > tolerance) {
      keep[worstAt] = true;
      stack.push_back({first, worstAt});
      stack.push_back({worstAt, last});
    }
  }
  std::vector<Point> out;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (keep[i])
      out.push_back(line[i]);
  return out;
}

struct Record {
  int code = 1;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

bool offScreenTogether(const Record &r) {
  return (r.x1 < 0 && r.x2 < 0) || (r.x1 > 639 && r.x2 > 639) || (r.y1 < 0 && r.y2 < 0) ||
         (r.y1 > 479 && r.y2 > 479);
}

bool onScreen(double x, double y) { return x >= 0 && x <= 639 && y >= 0 && y <= 479; }

struct Outline {
  std::vector<Record> lines; // shorelines, lakes, borders
  std::vector<Record> dots;  // islands too small to outline
};

// Projects, simplifies to the chart's pixels and truncates as the program's projection does.
void addPolylines(const std::vector<Polyline> &segments, const ChartProjection &projection,
                  bool shore, Outline &outline) {
  for (const Polyline &polyline : segments) {
    const std::vector<Point> &segment = polyline.points;
    std::vector<Point> pixels;
    pixels.reserve(segment.size());
    for (const Point &p : segment)
      pixels.push_back(toPixels(projection, p.x, p.y));
    bool closed = segment.size() > 3 && std::abs(segment.front().x - segment.back().x) < 1e-7 &&
                  std::abs(segment.front().y - segment.back().y) < 1e-7;
    if (shore && closed) {
      double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
      for (const Point &p : pixels) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
      }
      bool water = polyline.level == 2 || polyline.level == 4;
      // A lake too small to outline is left out: a black dot would read as an island.
      if (water && maxX - minX < 4.0 && maxY - minY < 4.0)
        continue;
      if (!water && maxX - minX < 2.0 && maxY - minY < 2.0) {
        double cx = std::trunc((minX + maxX) / 2), cy = std::trunc((minY + maxY) / 2);
        if (onScreen(cx, cy))
          outline.dots.push_back({6, 0, 0, cx, cy});
        continue;
      }
    }
    std::vector<Point> simple = simplify(pixels, 0.5);
    std::vector<Point> whole;
    for (const Point &p : simple) {
      Point t{std::trunc(p.x), std::trunc(p.y)};
      if (whole.empty() || whole.back().x != t.x || whole.back().y != t.y)
        whole.push_back(t);
    }
    for (std::size_t i = 1; i < whole.size(); ++i) {
      Record r{1, whole[i - 1].x, whole[i - 1].y, whole[i].x, whole[i].y};
      if (!offScreenTogether(r))
        outline.lines.push_back(r);
    }
  }
}

// ---- lettering -----------------------------------------------------------------------------

// A small stroke font for the degree labels: glyphs on a 5 x 7 grid (y down), as polylines;
// a -1 pair lifts the pen.
struct Glyph {
  char ch;
  std::array<signed char, 40> strokes; // x, y pairs ending at -2
};

constexpr Glyph LABEL_FONT[] = {
    {'0', {1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0, -2}},
    {'1', {1, 1, 2, 0, 2, 6, -1, -1, 1, 6, 3, 6, -2}},
    {'2', {0, 1, 1, 0, 3, 0, 4, 1, 4, 2, 0, 6, 4, 6, -2}},
    {'3', {0, 0, 4, 0, 2, 2, 3, 2, 4, 3, 4, 5, 3, 6, 1, 6, 0, 5, -2}},
    {'4', {3, 6, 3, 0, 0, 4, 4, 4, -2}},
    {'5', {4, 0, 0, 0, 0, 2, 3, 2, 4, 3, 4, 5, 3, 6, 0, 6, -2}},
    {'6', {3, 0, 1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 3, 3, 0, 3, -2}},
    {'7', {0, 0, 4, 0, 4, 1, 1, 6, -2}},
    {'8', {1,  0, 3, 0, 4, 1, 4, 2, 3, 3, 1, 3, 0, 2, 0, 1, 1, 0, -1,
           -1, 1, 3, 0, 4, 0, 5, 1, 6, 3, 6, 4, 5, 4, 4, 3, 3, -2}},
    {'9', {4, 3, 1, 3, 0, 2, 0, 1, 1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, -2}},
    {'N', {0, 6, 0, 0, 4, 6, 4, 0, -2}},
    {'W', {0, 0, 1, 6, 2, 3, 3, 6, 4, 0, -2}},
};
constexpr int GLYPH_ADVANCE = 6;
constexpr int GLYPH_HEIGHT = 7;

void letter(const std::string &text, int x, int y, std::vector<Record> &out) {
  for (char ch : text) {
    for (const Glyph &glyph : LABEL_FONT) {
      if (glyph.ch != ch)
        continue;
      int lastX = -1, lastY = -1;
      bool penDown = false;
      for (std::size_t i = 0; i + 1 < glyph.strokes.size() && glyph.strokes[i] != -2; i += 2) {
        int gx = glyph.strokes[i], gy = glyph.strokes[i + 1];
        if (gx == -1) {
          penDown = false;
          continue;
        }
        if (penDown)
          out.push_back({1, double(x + lastX), double(y + lastY), double(x + gx), double(y + gy)});
        lastX = gx;
        lastY = gy;
        penDown = true;
      }
    }
    x += GLYPH_ADVANCE;
  }
}

int textWidth(const std::string &text) { return static_cast<int>(text.size()) * GLYPH_ADVANCE - 1; }

std::string degreeText(double degrees, char hemisphere) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d%c", static_cast<int>(std::lround(degrees)), hemisphere);
  return buffer;
}

struct Box {
  int x0, y0, x1, y1;
  bool overlaps(int x, int y, int margin) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
};

// Pixels of drawn lines in and around a box.
int linePixelsNear(const Graphics &c, const Box &b) {
  int count = 0;
  for (int y = b.y0 - 1; y <= b.y1 + 1; ++y)
    for (int x = b.x0 - 1; x <= b.x1 + 1; ++x)
      count += c.pixel(x, y) == 10;
  return count;
}

// Of the places offered for a label, the first clear of the drawn lines, else the least crowded.
Box placeLabel(const Graphics &c, const std::vector<Box> &taken, const std::string &text,
               std::initializer_list<std::pair<int, int>> places) {
  Box best{};
  int bestCount = -1;
  for (auto [x, y] : places) {
    Box box{x, y, x + textWidth(text), y + GLYPH_HEIGHT - 1};
    if (box.x0 < 1 || box.x1 > 638 || box.y0 < 1 || box.y1 > 461)
      continue;
    if (std::any_of(taken.begin(), taken.end(), [&](const Box &t) {
          return box.x0 <= t.x1 + 3 && t.x0 <= box.x1 + 3 && box.y0 <= t.y1 + 3 &&
                 t.y0 <= box.y1 + 3;
        }))
      continue;
    int count = linePixelsNear(c, box);
    if (bestCount < 0 || count < bestCount) {
      best = box;
      bestCount = count;
    }
    if (count == 0)
      break;
  }
  return best;
}

// Dashed meridians and parallels at the plan's spacing with their labels along the top and left
// edges, each label beside its line where the drawn coasts leave room; dashes keep clear of them.
void addGraticule(const ChartPlan &plan, const ChartProjection &p, const Graphics &lines,
                  std::vector<Record> &dashes, std::vector<Record> &labels,
                  std::vector<Box> &boxes) {
  std::vector<int> meridians, parallels;
  double step = plan.graticuleDegrees;
  for (double lon = std::ceil(p.east / step) * step; lon < p.west; lon += step) {
    int x = static_cast<int>(std::trunc((static_cast<double>(p.west) - lon) * p.pixelsPerDegree));
    if (x < 2 || x > 637)
      continue;
    meridians.push_back(x);
    std::string text = degreeText(lon, 'W');
    int w = textWidth(text);
    if (x < 26)
      continue;
    Box box =
        placeLabel(lines, boxes, text, {{x + 3, 3}, {x - 2 - w, 3}, {x + 3, 13}, {x - 2 - w, 13}});
    if (box.x1 == 0)
      continue;
    letter(text, box.x0, box.y0, labels);
    boxes.push_back(box);
  }
  for (double lat = std::ceil(p.south / step) * step; lat < p.north; lat += step) {
    int y = static_cast<int>(
        std::trunc((static_cast<double>(p.north) - lat) * p.pixelsPerDegree / p.yDivisor));
    if (y < 2 || y > 461) // rows under the prompt line are hidden
      continue;
    parallels.push_back(y);
    std::string text = degreeText(lat, 'N');
    int w = textWidth(text);
    if (y < 22)
      continue;
    Box box = placeLabel(lines, boxes, text,
                         {{3, y - GLYPH_HEIGHT - 2},
                          {3, y + 3},
                          {13, y - GLYPH_HEIGHT - 2},
                          {13, y + 3},
                          {636 - w, y - GLYPH_HEIGHT - 2},
                          {636 - w, y + 3}});
    if (box.x1 == 0)
      continue;
    letter(text, box.x0, box.y0, labels);
    boxes.push_back(box);
  }
  auto clear = [&](int x, int y) {
    return std::none_of(boxes.begin(), boxes.end(),
                        [&](const Box &b) { return b.overlaps(x, y, 2); });
  };
  constexpr int DASH = 3, PERIOD = 8;
  for (int x : meridians)
    for (int y = 0; y < 480; y += PERIOD)
      if (clear(x, y) && clear(x, y + DASH))
        dashes.push_back({1, double(x), double(y), double(x), double(std::min(479, y + DASH))});
  for (int y : parallels)
    for (int x = 0; x < 640; x += PERIOD)
      if (clear(x, y) && clear(x + DASH, y))
        dashes.push_back({1, double(x), double(y), double(std::min(639, x + DASH)), double(y)});
}

// ---- drawing with the program's graphics layer ----------------------------------------------

// The tool only draws: a graphics screen nobody watches.
struct GraphicsScreen : Screen {
  GraphicsScreen() { selectGraphicsScreen(); }
};

void draw(Graphics &c, const Record &r) {
  switch (r.code) {
  case 4:
    c.floodFill(r.x2, r.y2, 11, 10);
    break;
  case 6:
    c.circle(r.x2, r.y2, 0, 10);
    break;
  default:
    c.line(r.x1, r.y1, r.x2, r.y2, 10);
  }
}

std::vector<std::uint8_t> readMask(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> mask(640 * 480);
  in.read(reinterpret_cast<char *>(mask.data()), static_cast<std::streamsize>(mask.size()));
  if (in.gcount() != static_cast<std::streamsize>(mask.size()))
    throw std::runtime_error("short land/water mask " + path.string());
  return mask;
}

struct FillResult {
  std::vector<Record> seeds;
  int waterAreas = 0, landAreas = 0;
};

constexpr std::uint8_t SCRATCH_LAND = 1;

// Floods every area the lines enclose, one at a time, and keeps a seed for each water area.
FillResult findWaterSeeds(Graphics &c, const std::vector<std::uint8_t> &mask) {
  FillResult result;
  std::vector<std::uint8_t> before(c.pixels(), c.pixels() + 640 * 480);
  std::vector<int> changed;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (c.pixel(x, y) != 0)
        continue;
      c.floodFill(x, y, 11, 10);
      changed.clear();
      const std::uint8_t *now = c.pixels();
      for (int row = 0; row < 480; ++row) {
        if (std::memcmp(now + row * 640, before.data() + row * 640, 640) == 0)
          continue;
        for (int i = row * 640; i < row * 640 + 640; ++i)
          if (now[i] != before[static_cast<std::size_t>(i)])
            changed.push_back(i);
      }
      if (changed.empty()) { // the fill refused the point: mark it and go on
        c.setPixel(x, y, SCRATCH_LAND);
        before[static_cast<std::size_t>(y * 640 + x)] = SCRATCH_LAND;
        continue;
      }
      long water = 0;
      for (int i : changed)
        water += mask[static_cast<std::size_t>(i)] == 0;
      bool isWater = water * 2 > static_cast<long>(changed.size());
      if (isWater) {
        result.seeds.push_back({4, 0, 0, double(x), double(y)});
        ++result.waterAreas;
        for (int i : changed)
          before[static_cast<std::size_t>(i)] = 11;
      } else {
        ++result.landAreas;
        for (int i : changed) {
          c.setPixel(i % 640, i / 640, SCRATCH_LAND);
          before[static_cast<std::size_t>(i)] = SCRATCH_LAND;
        }
      }
    }
  }
  return result;
}

// Compares the filled chart with GMT's mask: over all pixels that are not lines, and how many
// disagree further than two pixels from any line.
void reportAgreement(int n, const Graphics &c, const std::vector<std::uint8_t> &mask,
                     const FillResult &fills) {
  const std::uint8_t *px = c.pixels();
  std::vector<std::uint8_t> nearLine(640 * 480, 0);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (px[y * 640 + x] == 10)
        for (int dy = -2; dy <= 2; ++dy)
          for (int dx = -2; dx <= 2; ++dx) {
            int xx = x + dx, yy = y + dy;
            if (xx >= 0 && xx < 640 && yy >= 0 && yy < 480)
              nearLine[static_cast<std::size_t>(yy * 640 + xx)] = 1;
          }
  long compared = 0, agree = 0, far = 0, waterPixels = 0;
  for (int i = 0; i < 640 * 480; ++i) {
    if (px[i] == 10)
      continue;
    ++compared;
    bool water = px[i] == 11;
    waterPixels += water;
    if (water == (mask[static_cast<std::size_t>(i)] == 0))
      ++agree;
    else if (!nearLine[static_cast<std::size_t>(i)])
      ++far;
  }
  std::printf(
      "chart %2d %-8s land/water agree with grdlandmask on %.3f%% of %ld pixels, %ld differ more "
      "than 2 px from a line; %d water areas filled, %d land areas; water %.1f%%\n",
      n, CHART_PLAN[n - 1].stem, 100.0 * static_cast<double>(agree) / static_cast<double>(compared),
      compared, far, fills.waterAreas, fills.landAreas,
      100.0 * static_cast<double>(waterPixels) / static_cast<double>(compared));
}

std::string recordText(const Record &r) {
  auto num = [](double v) { return floatText(static_cast<float>(v)); };
  return "0," + std::to_string(r.code) + "," + num(r.x1) + "," + num(r.y1) + "," + num(r.x2) + "," +
         num(r.y2) + "\n";
}

// Four strips of 160 x 480 in the program's strip format, from the screen's pixels.
void writeStrips(const std::uint8_t *pixels, const std::filesystem::path &dir,
                 const std::string &prefix, const std::array<std::string, 4> &suffixes) {
  for (int s = 0; s < 4; ++s) {
    std::vector<std::uint8_t> file;
    file.reserve(PICTURE_HEADER_BYTES + PICTURE_BLOCK_BYTES);
    auto word = [&](unsigned v) {
      file.push_back(static_cast<std::uint8_t>(v & 0xFF));
      file.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    file.push_back(PICTURE_MARK);
    word(0xA000); // segment, ignored by the loader
    word(0);      // offset, ignored
    word(static_cast<unsigned>(PICTURE_BLOCK_BYTES));
    word(160);
    word(480);
    for (int y = 0; y < 480; ++y)
      for (int plane = 0; plane < 4; ++plane)
        for (int byte = 0; byte < 20; ++byte) {
          std::uint8_t bits = 0;
          for (int bit = 0; bit < 8; ++bit) {
            int x = s * 160 + byte * 8 + bit;
            if ((pixels[y * 640 + x] >> plane) & 1)
              bits = static_cast<std::uint8_t>(bits | (0x80 >> bit));
          }
          file.push_back(bits);
        }
    std::ofstream out(dir / (prefix + suffixes[static_cast<std::size_t>(s)]), std::ios::binary);
    out.write(reinterpret_cast<const char *>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
}

struct ChartDrawing {
  std::vector<Record> lines, seeds, dashes, dots, labels;
};

ChartDrawing buildChart(int n, const std::filesystem::path &work, bool report) {
  const ChartPlan &plan = CHART_PLAN[n - 1];
  const ChartProjection projection = projectionOfChart(planCatalogue(), n);
  Outline outline;
  std::string base = std::to_string(n);
  addPolylines(readSegments(work / (base + ".shore")), projection, true, outline);
  addPolylines(readSegments(work / (base + ".border")), projection, false, outline);
  if (plan.stateBorders)
    addPolylines(readSegments(work / (base + ".states")), projection, false, outline);
  std::vector<std::uint8_t> mask = readMask(work / (base + ".mask"));

  GraphicsScreen scratch;
  for (const Record &r : outline.lines)
    draw(scratch, r);
  // A dot beside a drawn line adds nothing.
  std::erase_if(outline.dots, [&](const Record &dot) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (scratch.pixel(static_cast<int>(dot.x2) + dx, static_cast<int>(dot.y2) + dy) == 10)
          return true;
    return false;
  });
  FillResult fills = findWaterSeeds(scratch, mask);
  if (report)
    reportAgreement(n, scratch, mask, fills);

  ChartDrawing drawing;
  drawing.lines = std::move(outline.lines);
  drawing.seeds = std::move(fills.seeds);
  std::vector<Box> labelBoxes;
  addGraticule(plan, projection, scratch, drawing.dashes, drawing.labels, labelBoxes);
  // Dots under a label would blot it.
  std::erase_if(outline.dots, [&](const Record &dot) {
    return std::any_of(labelBoxes.begin(), labelBoxes.end(), [&](const Box &b) {
      return b.overlaps(static_cast<int>(dot.x2), static_cast<int>(dot.y2), 1);
    });
  });
  drawing.dots = std::move(outline.dots);
  return drawing;
}

int buildChartFiles(int n, const std::filesystem::path &work, const std::filesystem::path &out) {
  ChartDrawing drawing = buildChart(n, work, true);
  const ChartPlan &plan = CHART_PLAN[n - 1];
  std::string llc;
  for (const auto *part :
       {&drawing.lines, &drawing.seeds, &drawing.dashes, &drawing.dots, &drawing.labels})
    for (const Record &r : *part)
      llc += recordText(r);
  std::filesystem::path llcPath = out / (std::string(plan.stem) + ".LLC");
  {
    std::ofstream file(llcPath, std::ios::binary);
    file << llc;
  }
  // The strips are the program's own replay of the outline just written.
  GraphicsScreen screen;
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(out);
  const ChartCatalogue catalogue = planCatalogue();
  drawOutline(screen, catalogue.chart(n), projectionOfChart(catalogue, n));
  std::filesystem::current_path(previous);
  const char *suffix = n == 1 ? ".PIM" : ".IMG";
  writeStrips(screen.pixels(), out, plan.stem,
              {std::string("A") + suffix, std::string("B") + suffix, std::string("C") + suffix,
               std::string("D") + suffix});
  std::printf("chart %2d %-8s %zu line records, %zu fills, %zu graticule dashes, %zu island dots, "
              "%zu label "
              "strokes, %zu bytes\n",
              n, plan.stem, drawing.lines.size(), drawing.seeds.size(), drawing.dashes.size(),
              drawing.dots.size(), drawing.labels.size(), llc.size());
  return 0;
}

// The title picture: chart 1's geography in light tones, so that the black banner and the
// dark-red logo stand out.
int buildIntro(const std::filesystem::path &work, const std::filesystem::path &out) {
  ChartDrawing drawing = buildChart(1, work, false);
  GraphicsScreen c;
  for (const auto *part : {&drawing.lines, &drawing.seeds})
    for (const Record &r : *part)
      draw(c, r);
  std::vector<std::uint8_t> pixels(c.pixels(), c.pixels() + 640 * 480);
  for (std::uint8_t &p : pixels)
    p = p == 11 ? 14 : p == 10 ? 12 : 15; // water white, coasts dark green, land pale green
  GraphicsScreen overlay;
  for (const Record &r : drawing.dashes)
    draw(overlay, r); // the graticule, in light grey
  for (int i = 0; i < 640 * 480; ++i)
    if (overlay.pixels()[i] == 10 && pixels[static_cast<std::size_t>(i)] != 12)
      pixels[static_cast<std::size_t>(i)] = 13;
  writeStrips(pixels.data(), out, "INTRO", {"1.PIM", "2.PIM", "3.PIM", "4.PIM"});
  return 0;
}

int renderChart(const std::filesystem::path &data, int n, const std::string &png,
                bool forceOutline) {
  Screen screen;
  std::filesystem::path target = std::filesystem::absolute(png);
  std::filesystem::current_path(data);
  ChartRecords records;
  loadChartCatalogue(records.catalogue);
  probePictureFiles(records);
  if (forceOutline)
    records.picturesPresent = false;
  if (n == TITLE_PICTURE)
    drawTitlePicture(screen);
  else
    drawChartBackground(screen, records, n, projectionOfChart(records.catalogue, n));
  writeScreenPng(target.string(), screen);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 1 && args[0] == "plan")
      return printPlan();
    if (args.size() == 2 && args[0] == "catalogue")
      return writeCatalogue(args[1]);
    if (args.size() == 4 && args[0] == "chart") {
      int n = std::stoi(args[1]);
      if (n < 1 || n > CHART_COUNT)
        throw std::runtime_error("no chart " + args[1]);
      return buildChartFiles(n, args[2], args[3]);
    }
    if (args.size() == 3 && args[0] == "intro")
      return buildIntro(args[1], args[2]);
    if ((args.size() == 4 || args.size() == 5) && args[0] == "render")
      return renderChart(args[1], std::stoi(args[2]), args[3],
                         args.size() == 5 && args[4] == "outline");
  } catch (const RuntimeError &error) {
    std::fprintf(stderr, "chart_builder: %s\n", error.what());
    return 1;
  } catch (const std::exception &error) {
    std::fprintf(stderr, "chart_builder: %s\n", error.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: chart_builder plan | catalogue FILE | chart N WORK OUT | intro WORK OUT | "
               "render DATA N PNG [outline]\n");
  return 2;
}
