// The subcommands that bring NHC's own products in: import-advisory (forecast/advisories) and
// import-atcf (ATCF b-decks and a-decks). Each reads its files and hands them to the pair import
// (storm/pair_import.h), which writes the storm file NAME.STM and, where there is a forecast,
// NAME.FCT beside it, as one pair under its lock: a failed or killed run leaves both as they
// were. Messages go to `err` as "galeplot COMMAND: ..."; the result is the exit status (0, or
// EXIT_FAILED).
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

} // namespace galeplot
