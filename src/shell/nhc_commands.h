// The subcommands that bring NHC's own products in: import-advisory (forecast/advisories) and
// import-atcf (ATCF b-decks and a-decks). Each writes the storm file NAME.STM and, where there is
// a forecast, NAME.FCT beside it, both through the atomic replace: a failed run leaves both
// files as they were. Each is a subcommand's handler: its exit status (0, EXIT_FAILED or
// EXIT_BAD_USAGE).
#pragma once

#include <string>

namespace galeplot {

struct Command;

// The products named, read as one storm; --out names the storm file to write (else NAME.STM in
// the working directory, named after the storm), --append adds to that storm file, which must
// exist.
int importAdvisory(const Command &command);
// One ATCF deck; --out as import-advisory's.
int importAtcf(const Command &command);

// The forecast file beside a storm file: "MICHAE18.STM" gives "MICHAE18.FCT", "x/m.stm"
// "x/m.fct".
std::string forecastPathFor(const std::string &stormPath);

} // namespace galeplot
