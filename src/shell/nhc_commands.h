// The subcommands that bring NHC's own products in: import-advisory (forecast/advisories) and
// import-atcf (ATCF b-decks and a-decks). Each writes the storm file NAME.STM and, where there is
// a forecast, NAME.FCT beside it, both through the atomic replace: a failed run leaves both
// files as they were. Messages go to `err` as "galeplot COMMAND: ..."; the result is the exit
// status (0, or EXIT_FAILED).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// `outPath`: the storm file to write (else NAME.STM in the working directory, named after the
// storm); `append`: add to that storm file, which must exist.
int importAdvisoryCommand(const std::vector<std::string> &files,
                          const std::optional<std::string> &outPath, bool append, std::ostream &out,
                          std::ostream &err);
int importAtcfCommand(const std::string &file, const std::optional<std::string> &outPath,
                      std::ostream &out, std::ostream &err);

// The forecast file beside a storm file: "MICHAE18.STM" gives "MICHAE18.FCT", "x/m.stm"
// "x/m.fct".
std::string forecastPathFor(const std::string &stormPath);

} // namespace galeplot
