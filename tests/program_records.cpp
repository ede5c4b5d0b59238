// The records of the whole program, reset before each scripted run of a test.
#include "shell/main_menu.h"
#include "test_support.h"

namespace galeplot::testing {

void resetRecordsBetweenTests() { resetProgramState(); }

} // namespace galeplot::testing
