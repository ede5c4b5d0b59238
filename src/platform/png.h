// PNG pictures of the screen: written in the screen's own palette (4 bits a pixel) straight
// from its pixels, and read back as RGB.
//
// Usage: writeScreenPng("chart11.png", screen); RgbImage back = decodePng(bytes);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace galeplot {

class Screen;

// An 8-bit RGB picture.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb; // width * height * 3, rows top to bottom
};

// One palette colour in 8-bit levels: {red, green, blue}.
using Rgb8 = std::array<std::uint8_t, 3>;

// The screen as it is shown: the graphics screen through its palette, or a text screen
// rendered with its font (blinking characters shown on).
RgbImage renderScreen(const Screen &screen);

// The graphics screen's palette in 8-bit levels, as its pictures are written.
std::array<Rgb8, 16> graphicsPalette(const Screen &screen);

// Converts the 640 x 480 attribute pixels through a palette of 0-63 levels into 8-bit RGB.
void pixelsToRgb(const std::uint8_t *pixels,
                 const std::array<std::array<std::uint8_t, 3>, 16> &levels, std::uint8_t *rgbOut);

// How the pixel rows are filtered and compressed. The defaults are the fastest for the
// program's screens and make the smallest files of the fast settings: rows unfiltered, runs
// and copies of the row above found by the program's own coder (bench/charts/png_bench.cpp
// compares the others).
struct PngPacking {
  enum class RowFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
  // What is looked for: by zlib, runs of one byte (a chart is mostly runs of one colour),
  // repeated strings (its usual search, at `level`), or nothing (Huffman codes alone); or, by
  // RowDeflater, runs and copies of the row above.
  enum class Matching : std::uint8_t { Runs, Strings, HuffmanOnly, RunsAndRowAbove };
  RowFilter filter = RowFilter::None;
  Matching matching = Matching::RunsAndRowAbove;
  int level = 1; // zlib's level, 1 to 9; runs are found the same way at every level
};

// Encodes a picture of palette indices (one byte a pixel, rows top to bottom, each index below
// palette.size()) as an indexed PNG of 4 bits a pixel. The palette holds 1 to 16 colours.
// Empty when zlib fails.
std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t *indices, int width, int height,
                                           std::span<const Rgb8> palette, PngPacking packing = {});
// Encodes a picture of 8-bit RGB pixels held as 32-bit words 0x00RRGGBB in the machine's byte
// order (the layout of Cairo's RGB24 images), rows `strideBytes` apart, as a PNG of 8-bit RGB.
// Each row is filtered by `filter` (Sub, the default, turns an area of one colour into runs of
// zeros, which RowDeflater finds with the copies of the row above). Empty for a width whose
// rows are too long for deflate's window (more than 10,922 pixels).
std::vector<std::uint8_t> encodeXrgbPng(const std::uint8_t *pixels, int width, int height,
                                        std::size_t strideBytes,
                                        PngPacking::RowFilter filter = PngPacking::RowFilter::Sub);
// The screen as it is shown (see renderScreen) as PNG bytes: the graphics screen's own pixels
// and palette, or a text screen in the sixteen text colours.
std::vector<std::uint8_t> encodeScreenPng(const Screen &screen);
// Writes encodeScreenPng's bytes through writeFileReplacing; throws RuntimeError on failure.
void writeScreenPng(const std::string &path, const Screen &screen);

// Reads a PNG of 8-bit RGB or of palette indices (1, 2, 4 or 8 bits a pixel), not interlaced,
// into RGB; an empty image when the bytes are not such a PNG or are damaged.
RgbImage decodePng(const std::vector<std::uint8_t> &bytes);

} // namespace galeplot
