// The subcommands of the galeplot executable, for scripts and web pages: import a storm from
// NHC's best track, forecast/advisories or ATCF decks, draw a chart to a PNG, list the report,
// measure distances to the cities.
//
// Usage from main: int status = runSubcommand(argc, argv); if it is NOT_A_SUBCOMMAND the
// command line is not one of these and the program goes on as usual.
#pragma once

#include "shell/arguments.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

constexpr int NOT_A_SUBCOMMAND = -1;
constexpr int EXIT_FAILED = 1;    // the command could not be done
constexpr int EXIT_BAD_USAGE = 2; // the arguments are wrong

// The subcommands' lines for "galeplot --help" and the usage message of a wrong command line.
inline constexpr const char *SUBCOMMANDS_USAGE =
    "\n"
    "Subcommands, for scripts (galeplot SUBCOMMAND --help tells more):\n"
    "  galeplot import-hurdat2 FILE ID [--out NAME.STM] [--knots]\n"
    "  galeplot import-advisory FILE... [--out NAME.STM] [--append]\n"
    "  galeplot import-atcf FILE [--out NAME.STM]\n"
    "  galeplot plot STORM.STM [--chart N | --auto] [--notes on|off] [--skip on|off]\n"
    "                [--scale 3..7] [--distances on|off] [--names]\n"
    "                [--forecast NAME.FCT [--cone-radii FILE]] --out FILE.png\n"
    "  galeplot export STORM.STM [--forecast NAME.FCT] [--cone-radii FILE]\n"
    "                --format geojson|kml --out FILE\n"
    "  galeplot report STORM.STM\n"
    "  galeplot distances STORM.STM [--all]\n"
    "  galeplot history [ARCHIVE] --near PLACE [--within MILES] [--since YEAR] [--until YEAR]\n"
    "                [--min-wind MPH] [--months M-M] [--sort date|distance|wind]\n"
    "                [--format text|csv]\n"
    "  galeplot plot-history [ARCHIVE] --near PLACE [the filters of history]\n"
    "                [--chart N | --auto] --out FILE.png\n"
    "  galeplot season [ARCHIVE] YEAR [--chart N] --out FILE.png\n"
    "plot, distances, history, plot-history and season take --data DIR as the program does;\n"
    "without an ARCHIVE (or --archive FILE) the last three read hurdat2-atlantic.txt of the\n"
    "data folders, where galeplot update-archive puts NHC's archive.\n";

// A subcommand as its --help shows it, for the manual page and the shell's completion: the
// table's rows in order.
struct SubcommandHelp {
  std::string_view name;
  std::string_view synopsis; // "galeplot report STORM.STM"
  std::string description;
  std::vector<OptionSpec> options;
};
std::vector<SubcommandHelp> subcommandHelps();

struct StormTrack;

// Reads a storm file named by a path into `track`, under the file's stem as its name; the
// message to print when it cannot.
std::optional<std::string> loadStormPath(const std::string &path, StormTrack &track);

// Reads an input file of at most `maxBytes` into `bytes`; the message to print when it cannot.
std::optional<std::string> readInputFile(const std::string &path, std::size_t maxBytes,
                                         std::string &bytes);

// Why a run that reads `inputs` may not write `output`, or nothing when it may. An output that
// exists must be a regular file (not a symbolic link, a folder, a device or a FIFO) and none
// of the inputs, under whatever name (the same device and inode). Every subcommand asks this
// before its work, with every file it reads.
std::optional<std::string> checkOutputPath(const std::string &output,
                                           const std::vector<std::string> &inputs);

// checkOutputPath for a run that draws a chart: its inputs, and the data folders' files that
// drawing a chart may read (MAPS.DAT, STATION.DAT, the picture strips and the outlines).
std::optional<std::string> checkChartOutputPath(const std::string &output,
                                                const std::vector<std::string> &inputs);

// Runs the subcommand named by words[0] (the words after the program's name), writing to `out`
// and `err`; its exit status, or NOT_A_SUBCOMMAND when words[0] names none.
int runSubcommand(const std::vector<std::string> &words, std::ostream &out, std::ostream &err);
// The same on the process's own arguments and standard streams.
int runSubcommand(int argc, char **argv);

} // namespace galeplot
