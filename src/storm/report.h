// The storm report with course and speed, on the screen and on the printer.
#pragma once

namespace galeplot {

void displayStormReport(); // menu 6
void printStormReport();   // menu 7

} // namespace galeplot
