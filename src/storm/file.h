// The storm file NAME.STM: comma-separated records of eight fields, one per observation.
#pragma once

#include "storm/track.h"

#include <string>

namespace galeplot {

void loadStorm();      // menu 3
void saveStorm();      // menu 2
// Reads the file named by stormTrack().name into the track.
void readStormFile();

} // namespace galeplot
