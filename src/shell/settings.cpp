/*
 * Keeps each record as a function-local static, built on its accessor's first call and shared by
 * every later caller.
 */
#include "shell/settings.h"

#include "charts/catalogue.h"
#include "shell/window_session.h"
#include "storm/track.h"

namespace galeplot {

MenuSettings &menuSettings() {
  static MenuSettings settings;
  return settings;
}

ChartRecords &chartRecords() {
  static ChartRecords records;
  return records;
}

RunValues &runValues() {
  static RunValues values;
  return values;
}

void resetProgramState() {
  // Assigning into the existing objects keeps references taken earlier valid; they then see the
  // start values.
  menuSettings() = MenuSettings{};
  runValues() = RunValues{};
  stormTrack() = StormTrack{};
  chartRecords() = ChartRecords{};
  resetWindowSessionRecords();
}

} // namespace galeplot
