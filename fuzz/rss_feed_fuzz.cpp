// The RSS reader on any bytes, and the forecast/advisories of a feed it accepted.
#include "storm/advisory.h"
#include "storm/feed.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  auto read = readRssFeed(bytes);
  if (auto *message = std::get_if<std::string>(&read)) {
    if (message->rfind("the feed is not RSS: ", 0) != 0)
      std::abort();
    return 0;
  }
  for (const FeedItem &item : forecastAdvisoryItems(std::get<RssFeed>(read))) {
    (void)readAdvisories(item.description);
    (void)isLastAdvisory(item.description);
  }
  return 0;
}
