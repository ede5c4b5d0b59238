// The 640 x 480 sixteen-colour graphics screen as plain memory: its indexed pixels, its palette
// and the drawing primitives (lines, rectangles, circles, arcs, the flood fill, planar pixel
// blocks). The console is built on it and adds the text layer.
//
// Usage: graphics.line(0, 0, 639, 479, 10); graphics.floodFill(320, 240, 11, 10);
//        graphics.disc(100, 100, 7, 14, 10);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace galeplot {

constexpr int GRAPHICS_WIDTH = 640;
constexpr int GRAPHICS_HEIGHT = 480;

// A dashed line's pattern: `onPx` pixels drawn (both ends included), then `offPx` left out.
struct DashPattern {
  int onPx;
  int offPx;
};

// The standard colours of the text screens (and of a freshly selected graphics screen) as
// 0-63 levels.
std::array<std::uint8_t, 3> textColourLevels(int colour);

class Graphics {
public:
  Graphics();

  // value = 65536 x blue + 256 x green + red, each level 0 to 63.
  void setPaletteEntry(int attribute, long value);
  // The palette as 0-63 levels: {red, green, blue}.
  std::array<std::uint8_t, 3> paletteLevels(int attribute) const;
  // The standard sixteen colours again (as a freshly selected screen has them).
  void resetPalette();
  void setPixel(int x, int y, int attribute); // clipped
  int pixel(int x, int y) const;              // 0 outside the screen
  const std::uint8_t *pixels() const { return pixels_.data(); }
  // Coordinates are taken to the nearest pixel, halves to even; everything is clipped.
  void line(double x1, double y1, double x2, double y2, int attribute);
  void rectangle(double x1, double y1, double x2, double y2, int attribute);
  void circle(double cx, double cy, double radius, int attribute);
  // The arc from startRadians counter-clockwise to endRadians (0 is the positive x axis,
  // pi / 2 points up the screen).
  void arc(double cx, double cy, double radius, int attribute, double startRadians,
           double endRadians);
  // A disc of fillAttribute inside a circle of rimAttribute, centre and radius in whole pixels.
  // It is filled row by row, so that nothing leaks past a rim the screen's edge cuts.
  void disc(int cx, int cy, int radius, int fillAttribute, int rimAttribute);
  // The line from (x1, y1) to (x2, y2) dashed, its pattern `alongPx` pixels on at the first end;
  // only the part on the screen (and a margin) is walked, however far off its ends lie. Gives
  // how far along the pattern the second end is, so that a polyline's dashes run on from one
  // segment to the next.
  double dashedLine(double x1, double y1, double x2, double y2, int attribute, DashPattern dash,
                    double alongPx = 0);
  // Fills from a point over the area bounded by pixels of the border attribute.
  void floodFill(double x, double y, int fillAttribute, int borderAttribute);
  // Combines a planar pixel block (width, height, then per row four bit planes) into the
  // screen by exclusive-or, top-left corner at (x, y). A block that is malformed or does not
  // lie wholly inside the screen raises error 5.
  void putPixelBlock(std::span<const std::uint8_t> block, int x, int y);

  // Rises whenever anything visible changes (pixels, palette, and the console's text and mode).
  std::uint64_t revision() const { return revision_; }

protected:
  void touch() { ++revision_; }
  void clearPixels();
  std::uint8_t *pixelData() { return pixels_.data(); }

private:
  // setPixel without the change count, for primitives that count once per figure.
  void plot(int x, int y, int attribute) {
    if (x >= 0 && y >= 0 && x < GRAPHICS_WIDTH && y < GRAPHICS_HEIGHT)
      pixels_[static_cast<std::size_t>(y * GRAPHICS_WIDTH + x)] =
          static_cast<std::uint8_t>(attribute & 15);
  }

  std::array<std::uint8_t, GRAPHICS_WIDTH * GRAPHICS_HEIGHT> pixels_{};
  std::array<std::array<std::uint8_t, 3>, 16> palette_{};
  std::uint64_t revision_ = 0;
  // Scratch space of the flood fill, kept to spare an allocation per fill.
  std::vector<int> fillQueue_;
};

} // namespace galeplot
