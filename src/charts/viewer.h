// The chart viewing loop: one chart with the storm on it, then the viewing keys. It is one of
// the interactive screens, on the program's console.
#pragma once

#include "charts/scene.h"

#include <string>
#include <vector>

namespace galeplot {

struct ChartOptions;
struct StormTrack;

enum class ViewMode {
  Interactive,       // the viewing keys until one that leaves
  ReturnAfterPrompt, // the drawing and its prompt, then back at once
  DrawOnly,          // the drawing alone
};

// Shows chart n with the storm and the layers over it, from the charts' records. D switches the
// options' notes for the next drawing, B replots on the entire western Atlantic chart, C
// letters the city names. Gives the chart shown last, 0 when it was not available.
int viewChart(ChartRecords &records, const StormTrack &track, int chartNumber,
              ChartOptions &options, ViewMode mode = ViewMode::Interactive,
              const std::vector<ChartLayer> &layers = {});

// The prompt line of the viewing loop; its last word names what D would switch the notes to.
std::string viewingPromptText(int chartNumber, bool notes);

// "     CHART NOT AVAILIABLE " on a cleared screen, a low tone and a short wait: chart 0.
void showChartNotAvailable();

} // namespace galeplot
