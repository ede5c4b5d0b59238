// Starting a storm, adding observations, and the entry screen for one observation.
#pragma once

#include <string>

namespace galeplot {

enum class EntryMode { Add, Change };

// `currentYear` is the two digits dates typed as MMDD are completed with.
void startStorm(const std::string &currentYear);      // menu 1
void addObservations(const std::string &currentYear); // menu 4
// Runs the entry screen for a slot; true when the observation was confirmed and stored.
bool enterObservation(int slot, EntryMode mode, const std::string &currentYear);

} // namespace galeplot
