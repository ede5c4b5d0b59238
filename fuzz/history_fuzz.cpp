// `history` on any bytes: the first four bytes give the place and the radius, the rest is the
// archive. Every storm found must have come within the radius at a point of one of its legs, at
// a time between the leg's fixes and with a wind between theirs; the listing and the CSV must
// be printable.
#include "fuzz_support.h"

#include "shell/history_command.h"
#include "storm/history.h"

#include <cmath>

using namespace galeplot;

namespace {

void checkPrintable(const std::string &text) {
  for (char c : text)
    if (c != '\n' && (c < ' ' || c > '~'))
      std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 4)
    return 0;
  HistoryQuery query;
  query.latitude = static_cast<float>(data[0] % 181) - 90;
  query.longitude = static_cast<float>(data[1] * 2 % 361) - 180;
  query.withinMiles = (data[2] | data[3] << 8) % 13000;
  query.sort = static_cast<HistorySort>(data[3] % 3);
  const std::string_view archive = fuzz::asText(data + 4, size - 4);

  HistoryResult result = searchArchiveText(archive, query);
  if (auto *problem = std::get_if<ReadError>(&result)) {
    checkPrintable(problem->message);
    return 0;
  }
  const auto &found = std::get<std::vector<HistoryStorm>>(result);
  for (const HistoryStorm &storm : found) {
    const ClosestApproach &closest = storm.closest;
    if (closest.miles > query.withinMiles || storm.track.empty() ||
        storm.track.size() != storm.windsKnots.size() || closest.leg < 1 ||
        static_cast<std::size_t>(closest.leg) > storm.track.size() || !closest.minutes ||
        !(closest.fraction >= 0 && closest.fraction <= 1))
      std::abort();
    const auto from = static_cast<std::size_t>(closest.leg - 1);
    const std::size_t to = std::min(from + 1, storm.track.size() - 1);
    const double start = *storm.track[from].minutes, end = *storm.track[to].minutes;
    if (*closest.minutes < std::min(start, end) - 1e-6 ||
        *closest.minutes > std::max(start, end) + 1e-6)
      std::abort(); // the time is not on the leg
    if (storm.windKnotsAtClosest) {
      const int a = storm.windsKnots[from], b = storm.windsKnots[to];
      if (*storm.windKnotsAtClosest < std::min(a, b) || *storm.windKnotsAtClosest > std::max(a, b))
        std::abort(); // the wind is not between the fixes' winds
    }
  }
  HistoryRequest request;
  request.placeIsCoordinates = true;
  request.query = query;
  checkPrintable(historyTable(found, request));
  checkPrintable(historyCsv(found));
  return 0;
}
