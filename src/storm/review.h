// Reviewing the observations by record number and re-entering one.
#pragma once

#include "storm/track.h"

#include <string>
#include <string_view>

namespace galeplot {

// `currentYear` completes the dates of a re-entered observation.
void changeStormData(const std::string &currentYear); // menu 5
void reviewListing(const std::string &currentYear);

// 77 characters.
inline constexpr std::string_view REVIEW_HEADING =
    "RN  DATE   TIME  LAT  LONG  WS  PRES    HURR. WIND FIELD     STORM WIND FIELD";
// One listing row without its line end: record number "##", date, the observation's columns,
// then the wind fields (the storm field in columns 52 to 72 even without a hurricane field).
std::string reviewRow(int record, const Observation &observation);

} // namespace galeplot
