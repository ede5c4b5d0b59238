// Reading the real 1970-2018 HURDAT2 archive (from ../shared/data/real/hurdat2/, when present)
// in memory: the reader alone, every row read field by field, and a whole history search.
#include "platform/files.h"
#include "storm/history.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace galeplot {
namespace {

// Times HURDAT2 parsing and searching over one string that is loaded once per process and shared
// by reference. Both benchmarks fetch it before their timed loops, so disk reading stays out of
// the results. A missing file gives an empty string, which each benchmark reports as a skip with
// an error message.
const std::string &realArchive() {
  static const std::string text = [] {
    const std::filesystem::path path = std::filesystem::path(GALEPLOT_SOURCE_DIR) /
                                       "../shared/data/real/hurdat2/hurdat2-1970-2018.txt";
    return std::filesystem::exists(path) ? readFileBytes(path.string(), HURDAT2_ARCHIVE_MAX_BYTES)
                                         : std::string();
  }();
  return text;
}

void BM_Hurdat2ReadArchive(benchmark::State &state) {
  const std::string &text = realArchive();
  if (text.empty()) {
    state.SkipWithError("no real archive in ../shared/data/real/hurdat2");
    return;
  }
  for (auto _ : state) {
    std::size_t rows = 0;
    // Built anew for each pass, because finish() ends one reading; summing the rows gives the
    // callback a result to keep.
    Hurdat2Reader reader([](const BestTrackStorm &) { return true; },
                         [&](BestTrackStorm &storm) {
                           rows += storm.rows.size();
                           return true;
                         });
    benchmark::DoNotOptimize(reader.feed(text));
    benchmark::DoNotOptimize(reader.finish());
    benchmark::DoNotOptimize(rows);
  }
  // Total bytes over all passes give a throughput: 10 passes over 5,000,000 bytes count as
  // 50,000,000.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Hurdat2ReadArchive)->Unit(benchmark::kMillisecond);

void BM_HistorySearchWilmington(benchmark::State &state) {
  const std::string &text = realArchive();
  if (text.empty()) {
    state.SkipWithError("no real archive in ../shared/data/real/hurdat2");
    return;
  }
  HistoryQuery query;
  query.latitude = 34.2f;
  // West longitude is positive here, so no minus sign.
  query.longitude = 77.94f;
  for (auto _ : state)
    benchmark::DoNotOptimize(searchArchiveText(text, query));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_HistorySearchWilmington)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
