/*
 * Lists the observations by record number and lets the user enter one again. changeStormData runs
 * the menu and calls reviewListing, which shows the rows, asks for a record and hands it to
 * enterObservation. The track is shared state, read here and not changed directly.
 */
#include "storm/review.h"

#include "platform/console.h"
#include "platform/number_text.h"
#include "platform/page_text.h"
#include "storm/entry.h"
#include "storm/report.h"

#include <cmath>

namespace galeplot {

std::string reviewRow(int record, const Observation &observation) {
  std::string row = formatUsing("##", {static_cast<double>(record)});
  row += formatUsing(" \\     \\", {std::string_view(observation.date)});
  row += observationColumns(observation);
  row += windFieldColumns(observation.hurricaneField, 4, 15);
  row += windFieldColumns(observation.stormField, 10, 0);
  return row;
}

void changeStormData(const std::string &currentYear) {
  Console &screen = console();
  for (;;) {
    screen.clearScreen();
    screen.printLine("1- REVIEW / CHANGE");
    screen.printLine("2- RETURN");
    screen.printLine();
    screen.printLine("ENTER CHOICE");
    for (;;) {
      std::string key = screen.readKey();
      if (key == "1") {
        reviewListing(currentYear);
        // Leaves the key loop alone, so the outer loop clears the screen and draws the menu again.
        // Other keys are ignored without a redraw.
        break;
      }
      if (key == "2")
        return;
      // No key was waiting, so the loop idles before asking again.
      if (key.empty())
        screen.idle();
    }
  }
}

void reviewListing(const std::string &currentYear) {
  Console &screen = console();
  const StormTrack &track = stormTrack();
  printPagedListing(REVIEW_HEADING, track.count,
                    [&](int r) { return reviewRow(r, track.slot(r)); });

  std::string answer;
  do {
    answer = screen.inputLine(" CHANGE ANYTHING (Y OR N)");
  } while (answer != "Y" && answer != "N" && answer != "y" && answer != "n");
  if (answer == "N" || answer == "n")
    return;

  double record;
  do {
    record = screen.inputNumber("RECORD # (0 TO EXIT)");
  } while (record > track.count || record < 0 || record != std::trunc(record));
  if (record == 0)
    return;
  enterObservation(static_cast<int>(record), EntryMode::Change, currentYear);
}

} // namespace galeplot
