// `galeplot history ARCHIVE --near PLACE ...`: the storms of a HURDAT2 archive that came near a
// place, as a table with a summary line or as CSV.
//
// Usage (from the subcommand table):
//   auto request = historyRequest(archivePath, options);       // or a usage message
//   if (auto problem = runHistory(request, std::cout)) ...     // a message: exit status 1
#pragma once

#include "platform/errors.h"
#include "shell/arguments.h"
#include "storm/history.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace galeplot {

struct HistoryRequest {
  std::string archivePath;
  std::string place;               // a city of STATION.DAT, or empty when given as LAT,LON
  bool placeIsCoordinates = false; // the query's latitude and longitude are the place
  HistoryQuery query;
  bool csv = false;
};

// The request from the subcommand's options (name to value, flags ""); a message for the
// usage when an option is missing or wrong.
std::variant<HistoryRequest, std::string> historyRequest(const std::string &archivePath,
                                                         const SubcommandOptions &options);

// "LAT,LON" in decimal degrees, north and east positive (or with N/S and E/W letters): the
// latitude and the west-positive longitude; nothing when the text is not such a pair.
std::optional<std::pair<float, float>> parseCoordinates(std::string_view text);

// Finds the place (a city's name and position go into the request) and reads the archive: the
// storms that pass, or a message when it cannot be done (an unknown or ambiguous city with its
// candidates, an unreadable or malformed archive with the line).
std::variant<std::vector<HistoryStorm>, std::string> findHistoryStorms(HistoryRequest &request);

// What `read` (a search or season of the archive at archivePath) found, or the message of an
// archive that cannot be read or is malformed.
template <typename Read>
auto archiveResult(const std::string &archivePath, const Read &read)
    -> std::variant<std::variant_alternative_t<0, std::invoke_result_t<Read>>, std::string> {
  using Found = std::variant_alternative_t<0, std::invoke_result_t<Read>>;
  std::invoke_result_t<Read> result;
  try {
    result = read();
  } catch (const RuntimeError &error) {
    return failureText(archivePath, error);
  }
  if (auto *problem = std::get_if<ReadError>(&result))
    return readErrorText(archivePath, *problem);
  return std::get<Found>(std::move(result));
}

// Finds the storms and writes the listing to `out`; a message when it cannot be done.
std::optional<std::string> runHistory(HistoryRequest request, std::ostream &out);

// "5 storms within 65 miles of WILMINGTON, seasons 1996-1999": what was found, in one line.
std::string historyCaption(std::size_t found, const HistoryRequest &request);

// The listing of found storms as text (a table and a summary line) or as CSV with a header.
std::string historyTable(const std::vector<HistoryStorm> &storms, const HistoryRequest &request);
std::string historyCsv(const std::vector<HistoryStorm> &storms);

} // namespace galeplot
