// What every fuzz target shares: a screen to draw on, a private working directory for readers
// that open their files by name, and a catch for the run-time errors that are the readers'
// proper answer to a bad file.
#pragma once

#include "platform/errors.h"
#include "platform/screen.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace galeplot::fuzz {

// One screen for the whole run, handed to whatever draws.
inline Screen &fuzzScreen() {
  static Screen screen;
  return screen;
}

// A fresh directory made the working directory once per process (so corpus and artifact paths
// given to such a target must be absolute).
inline void enterFuzzWorkDir() {
  static bool entered = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "galeplot-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0)
      std::abort();
    return true;
  }();
  (void)entered;
}

inline void writeFile(const std::string &name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    std::abort();
}

inline std::string_view asText(const std::uint8_t *data, std::size_t size) {
  return {reinterpret_cast<const char *>(data), size};
}

// Runs a reader on bad data: a RuntimeError is its answer, anything else escapes to the fuzzer.
// ProgramEnd would mean a reader waited for a key, which none of them may do.
template <typename Body> void expectingRuntimeErrors(Body body) {
  try {
    body();
  } catch (const RuntimeError &) {
  }
}

} // namespace galeplot::fuzz
