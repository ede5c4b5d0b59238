// The PNG writer on the program's own pictures: the title picture and every shipped chart,
// encoded with the row filters and compression settings worth trying. The time is that of all 15
// pictures; the counter bytes is the mean size of one file. The writer's defaults come from
// here.
//
//   build-release/galeplot_bench --benchmark_filter=Png --benchmark_repetitions=5
//     --benchmark_report_aggregates_only=true
#include "charts/background.h"
#include "charts/catalogue.h"
#include "charts/scene.h"
#include "platform/png.h"
#include "platform/screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace galeplot {
namespace {

struct Picture {
  std::vector<std::uint8_t> pixels;
  std::array<Rgb8, 16> palette;
};

std::array<Rgb8, 16> paletteOf(const Screen &screen) {
  std::array<Rgb8, 16> palette{};
  for (int attribute = 0; attribute < 16; ++attribute) {
    const auto levels = screen.paletteLevels(attribute);
    for (std::size_t c = 0; c < 3; ++c)
      palette[static_cast<std::size_t>(attribute)][c] =
          static_cast<std::uint8_t>((levels[c] * 255 + 31) / 63);
  }
  return palette;
}

// The title picture and charts 1 to 14 as the program draws them from the shipped data.
const std::vector<Picture> &shippedPictures() {
  static const std::vector<Picture> pictures = [] {
    std::vector<Picture> drawn;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(GALEPLOT_SOURCE_DIR) / "data");
    Screen screen;
    ChartRecords records;
    probePictureFiles(records);
    loadChartCatalogue(records.catalogue);
    auto keep = [&] {
      drawn.push_back({std::vector<std::uint8_t>(
                           screen.pixels(), screen.pixels() + GRAPHICS_WIDTH * GRAPHICS_HEIGHT),
                       paletteOf(screen)});
    };
    drawTitlePicture(screen);
    keep();
    for (int chart = 1; chart <= records.catalogue.count; ++chart) {
      drawChartBackground(screen, records, chart, projectionOfChart(records.catalogue, chart));
      keep();
    }
    std::filesystem::current_path(previous);
    return drawn;
  }();
  return pictures;
}

void encodeShipped(benchmark::State &state, PngPacking packing) {
  const std::vector<Picture> &pictures = shippedPictures();
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Picture &picture : pictures) {
      std::vector<std::uint8_t> png = encodeIndexedPng(picture.pixels.data(), GRAPHICS_WIDTH,
                                                       GRAPHICS_HEIGHT, picture.palette, packing);
      bytes += png.size();
      benchmark::DoNotOptimize(png.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pictures.size()));
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(pictures.size());
}

// Argument 0: the row filter (0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth); argument 1: zlib's
// level; argument 2: what is matched (by zlib: 0 runs, 1 strings, 2 Huffman codes alone; 3 runs
// and copies of the row above, by RowDeflater).
void BM_PngShippedPictures(benchmark::State &state) {
  PngPacking packing;
  packing.filter = static_cast<PngPacking::RowFilter>(state.range(0));
  packing.level = static_cast<int>(state.range(1));
  packing.matching = static_cast<PngPacking::Matching>(state.range(2));
  encodeShipped(state, packing);
}
BENCHMARK(BM_PngShippedPictures)
    ->ArgsProduct({{0, 1, 2, 4}, {1}, {0, 2, 3}})
    ->ArgsProduct({{0, 1, 2, 4}, {1, 6, 9}, {1}})
    ->Unit(benchmark::kMillisecond);

// The writer as the program calls it: its defaults.
void BM_PngShippedPicturesDefault(benchmark::State &state) { encodeShipped(state, {}); }
BENCHMARK(BM_PngShippedPicturesDefault)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
