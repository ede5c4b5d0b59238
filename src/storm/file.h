// The storm file NAME.STM: comma-separated records of eight fields, one per observation, each
// ended by CR LF. Texts are written in double quotes, numbers in the console's number form
// without the leading blank (1200, 25.3, .5, -1.5).
//
// A storm name is a file name in the working directory and nothing else, and names are matched
// without regard to case (the storms came from a system that did so).
#pragma once

#include "storm/track.h"

#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

bool loadStorm(); // menu 3: whether a storm was read (the user may give up on the way)
// Menu 2: replaces the storm's file whole, through a link when the file is one, keeping the
// file's mode; a read-only file is refused (75) and left as it is.
void saveStorm();
// What menu 2 does after clearing the screen: writes the track as its storm file and marks it
// saved; raises the error of a failed step, the track then still unsaved.
void writeStormFile(StormTrack &track);
// Reads the file named by stormTrack().name into the track.
void readStormFile();
// Reads the storm `name` into the track. The track (its name included) is replaced only when the
// whole file was read; a failed load raises its error and leaves the track as it was.
void readStormFile(const std::string &name);
// The same for the storm file at `path`, read in under `name`.
void readStormFile(const std::string &name, const std::string &path);

// ---- the format ----------------------------------------------------------------------------
// The whole file for the track's observations 1 to count.
std::string stormFileText(const StormTrack &track);

struct StormFileError {
  int number;         // the run-time error to raise
  std::string detail; // where, for logs
};
// Reads the records of a storm file into the slots and count of `into`. Fails with 62 when the
// file ends before a record is complete (an empty file too), 13 when an item that must be a
// number is not one, 6 when there are more than 150 records or a number is too large for a single.
// Line ends, blanks and end-of-file bytes (26) after the last record are accepted.
std::optional<StormFileError> parseStormFile(std::string contents, StormTrack &into);

// ---- names and files -------------------------------------------------------------------------
// False for a name that would reach outside the working directory or is not a plain name: empty,
// "." or "..", or holding "/", "\" or a control character.
bool isValidStormName(std::string_view name);
// The existing file of a storm in the working directory: name + ".STM" itself, else the first (by
// name) whose name matches it ignoring case; nothing when there is none.
std::optional<std::string> findStormFile(const std::string &name);

// Keeps a storm that would otherwise be lost as a new storm file in the working directory:
// RECOVER.STM, or RECOVER1.STM, RECOVER2.STM, ... when a file of that name exists (names matched
// without regard to case), written with writeNewFile, which never writes over a file. Gives the
// name written; raises the error of a failed step.
std::string writeRecoveryFile(const StormTrack &track);

} // namespace galeplot
