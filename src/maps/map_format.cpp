/*
 * Reads an output path's extension and a picture's "WxH" size as typed values, and gives nothing
 * when the text fits neither form.
 */
#include "maps/map_format.h"

#include "platform/text.h"

#include <charconv>

namespace galeplot {

namespace {

struct FormatExtension {
  std::string_view extension; // lower case
  MapFormat format;
};
constexpr FormatExtension FORMAT_EXTENSIONS[] = {
    {".png", MapFormat::Png}, {".svg", MapFormat::Svg}, {".pdf", MapFormat::Pdf}};

// The five-digit cap comes before the conversion, so the value cannot overflow an int and the
// result of from_chars needs no check. "00800" passes as 800.
std::optional<int> sideOf(std::string_view digits) {
  int value = 0;
  const char *end = digits.data() + digits.size();
  if (digits.empty() || digits.size() > 5 || !allDigits(digits))
    return std::nullopt;
  std::from_chars(digits.data(), end, value);
  if (value < LEAST_MAP_SIDE_PX || value > MOST_MAP_SIDE_PX)
    return std::nullopt;
  return value;
}

} // namespace

std::optional<MapFormat> mapFormatOfPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The last dot counts: "michael.v2.svg" is Svg, and so is a bare ".svg".
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos)
    return std::nullopt;
  const std::string_view extension = name.substr(dot);
  for (const FormatExtension &known : FORMAT_EXTENSIONS)
    if (sameIgnoringCase(known.extension, extension))
      return known.format;
  return std::nullopt;
}

std::optional<MapSize> parseMapSize(std::string_view text) {
  // Splits at the first x. A second one falls into the height's text and fails there as no digit.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos)
    return std::nullopt;
  const auto width = sideOf(text.substr(0, x));
  const auto height = sideOf(text.substr(x + 1));
  if (!width || !height)
    return std::nullopt;
  return MapSize{*width, *height};
}

} // namespace galeplot
