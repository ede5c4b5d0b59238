// The storm report with course and speed, on the screen and on the printer, and the row layouts
// the report and the review listing share.
#pragma once

#include "storm/motion.h"
#include "storm/track.h"

#include <string>
#include <string_view>

namespace galeplot {

void displayStormReport(); // menu 6
void printStormReport();   // menu 7

// Exactly 80 characters, one full line of the screen or the printer.
inline constexpr std::string_view REPORT_HEADING =
    "DATE    TIME  LAT  LONG  WS  PRES   MOTION/SPEED  HURR WIND FLD   STORM WIND FLD";

// Time "#####", latitude "###.#", longitude "####.#", wind "####" and pressure "  ####" (6 blanks
// when not given): 26 columns, the same in the report and the review listing.
std::string observationColumns(const Observation &observation);
// A wind field after `lead` blanks as "150NE-100SW"; `whenAbsent` blanks when there is none.
std::string windFieldColumns(const std::string &field, int lead, int whenAbsent);
// One report row without its line end: date, the observation's columns, course and speed (blank
// when NO_MOTION), then the wind fields. 78 characters, 62 without a storm field.
std::string reportRow(const Observation &observation, const Motion &motion);

} // namespace galeplot
