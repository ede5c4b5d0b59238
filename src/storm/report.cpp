// Placeholder until this unit is built; every command returns at once.
#include "storm/report.h"

namespace galeplot {

void displayStormReport() {}
void printStormReport() {}

} // namespace galeplot
