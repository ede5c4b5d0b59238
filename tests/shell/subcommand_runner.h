// A subcommand run in the test's process, its exit status and what it printed.
#pragma once

#include "shell/cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace galeplot::testing {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline Outcome runWords(const std::vector<std::string> &words) {
  std::ostringstream out, err;
  const int status = runSubcommand(words, out, err);
  return {status, out.str(), err.str()};
}

} // namespace galeplot::testing
