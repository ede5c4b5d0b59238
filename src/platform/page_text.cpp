/*
 * Prints tables of lines and callback-made listings, and asks yes-or-no questions, all on the one
 * console that console() returns. Calls run in step with the user, because pauses and prompts hold
 * up the output that follows them.
 */
#include "platform/page_text.h"

#include "platform/console.h"
#include "platform/text.h"

namespace galeplot {

void printPageLines(std::span<const PageLine> lines) {
  Console &con = console();
  for (const PageLine &line : lines) {
    // WAIT_FOR_KEY is -1, so it needs its own test ahead of the timed one; a pause of 0 matches
    // neither and prints at once.
    if (line.pauseSeconds == PageLine::WAIT_FOR_KEY)
      con.waitForKey(0);
    else if (line.pauseSeconds > 0)
      con.waitForKey(line.pauseSeconds);
    if (line.colour != PageLine::KEEP_COLOUR)
      con.setColour(line.colour);
    // blanks must not be negative: the cast would turn -1 into a huge length.
    std::string text(static_cast<std::size_t>(line.blanks), ' ');
    text += line.text;
    if (line.lineEnd)
      con.printLine(text);
    else
      con.print(text);
  }
}

void printPagedListing(std::string_view heading, int count,
                       const std::function<std::string(int)> &row) {
  Console &screen = console();
  screen.clearScreen();
  screen.printLine(heading);
  int rowsOnPage = 0;
  for (int i = 1; i <= count; ++i) {
    screen.printLine(row(i));
    // A full last page prompts too: 44 rows stop after 22 and 44 and leave a cleared screen, while
    // 45 leave one row showing.
    if (++rowsOnPage == ROWS_PER_PAGE) {
      screen.inputLine("HIT ENTER TO CONTINUE");
      screen.clearScreen();
      rowsOnPage = 0;
    }
  }
}

bool answeredYes(std::string_view question) {
  // The whole answer is compared, so "y" counts as yes but "yes" does not.
  return upperCase(console().inputLine(question)) == "Y";
}

bool answeredYesOnClearedScreen(std::string_view question, TextColours asked, TextColours after) {
  Console &screen = console();
  screen.setColour(asked.foreground, asked.background);
  screen.clearScreen();
  const bool yes = answeredYes(question);
  screen.setColour(after.foreground, after.background);
  return yes;
}

} // namespace galeplot
