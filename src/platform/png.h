// PNG pictures of the graphics screen (and of any indexed picture) in its palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace galeplot {

class Console;

// An 8-bit RGB picture.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb; // width * height * 3, rows top to bottom
};

// The screen as it is shown: the graphics screen through its palette, or a text screen
// rendered with its font (blinking characters shown on).
RgbImage renderScreen(const Console &console);

// Converts the 640 x 480 attribute pixels through a palette of 0-63 levels into 8-bit RGB.
void pixelsToRgb(const std::uint8_t *pixels,
                 const std::array<std::array<std::uint8_t, 3>, 16> &levels, std::uint8_t *rgbOut);

// Encodes a picture as PNG bytes.
std::vector<std::uint8_t> encodePng(const RgbImage &image);
// Writes a PNG through writeFileReplacing; throws RuntimeError on failure.
void writePngFile(const std::string &path, const RgbImage &image);
// Reads a PNG written by encodePng (8-bit RGB, no interlace) back; empty image on failure.
RgbImage decodePng(const std::vector<std::uint8_t> &bytes);

} // namespace galeplot
