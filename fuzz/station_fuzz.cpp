// STATION.DAT on any bytes: every line parsed, then the city pass of a chart drawing (markers
// and distances from a storm) and the names lettered, on a detailed chart and on chart 1.
#include "fuzz_support.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "charts/cities.h"
#include "storm/stations.h"
#include "storm/track.h"

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Screen &screen = fuzz::fuzzScreen();
  fuzz::enterFuzzWorkDir();
  std::string_view text = fuzz::asText(data, size);
  for (std::string_view rest = text; !rest.empty();) {
    std::size_t end = rest.find('\n');
    Station station = parseStationLine(rest.substr(0, end));
    if (station.longitude < 0)
      std::abort(); // longitudes are held west-positive
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }

  fuzz::writeFile("STATION.DAT", text);
  StormTrack &track = stormTrack();
  track = StormTrack{};
  track.name = "FUZZ";
  track.count = 1;
  track.slot(1) = Observation{"090189", 1200, 27.5f, 83.5f, 100, 960, "", ""};
  ChartCatalogue catalogue;
  catalogue.count = 2;
  catalogue.entries[0] = ChartEntry{10.67f, 0, 50, 100, 0.5f, 40, 25.25f, 70, 60, "WATLAN"};
  catalogue.entries[1] = ChartEntry{32, 0, 31, 88, 24, 79, 27.5f, 83.5f, 9, "FUZZ"};
  for (int chart : {1, 2}) {
    const ChartProjection projection = projectionOfChart(catalogue, chart);
    screen.selectGraphicsScreen();
    fuzz::expectingRuntimeErrors([&] {
      drawCityMarkers(screen, projection, ChartOptions{}, &track.latest());
      letterCityNames(screen, projection);
    });
  }
  return 0;
}
