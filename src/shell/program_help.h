// What `galeplot --help` says of the program itself: its usage, what it is, its options, its
// keys, its environment, files and exit statuses. The manual page (tools/make_manual.cpp) is
// written from the same tables, so the two cannot drift apart.
//
// Usage: std::fputs(programHelpText(*dataSearch().shipped).c_str(), stdout);
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace galeplot {

// The program's own command lines; the subcommands come after them.
inline constexpr std::string_view PROGRAM_USAGE =
    "usage: galeplot [--data DIR] [--clock \"MM-DD-YYYY HH:MM:SS\"] [FILE...]\n"
    "       galeplot --headless --keys FILE [--trace FILE [--trace-window]] [--shots DIR]\n"
    "                [--data DIR] [--clock \"MM-DD-YYYY HH:MM:SS\"] [--printer FILE]\n"
    "                [--printer-offline] [FILE...]\n"
    "       galeplot SUBCOMMAND [ARGUMENTS]\n"
    "       galeplot --help | --version\n";

// What the program does, in a line (the manual's NAME).
inline constexpr std::string_view PROGRAM_SUMMARY =
    "chart the progress of an Atlantic tropical cyclone";

// One line of a help table: a term (an option, a key, a file) and what it means.
struct HelpEntry {
  std::string_view term;
  std::string_view meaning;
};

// A titled table of --help and a section of the manual.
struct HelpSection {
  std::string_view title;       // "Keys of the main menu"
  std::string_view manualTitle; // the manual's section: "OPTIONS", "KEYS", ...
  std::span<const HelpEntry> entries;
};

// The paragraphs of what the program is, separated by blank lines; `shippedData` is the data
// folder the program came with, named in the paragraph on data files.
std::string programDescription(const std::filesystem::path &shippedData);

// The options, the keys, the environment, the files and the exit statuses, in that order.
std::span<const HelpSection> programHelpSections();

// The whole of `galeplot --help` before the subcommands: usage, description and tables.
std::string programHelpText(const std::filesystem::path &shippedData);

} // namespace galeplot
