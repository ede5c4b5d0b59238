// The records the interactive program keeps for its whole run on the shell's floor: the menu's
// settings, the values given at start-up and the charts' records. With the storm being worked on
// (storm/track.h) and the console the program runs on, they are what it keeps from one command
// to the next; one function gives them their values at program start.
#pragma once

#include "charts/chart_options.h"

#include <string>

namespace galeplot {

struct ChartRecords;

// The switches and the scale the main menu shows and changes.
struct MenuSettings {
  ChartOptions chart;    // D, S, K and L
  bool helpMode = false; // H
};

MenuSettings &menuSettings();

// The charts' records of the run (the catalogue, the picture flag, the notes' alternation),
// kept beside the menu's settings and handed to every chart the program draws.
ChartRecords &chartRecords();

// Values given once at start-up and handed to the commands that need them.
struct RunValues {
  std::string currentYear; // two digits, from the system date at start-up
};

RunValues &runValues();

// Gives every record the program keeps for its whole run (the menu's settings, the run values,
// the storm, the charts' records) its value at program start; runProgram calls it first.
void resetProgramState();

} // namespace galeplot
