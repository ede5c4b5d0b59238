// Placeholder until this unit is built; every command returns at once.
#include "shell/help.h"

namespace galeplot {

void enterHelpMode() {}
void showHelpPage(const std::string &) {}

} // namespace galeplot
