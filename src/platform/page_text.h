// Pages of text on the console: lines kept as constant tables and printed by one routine, and
// listings shown a screen at a time.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace galeplot {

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

// Rows of a listing on a page before "HIT ENTER TO CONTINUE".
constexpr int ROWS_PER_PAGE = 22;

// Clears the screen and lists `heading`, then rows 1 to `count` as `row` gives them; after
// every ROWS_PER_PAGE rows the user is asked to hit Enter and the screen is cleared again (the
// heading is not repeated).
void printPagedListing(std::string_view heading, int count,
                       const std::function<std::string(int)> &row);

// Reads an answer to a Y-or-N question; true for Y in either case, anything else is no.
bool answeredYes(std::string_view question);

struct TextColours {
  int foreground;
  int background;
};
// Asks a Y-or-N question on a screen cleared in the `asked` colours; the colours are `after`
// once it is answered. True for Y.
bool answeredYesOnClearedScreen(std::string_view question, TextColours asked, TextColours after);

} // namespace galeplot
