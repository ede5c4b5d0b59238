// Placeholder until this unit is built; every command returns at once.
#include "storm/entry.h"

namespace galeplot {

void startStorm() {}
void addObservations() {}
bool enterObservation(int, EntryMode) { return false; }

} // namespace galeplot
