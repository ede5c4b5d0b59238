// Files of the working directory: reading a whole file, replacing one without ever leaving it
// half written, finding a name without regard to letter case, and the next free name of a
// screen picture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

// The file's bytes; raises the error of a failed open or read (53 when it is missing).
std::string readFileBytes(const std::string &path);

// Replaces the file at `path` with `bytes`: writes a temporary file in the same directory,
// flushes it to disk and renames it over the old file, so that a failure at any step leaves the
// old file whole and no temporary file behind. Raises the error of the failed step (disk full
// 61, permission 70, ...).
void writeFileReplacing(const std::string &path, std::string_view bytes);
// Writes `bytes` as a new file at `path` in the same way, but never over a file: false, and
// nothing written, when a file of that name exists.
bool writeNewFile(const std::string &path, std::string_view bytes);

// The working directory's regular file of that name: the name itself, else the first (by name)
// that matches it without regard to letter case; nothing when there is none. Names come from
// data files and the keyboard, so a name holding "/" or "\" finds nothing.
std::optional<std::filesystem::path> findFileIgnoringCase(std::string_view name);

// Whether two names are the same without regard to the case of the letters a to z.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The first of GALE0001.PNG, GALE0002.PNG, ... that the working directory does not hold (names
// compared without regard to case): where the window saves a picture of the screen.
std::string nextScreenPictureName();

} // namespace galeplot
