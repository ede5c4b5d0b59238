// Starting a storm, adding observations, and the entry screen for one observation.
#pragma once

namespace galeplot {

enum class EntryMode { Add, Change };

void startStorm();      // menu 1
void addObservations(); // menu 4
// Runs the entry screen for a slot; true when the observation was confirmed and stored.
bool enterObservation(int slot, EntryMode mode);

} // namespace galeplot
