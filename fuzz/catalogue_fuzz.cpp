// MAPS.DAT on any bytes: the catalogue reader, then every chart it accepted put on the screen
// and a few positions projected onto it.
#include "fuzz_support.h"

#include "charts/catalogue.h"

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz::fuzzConsole();
  fuzz::enterFuzzWorkDir();
  fuzz::writeFile("MAPS.DAT", fuzz::asText(data, size));
  fuzz::expectingRuntimeErrors([] { loadChartCatalogue(); });
  const ChartCatalogue &catalogue = chartCatalogue();
  if (catalogue.count < 0 || catalogue.count > MAX_CHARTS)
    std::abort();
  for (int number = 0; number <= catalogue.count + 1; ++number)
    fuzz::expectingRuntimeErrors([&] {
      chartProjection().setChart(number);
      const ChartEntry &entry = catalogue.chart(number);
      (void)chartProjection().project(entry.centreLatitude, entry.centreLongitude);
      (void)chartProjection().project(25.8f, 80.3f);
    });
  return 0;
}
