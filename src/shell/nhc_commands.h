// The subcommands that bring NHC's own products in: import-advisory (forecast/advisories) and
// import-atcf (ATCF b-decks and a-decks). Each reads its files and hands them to the pair import
// (storm/pair_import.h), which writes the storm file NAME.STM and, where there is a forecast,
// NAME.FCT beside it, as one pair under its lock: a failed or killed run leaves both as they
// were. Each is a subcommand's handler: its exit status (0, EXIT_FAILED or EXIT_BAD_USAGE).
#pragma once

namespace galeplot {

struct Command;

// The products named, read as one storm; --out names the storm file to write (else NAME.STM in
// the working directory, named after the storm), --append adds to that storm file, which must
// exist.
int importAdvisory(const Command &command);
// One ATCF deck; --out as import-advisory's.
int importAtcf(const Command &command);

} // namespace galeplot
