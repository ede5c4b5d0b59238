// The maps' colours and sizes. Water and land are quiet so that the storm stands out; the
// Saffir-Simpson classes take seven steps of the "plasma" colour map (Smith and van der Walt),
// whose lightness rises evenly from category 5 to the depression, so that the order of the
// classes reads in every kind of colour vision and in grey.
#pragma once

#include "maps/map_canvas.h"

#include <string_view>

namespace galeplot {

inline constexpr Colour WATER_COLOUR = hexColour(0xd4e6f1);
inline constexpr Colour LAND_COLOUR = hexColour(0xf4f1e8);
inline constexpr Colour COAST_COLOUR = hexColour(0x8fa3b1);
inline constexpr Colour NATIONAL_BORDER_COLOUR = hexColour(0x8a8a8a);
inline constexpr Colour STATE_BORDER_COLOUR = hexColour(0xb4b4b4);
inline constexpr Colour GRATICULE_COLOUR = hexColour(0x6f8799, 0.45);
inline constexpr Colour GRATICULE_TEXT_COLOUR = hexColour(0x4b5d6b);
inline constexpr Colour TRACK_CASING_COLOUR = hexColour(0x1c1c1c, 0.75);
inline constexpr Colour UNKNOWN_WIND_COLOUR = hexColour(0x9a9a9a);
inline constexpr Colour INK_COLOUR = hexColour(0x151515);
inline constexpr Colour CITY_COLOUR = hexColour(0x3c3c3c);
inline constexpr Colour PANEL_COLOUR = hexColour(0xffffff, 0.92);
inline constexpr Colour PANEL_EDGE_COLOUR = hexColour(0x5a5a5a);
inline constexpr Colour CONE_FILL_COLOUR = hexColour(0xffffff);
inline constexpr Colour CONE_EDGE_COLOUR = hexColour(0x202020);
inline constexpr Colour CONE_STIPPLE_COLOUR = hexColour(0x505050);
inline constexpr Colour FORECAST_TRACK_COLOUR = hexColour(0x000000);
inline constexpr Colour PLACE_RING_COLOUR = hexColour(0x0b3c6e);
inline constexpr Colour LEADER_COLOUR = hexColour(0x3c3c3c, 0.8);

// Each class's colour and its legend words, weakest first, as SAFFIR_SIMPSON_SCALE.
struct ClassStyle {
  Colour colour;
  std::string_view name;
};
inline constexpr ClassStyle CLASS_STYLES[] = {
    {hexColour(0xfdc328), "Tropical depression"}, {hexColour(0xf89441), "Tropical storm"},
    {hexColour(0xe56b5d), "Category 1"},          {hexColour(0xcc4778), "Category 2"},
    {hexColour(0xa92395), "Category 3"},          {hexColour(0x7e03a8), "Category 4"},
    {hexColour(0x4c02a1), "Category 5"},
};

// The current wind radii's wedges: translucent, strongest on top.
struct WindStyle {
  int windKnots;
  Colour colour;
};
inline constexpr WindStyle WIND_STYLES[] = {{34, hexColour(0xffb000, 0.32)},
                                            {50, hexColour(0xfe6100, 0.36)},
                                            {64, hexColour(0xdc267f, 0.42)}};

} // namespace galeplot
