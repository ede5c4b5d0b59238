// The forecast file reader on any bytes: what it accepts must write and read back the same.
#include "storm/forecast.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  auto read = readForecastFile(text);
  auto *forecast = std::get_if<Forecast>(&read);
  if (!forecast)
    return 0;
  auto reread = readForecastFile(forecastFileText(*forecast));
  auto *again = std::get_if<Forecast>(&reread);
  if (!again || !(*again == *forecast))
    std::abort();
  return 0;
}
