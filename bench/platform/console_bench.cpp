// Speed of the graphics primitives the charts are drawn with, and of the conversion of the
// indexed screen to the RGB picture a window shows.
#include "platform/backends/null_backend.h"
#include "platform/console.h"
#include "platform/png.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace galeplot {
namespace {

// Times Console's fills, lines, circles, arcs and block copies, then the RGB conversion and PNG
// encoding of a finished screen. Each benchmark builds its own Screen, already in graphics mode,
// and prepares its picture before the timed loop. The screen is not cleared between iterations, so
// later passes draw over earlier ones.
struct Screen {
  // Declared before console, which is built on it and must be destroyed first.
  NullBackend backend;
  std::unique_ptr<Console> console = std::make_unique<Console>(backend);
  Screen() { console->selectGraphicsScreen(); }
};

void BM_FloodFillWholeScreen(benchmark::State &state) {
  Screen s;
  // Switching between 1 and 2 gives each pass a whole area to repaint; with one fixed colour,
  // later passes would find it already filled.
  int colour = 1;
  for (auto _ : state) {
    s.console->floodFill(320, 240, colour, 15);
    colour = colour == 1 ? 2 : 1;
  }
  state.SetItemsProcessed(state.iterations() * GRAPHICS_WIDTH * GRAPHICS_HEIGHT);
}
BENCHMARK(BM_FloodFillWholeScreen)->Unit(benchmark::kMicrosecond);

// A fill of an area cut up by many lines, as a chart's land and sea are.
void BM_FloodFillAroundLines(benchmark::State &state) {
  Screen s;
  // The slanted lines use the fill's border colour, 15, and stop at row 400. The rows below stay
  // open, so a fill from the bottom right corner can climb into the gaps between them.
  for (int i = 0; i < 60; ++i)
    s.console->line(i * 10, 0, i * 10 + 200, 400, 15);
  int colour = 1;
  for (auto _ : state) {
    s.console->floodFill(639, 479, colour, 15);
    colour = colour == 1 ? 2 : 1;
  }
}
BENCHMARK(BM_FloodFillAroundLines)->Unit(benchmark::kMicrosecond);

void BM_Lines(benchmark::State &state) {
  Screen s;
  for (auto _ : state) {
    // The ends move in opposite directions, from (0, 0)-(639, 479) towards (623.7, 0)-(15.3, 479),
    // so the slopes vary from shallow to steep.
    for (int i = 0; i < 100; ++i)
      s.console->line(i * 6.3, 0, 639 - i * 6.3, 479, i & 15);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Lines)->Unit(benchmark::kMicrosecond);

void BM_Circles(benchmark::State &state) {
  Screen s;
  for (auto _ : state) {
    // Radii run from 2.3 to 230, less than the 240 rows between the centre and the top edge.
    for (int r = 1; r <= 100; ++r)
      s.console->circle(320, 240, r * 2.3, r & 15);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Circles)->Unit(benchmark::kMicrosecond);

void BM_Arcs(benchmark::State &state) {
  Screen s;
  for (auto _ : state) {
    // Half circles with the centre and radii of BM_Circles, so the two times can be compared.
    for (int r = 1; r <= 100; ++r)
      s.console->arc(320, 240, r * 2.3, r & 15, 0.3, 0.3 + std::numbers::pi);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Arcs)->Unit(benchmark::kMicrosecond);

// The four 160 x 480 strips of a chart picture.
void BM_PlaceFourPictureStrips(benchmark::State &state) {
  Screen s;
  constexpr int width = 160;
  constexpr int height = 480;
  // Width and height come first, each as two bytes with the low one first: 480 becomes 224, 1.
  std::vector<std::uint8_t> block = {width & 255, width >> 8, height & 255, height >> 8};
  // Four bits a pixel: 480 * 4 * 20 = 38400 bytes for 160 x 480 pixels.
  for (int i = 0; i < height * 4 * (width / 8); ++i)
    block.push_back(static_cast<std::uint8_t>(i * 37 + (i >> 5)));
  for (auto _ : state) {
    for (int strip = 0; strip < 4; ++strip)
      s.console->putPixelBlock(block, strip * width, 0);
    benchmark::DoNotOptimize(s.console->pixels());
  }
}
BENCHMARK(BM_PlaceFourPictureStrips)->Unit(benchmark::kMicrosecond);

void BM_PixelsToRgb(benchmark::State &state) {
  Screen s;
  // Neighbouring pixels differ and all 16 colours occur: x = 5, y = 3 gives 6.
  for (int y = 0; y < GRAPHICS_HEIGHT; ++y)
    for (int x = 0; x < GRAPHICS_WIDTH; ++x)
      s.console->setPixel(x, y, (x ^ y) & 15);
  std::array<std::array<std::uint8_t, 3>, 16> levels{};
  for (int a = 0; a < 16; ++a)
    levels[static_cast<std::size_t>(a)] = s.console->paletteLevels(a);
  // Three bytes a pixel, allocated outside the loop so that only the conversion is timed.
  std::vector<std::uint8_t> rgb(GRAPHICS_WIDTH * GRAPHICS_HEIGHT * 3);
  for (auto _ : state) {
    pixelsToRgb(s.console->pixels(), levels, rgb.data());
    benchmark::DoNotOptimize(rgb.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rgb.size()));
}
BENCHMARK(BM_PixelsToRgb)->Unit(benchmark::kMicrosecond);

void BM_EncodePng(benchmark::State &state) {
  Screen s;
  for (int i = 0; i < 40; ++i)
    s.console->circle(320, 240, i * 6, i & 15);
  for (auto _ : state)
    benchmark::DoNotOptimize(encodeScreenPng(*s.console));
}
BENCHMARK(BM_EncodePng)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
