// Start-up, the main menu and its dispatch.
#pragma once

#include "platform/errors.h"
#include "shell/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

class Backend;

// Runs the whole program on a backend until it ends; gives the exit status. When a signal or a
// forced close of the window ended it, or a library ends the process with exit() while it runs,
// an unsaved storm is kept first (keepUnsavedStorm). `startFiles` are taken in at the first
// menu as files dropped on the window are (a storm, NHC's products).
int runProgram(Backend &backend, const std::vector<std::string> &startFiles = {});
// Writes the storm, when it has unsaved changes, as a new recovery storm file (RECOVER.STM, ...)
// and says on standard error where it went, or why it could not be kept.
void keepUnsavedStorm();
// How the last runProgram ended (E, a closed window, a used-up key script, a signal).
EndReason lastEndReason();

// The start-up sequence, then the main menu; leaves only by ProgramEnd.
[[noreturn]] void runStartup();

enum class MenuEntry { FirstEntry, Redraw };
[[noreturn]] void runMainMenu(MenuEntry entry);

void drawMainMenu();
// Acts on one upper-cased key read at the menu.
void dispatchMenuKey(const std::string &key);

// How the menu shows a switch: "ON" or "OFF".
std::string_view switchText(bool on);

} // namespace galeplot
