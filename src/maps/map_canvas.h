// The surface a map is drawn on: one Cairo drawing to an image (written as PNG), an SVG or a
// PDF document of the picture's size (one pixel a point), and text set in DejaVu Sans through
// Pango. The font is read from fonts-dejavu-core's files by a fontconfig of the map's own, so
// that a map looks the same whatever the system's font settings, and so that the system's
// font configuration is not read at all (it costs several milliseconds).
//
// Usage: MapCanvas canvas(MapFormat::Svg, 1600, 1200, "MICHAEL");
//        canvas.setColour(WATER); canvas.api.cairo_paint(canvas.context());
//        std::string bytes = canvas.finish();
#pragma once

#include "maps/cairo_library.h"
#include "maps/map_format.h"
#include "maps/mercator.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

struct Colour {
  double red = 0; // 0 to 1
  double green = 0;
  double blue = 0;
  double alpha = 1;
};

// "#rrggbb" as a colour, for the tables of colours.
constexpr Colour hexColour(unsigned rgb, double alpha = 1) {
  return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, alpha};
}

struct TextStyle {
  double sizePx = 14;
  bool bold = false;
  Colour colour{};
  double haloPx = 0;      // a white rim round each letter, to read over anything
  double wrapWidthPx = 0; // lines broken at words to this width; 0 for one line
};

// Text set once, measured and then drawn.
class TextBlock {
public:
  TextBlock(PangoLayout *layout, TextStyle style);
  ~TextBlock();
  TextBlock(TextBlock &&other) noexcept;
  TextBlock(const TextBlock &) = delete;
  TextBlock &operator=(const TextBlock &) = delete;
  TextBlock &operator=(TextBlock &&) = delete;

  double widthPx() const { return widthPx_; }
  double heightPx() const { return heightPx_; }
  // Draws the text with the top-left corner of its ink box at (left, top).
  void draw(cairo_t *context, double left, double top) const;

private:
  PangoLayout *layout_;
  TextStyle style_;
  double inkLeft_ = 0, inkTop_ = 0, widthPx_ = 0, heightPx_ = 0;
};

class MapCanvas {
public:
  // Raises RuntimeError when the libraries or the font are missing (53) or the surface cannot
  // be made (7, out of memory).
  MapCanvas(MapFormat format, int widthPx, int heightPx, const std::string &title);
  ~MapCanvas();
  MapCanvas(const MapCanvas &) = delete;
  MapCanvas &operator=(const MapCanvas &) = delete;

  const CairoLibrary &api;
  cairo_t *context() const { return context_; }
  MapFormat format() const { return format_; }
  int widthPx() const { return widthPx_; }
  int heightPx() const { return heightPx_; }

  void setColour(Colour colour) const;
  // Adds a polyline or ring of projected points to the path (a ring is closed).
  void addPath(const std::vector<MapPoint> &points, bool closed) const;
  void addCircle(MapPoint centre, double radiusPx) const;
  TextBlock text(std::string_view text, const TextStyle &style) const;

  // Ends the drawing and gives the file's bytes. Raises RuntimeError when Cairo failed on the
  // way (7 when it ran out of memory, 57 otherwise).
  std::string finish();

private:
  MapFormat format_;
  int widthPx_;
  int heightPx_;
  // A PNG's pixels, in memory of our own: see the constructor.
  std::unique_ptr<unsigned char, void (*)(void *)> pixels_{nullptr, &std::free};
  cairo_surface_t *surface_ = nullptr;
  cairo_t *context_ = nullptr;
  PangoContext *pango_ = nullptr;
  std::string streamed_; // what an SVG or PDF surface has written
};

} // namespace galeplot
