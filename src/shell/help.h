// Help mode: the warning, the introduction pages and the page of every menu key.
#pragma once

#include <string>

namespace galeplot {

void enterHelpMode();
void showHelpPage(const std::string &key);

} // namespace galeplot
