// Cairo, Pango and fontconfig as the map renderer calls them. The libraries are opened with
// dlopen the first time a map is drawn, so that every run that draws no map (the interactive
// program, the chart pictures, the other subcommands) starts without loading them and the
// thirty-odd libraries they pull in. Their headers give the types; every function is called
// through the one table below, by its own name: cairo().cairo_move_to(context, x, y).
//
// Only src/maps includes this header, and only its .cpp files: the maps' public headers name no
// Cairo or Pango type.
#pragma once

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace galeplot {

// The functions the map renderer calls.
#define GALEPLOT_CAIRO_FUNCTIONS(X)                                                                \
  X(cairo_arc)                                                                                     \
  X(cairo_close_path)                                                                              \
  X(cairo_create)                                                                                  \
  X(cairo_destroy)                                                                                 \
  X(cairo_fill)                                                                                    \
  X(cairo_fill_preserve)                                                                           \
  X(cairo_font_options_create)                                                                     \
  X(cairo_font_options_destroy)                                                                    \
  X(cairo_font_options_set_antialias)                                                              \
  X(cairo_font_options_set_hint_metrics)                                                           \
  X(cairo_font_options_set_hint_style)                                                             \
  X(cairo_format_stride_for_width)                                                                 \
  X(cairo_image_surface_create)                                                                    \
  X(cairo_image_surface_create_for_data)                                                           \
  X(cairo_image_surface_get_data)                                                                  \
  X(cairo_image_surface_get_stride)                                                                \
  X(cairo_line_to)                                                                                 \
  X(cairo_move_to)                                                                                 \
  X(cairo_new_sub_path)                                                                            \
  X(cairo_paint)                                                                                   \
  X(cairo_pdf_surface_create_for_stream)                                                           \
  X(cairo_pdf_surface_set_metadata)                                                                \
  X(cairo_pattern_create_for_surface)                                                              \
  X(cairo_pattern_destroy)                                                                         \
  X(cairo_pattern_set_extend)                                                                      \
  X(cairo_recording_surface_create)                                                                \
  X(cairo_rectangle)                                                                               \
  X(cairo_set_antialias)                                                                           \
  X(cairo_set_dash)                                                                                \
  X(cairo_set_fill_rule)                                                                           \
  X(cairo_set_line_cap)                                                                            \
  X(cairo_set_line_join)                                                                           \
  X(cairo_set_line_width)                                                                          \
  X(cairo_set_source)                                                                              \
  X(cairo_set_source_rgba)                                                                         \
  X(cairo_status)                                                                                  \
  X(cairo_stroke)                                                                                  \
  X(cairo_surface_destroy)                                                                         \
  X(cairo_surface_finish)                                                                          \
  X(cairo_surface_flush)                                                                           \
  X(cairo_surface_status)                                                                          \
  X(cairo_svg_surface_create_for_stream)                                                           \
  X(cairo_svg_surface_set_document_unit)                                                           \
  X(FcConfigAppFontAddFile)                                                                        \
  X(FcConfigCreate)                                                                                \
  X(FcConfigSetCurrent)                                                                            \
  X(g_object_unref)                                                                                \
  X(pango_cairo_context_set_font_options)                                                          \
  X(pango_cairo_font_map_new_for_font_type)                                                        \
  X(pango_cairo_show_layout)                                                                       \
  X(pango_cairo_update_context)                                                                    \
  X(pango_fc_font_map_set_config)                                                                  \
  X(pango_font_description_free)                                                                   \
  X(pango_font_description_new)                                                                    \
  X(pango_font_description_set_absolute_size)                                                      \
  X(pango_font_description_set_family)                                                             \
  X(pango_font_description_set_weight)                                                             \
  X(pango_font_map_create_context)                                                                 \
  X(pango_layout_get_pixel_extents)                                                                \
  X(pango_layout_new)                                                                              \
  X(pango_layout_set_font_description)                                                             \
  X(pango_layout_set_text)                                                                         \
  X(pango_layout_set_width)                                                                        \
  X(pango_layout_set_wrap)

// One function pointer for each name in the list above. openLibraries fills a local table through
// dlsym and throws at the first name it cannot find, so a table that comes from cairo() has no
// null pointer and callers need not test for one. A CairoLibrary made anywhere else starts out all
// null, and a call through it would crash. cairo() keeps its table in a const function static:
// threads that arrive together on the first call wait for one to fill it, the pointers never
// change afterwards, and when opening throws, the next call to cairo() tries again from the start.
struct CairoLibrary {
// The pointer's type is taken from the library's own header, so a call through the table is
// checked like a direct one: cairo_move_to becomes void (*cairo_move_to)(cairo_t *, double,
// double), null at first. decltype does not evaluate its operand, so naming the function here
// leaves no reference for the linker to settle, and the program needs no link to Cairo or Pango.
// The leading :: is needed because the member has the same name as the function; it makes the
// lookup go to the global declaration and not to the member being declared.
#define GALEPLOT_CAIRO_MEMBER(name) decltype(&::name) name = nullptr;
  // The same list is expanded again in openLibraries, with a macro that looks up and assigns each
  // member by its name, so the order of the list does not matter and the two cannot drift apart.
  // To call another function, add its X(...) line to the list, with a backslash on each line but
  // the last; without it cairo().name does not compile. Every name added is also a demand on the
  // installed libraries: if one is absent, the first call to cairo() throws, even for a map that
  // would never use that function. The macros bring their own semicolons, so none follows here.
  GALEPLOT_CAIRO_FUNCTIONS(GALEPLOT_CAIRO_MEMBER)
#undef GALEPLOT_CAIRO_MEMBER
};

// The table, the libraries opened on the first call. Raises RuntimeError 53 naming the library
// and its Debian package when one is missing, and 54 when it lacks a function.
const CairoLibrary &cairo();

} // namespace galeplot
