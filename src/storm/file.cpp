// Placeholder until this unit is built; every command returns at once.
#include "storm/file.h"

namespace galeplot {

void loadStorm() {}
void saveStorm() {}
void readStormFile() {}

} // namespace galeplot
