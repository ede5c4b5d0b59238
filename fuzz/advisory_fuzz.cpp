// The forecast/advisory reader on any bytes, and what an import then makes of what it accepted:
// observations held to entry's checks and a forecast file that must read back the same.
#include "storm/advisory.h"
#include "storm/forecast.h"
#include "storm/nhc_import.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto read = readAdvisories(text);
  auto *advisories = std::get_if<std::vector<Advisory>>(&read);
  if (!advisories)
    return 0;
  std::vector<FileAdvisory> files;
  for (const Advisory &advisory : *advisories)
    files.push_back({"fuzz", advisory});
  auto products = productsOfAdvisories(files);
  auto *set = std::get_if<ProductSet>(&products);
  if (!set)
    return 0;
  const MergedStorm merged = mergeProducts(*set, {}, {"FUZZ.STM", nullptr, true});
  if (merged.refusal || !merged.latest || !merged.latest->forecast)
    return 0;
  const Forecast &written = *merged.latest->forecast;
  auto reread = readForecastFile(forecastFileText(written));
  auto *forecast = std::get_if<Forecast>(&reread);
  if (!forecast || !(*forecast == written)) {
    std::fprintf(stderr, "the forecast file does not read back: %s\n",
                 forecast ? "changed" : std::get<ReadError>(reread).message.c_str());
    std::abort();
  }
  return 0;
}
