// The platform keeps no record of its own but the current console, which each scripted run sets.
#include "test_support.h"

namespace galeplot::testing {

void resetRecordsBetweenTests() {}

} // namespace galeplot::testing
