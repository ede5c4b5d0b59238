// NHC's 1970-2018 HURDAT2 release kept beside the repository (../shared/data/real/hurdat2/),
// read once; empty when it is not there.
#pragma once

#include "platform/files.h"

#include <filesystem>
#include <string>

namespace galeplot {

inline const std::string &realArchive() {
  static const std::string text = [] {
    const std::filesystem::path path = std::filesystem::path(GALEPLOT_SOURCE_DIR) /
                                       "../shared/data/real/hurdat2/hurdat2-1970-2018.txt";
    return std::filesystem::exists(path) ? readFileBytes(path.string(), HURDAT2_ARCHIVE_MAX_BYTES)
                                         : std::string();
  }();
  return text;
}

} // namespace galeplot
