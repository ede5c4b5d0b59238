// The graphics screen as plain memory. Primitives compute their pixels here and set them
// through one clipped setter; the flood fill is a scanline fill with an explicit queue.
#include "platform/graphics.h"

#include "platform/errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace galeplot {

namespace {

// The standard sixteen colours as 0-63 levels: the text colours and the graphics screen's
// palette when it is selected. Colour 6 is brown (half green), not dark yellow.
constexpr std::array<std::array<std::uint8_t, 3>, 16> STANDARD_COLOURS = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42}, // black blue green cyan
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42}, // red magenta brown white
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63}, // grey, light blue green cyan
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63}, // light red magenta, yellow, white
}};

// Pixel coordinates beyond this are all equally off the screen; clamping keeps loops short and
// conversions defined.
constexpr double COORDINATE_LIMIT = 1 << 20;

int toPixel(double value) {
  if (std::isnan(value))
    return -static_cast<int>(COORDINATE_LIMIT);
  return static_cast<int>(std::nearbyint(std::clamp(value, -COORDINATE_LIMIT, COORDINATE_LIMIT)));
}

} // namespace

std::array<std::uint8_t, 3> textColourLevels(int colour) {
  return STANDARD_COLOURS[static_cast<std::size_t>(colour & 15)];
}

Graphics::Graphics() : palette_(STANDARD_COLOURS) {}

void Graphics::resetPalette() {
  palette_ = STANDARD_COLOURS;
  touch();
}

void Graphics::clearPixels() { pixels_.fill(0); }

void Graphics::setPaletteEntry(int attribute, long value) {
  if (attribute < 0 || attribute > 15 || value < 0 || (value & ~0x3F3F3FL) != 0)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "palette entry");
  palette_[static_cast<std::size_t>(attribute)] = {static_cast<std::uint8_t>(value & 0x3F),
                                                   static_cast<std::uint8_t>((value >> 8) & 0x3F),
                                                   static_cast<std::uint8_t>((value >> 16) & 0x3F)};
  touch();
}

std::array<std::uint8_t, 3> Graphics::paletteLevels(int attribute) const {
  return palette_[static_cast<std::size_t>(attribute & 15)];
}

void Graphics::setPixel(int x, int y, int attribute) {
  plot(x, y, attribute);
  touch();
}

int Graphics::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= GRAPHICS_WIDTH || y >= GRAPHICS_HEIGHT)
    return 0;
  return pixels_[static_cast<std::size_t>(y * GRAPHICS_WIDTH + x)];
}

void Graphics::line(double x1, double y1, double x2, double y2, int attribute) {
  int x = toPixel(x1);
  int y = toPixel(y1);
  const int xEnd = toPixel(x2);
  const int yEnd = toPixel(y2);
  touch();
  // A line wholly beyond one edge has no pixel on the screen.
  if ((x < 0 && xEnd < 0) || (y < 0 && yEnd < 0) ||
      (x >= GRAPHICS_WIDTH && xEnd >= GRAPHICS_WIDTH) ||
      (y >= GRAPHICS_HEIGHT && yEnd >= GRAPHICS_HEIGHT))
    return;
  const int dx = std::abs(xEnd - x);
  const int dy = -std::abs(yEnd - y);
  const int stepX = x < xEnd ? 1 : -1;
  const int stepY = y < yEnd ? 1 : -1;
  long error = static_cast<long>(dx) + dy;
  for (;;) {
    plot(x, y, attribute);
    if (x == xEnd && y == yEnd)
      break;
    long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void Graphics::rectangle(double x1, double y1, double x2, double y2, int attribute) {
  line(x1, y1, x2, y1, attribute);
  line(x2, y1, x2, y2, attribute);
  line(x2, y2, x1, y2, attribute);
  line(x1, y2, x1, y1, attribute);
}

namespace {

// Midpoint circle: walks one octant and mirrors it; `plot` gets offsets from the centre with
// y down the screen.
template <typename Plot> void walkCircle(int radius, Plot plot) {
  if (radius == 0) {
    plot(0, 0);
    return;
  }
  int x = radius;
  int y = 0;
  int decision = 1 - radius;
  while (x >= y) {
    plot(x, y);
    plot(y, x);
    plot(-y, x);
    plot(-x, y);
    plot(-x, -y);
    plot(-y, -x);
    plot(y, -x);
    plot(x, -y);
    ++y;
    if (decision < 0) {
      decision += 2 * y + 1;
    } else {
      --x;
      decision += 2 * (y - x) + 1;
    }
  }
}

} // namespace

void Graphics::circle(double cx, double cy, double radius, int attribute) {
  const int x0 = toPixel(cx);
  const int y0 = toPixel(cy);
  const int r = toPixel(radius);
  touch();
  if (r < 0)
    return;
  walkCircle(r, [&](int dx, int dy) { plot(x0 + dx, y0 + dy, attribute); });
}

void Graphics::arc(double cx, double cy, double radius, int attribute, double startRadians,
                   double endRadians) {
  constexpr double fullTurn = 2 * std::numbers::pi;
  const int x0 = toPixel(cx);
  const int y0 = toPixel(cy);
  const int r = toPixel(radius);
  touch();
  if (r < 0)
    return;
  if (endRadians - startRadians >= fullTurn) {
    circle(cx, cy, radius, attribute);
    return;
  }
  auto normalised = [&](double angle) {
    double a = std::fmod(angle, fullTurn);
    return a < 0 ? a + fullTurn : a;
  };
  const double start = normalised(startRadians);
  const double end = normalised(endRadians);
  walkCircle(r, [&](int dx, int dy) {
    double angle = (dx == 0 && dy == 0) ? start : normalised(std::atan2(-dy, dx));
    bool inside =
        start <= end ? (angle >= start && angle <= end) : (angle >= start || angle <= end);
    if (inside)
      plot(x0 + dx, y0 + dy, attribute);
  });
}

void Graphics::disc(int cx, int cy, int radius, int fillAttribute, int rimAttribute) {
  for (int dy = -radius; dy <= radius; ++dy) {
    const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - dy * dy)));
    line(cx - half, cy + dy, cx + half, cy + dy, fillAttribute);
  }
  circle(cx, cy, radius, rimAttribute);
}

namespace {

// The part of a segment inside the screen and a margin, by the parameters t0 < t1 of its ends
// (Liang-Barsky); false when none is.
bool clipToScreen(double x1, double y1, double x2, double y2, double &t0, double &t1) {
  constexpr double MARGIN = 16;
  t0 = 0;
  t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + MARGIN, GRAPHICS_WIDTH + MARGIN - x1, y1 + MARGIN,
                       GRAPHICS_HEIGHT + MARGIN - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  return t0 < t1;
}

} // namespace

double Graphics::dashedLine(double x1, double y1, double x2, double y2, int attribute,
                            DashPattern dash, double alongPx) {
  const double period = dash.onPx + dash.offPx;
  const double length = std::hypot(x2 - x1, y2 - y1);
  double t0 = 0, t1 = 0;
  if (length > 0 && clipToScreen(x1, y1, x2, y2, t0, t1)) {
    const double start = t0 * length, end = t1 * length;
    // The first dash that reaches into the visible part.
    for (double on = start - std::fmod(alongPx + start, period); on < end; on += period) {
      const double from = std::max(on, start), to = std::min(on + dash.onPx - 1, end);
      if (from > to)
        continue;
      line(x1 + (x2 - x1) * from / length, y1 + (y2 - y1) * from / length,
           x1 + (x2 - x1) * to / length, y1 + (y2 - y1) * to / length, attribute);
    }
  }
  return alongPx + length;
}

void Graphics::floodFill(double x, double y, int fillAttribute, int borderAttribute) {
  const int seedX = toPixel(x);
  const int seedY = toPixel(y);
  const std::uint8_t border = static_cast<std::uint8_t>(borderAttribute & 15);
  if (seedX < 0 || seedY < 0 || seedX >= GRAPHICS_WIDTH || seedY >= GRAPHICS_HEIGHT)
    return;
  std::uint8_t *px = pixels_.data();
  if (px[seedY * GRAPHICS_WIDTH + seedX] == border)
    return;
  touch();
  // Filled pixels carry a visited mark in bit 4 (attributes use bits 0-3) until the fill ends,
  // so the fill runs through pixels that already have the fill colour without looping.
  constexpr std::uint8_t VISITED = 0x10;
  const std::uint8_t filled = static_cast<std::uint8_t>((fillAttribute & 15) | VISITED);
  auto open = [px, border](int at) {
    const std::uint8_t value = px[at];
    return value != border && !(value & VISITED);
  };
  // Eight pixels at a time: whether all are open, or all already visited.
  constexpr std::uint64_t ONES = 0x0101010101010101ULL;
  const std::uint64_t borderBytes = ONES * border;
  auto word = [px](int at) {
    std::uint64_t value;
    std::memcpy(&value, px + at, sizeof value);
    return value;
  };
  auto allOpen8 = [&](int at) {
    const std::uint64_t value = word(at);
    const std::uint64_t matches = value ^ borderBytes; // a zero byte is a border pixel
    const bool anyBorder = ((matches - ONES) & ~matches & (ONES * 0x80)) != 0;
    return !anyBorder && (value & (ONES * VISITED)) == 0;
  };
  auto allVisited8 = [&](int at) { return (word(at) & (ONES * VISITED)) == ONES * VISITED; };

  fillQueue_.clear();
  // The first pixels of the top and bottom rows the fill reached.
  int firstRow = GRAPHICS_WIDTH * GRAPHICS_HEIGHT;
  int lastRow = 0;
  fillQueue_.push_back(seedY * GRAPHICS_WIDTH + seedX);
  for (std::size_t next = 0; next < fillQueue_.size(); ++next) {
    const int at = fillQueue_[next];
    if (!open(at))
      continue;
    const int rowStart = at - at % GRAPHICS_WIDTH;
    const int rowEnd = rowStart + GRAPHICS_WIDTH - 1;
    int left = at;
    while (left - 8 >= rowStart && allOpen8(left - 8))
      left -= 8;
    while (left > rowStart && open(left - 1))
      --left;
    int right = at;
    while (right + 8 <= rowEnd && allOpen8(right + 1))
      right += 8;
    while (right < rowEnd && open(right + 1))
      ++right;
    std::fill(px + left, px + right + 1, filled);
    firstRow = std::min(firstRow, rowStart);
    lastRow = std::max(lastRow, rowStart);
    // Seed the first pixel of every open run just above and below the span.
    for (int offset : {-GRAPHICS_WIDTH, GRAPHICS_WIDTH}) {
      const int neighbourRow = rowStart + offset;
      if (neighbourRow < 0 || neighbourRow >= GRAPHICS_WIDTH * GRAPHICS_HEIGHT)
        continue;
      const int last = right + offset;
      for (int i = left + offset; i <= last;) {
        while (i + 7 <= last && allVisited8(i))
          i += 8;
        if (i > last)
          break;
        if (!open(i)) {
          ++i;
          continue;
        }
        fillQueue_.push_back(i);
        while (i + 7 <= last && allOpen8(i))
          i += 8;
        while (i <= last && open(i))
          ++i;
      }
    }
  }
  // Only the rows this fill reached carry the mark: a chart's many small fills would otherwise
  // each pay for the whole screen. Whole rows, which the compiler sweeps many pixels at a time.
  if (firstRow <= lastRow)
    for (std::uint8_t *value = px + firstRow; value != px + lastRow + GRAPHICS_WIDTH; ++value)
      *value &= 15;
}

void Graphics::putPixelBlock(std::span<const std::uint8_t> block, int x, int y) {
  if (block.size() < 4)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "pixel block without its size");
  const int width = block[0] | (block[1] << 8);
  const int height = block[2] | (block[3] << 8);
  const std::size_t bytesPerPlane = static_cast<std::size_t>((width + 7) / 8);
  const std::size_t rowBytes = 4 * bytesPerPlane;
  if (block.size() < 4 + rowBytes * static_cast<std::size_t>(height))
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "pixel block shorter than its size");
  if (x < 0 || y < 0 || static_cast<long long>(x) + width > GRAPHICS_WIDTH ||
      static_cast<long long>(y) + height > GRAPHICS_HEIGHT)
    throw RuntimeError(ERR_ILLEGAL_ARGUMENT, "pixel block off the screen");
  touch();
  // Each plane byte spreads to eight pixel bytes holding bit 0 (leftmost pixel first); the
  // four planes shifted into place give eight colour numbers at once.
  static const std::array<std::uint64_t, 256> spread = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
      std::uint8_t pixelsOfByte[8];
      for (int bit = 0; bit < 8; ++bit)
        pixelsOfByte[bit] = static_cast<std::uint8_t>((byte >> (7 - bit)) & 1);
      std::memcpy(&table[byte], pixelsOfByte, 8);
    }
    return table;
  }();
  const std::uint8_t *rowData = block.data() + 4;
  for (int row = 0; row < height; ++row, rowData += rowBytes) {
    std::uint8_t *out = &pixels_[static_cast<std::size_t>((y + row) * GRAPHICS_WIDTH + x)];
    for (std::size_t byte = 0; byte < bytesPerPlane; ++byte) {
      const std::uint64_t colours = spread[rowData[byte]] |
                                    (spread[rowData[bytesPerPlane + byte]] << 1) |
                                    (spread[rowData[2 * bytesPerPlane + byte]] << 2) |
                                    (spread[rowData[3 * bytesPerPlane + byte]] << 3);
      const int firstPixel = static_cast<int>(byte * 8);
      const int pixelsHere = std::min(8, width - firstPixel);
      if (pixelsHere == 8) {
        std::uint64_t screenEight;
        std::memcpy(&screenEight, out + firstPixel, 8);
        screenEight ^= colours;
        std::memcpy(out + firstPixel, &screenEight, 8);
        continue;
      }
      std::uint8_t eight[8];
      std::memcpy(eight, &colours, 8);
      for (int bit = 0; bit < pixelsHere; ++bit)
        out[firstPixel + bit] ^= eight[bit];
    }
  }
}

} // namespace galeplot
