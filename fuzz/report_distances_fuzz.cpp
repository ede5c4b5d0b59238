// The report and distances subcommands on any storm file, as a script runs them: each must answer
// with its listing (status 0) exactly when the file is a storm it can read, or with a message
// (status 1), and neither may fault on the numbers a hand-edited file can hold.
#include "fuzz_support.h"

#include "shell/cli.h"
#include "storm/file.h"
#include "storm/track.h"

#include <memory>
#include <sstream>

using namespace galeplot;

namespace {

// A city at the storm's usual latitudes, one far south, one on the date line.
constexpr const char *STATIONS = "MIAMI                              X          25.8  -80.30\r\n"
                                 "BERMUDA                            X          32.3  -64.70\r\n"
                                 "SOUTH POLE                         X         -90.0    0.00\r\n"
                                 "DATE LINE                                     10.0  180.00\r\n";

int runQuietly(const std::vector<std::string> &words) {
  std::ostringstream out, err;
  const int status = runSubcommand(words, out, err);
  if ((status == 0) == out.str().empty() || (status != 0 && err.str().empty()))
    std::abort(); // a listing without success, or a failure without a message
  return status;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool ready = [] {
    fuzz::enterFuzzWorkDir();
    fuzz::writeFile("STATION.DAT", STATIONS);
    return true;
  }();
  (void)ready;
  const std::string_view bytes = fuzz::asText(data, size);
  fuzz::writeFile("FUZZ.STM", bytes);

  auto track = std::make_unique<StormTrack>();
  const bool readable = !parseStormFile(std::string(bytes), *track).has_value();
  if ((runQuietly({"report", "FUZZ.STM"}) == 0) != readable)
    std::abort();
  const int status = runQuietly({"distances", "FUZZ.STM", "--all"});
  // Distances need a position before any latitude of 999.
  const bool positioned =
      readable && track->count > 0 && track->slot(1).latitude != END_OF_TRACK_LATITUDE;
  if ((status == 0) != positioned)
    std::abort();
  return 0;
}
