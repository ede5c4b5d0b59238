// Start-up, the main menu and its dispatch, and the settings the menu shows.
#pragma once

#include "platform/errors.h"

#include <string>

namespace galeplot {

class Backend;

// The switches of the main menu, held as the texts "ON" and "OFF".
struct DisplaySettings {
  std::string chartNotes = "ON";
  float noteScale = 4;  // 3 to 7
  std::string notesSkip = "OFF";
  std::string cityDistances = "ON";
  std::string helpMode = "OFF";
  float menuNoteScale = 4; // the menu's scale, kept while a chart command runs
};

DisplaySettings &displaySettings();

// Values given once at start-up and read across the program.
struct RunValues {
  std::string startupPhase = "YES"; // "YES" while the title picture is drawn
  std::string currentYear;          // two digits, from the system date at start-up
};

RunValues &runValues();

// Gives every shared record (settings, storm, catalogue, projection, run flags) its value at
// program start; tests call it between runs.
void resetProgramState();

// Runs the whole program on a backend until it ends; gives the exit status. When a signal or a
// forced close of the window ended it, an unsaved storm is kept first (keepUnsavedStorm).
int runProgram(Backend &backend);
// Writes the storm, when it has unsaved changes, as a new recovery storm file (RECOVER.STM, ...)
// and says on standard error where it went, or why it could not be kept.
void keepUnsavedStorm();
// How the last runProgram ended (E, a closed window, a used-up key script).
EndReason lastEndReason();

// The start-up sequence, then the main menu; leaves only by ProgramEnd.
[[noreturn]] void runStartup();

enum class MenuEntry { FirstEntry, Redraw };
[[noreturn]] void runMainMenu(MenuEntry entry);

void drawMainMenu();
// Acts on one upper-cased key read at the menu.
void dispatchMenuKey(const std::string &key);

// "ON" <-> "OFF".
std::string flipSwitch(const std::string &value);

} // namespace galeplot
