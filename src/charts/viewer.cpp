// Placeholder until this unit is built; every command returns at once.
#include "charts/viewer.h"

namespace galeplot {

void viewChart(int) {}

} // namespace galeplot
