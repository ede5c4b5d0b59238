// How a chart drawing letters the storm: the switches the main menu shows, as the chart reads
// them.
#pragma once

namespace galeplot {

struct ChartOptions {
  bool notes = true;         // chart notes beside the plotted positions
  int noteScale = 4;         // 3 to 7: the size of notes and distances (chart 1 letters at 3)
  bool notesSkip = false;    // notes at every other position only
  bool cityDistances = true; // the distance from the storm at each marked city
};

} // namespace galeplot
