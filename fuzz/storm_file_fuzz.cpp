// The .STM reader on any bytes, and what the program then does with a storm it accepted: the
// saved text must load back to the same storm, and listing and plotting it must not fault.
#include "fuzz_support.h"

#include "charts/catalogue.h"
#include "charts/chart_options.h"
#include "charts/cities.h"
#include "overlay/trackplot.h"
#include "storm/file.h"
#include "storm/motion.h"
#include "storm/report.h"
#include "storm/track.h"

#include <cstdio>
#include <memory>

using namespace galeplot;

namespace {

// Chart 1 and a detailed chart, as the shipped catalogue has them.
ChartCatalogue fuzzCharts() {
  ChartCatalogue catalogue;
  catalogue.count = 2;
  catalogue.entries[0] = ChartEntry{10.67f, 0, 50, 100, 0.5f, 40, 25.25f, 70, 60, "WATLAN"};
  catalogue.entries[1] = ChartEntry{128, 0, 20, 68, 15.875f, 63, 17.9375f, 65.5f, 5, "PRVI"};
  return catalogue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static Screen &screen = fuzz::fuzzScreen();
  static const bool cities = [] {
    fuzz::enterFuzzWorkDir();
    fuzz::writeFile("STATION.DAT",
                    "MIAMI                              X          25.8  -80.30\r\n"
                    "BERMUDA                            X          32.3  -64.70\r\n");
    return true;
  }();
  (void)cities;
  auto track = std::make_unique<StormTrack>();
  if (parseStormFile(std::string(fuzz::asText(data, size)), *track))
    return 0;

  // What a save writes must read back as the same storm. The format has no way to hold a double
  // quote inside a text, so a text that has one (only a hand-edited file can) is not compared.
  std::string saved = stormFileText(*track);
  auto reloaded = std::make_unique<StormTrack>();
  if (auto error = parseStormFile(saved, *reloaded)) {
    std::fprintf(stderr, "saved storm does not load: error %d, %s\n", error->number,
                 error->detail.c_str());
    std::abort();
  }
  if (reloaded->count != track->count)
    std::abort();
  auto sameText = [](const std::string &was, const std::string &now) {
    return was.find('"') != std::string::npos || was == now;
  };
  for (int i = 1; i <= track->count; ++i) {
    const Observation &was = track->slot(i);
    const Observation &now = reloaded->slot(i);
    bool same = sameText(was.date, now.date) && sameText(was.hurricaneField, now.hurricaneField) &&
                sameText(was.stormField, now.stormField);
    for (auto field : {&Observation::time, &Observation::latitude, &Observation::longitude,
                       &Observation::windSpeed, &Observation::pressure})
      same = same && bareNumberText(was.*field) == bareNumberText(now.*field);
    if (!same) {
      std::fprintf(stderr, "record %d loads back changed\n", i);
      std::abort();
    }
  }

  for (int i = 1; i <= track->count; ++i)
    (void)reportRow(track->slot(i), motionBetween(*track, i));

  track->name = "FUZZ";
  static const ChartCatalogue catalogue = fuzzCharts();
  const ChartOptions options;
  bool skipNextNote = false;
  for (int chart : {1, 2}) {
    const ChartProjection projection = projectionOfChart(catalogue, chart);
    screen.selectGraphicsScreen();
    fuzz::expectingRuntimeErrors([&] {
      TrackPlotter plotter;
      plotter.plotTrack(screen, *track, projection, catalogue.chart(chart).scale, options,
                        skipNextNote);
    });
    // Distances run from the latest position to every marked city.
    fuzz::expectingRuntimeErrors([&] {
      drawCityMarkers(screen, projection, options, track->count > 0 ? &track->latest() : nullptr);
    });
  }
  return 0;
}
