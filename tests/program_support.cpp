// The test steps that need the whole program: its records reset before each scripted run, and
// subcommands run on in-memory streams.
#include "shell/cli.h"
#include "shell/main_menu.h"
#include "test_support.h"

#include <sstream>

namespace galeplot::testing {

void resetRecordsBetweenTests() { resetProgramState(); }

SubcommandRun runSubcommandWords(const std::vector<std::string> &words) {
  std::ostringstream out, err;
  const int status = runSubcommand(words, out, err);
  return {status, out.str(), err.str()};
}

} // namespace galeplot::testing
