/*
 * Holds the program's help as constant tables and lays it out as plain text. Each table is a list
 * of terms with their meanings, and SECTIONS ties the tables to their headings and sets their
 * order. programHelpText puts the usage first, then the description with the shipped data folder
 * filled in, then the sections in two columns. programHelpSections gives out the same tables, so
 * another layout can be made from them without a second copy of the wording.
 */
#include "shell/program_help.h"

namespace galeplot {

namespace {

// term, meaning
constexpr HelpEntry OPTIONS[] = {
    {"--data DIR", "look for the data files in DIR after the working directory"},
    {"--clock \"MM-DD-YYYY HH:MM:SS\"", "start the program's clock at that local time"},
    {"--headless", "run without a window, fed by the key script of --keys"},
    {"--keys FILE", "the key script of a headless run"},
    {"--trace FILE", "write what the screen showed to FILE"},
    {"--trace-window", "the trace also records the window's title, files dropped and boxes"},
    {"--shots DIR", "write each chart screen of the trace as a PNG picture into DIR"},
    {"--printer FILE", "append what is printed to FILE"},
    {"--printer-offline", "printing fails as on a printer that is switched off"},
    {"--help", "show this text; galeplot SUBCOMMAND --help explains a subcommand"},
    {"--version", "show the program's version"},
    {"FILE...", "storm files to load, NHC's products to import, at the main menu"},
};

// These rows are text only: dispatchMenuKey compares the keys itself, so a key that changes there
// has to be changed here too. The range given for S is the one it steps through, where 7 is
// followed by 3.
constexpr HelpEntry MENU_KEYS[] = {
    {"1", "start a storm, under a name of up to 8 characters"},
    {"2", "save the storm as NAME.STM in the working directory"},
    {"3", "load a storm (leave the name empty to see the list of *.STM files)"},
    {"4", "add observations: date, time, position, wind, pressure, wind fields"},
    {"5", "review and change the observations"},
    {"6", "show the report, with the course and speed between observations"},
    {"7", "print the report"},
    {"8", "choose a chart and plot the storm on it"},
    {"Q", "plot the storm on the full western Atlantic chart"},
    {"D", "chart notes (date, time, wind, pressure) on or off"},
    {"S", "the size of the chart notes, 3 to 7"},
    {"K", "skip every other chart note, or not"},
    {"L", "the distances from the storm to the marked cities on or off"},
    {"H", "help mode: each key shows its page, and 8 plays the chart tutorial"},
    {"E", "end the program (a storm not saved is asked about first)"},
};

constexpr HelpEntry CHART_KEYS[] = {
    {"C", "letter the names of the cities"},
    {"D", "chart notes on or off, from the next drawing"},
    {"B", "the full western Atlantic chart, from a detail chart"},
    {"ENTER", "back to the main menu (so does any other key)"},
};

// A term need not be a key: "closing the window" has 18 characters and still fits beside its
// meaning.
constexpr HelpEntry WINDOW_KEYS[] = {
    {"F11", "the whole screen and back"},
    {"F12", "save the screen as GALE0001.PNG, GALE0002.PNG, ... (working directory)"},
    {"closing the window", "asks first when the storm is not saved"},
};

// The first three rows tell of the same search order as programDescription and the --data row of
// OPTIONS, so a change to that order touches all three places.
constexpr HelpEntry ENVIRONMENT[] = {
    {"GALEPLOT_DATA", "a data folder, searched after the working directory (--data wins)"},
    {"XDG_DATA_HOME", "the user's data folder is $XDG_DATA_HOME/galeplot"},
    {"HOME", "without XDG_DATA_HOME the user's data folder is ~/.local/share/galeplot"},
    {"DISPLAY", "the X display the window opens on"},
};

// Three terms here are too long for the term column, the data folder with 24 characters being the
// shortest of them, and their meanings go on the next line. The RECOVER.STM row describes the file
// that keepUnsavedStorm writes.
constexpr HelpEntry FILES[] = {
    {"NAME.STM", "a storm, saved, loaded and listed in the working directory"},
    {"NAME.FCT", "the latest forecast of a storm imported from NHC's products"},
    {"RECOVER.STM", "a storm not saved when a signal or a lost window ended the program"},
    {"FOLLOW.STATE", "what galeplot follow keeps between polls, beside the storm files"},
    {"~/.local/share/galeplot/", "the user's data folder, with NHC's archive hurdat2-atlantic.txt"},
    {"MAPS.DAT, *.LLC, *.IMG, *.PIM", "the charts: their catalogue, outlines and pictures"},
    {"COASTC.DAT ... COASTF.DAT", "the maps' shorelines, lakes and borders, five resolutions"},
    {"STATION.DAT", "the cities of the charts; a marked city gets its distance"},
    {"EXAMPLE.STM", "Hurricane Hugo of 1989, the storm of the chart tutorial"},
    {"CONE.DAT", "NHC's cone radii by season, 2008 to 2023 (built in, or --cone-radii FILE)"},
};

// The last term is a formula, not a number: signal 15 would give 143.
constexpr HelpEntry EXIT_STATUSES[] = {
    {"0", "done"},
    {"1", "the command could not be done; standard error says why"},
    {"2", "the arguments are wrong; standard error gives the usage"},
    {"128 + N", "ended by signal N (SIGINT, SIGTERM, SIGHUP); a storm not saved is kept"},
};

// A table is shown only if it has a row here, and the rows are printed in this order. Three rows
// share the second heading KEYS, so that heading cannot serve to identify a section; the first one
// differs in each row.
constexpr HelpSection SECTIONS[] = {
    {"Options", "OPTIONS", OPTIONS},
    {"Keys of the main menu", "KEYS", MENU_KEYS},
    {"Keys of a chart", "KEYS", CHART_KEYS},
    {"Keys of the window", "KEYS", WINDOW_KEYS},
    {"Environment", "ENVIRONMENT", ENVIRONMENT},
    {"Files", "FILES", FILES},
    {"Exit status", "EXIT STATUS", EXIT_STATUSES},
};

// The widest term of --help's tables that still leaves its meaning beside it.
constexpr std::size_t TERM_COLUMN = 22;

} // namespace

// The lines are broken by hand and nothing wraps them later, so an edit has to set its own line
// ends. The shipped folder is put in at run time on a line of its own, since its length is not
// known here. The neighbouring literals join into one before the path is added, so a plus sign is
// needed only on either side of the path. The text ends with a line end, which programHelpText
// counts on for the blank line before the first section.
std::string programDescription(const std::filesystem::path &shippedData) {
  return "GALEPLOT charts the progress of an Atlantic tropical cyclone for one person at a PC.\n"
         "Start a storm and type in its advisories one at a time, or import them from NHC's\n"
         "forecast/advisories, ATCF decks or best track; the program checks every answer, saves\n"
         "the storm as a text file NAME.STM, lists it with the course and speed between\n"
         "observations, and plots it on charts of the western Atlantic: the track coloured by\n"
         "intensity, the wind fields, notes, cities and their distances from the storm.\n"
         "\n"
         "Without options the program opens its window (the window library of the package\n"
         "libsdl2-2.0-0 is loaded only then): a menu on an 80-column text screen and charts on a\n"
         "640 x 480 screen of 16 colours, kept at 4:3 whatever the window's size. --headless\n"
         "runs the same program without a window, fed by a key script against a virtual clock,\n"
         "and writes what the screen showed to a trace.\n"
         "\n"
         "A FILE named, or dropped on the window, is taken in at the main menu: a storm file\n"
         "NAME.STM is loaded as it is; NHC's forecast/advisories and ATCF decks are imported\n"
         "into NAME.STM and NAME.FCT in the working directory (a storm there gets them added)\n"
         "and the storm is loaded. A NAME.FCT beside the storm file that belongs to it is drawn\n"
         "on the storm's charts: the cone, the forecast track and the wind radii.\n"
         "\n"
         "Data files (MAPS.DAT and its charts, STATION.DAT, EXAMPLE.STM, the maps' COASTx.DAT\n"
         "and NHC's archive hurdat2-atlantic.txt) are looked for one by one: in the working "
         "directory, then in\n"
         "--data DIR (else in $GALEPLOT_DATA), in $XDG_DATA_HOME/galeplot (by default\n"
         "~/.local/share/galeplot), and last in the data the program came with,\n"
         "  " +
         shippedData.string() +
         ".\n"
         "A file of your own in the working directory wins. Storms are saved to and listed from\n"
         "the working directory.\n";
}

// The span points into a constant table that lives for the whole run, so a caller may keep it.
std::span<const HelpSection> programHelpSections() { return SECTIONS; }

std::string programHelpText(const std::filesystem::path &shippedData) {
  std::string text(PROGRAM_USAGE);
  text += "\n" + programDescription(shippedData);
  for (const HelpSection &section : SECTIONS) {
    // The text so far ends with a line end, so this one makes the blank line between sections.
    text += "\n";
    text += section.title;
    text += ":\n";
    for (const HelpEntry &entry : section.entries) {
      // The two leading blanks count in line.size(), so meanings start after 24 characters: the
      // term D makes a line of 3 and gets 21 blanks. A term of 20 characters is the longest that
      // stays beside its meaning, with 2 blanks left. For the --clock term, 29 characters long,
      // the subtraction would be 24 - 31, which wraps to a huge unsigned count; the test for long
      // terms keeps such terms out of that branch.
      std::string line = "  " + std::string(entry.term);
      // A long term takes a line of its own, its meaning under the others'.
      if (entry.term.size() + 2 > TERM_COLUMN)
        line += "\n" + std::string(TERM_COLUMN + 2, ' ');
      else
        line += std::string(TERM_COLUMN + 2 - line.size(), ' ');
      // The meaning is added whole, however long it is, so its length in the tables decides how
      // wide the line gets.
      text += line + std::string(entry.meaning) + "\n";
    }
  }
  return text;
}

} // namespace galeplot
