// Reading, writing and reporting a full storm of 150 observations.
#include "storm/file.h"
#include "storm/motion.h"
#include "storm/report.h"

#include <benchmark/benchmark.h>

namespace galeplot {
namespace {

// Times writing, parsing and reporting on a synthetic track filled to MAX_OBSERVATIONS. Each
// benchmark prepares its input before the timed loop, and the parser is fed the writer's own
// output, so the two must agree on the format.
StormTrack fullTrack() {
  StormTrack track;
  track.name = "HUGO";
  // The count is raised in the body, before the slot is filled, because slots are numbered from 1.
  for (track.count = 0; track.count < MAX_OBSERVATIONS;) {
    int i = ++track.count;
    // Slot 150 gets time 900, latitude 42 and longitude 75.
    track.slot(i) = Observation{"090189",
                                static_cast<float>(i * 6 % 2400),
                                12 + static_cast<float>(i) * 0.2f,
                                30 + static_cast<float>(i) * 0.3f,
                                95,
                                976,
                                "060NE040SW",
                                "150NE100SW"};
  }
  return track;
}

void BM_StormFileText(benchmark::State &state) {
  StormTrack track = fullTrack();
  for (auto _ : state)
    benchmark::DoNotOptimize(stormFileText(track));
}
BENCHMARK(BM_StormFileText);

void BM_ParseStormFile(benchmark::State &state) {
  std::string text = stormFileText(fullTrack());
  StormTrack read;
  for (auto _ : state)
    benchmark::DoNotOptimize(parseStormFile(text, read));
}
BENCHMARK(BM_ParseStormFile);

// One iteration covers the whole track, so the time shown is per track, not per row.
void BM_ReportRows(benchmark::State &state) {
  StormTrack track = fullTrack();
  for (auto _ : state)
    for (int i = 1; i <= track.count; ++i)
      benchmark::DoNotOptimize(reportRow(track.slot(i), motionBetween(track, i)));
}
BENCHMARK(BM_ReportRows);

} // namespace
} // namespace galeplot
