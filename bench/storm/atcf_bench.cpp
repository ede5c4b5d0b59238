// An a-deck of many OFCL cycles read and made into products: the cost grows with the rows, not
// with the rows times the cycles (BM_ReadAdeck/1000 against /10000 and /100000).
#include "storm/atcf.h"
#include "storm/nhc_import.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace galeplot {
namespace {

// `cycles` OFCL forecasts six hours apart, each its hour 0 and hour 12 with 34-knot radii.
std::string adeck(long cycles) {
  std::string text;
  for (long i = 0; i < cycles; ++i) {
    const UtcTime time = utcTimeFromMinutes(minutesSinceEpoch({1900, 1, 1, 0, 0}) + i * 360);
    for (int tau : {0, 12}) {
      char row[160];
      std::snprintf(row, sizeof row,
                    "AL, 14, %04d%02d%02d%02d, 03, OFCL, %3d, %3ldN,  600W,  50,  990, TS,  34, "
                    "NEQ,   60,   60,   40,   50,\n",
                    time.year, time.month, time.day, time.hour, tau, 150 + i % 300);
      text += row;
    }
  }
  return text;
}

void BM_ReadAdeck(benchmark::State &state) {
  const std::string text = adeck(state.range(0));
  for (auto _ : state) {
    auto deck = readAtcfDeck(text);
    benchmark::DoNotOptimize(productsOfDeck(std::get<AtcfDeck>(deck), "aal142018.dat"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadAdeck)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace galeplot
