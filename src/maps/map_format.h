// The files a map is written as, told by the output's extension, and the picture's size.
//
// Usage: auto format = mapFormatOfPath("michael.svg"); // MapFormat::Svg
//        auto size = parseMapSize("1920x1080");
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

enum class MapFormat { Png, Svg, Pdf };

// The format of a file name's extension (.png, .svg, .pdf, any letter case); nothing for any
// other.
std::optional<MapFormat> mapFormatOfPath(std::string_view path);

inline constexpr int DEFAULT_MAP_WIDTH_PX = 1600;
inline constexpr int DEFAULT_MAP_HEIGHT_PX = 1200;
inline constexpr int LEAST_MAP_SIDE_PX = 200;
inline constexpr int MOST_MAP_SIDE_PX = 8192;

struct MapSize {
  int widthPx = DEFAULT_MAP_WIDTH_PX;
  int heightPx = DEFAULT_MAP_HEIGHT_PX;
};

// "WxH" in pixels, each LEAST_MAP_SIDE_PX to MOST_MAP_SIDE_PX; nothing for anything else.
std::optional<MapSize> parseMapSize(std::string_view text);

} // namespace galeplot
