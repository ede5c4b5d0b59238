// MAPS.DAT on any bytes: the catalogue reader, then every chart it accepted put on the screen
// the way a plot request draws on it (projection, a storm's track with notes and wind fields,
// the cities with their distances and names), since every number of an entry reaches those.
#include "fuzz_support.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "charts/cities.h"
#include "overlay/trackplot.h"
#include "storm/track.h"

using namespace galeplot;

namespace {

void makeStorm() {
  StormTrack &track = stormTrack();
  track = StormTrack{};
  track.name = "FUZZ";
  track.count = 3;
  track.slot(1) = Observation{"091789", 600, 16.4f, 60.5f, 140, 940, "", ""};
  track.slot(2) = Observation{"092189", 1000, 28.1f, 78.6f, 115, 948, "", ""};
  track.slot(3) = Observation{"092289", 2200, 32.8f, 79.8f, 135, 934, "120NE060SW", "250NE150SW"};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Screen &screen = fuzz::fuzzScreen();
  fuzz::enterFuzzWorkDir();
  static const bool once = [] {
    fuzz::writeFile("STATION.DAT",
                    "MIAMI                              X          25.8  -80.30\r\n"
                    "CHARLESTON                         X          32.8  -79.90\r\n");
    makeStorm();
    return true;
  }();
  (void)once;
  fuzz::writeFile("MAPS.DAT", fuzz::asText(data, size));
  ChartRecords records;
  const ChartCatalogue &catalogue = records.catalogue;
  fuzz::expectingRuntimeErrors([&] { loadChartCatalogue(records.catalogue); });
  if (catalogue.count < 0 || catalogue.count > MAX_CHARTS)
    std::abort();
  screen.selectGraphicsScreen();
  for (int number = 0; number <= catalogue.count + 1; ++number)
    fuzz::expectingRuntimeErrors([&] {
      const ChartProjection projection = projectionOfChart(catalogue, number);
      const ChartEntry &entry = catalogue.chart(number);
      (void)projection.project(entry.centreLatitude, entry.centreLongitude);
      const ChartOptions options;
      TrackPlotter plotter;
      plotter.plotTrack(screen, stormTrack(), projection, entry.scale, options,
                        records.skipNextNote);
      drawCityMarkers(screen, projection, options, &stormTrack().latest());
      letterCityNames(screen, projection);
    });
  return 0;
}
