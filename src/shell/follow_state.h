// What `galeplot follow` keeps between polls, in FOLLOW.STATE in the working directory beside
// the storm files: the feed's validators (so that an unchanged feed costs a 304), when it last
// changed, and each storm followed with the pair it is kept in and the last product seen.
//
// The file is text, one entry a line, the key and a blank before the value:
//   galeplot follow state 1
//   feed https://www.nhc.noaa.gov/index-at.xml
//   etag "5f9bd2e1-9f62"
//   last-modified Thu, 29 Oct 2020 20:35:32 GMT
//   feed-date Thu, 29 Oct 2020 20:35:32 GMT
//   changed 2020-10-29T20:41Z
//   storm AL282020 ZETA20 21 9f86d081884c7d65 ended
// A storm line: NHC's identifier, the pair's name (ZETA20.STM and ZETA20.FCT), the number of the
// last forecast/advisory taken, the 64-bit FNV-1a hash of that item's text in 16 hex digits, and
// "following" or "ended" (NHC's last advisory on the storm was seen).
#pragma once

#include "platform/http.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

inline constexpr const char *FOLLOW_STATE_FILE = "FOLLOW.STATE";

struct FollowedStorm {
  std::string id;      // "AL282020"
  std::string stem;    // "ZETA20": the pair ZETA20.STM and ZETA20.FCT
  int advisory = 0;    // the last forecast/advisory taken
  std::string product; // the hash of its item's text, 16 hex digits
  bool ended = false;  // NHC said it was its last advisory on the storm
  bool operator==(const FollowedStorm &) const = default;
};

struct FollowState {
  std::string feedUrl;
  HttpValidators validators; // of the feed at feedUrl
  std::string feedDate;      // the channel's pubDate when last read
  std::string changed;       // when a poll last found it changed, UTC, "2020-10-29T20:41Z"
  std::vector<FollowedStorm> storms;
  bool operator==(const FollowState &) const = default;
};

// The state a file holds, or "line N: what is wrong".
std::variant<FollowState, std::string> readFollowState(std::string_view text);
std::string followStateText(const FollowState &state);

// The 16 hex digits of the 64-bit FNV-1a hash of a product's text.
std::string productHash(std::string_view text);

} // namespace galeplot
