// Placeholder until this unit is built; every command returns at once.
#include "storm/review.h"

namespace galeplot {

void changeStormData() {}
void reviewListing() {}

} // namespace galeplot
