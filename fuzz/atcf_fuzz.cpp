// The ATCF deck reader on any bytes, and the import of a deck it accepted.
#include "storm/atcf.h"
#include "storm/forecast.h"
#include "storm/nhc_import.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The view borrows the fuzzer's buffer, which has no terminating zero, so its length alone
  // bounds the reading.
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto read = readAtcfDeck(text);
  auto *deck = std::get_if<AtcfDeck>(&read);
  // Refused input is an ordinary outcome, not a finding.
  if (!deck)
    return 0;
  auto products = productsOfDeck(*deck, "fuzz");
  auto *set = std::get_if<ProductSet>(&products);
  if (!set)
    return 0;
  const MergedStorm merged = mergeProducts(*set, {}, {"FUZZ.STM", nullptr, true});
  // The left-to-right tests guard both dereferences. Only a forecast text that its own reader
  // rejects aborts; changed values are not compared.
  if (!merged.refusal && merged.latest && merged.latest->forecast &&
      !std::holds_alternative<Forecast>(
          readForecastFile(forecastFileText(*merged.latest->forecast))))
    std::abort();
  return 0;
}
