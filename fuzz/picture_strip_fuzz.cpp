// Picture strips on any bytes: the strip reader placing four strips (A and C the input, B and D
// the shipped form of an empty strip) the way a chart is drawn from pictures, and the pixel
// block placer itself at a position taken from the first four bytes.
#include "fuzz_support.h"

#include "charts/background.h"
#include "charts/catalogue.h"

#include <span>
#include <vector>

using namespace galeplot;

namespace {

// A valid strip whose block is all zeros: placing it changes nothing.
std::string emptyStrip() {
  std::string strip = {static_cast<char>(PICTURE_MARK),
                       0,
                       0,
                       0,
                       0,
                       static_cast<char>(PICTURE_BLOCK_BYTES & 0xFF),
                       static_cast<char>(PICTURE_BLOCK_BYTES >> 8)};
  std::string block(PICTURE_BLOCK_BYTES, '\0');
  block[0] = static_cast<char>(160);
  block[2] = static_cast<char>(480 & 0xFF);
  block[3] = static_cast<char>(480 >> 8);
  return strip + block;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Screen &screen = fuzz::fuzzScreen();
  fuzz::enterFuzzWorkDir();
  static const bool written = [] {
    fuzz::writeFile("FUZZB.IMG", emptyStrip());
    fuzz::writeFile("FUZZD.IMG", emptyStrip());
    return true;
  }();
  (void)written;

  ChartCatalogue catalogue;
  catalogue.count = 2;
  catalogue.entries[1] = ChartEntry{32, 0, 31, 88, 24, 79, 27.5f, 83.5f, 20, "FUZZ"};
  fuzz::writeFile("FUZZA.IMG", fuzz::asText(data, size));
  fuzz::writeFile("FUZZC.IMG", fuzz::asText(data, size));
  screen.selectGraphicsScreen();
  fuzz::expectingRuntimeErrors([&] { drawPictureStrips(screen, catalogue, 2); });

  if (size >= 4) {
    const int x = static_cast<std::int8_t>(data[0]) * 8 + data[1] % 8;
    const int y = static_cast<std::int8_t>(data[2]) * 4 + data[3] % 4;
    fuzz::expectingRuntimeErrors(
        [&] { screen.putPixelBlock(std::span<const std::uint8_t>(data + 4, size - 4), x, y); });
  }
  return 0;
}
