// Help mode: the warning, the introduction pages and the page of every menu key.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace galeplot {

void enterHelpMode();
void showHelpPage(const std::string &key);

// One line of a help or tutorial page, as constant data.
struct PageLine {
  static constexpr int KEEP_COLOUR = -1;
  static constexpr int WAIT_FOR_KEY = -1; // as pauseSeconds: wait for a key, no time limit

  int colour = KEEP_COLOUR; // foreground from this line on
  int blanks = 0;           // printed in front of the text
  std::string_view text;
  int pauseSeconds = 0; // waited before the line (a key ends it early)
  bool lineEnd = true;
};

// Prints lines on the current screen: pause, colour, blanks and text of each in turn.
void printPageLines(std::span<const PageLine> lines);

} // namespace galeplot
