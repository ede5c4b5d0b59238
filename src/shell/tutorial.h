// The chart tutorial of help mode (key 8): its pages, then a demonstration on the example storm.
#pragma once

namespace galeplot {

class ChartProjection;
struct ChartOptions;
struct ChartRecords;

// Leaves the notes on and their scale at 4 in the options, as the demonstration sets them; the
// charts are drawn from the records handed in.
void runChartTutorial(ChartRecords &records, ChartOptions &options);
// The legend over the demonstration's last chart, with its simulated C key.
void showChartLegend(const ChartProjection &projection);

} // namespace galeplot
