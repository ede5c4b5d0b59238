// One run of a subcommand as its handler sees it: the words read against its row of the table,
// the streams it writes to, and the three ways it speaks (a wrong command line, a failure, a
// note). Every handler takes one.
//
// Usage: int report(const Command &command) {
//          if (auto problem = loadStormPath(command.positional(0), track))
//            return command.failed(*problem);
//          command.out << ...; return EXIT_SUCCESS; }
#pragma once

#include "platform/errors.h"
#include "shell/arguments.h"

#include <cstdlib>
#include <ostream>
#include <string>
#include <string_view>

namespace galeplot {

constexpr int EXIT_FAILED = 1;    // the command could not be done
constexpr int EXIT_BAD_USAGE = 2; // the arguments are wrong

struct Command {
  std::string_view name;     // "plot"
  std::string_view synopsis; // its usage line, shown with a wrong command line
  const ParsedArguments &arguments;
  std::ostream &out;
  std::ostream &err;

  const std::string &positional(std::size_t index) const { return arguments.positional[index]; }

  // "galeplot NAME: message", the usage and where to read more; EXIT_BAD_USAGE.
  int usage(const std::string &message) const {
    err << "galeplot " << name << ": " << message << "\nusage: " << synopsis << "\n(galeplot "
        << name << " --help tells more)\n";
    return EXIT_BAD_USAGE;
  }
  // "galeplot NAME: message"; EXIT_FAILED.
  int failed(const std::string &message) const {
    note(message);
    return EXIT_FAILED;
  }
  int failed(const std::string &subject, const RuntimeError &error) const {
    return failed(failureText(subject, error));
  }
  // "galeplot NAME: message" on the error stream, and the run goes on.
  void note(const std::string &message) const {
    err << "galeplot " << name << ": " << message << "\n";
  }
};

} // namespace galeplot
