// The one error trap of the interactive program, and the end of the program.
#pragma once

#include "platform/errors.h"

#include <filesystem>
#include <new>

namespace galeplot {

// Shows a run-time error (its own screen for 53, 64 and 25, else the number at the cursor),
// beeps and pauses up to a second. The caller then enters the main menu afresh.
void handleRuntimeError(int number);

// Runs one step of the program under the trap: a run-time error abandons the step, is shown,
// and gives false so the caller re-enters the menu by its first-entry path.
template <typename Step> bool underTrap(Step step) {
  int number = 0;
  try {
    step();
    return true;
  } catch (const RuntimeError &error) {
    number = error.number();
  } catch (const std::filesystem::filesystem_error &error) {
    number = errorNumberForErrno(error.code().value());
  } catch (const std::bad_alloc &) {
    number = ERR_OUT_OF_MEMORY;
  }
  handleRuntimeError(number);
  return false;
}

// The E command: ends the program (ProgramEnd), asking first when storm data is unsaved; returns
// when the user declines.
void endProgram();

} // namespace galeplot
