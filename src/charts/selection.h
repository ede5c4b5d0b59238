// The chart display menu, the automatic chart choice and the chart picker.
#pragma once

#include <string>

namespace galeplot {

// "" at start, "1" during the tutorial's first views, "Y" for its last view, "N" after.
std::string &tutorialMode();

void runChartMenu();
int chooseChartAutomatically();
void showAutomaticChart();
void runChartPicker();

} // namespace galeplot
