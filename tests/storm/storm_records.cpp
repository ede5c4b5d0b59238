// The storm floor keeps one record for the whole run: the storm being worked on.
#include "storm/track.h"
#include "test_support.h"

namespace galeplot::testing {

void resetRecordsBetweenTests() { stormTrack() = StormTrack{}; }

} // namespace galeplot::testing
