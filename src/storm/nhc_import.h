// From NHC's products to what the program keeps: the storm file's observations, held to every
// check observation entry makes, and the latest forecast for the forecast file.
//
// Pure: the readers' values in, the observations, the forecast and what the user should know
// out, or the first refusal with its file, line and the words of entry's check.
#pragma once

#include "storm/advisory.h"
#include "storm/atcf.h"
#include "storm/forecast.h"
#include "storm/track.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

struct FileAdvisory {
  std::string file; // as the user named it, for messages
  Advisory advisory;
};

struct NhcImport {
  std::string stormId;                   // "AL142018"
  std::string fileStem;                  // the storm file's name without ".STM": "MICHAE18"
  std::vector<Observation> observations; // in time order, at most 150
  std::optional<Forecast> forecast; // of the latest advisory or OFCL cycle; none for a best track
  std::vector<std::string> notes;   // what the user should know: advisories replaced, ...
};

// A storm file's name: the letters of the storm's name cut to 6, and the year's last two
// digits ("MILTON24"); the storm's identifier when the name has no letters.
std::string stormFileStem(std::string_view stormName, int year, std::string_view stormId);

// The advisories of one storm, given in any order, sorted by time. Of two with the same time the
// later advisory (the higher number, else the corrected one, else the one given last) is kept.
// With `after` (the last observation of a storm file being added to) each must come after it,
// and `room` observations at most are taken; without it a storm of more than 150 keeps its last
// 150. Refusals read "FILE, line N: advisory 13: WIND SPEED (20 - 250): 17 is out of range".
std::variant<NhcImport, std::string> importAdvisories(std::vector<FileAdvisory> advisories,
                                                      const Observation *after = nullptr,
                                                      int room = MAX_OBSERVATIONS);

// A b-deck's best track as observations (times whose wind entry could not take, below 20 miles
// per hour, left out and said so), or an a-deck's OFCL cycles: the hour-0 fix of each as an
// observation and the latest as the forecast.
std::variant<NhcImport, std::string> importDeck(const AtcfDeck &deck, std::string_view file);

} // namespace galeplot
