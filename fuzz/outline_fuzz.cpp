// A chart's .LLC outline on any bytes, read and drawn on the graphics screen the way a chart
// without pictures is drawn. The first byte picks the chart's width, so that the dot radius
// varies as it does between charts.
#include "fuzz_support.h"

#include "charts/background.h"
#include "charts/catalogue.h"

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Screen &screen = fuzz::fuzzScreen();
  fuzz::enterFuzzWorkDir();
  if (size == 0)
    return 0;
  static constexpr float WIDTHS[] = {60, 20, 15, 7.5f, 2, 0.25f};
  const float width = WIDTHS[data[0] % std::size(WIDTHS)];
  ChartCatalogue catalogue;
  catalogue.count = 2;
  catalogue.entries[1] = ChartEntry{640 / width, 0, 31, 88, 24, 79, 27.5f, 83.5f, width, "FUZZ"};
  fuzz::writeFile("FUZZ.LLC", fuzz::asText(data + 1, size - 1));
  screen.selectGraphicsScreen();
  fuzz::expectingRuntimeErrors(
      [&] { drawOutline(screen, catalogue.chart(2), projectionOfChart(catalogue, 2)); });
  return 0;
}
