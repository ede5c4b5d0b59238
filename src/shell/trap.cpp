// The one error trap: a run-time error abandons the step in progress, is shown on its screen or
// as its number, and the caller enters the main menu afresh. E ends the program from here too.
#include "shell/trap.h"

#include "platform/console.h"
#include "platform/page_text.h"
#include "storm/track.h"

namespace galeplot {

namespace {

void showErrorScreen(const char *message) {
  Console &screen = console();
  screen.selectTextScreen(40, 25);
  screen.setColour(7, 4);
  screen.clearScreen();
  screen.locate(12, 1);
  screen.print(message);
}

void endNormally() {
  Console &screen = console();
  screen.setColour(7, 0);
  screen.clearScreen();
  throw ProgramEnd{EndReason::Normal};
}

} // namespace

void handleRuntimeError(int number) {
  Console &screen = console();
  try {
    if (number == ERR_FILE_NOT_FOUND || number == ERR_BAD_FILE_NAME) {
      showErrorScreen("      INVALID FILE NAME");
    } else if (number == ERR_DEVICE_FAULT) {
      showErrorScreen("      PRINTER NOT READY");
    } else {
      // Drawing may have left any palette (a chart's is black while its pictures load): the
      // number is printed in the standard colours, so that it can be seen.
      screen.resetPalette();
      screen.printNumber(number);
      screen.printLine();
    }
    screen.beep();
    screen.waitForKey(1);
  } catch (const RuntimeError &) {
    // An error while showing an error: the menu is entered afresh all the same.
  }
}

void endProgram() {
  if (!stormTrack().unsavedChanges ||
      answeredYesOnClearedScreen(
          "STORM DATA NOT SAVED, DO YOU WANT TO END WITHOUT SAVING ? (Y OR N)", {7, 4}, {7, 1}))
    endNormally();
}

} // namespace galeplot
