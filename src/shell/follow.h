// galeplot follow: NHC's Atlantic feed read as NHC publishes it; each storm's new
// forecast/advisory added to its storm file NAME.STM and forecast file NAME.FCT with the rules of
// import-advisory --append, then the pictures, maps and GIS files asked for drawn again.
//
// A poll asks for the feed with the validators of its last answer, so that an unchanged feed
// costs a 304 and nothing else; a failed download, or a body that is not RSS, changes no file.
// Without --once it polls every --every minutes (never more often than every 5 against NHC's
// host) until SIGINT or SIGTERM, which end it between polls: a download under way is abandoned,
// a pair being written is finished first.
#pragma once

#include "platform/http.h"
#include "shell/arguments.h"
#include "shell/follow_state.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace galeplot {

inline constexpr const char *NHC_ATLANTIC_FEED = "https://www.nhc.noaa.gov/index-at.xml";
inline constexpr double DEFAULT_POLL_MINUTES = 15;
inline constexpr double NHC_LEAST_POLL_MINUTES = 5; // against NHC's own host
inline constexpr double LEAST_POLL_MINUTES = 0.001; // against any other (a mirror, a test)
inline constexpr double MOST_POLL_MINUTES = 1440;

struct FollowSettings {
  std::string feedUrl = NHC_ATLANTIC_FEED;
  double everyMinutes = DEFAULT_POLL_MINUTES;
  bool once = false;
  std::vector<std::string> storms; // NHC identifiers to follow ("AL282020"); every storm when empty
  // The options of plot (a picture), of plot with its map, and of export (GIS), for each pair
  // that changed; nothing when not asked for. The storm, its forecast and --out are follow's.
  std::optional<std::vector<std::string>> plot, map, exportGis;
  bool verbose = false;
  HttpRequest transfer = feedTransfer(); // its timeouts and tries; the url is feedUrl

  // How the feed is downloaded: 20 s to connect, 60 s in all, 3 tries 5 and 10 s apart.
  static HttpRequest feedTransfer();
};

// The settings the command line asks for (the words of --plot, --map and --export split at
// blanks), or what is wrong with it.
std::variant<FollowSettings, std::string> followSettings(const ParsedArguments &arguments);

// Polls once with --once, else until an end signal. Returns the exit status: 0 when every poll
// read the feed (new advisories or none), 1 when the feed or an advisory could not be had or an
// output not written, 128 + the signal's number when a signal ended the polling.
int followCommand(const FollowSettings &settings, std::ostream &out, std::ostream &err);

// One poll on the state of the working directory's FOLLOW.STATE, which it updates; true when
// the feed was read and everything new in it taken.
bool pollFeed(const FollowSettings &settings, FollowState &state, std::ostream &out,
              std::ostream &err);

// follow --status: the feed, when it last changed, and each storm followed with its latest
// advisory (from its forecast file).
int followStatusCommand(std::ostream &out, std::ostream &err);

} // namespace galeplot
