#include "maps/map_canvas.h"

#include "platform/errors.h"
#include "platform/png.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cmath>
#include <numbers>
#include <utility>

namespace galeplot {

namespace {

// fonts-dejavu-core's files, which the package depends on.
constexpr const char *FONT_FILES[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
constexpr const char *FONT_FAMILY = "DejaVu Sans";

// The font map of the process: a fontconfig of the two font files alone, made the current one
// before Pango starts fontconfig, so that the system's configuration is never read.
PangoFontMap *fontMap() {
  static PangoFontMap *map = [] {
    const CairoLibrary &api = cairo();
    FcConfig *config = api.FcConfigCreate();
    for (const char *file : FONT_FILES) {
      struct stat info {};
      if (::stat(file, &info) != 0 ||
          !api.FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8 *>(file)))
        throw RuntimeError(ERR_FILE_NOT_FOUND, std::string("the map font ") + file +
                                                   " is missing; on Debian it comes with "
                                                   "fonts-dejavu-core");
    }
    api.FcConfigSetCurrent(config);
    PangoFontMap *made = api.pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    api.pango_fc_font_map_set_config(reinterpret_cast<PangoFcFontMap *>(made), config);
    return made;
  }();
  return map;
}

cairo_status_t appendToString(void *closure, const unsigned char *data, unsigned int length) {
  static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Which points of a line to keep so that none left out lies farther than a small part of a pixel
// from the line kept (Douglas and Peucker): what is left out adds nothing to the picture but
// time, and bytes to an SVG or PDF. The ends are always kept.
std::vector<bool> simplified(const std::vector<MapPoint> &points) {
  constexpr double TOLERANCE_PX = 0.25;
  std::vector<bool> kept(points.size(), false);
  kept.front() = kept.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> pending{{0, points.size() - 1}};
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    if (to <= from + 1)
      continue;
    const MapPoint a = points[from], b = points[to];
    const double dx = b.x - a.x, dy = b.y - a.y;
    // Distances are compared squared, and to the line times its length squared: no roots.
    const double lengthSquared = dx * dx + dy * dy;
    double farthest = -1;
    std::size_t at = from;
    for (std::size_t i = from + 1; i < to; ++i) {
      const double ex = points[i].x - a.x, ey = points[i].y - a.y;
      const double cross = dx * ey - dy * ex;
      const double distance = lengthSquared > 0 ? cross * cross : ex * ex + ey * ey;
      if (distance > farthest) {
        farthest = distance;
        at = i;
      }
    }
    const double tolerance = TOLERANCE_PX * TOLERANCE_PX * (lengthSquared > 0 ? lengthSquared : 1);
    if (farthest > tolerance) {
      kept[at] = true;
      pending.push_back({from, at});
      pending.push_back({at, to});
    }
  }
  return kept;
}

[[noreturn]] void raiseCairoFailure(cairo_status_t status) {
  throw RuntimeError(status == CAIRO_STATUS_NO_MEMORY ? ERR_OUT_OF_MEMORY : ERR_DEVICE_IO,
                     "drawing the map failed");
}

} // namespace

TextBlock::TextBlock(PangoLayout *layout, TextStyle style) : layout_(layout), style_(style) {
  PangoRectangle ink{}, logical{};
  cairo().pango_layout_get_pixel_extents(layout_, &ink, &logical);
  inkLeft_ = logical.x;
  inkTop_ = logical.y;
  widthPx_ = logical.width;
  heightPx_ = logical.height;
}

TextBlock::~TextBlock() {
  if (layout_)
    cairo().g_object_unref(layout_);
}

TextBlock::TextBlock(TextBlock &&other) noexcept
    : layout_(other.layout_), style_(other.style_), inkLeft_(other.inkLeft_),
      inkTop_(other.inkTop_), widthPx_(other.widthPx_), heightPx_(other.heightPx_) {
  other.layout_ = nullptr;
}

void TextBlock::draw(cairo_t *context, double left, double top) const {
  const CairoLibrary &api = cairo();
  const double x = left - inkLeft_, y = top - inkTop_;
  // The halo is the text itself in white, set eight times round its place: an SVG or PDF keeps
  // it as text, where the glyphs' outlines stroked would be many shapes.
  if (style_.haloPx > 0) {
    api.cairo_set_source_rgba(context, 1, 1, 1, 1);
    for (int step = 0; step < 8; ++step) {
      const double angle = step * std::numbers::pi / 4;
      api.cairo_move_to(context, x + style_.haloPx * std::cos(angle),
                        y + style_.haloPx * std::sin(angle));
      api.pango_cairo_show_layout(context, layout_);
    }
  }
  const Colour &ink = style_.colour;
  api.cairo_set_source_rgba(context, ink.red, ink.green, ink.blue, ink.alpha);
  api.cairo_move_to(context, x, y);
  api.pango_cairo_show_layout(context, layout_);
}

MapCanvas::MapCanvas(MapFormat format, int widthPx, int heightPx, const std::string &title)
    : api(cairo()), format_(format), widthPx_(widthPx), heightPx_(heightPx) {
  PangoFontMap *fonts = fontMap();
  switch (format) {
  case MapFormat::Png: {
    // The picture's pixels (7.7 MB at 1600 x 1200) in huge pages where the system gives them:
    // a few faults instead of two thousand, a tenth of a map's time in a fresh process.
    constexpr std::size_t HUGE_PAGE_BYTES = 2 * 1024 * 1024;
    const int stride = api.cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, widthPx);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(heightPx);
    const std::size_t rounded = (bytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
    pixels_.reset(static_cast<unsigned char *>(std::aligned_alloc(HUGE_PAGE_BYTES, rounded)));
    if (!pixels_)
      throw RuntimeError(ERR_OUT_OF_MEMORY, "no memory for a map of " + std::to_string(widthPx) +
                                                " x " + std::to_string(heightPx) + " pixels");
    ::madvise(pixels_.get(), rounded, MADV_HUGEPAGE);
    surface_ = api.cairo_image_surface_create_for_data(pixels_.get(), CAIRO_FORMAT_RGB24, widthPx,
                                                       heightPx, stride);
    break;
  }
  case MapFormat::Svg:
    surface_ =
        api.cairo_svg_surface_create_for_stream(&appendToString, &streamed_, widthPx, heightPx);
    if (api.cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS)
      api.cairo_svg_surface_set_document_unit(surface_, CAIRO_SVG_UNIT_PX);
    break;
  case MapFormat::Pdf:
    surface_ =
        api.cairo_pdf_surface_create_for_stream(&appendToString, &streamed_, widthPx, heightPx);
    if (api.cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS) {
      api.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
      api.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "GALEPLOT");
    }
    break;
  }
  if (const cairo_status_t status = api.cairo_surface_status(surface_);
      status != CAIRO_STATUS_SUCCESS) {
    api.cairo_surface_destroy(surface_);
    surface_ = nullptr;
    raiseCairoFailure(status);
  }
  context_ = api.cairo_create(surface_);
  pango_ = api.pango_font_map_create_context(fonts);
  // Outlines unhinted and advances unrounded on every surface, so that text is set the same
  // in the PNG as in the SVG and the PDF.
  cairo_font_options_t *options = api.cairo_font_options_create();
  api.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  api.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  api.cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  api.pango_cairo_context_set_font_options(pango_, options);
  api.cairo_font_options_destroy(options);
  api.pango_cairo_update_context(context_, pango_);
}

MapCanvas::~MapCanvas() {
  if (pango_)
    api.g_object_unref(pango_);
  if (context_)
    api.cairo_destroy(context_);
  if (surface_)
    api.cairo_surface_destroy(surface_);
}

void MapCanvas::setColour(Colour colour) const {
  api.cairo_set_source_rgba(context_, colour.red, colour.green, colour.blue, colour.alpha);
}

void MapCanvas::addPath(const std::vector<MapPoint> &points, bool closed) const {
  if (points.empty())
    return;
  const std::vector<bool> kept = simplified(points);
  api.cairo_move_to(context_, points[0].x, points[0].y);
  for (std::size_t i = 1; i < points.size(); ++i)
    if (kept[i])
      api.cairo_line_to(context_, points[i].x, points[i].y);
  if (closed)
    api.cairo_close_path(context_);
}

void MapCanvas::addCircle(MapPoint centre, double radiusPx) const {
  api.cairo_new_sub_path(context_);
  api.cairo_arc(context_, centre.x, centre.y, radiusPx, 0, 2 * 3.14159265358979323846);
  api.cairo_close_path(context_);
}

TextBlock MapCanvas::text(std::string_view text, const TextStyle &style) const {
  PangoLayout *layout = api.pango_layout_new(pango_);
  PangoFontDescription *font = api.pango_font_description_new();
  api.pango_font_description_set_family(font, FONT_FAMILY);
  api.pango_font_description_set_absolute_size(font, style.sizePx * PANGO_SCALE);
  api.pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  api.pango_layout_set_font_description(layout, font);
  api.pango_font_description_free(font);
  if (style.wrapWidthPx > 0) {
    api.pango_layout_set_width(layout, static_cast<int>(style.wrapWidthPx * PANGO_SCALE));
    api.pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  api.pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  return TextBlock(layout, style);
}

std::string MapCanvas::finish() {
  if (const cairo_status_t status = api.cairo_status(context_); status != CAIRO_STATUS_SUCCESS)
    raiseCairoFailure(status);
  if (format_ != MapFormat::Png) {
    api.cairo_surface_finish(surface_);
    if (const cairo_status_t status = api.cairo_surface_status(surface_);
        status != CAIRO_STATUS_SUCCESS)
      raiseCairoFailure(status);
    return std::move(streamed_);
  }
  api.cairo_surface_flush(surface_);
  const std::vector<std::uint8_t> png =
      encodeXrgbPng(api.cairo_image_surface_get_data(surface_), widthPx_, heightPx_,
                    static_cast<std::size_t>(api.cairo_image_surface_get_stride(surface_)));
  if (png.empty())
    throw RuntimeError(ERR_OUT_OF_MEMORY, "PNG encoding failed");
  return std::string(png.begin(), png.end());
}

} // namespace galeplot
