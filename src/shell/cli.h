// The subcommands of the galeplot executable, for scripts and web pages: import a storm from
// NHC's best track, forecast/advisories or ATCF decks, draw a chart to a PNG, list the report,
// measure distances to the cities.
//
// Usage from main: int status = runSubcommand(argc, argv); if it is NOT_A_SUBCOMMAND the
// command line is not one of these and the program goes on as usual.
#pragma once

#include "shell/arguments.h"
#include "shell/command.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

constexpr int NOT_A_SUBCOMMAND = -1;
constexpr int EXIT_BY_SIGNAL = 128; // plus the number of the signal that ended a run
// The subcommands' lines for "galeplot --help" and the usage message of a wrong command line,
// made from the subcommands' table.
const std::string &subcommandsUsage();

// A subcommand as its --help shows it, for the manual page and the shell's completion: the
// table's rows in order.
struct SubcommandHelp {
  std::string_view name;
  std::string_view synopsis; // "galeplot report STORM.STM"
  std::string description;
  std::vector<OptionSpec> options;
};
std::vector<SubcommandHelp> subcommandHelps();

// What is wrong with the words of a subcommand's command line (words[0] its name), as its run
// would say before any work; nothing when they are right.
std::optional<std::string> subcommandWordsProblem(const std::vector<std::string> &words);

// Runs the subcommand named by words[0] (the words after the program's name), writing to `out`
// and `err`; its exit status, or NOT_A_SUBCOMMAND when words[0] names none.
int runSubcommand(const std::vector<std::string> &words, std::ostream &out, std::ostream &err);
// The same on the process's own arguments and standard streams.
int runSubcommand(int argc, char **argv);

} // namespace galeplot
