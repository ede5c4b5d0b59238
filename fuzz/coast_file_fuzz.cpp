// A map's coast file on any bytes, read for the whole earth and for a small box (where long
// shapes are cut to chords), and a point looked up on what it gave. The file is read as the
// resolution its letter names, so that a real file's bytes get past the letter's check.
#include "fuzz_support.h"

#include "maps/coast_data.h"

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::enterFuzzWorkDir();
  CoastResolution resolution = CoastResolution::Low;
  for (int i = 0; i < COAST_RESOLUTION_COUNT && size > 8; ++i)
    if (coastResolutionLetter(static_cast<CoastResolution>(i)) == static_cast<char>(data[8]))
      resolution = static_cast<CoastResolution>(i);
  fuzz::writeFile("COAST.DAT", fuzz::asText(data, size));
  for (const GeoBox &box : {GeoBox{-90, 90, -180, 180}, GeoBox{24, 26, -82, -80}})
    fuzz::expectingRuntimeErrors([&] {
      CoastShapes shapes = readCoastShapesFile("COAST.DAT", box, resolution);
      (void)isOnLand(shapes, {25, 81});
    });
  return 0;
}
