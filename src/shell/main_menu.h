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

// Keeps the menu's note scale aside while a chart command runs: the chart display sets the
// scale in effect, and the menu's own value comes back however the command ends, errors
// included.
class MenuNoteScaleScope {
public:
  MenuNoteScaleScope() { displaySettings().menuNoteScale = displaySettings().noteScale; }
  ~MenuNoteScaleScope() { displaySettings().noteScale = displaySettings().menuNoteScale; }
  MenuNoteScaleScope(const MenuNoteScaleScope &) = delete;
  MenuNoteScaleScope &operator=(const MenuNoteScaleScope &) = delete;
};

// Values given once at start-up and read across the program.
struct RunValues {
  std::string startupPhase = "YES"; // "YES" while the title picture is drawn
  std::string currentYear;          // two digits, from the system date at start-up
};

RunValues &runValues();

// Gives every shared record (settings, storm, catalogue, projection, run flags) its value at
// program start; tests call it between runs.
void resetProgramState();

// Runs the whole program on a backend until it ends; gives the exit status.
int runProgram(Backend &backend);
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
