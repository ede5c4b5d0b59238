/*
 * Runs the headless backend under a Console and checks what a scripted run does: which keys
 * arrive, when they arrive, and what lands in the trace. A script is parsed into items, the
 * backend hands them over where the program waits, and its clock, set to a moment in 1989, moves
 * on by the waits and pauses. Tests of a run build a Headless, call the console or the window
 * layer, then read back the pending key, the clock, the trace or the printed lines. The script
 * parser, the clock parser and the print spooler are also tested without a console.
 */
#include "platform/backends/headless.h"
#include "platform/backends/print_spool.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/png.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace galeplot {
namespace {

using testing::TempWorkDir;
using testing::traceLines;

// The text is read as local time, so a trace header shows 12:00:00 for it whatever the time zone
// of the machine.
const double START = *parseClockText("09-01-1989 12:00:00");

// The parser gives a variant, either an error text or the items. A refusal is reported with
// ADD_FAILURE because the ASSERT macros of gtest return without a value and do not compile in a
// function that returns one. The test then goes on with an empty script.
std::vector<ScriptItem> parsed(const std::string &script) {
  auto result = parseKeyScript(script);
  if (auto *problem = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << "script refused: " << *problem;
    return {};
  }
  return std::get<std::vector<ScriptItem>>(result);
}

// A console on the headless backend, clock at START.
struct Headless {
  // Members are built in the order of their declarations, whatever the order here. The console
  // needs the backend and the scope needs the console, so the three declarations below must stay
  // in that order. Destruction runs the other way, with the backend last.
  explicit Headless(const std::string &script, HeadlessOptions options = {})
      : backend(parsed(script), withStart(options)), console(backend), scope(console) {}
  // Static, because it runs before the backend exists. The options come by value: the caller's own
  // copy is untouched, and a start time set in it is replaced.
  static HeadlessOptions withStart(HeadlessOptions options) {
    options.startTime = START;
    return options;
  }
  double elapsed() { return backend.now() - START; }
  HeadlessBackend backend;
  Console console;
  ConsoleScope scope;
};

// Keys as the script gives them; a wait is written "<WAIT n>".
std::string describe(const std::vector<ScriptItem> &items) {
  std::string text;
  // Each item adds one word, and the words are joined by single spaces. A typed space is a word
  // too, so it shows as three spaces between its neighbours.
  for (const auto &item : items) {
    if (!text.empty())
      text += ' ';
    // Window events are sorted out first, so that an empty key further down can only mean a wait.
    if (item.event == ScriptItem::WindowEvent::Close) {
      text += "<CLOSE>";
    } else if (item.event == ScriptItem::WindowEvent::Drop) {
      text += "<DROP";
      for (const std::string &file : item.files)
        text += " [" + file + "]";
      text += ">";
    } else if (item.key.empty()) {
      std::ostringstream seconds;
      // A stream prints a double without trailing zeros, so .5 and 0.50 both read 0.5 and two
      // seconds read 2.
      seconds << item.waitSeconds;
      text += "<WAIT " + seconds.str() + ">";
    } else if (item.key.size() == 2 && item.key[0] == '\0') {
      // An extended key is a NUL followed by a code. It has to be caught before the control keys,
      // since NUL is below 32 as well and would print as ^0. The cast matters for {F11}: its code
      // 133 would be -123 in a signed char.
      text += "x" + std::to_string(static_cast<unsigned char>(item.key[1]));
    } else if (static_cast<unsigned char>(item.key[0]) < 32) {
      text += "^" + std::to_string(static_cast<unsigned char>(item.key[0]));
    } else {
      text += item.key;
    }
  }
  return text;
}

// Each script is checked by the text describe() makes of its items, so that a failure shows both
// lists in readable form.
TEST(KeyScript, ParsesKeysNamesCommentsAndWaits) {
  struct Case {
    const char *script;
    const char *keys;
  };
  // Line ends are no keys, so Enter has to be written {ENTER}. A # starts a comment only as the
  // first character of a line: in " #x" it is typed. Names match in either case. "{{" stands for
  // one brace while "}" outside a name is typed as it is, so "{{}}" gives three keys.
  const Case cases[] = {
      {"ab 1", "a b   1"},
      {"a\nb\r\nc\n", "a b c"},
      {"# a comment\nx\n#{FOO}\ny", "x y"},
      {" #x", "  # x"},
      {"{ENTER}{ESC}{BKSP}{TAB}", "^13 ^27 ^8 ^9"},
      {"{UP}{DOWN}{LEFT}{RIGHT}{HOME}{END}{PGUP}{PGDN}{INS}{DEL}",
       "x72 x80 x75 x77 x71 x79 x73 x81 x82 x83"},
      {"{F1}{F5}{F10}{F11}{F12}", "x59 x63 x68 x133 x134"},
      {"{enter}{f2}", "^13 x60"},
      {"{{}}", "{ } }"},
      {"{WAIT 2}3{WAIT 0.25}{WAIT .5}", "<WAIT 2> 3 <WAIT 0.25> <WAIT 0.5>"},
      {"{DROP tcm-al142018-019.txt}x", "<DROP [tcm-al142018-019.txt]> x"},
      {"{drop  My storm.STM | ../b.dat }{Close}", "<DROP [My storm.STM] [../b.dat]> <CLOSE>"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(describe(parsed(c.script)), c.keys) << "script: " << c.script;
}

TEST(KeyScript, RefusesBadScriptsNamingThePlace) {
  struct Case {
    const char *script;
    const char *message;
  };
  // Lines and columns count from 1, and the column is that of the opening brace: in "ab{FOO}" it
  // is 3. A name must close on its own line, so "{ENTER\n}" is unclosed although a brace follows.
  // Seconds are plain digits with an optional point, without sign, unit or exponent. A DROP with
  // an empty name anywhere in its list is refused as a whole.
  const Case cases[] = {
      {"ab{FOO}", "line 1, column 3: unknown key name {FOO}"},
      {"x\n# ok\n  {ENTER", "line 3, column 3: '{' is not closed"},
      {"{ENTER\n}", "line 1, column 1: '{' is not closed"},
      {"{}", "line 1, column 1: unknown key name {}"},
      {"{F13}", "unknown key name {F13}"},
      {"{WAIT}", "line 1, column 1: bad number in {WAIT}"},
      {"{WAIT x}", "bad number in {WAIT x}"},
      {"{WAIT -1}", "bad number"},
      {"{WAIT 2s}", "bad number"},
      {"{WAIT 1e3}", "bad number"},
      {"{WAITING}", "unknown key name {WAITING}"},
      {"{DROP}", "line 1, column 1: {DROP} wants {DROP FILE} or {DROP FILE|FILE...}"},
      {"{DROP a||b}", "wants {DROP FILE}"},
      {"{DROP a| }", "wants {DROP FILE}"},
      {"{DROPA}", "unknown key name {DROPA}"},
      {"{CLOSE 2}", "unknown key name {CLOSE 2}"},
  };
  for (const auto &c : cases) {
    auto result = parseKeyScript(c.script);
    ASSERT_TRUE(std::holds_alternative<std::string>(result)) << "accepted: " << c.script;
    // The message is searched for the expected words, so a row may give just the part it is about
    // and leave out the place.
    EXPECT_NE(std::get<std::string>(result).find(c.message), std::string::npos)
        << "script " << c.script << " gave: " << std::get<std::string>(result);
  }
}

// Good texts are turned into seconds and printed again through the C library's local time; getting
// the same text back shows that neither the zone nor daylight saving shifted it.
TEST(ClockText, ReadsLocalDateAndTime) {
  for (const char *text : {"09-01-1989 12:00:00", "02-29-2000 23:59:59", "12-31-1999 00:00:07"}) {
    auto seconds = parseClockText(text);
    ASSERT_TRUE(seconds) << text;
    std::time_t stamp = static_cast<std::time_t>(*seconds);
    std::tm local{};
    localtime_r(&stamp, &local);
    char shown[32];
    std::strftime(shown, sizeof shown, "%m-%d-%Y %H:%M:%S", &local);
    EXPECT_STREQ(shown, text);
  }
  // One day and one second later: 86400 + 1. The difference is exact only because no clock change
  // falls between the two dates.
  EXPECT_EQ(*parseClockText("09-02-1989 12:00:01") - START, 86401.0);
  // Fields have fixed widths and separators, so a missing leading zero or a T is refused. Days are
  // checked against the month: 1900 was no leap year though 2000 above was, and April 31 must not
  // roll over into May 1.
  for (const char *bad :
       {"9-01-1989 12:00:00", "09/01/1989 12:00:00", "09-01-1989 12:00", "13-01-1989 12:00:00",
        "02-29-1900 00:00:00", "04-31-1989 00:00:00", "09-01-1989 24:00:00", "09-01-1989 12:60:00",
        "00-10-1989 12:00:00", "09-01-1989T12:00:00", ""})
    EXPECT_FALSE(parseClockText(bad)) << bad;
}

TEST(KeyDelivery, KeysArriveOnlyWhenTheProgramWaits) {
  Headless run("ab");
  // Reading without waiting finds nothing: the script is not a typed-ahead buffer.
  EXPECT_EQ(run.console.readKey(), "");
  // Waiting is what moves a key from the script to the console. The first idle brings "a"; the
  // second finds it still unread and leaves "b" in the script.
  run.console.idle();
  run.console.idle(); // a key is pending: no second key
  EXPECT_EQ(run.console.keyPressCount(), 1u);
  EXPECT_EQ(run.console.readKey(), "a");
  // pollKey does its own waiting, so "b" arrives without an idle before it.
  EXPECT_EQ(run.console.pollKey(), "b");
  EXPECT_TRUE(run.backend.scriptUsedUp());
  // Handing over keys takes no time; the script has no wait, so the clock has not moved.
  EXPECT_EQ(run.elapsed(), 0);
}

TEST(KeyDelivery, WaitsAgainstTimeLimits) {
  {
    // The one-second wait runs out; the key comes a second later.
    Headless run("{WAIT 2}3");
    // The limit cuts the script's wait in two: one second passes here, and the second that remains
    // passes inside pollKey, which makes 2 in all.
    run.console.waitForKey(1);
    EXPECT_FALSE(run.console.keyPending());
    EXPECT_DOUBLE_EQ(run.elapsed(), 1);
    EXPECT_EQ(run.console.pollKey(), "3");
    EXPECT_DOUBLE_EQ(run.elapsed(), 2);
  }
  {
    // The key due within the limit ends the wait and stays pending.
    Headless run("{WAIT 0.5}3");
    // The key falls due after 0.5 of the 2 seconds allowed, so the clock stops there and the rest
    // of the limit is not spent.
    run.console.waitForKey(2);
    EXPECT_DOUBLE_EQ(run.elapsed(), 0.5);
    EXPECT_EQ(run.console.readKey(), "3");
  }
  {
    // With no limit the wait lasts as long as the script says.
    Headless run("{WAIT 30}{WAIT 4.5}x");
    // Zero means no limit. Waits in a row add up: 30 + 4.5 = 34.5.
    run.console.waitForKey(0);
    EXPECT_DOUBLE_EQ(run.elapsed(), 34.5);
    EXPECT_EQ(run.console.readKey(), "x");
  }
  {
    // A wait counts from when the backend reaches it, not from the key before it.
    Headless run("a{WAIT 3}b");
    EXPECT_EQ(run.console.pollKey(), "a");
    // The backend has not looked past "a" yet, so these 5 seconds do not count towards the wait.
    // It starts at 5 and the key comes at 5 + 3 = 8.
    run.backend.pause(run.console, 5);
    EXPECT_EQ(run.console.pollKey(), "b");
    EXPECT_DOUBLE_EQ(run.elapsed(), 8);
  }
  {
    // Once reached it keeps counting through pauses; the clock never runs back.
    Headless run("{WAIT 3}b");
    // This call reaches the wait at second 0, which makes the key due at 3. One second of limit
    // and 5 of pause bring the clock to 6; the key is overdue and comes at once, with the clock
    // left at 6 and not set back to 3.
    run.console.waitForKey(1);
    run.backend.pause(run.console, 5);
    EXPECT_EQ(run.console.pollKey(), "b");
    EXPECT_DOUBLE_EQ(run.elapsed(), 6);
  }
  {
    // A limited wait with the script used up simply runs out.
    Headless run("");
    run.console.waitForKey(1.5);
    EXPECT_DOUBLE_EQ(run.elapsed(), 1.5);
    // Running out of keys is recorded only when a wait could not end without one. Here the limit
    // ended it, so the run is not over.
    EXPECT_FALSE(run.backend.keysRanOut());
  }
}

// Each row blocks with no limit on a script that cannot satisfy it. The waits are lambdas without
// captures, which is what lets them convert to the plain function pointer in Case.
TEST(KeyDelivery, UsedUpScriptEndsTheRunWhereOnlyAKeyCanHelp) {
  struct Case {
    const char *script;
    void (*wait)(Console &);
  };
  // A trailing wait is played out and still leaves no key. With "x" the first poll succeeds and
  // the second ends the run. With "ab" the line input takes both keys but never sees the Enter
  // that would finish it.
  const Case cases[] = {
      {"", [](Console &c) { c.waitForKey(0); }},
      {"{WAIT 5}", [](Console &c) { c.waitForKey(0); }},
      {"x", [](Console &c) { c.pollKey(), c.pollKey(); }},
      {"ab", [](Console &c) { c.inputLine("NAME"); }},
  };
  for (const auto &c : cases) {
    Headless run(c.script);
    try {
      c.wait(run.console);
      ADD_FAILURE() << "no end for script " << c.script;
    } catch (const ProgramEnd &end) {
      EXPECT_EQ(end.reason, EndReason::KeysExhausted) << c.script;
    }
    // The backend remembers the reason as well, besides throwing it.
    EXPECT_TRUE(run.backend.keysRanOut()) << c.script;
  }
}

// The window layer played from the script: drops and close requests come when the program waits,
// and each box takes the next key as its answer.
TEST(WindowLayerScript, DropsAndCloseRequestsComeWhereTheProgramWaits) {
  {
    // The menu's poll loop gets the drop instead of a key, and the key after it next.
    Headless run("{DROP a.txt|b.txt}{WAIT 2}{DROP c.STM}x");
    WindowLayer &layer = *run.backend.windowLayer();
    // The idle comes back for the drop alone, although no key is pending; otherwise a loop that
    // polls for keys would not notice the files until the next key.
    run.console.idle();
    EXPECT_FALSE(run.console.keyPending());
    // Files dropped together stay one entry. Taking the drops empties the queue, so the call after
    // this one finds nothing.
    EXPECT_EQ(layer.takeDrops(), (std::vector<DroppedFiles>{{"a.txt", "b.txt"}}));
    EXPECT_TRUE(layer.takeDrops().empty());
    run.console.idle();
    EXPECT_DOUBLE_EQ(run.elapsed(), 2);
    EXPECT_EQ(run.console.pollKey(), "x");
    // The drop came before "x" in the script but was not lost when the key was read: drops queue
    // apart from keys until somebody takes them.
    EXPECT_EQ(layer.takeDrops(), (std::vector<DroppedFiles>{{"c.STM"}}));
  }
  {
    // A wait for a key lets the drop wait for the program and goes on to the key.
    Headless run("{DROP a.txt}y");
    run.console.waitForKey(0);
    EXPECT_EQ(run.console.readKey(), "y");
    EXPECT_EQ(run.backend.takeDrops().size(), 1u);
  }
  {
    // A close the callback refuses: the wait goes on; one it allows ends the program.
    Headless run("{CLOSE}k{CLOSE}");
    int asked = 0;
    // Says no to the first request and yes to the second. The counter is captured by reference, so
    // the test can see how often the callback was asked.
    run.backend.onCloseRequest([&] { return ++asked == 2; });
    run.console.waitForKey(0);
    // The refused close did not end the wait, which ran on to "k" within the same call.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(run.console.readKey(), "k");
    try {
      run.console.waitForKey(0);
      ADD_FAILURE() << "the allowed close did not end the program";
    } catch (const ProgramEnd &end) {
      EXPECT_EQ(end.reason, EndReason::WindowClosed);
    }
    EXPECT_EQ(asked, 2);
  }
}

// The script is both the user at the box and the user at the keyboard, so each row checks the
// answer and then what the box left over. A box that read one key too many would swallow the "z"
// meant for the program.
TEST(WindowLayerScript, BoxesTakeTheNextKeyAsTheirAnswer) {
  struct Case {
    const char *script;
    const char *box; // "question", "close" or "message"
    const char *answer;
    const char *keyLeft; // the key the script still holds after the box
  };
  // Keys without a meaning for the box are dropped: in "yn{ENTER}z" neither y nor n answers the
  // question, Enter does, and "z" remains. In the message row x is passed over and Escape closes
  // the box.
  const Case cases[] = {
      {"{ENTER}z", "question", "yes", "z"},   {"{ESC}z", "question", "no", "z"},
      {"yn{ENTER}z", "question", "yes", "z"}, // the box passes over other keys
      {"{DROP a}z", "question", "no", "z"},   // a drop is no answer; it stays
      {"{ENTER}z", "close", "save", "z"},     {"q", "close", "quit without saving", ""},
      {"{ESC}", "close", "cancel", ""},       {"x{ESC}z", "message", "shown", "z"},
  };
  for (const auto &c : cases) {
    Headless run(c.script);
    WindowLayer &layer = *run.backend.windowLayer();
    std::string answer;
    // Comparing with a std::string compares the characters; two const char pointers would be
    // compared by address.
    if (c.box == std::string("question")) {
      answer = layer.askYesOrNo("Replace?").value() ? "yes" : "no";
    } else if (c.box == std::string("close")) {
      const CloseChoice choice = layer.askSaveQuitOrCancel("Save?").value();
      answer = choice == CloseChoice::Save                ? "save"
               : choice == CloseChoice::QuitWithoutSaving ? "quit without saving"
                                                          : "cancel";
    } else {
      answer = layer.showMessage("Cannot read it") ? "shown" : "not shown";
    }
    EXPECT_EQ(answer, c.answer) << c.script;
    // An empty keyLeft means the box must have used up the script. Otherwise the next key is
    // fetched as the program would fetch it.
    if (*c.keyLeft) {
      run.console.waitForKey(0);
      EXPECT_EQ(run.console.readKey(), c.keyLeft) << c.script;
    } else {
      EXPECT_TRUE(run.backend.scriptUsedUp()) << c.script;
    }
  }
  // A box with no key left ends the run, as any wait does.
  Headless run("");
  EXPECT_THROW(run.backend.askYesOrNo("Replace?"), ProgramEnd);
}

// Makes the same calls with the option off and on. Without it the layer still answers, but only
// the end line is left among the records compared.
TEST(WindowLayerScript, TraceRecordsTheLayerOnlyWhenAskedTo) {
  for (bool traceWindow : {false, true}) {
    HeadlessOptions options;
    options.traceWindow = traceWindow;
    Headless run("{DROP a.txt|b c.txt}{ENTER}", options);
    WindowLayer &layer = *run.backend.windowLayer();
    layer.setTitle("HUGO");
    layer.setTitle("HUGO"); // unchanged: no second line
    layer.showTitleNote("HUGO: advisory 3 added");
    // Plays the drop, so that {ENTER} is the next item when the question comes.
    run.console.idle();
    // The line break in the question is written as a space in the trace, which keeps the record on
    // one line.
    layer.askYesOrNo("Storm HUGO not saved.\nReplace it?");
    // An empty title shows the program's name alone, without the dash.
    layer.setTitle("");
    run.backend.finish(EndReason::Normal);
    const std::vector<std::string> expected =
        traceWindow
            ? std::vector<std::string>{"--- title: GALEPLOT - HUGO",
                                       "--- title note: GALEPLOT - HUGO: advisory 3 added",
                                       "--- drop: a.txt | b c.txt",
                                       "--- question: Storm HUGO not saved. Replace it? -> yes",
                                       "--- title: GALEPLOT",
                                       "--- end of program"}
            : std::vector<std::string>{"--- end of program"};
    std::vector<std::string> recorded;
    // The idle and the question may also record the screen. The prefix tests drop those headers,
    // and their rows go too because they do not start with the dashes.
    for (const std::string &line : traceLines(run.backend.trace()))
      if (line.rfind("--- ", 0) == 0 && line.rfind("--- text", 0) != 0)
        recorded.push_back(line);
    EXPECT_EQ(recorded, expected) << traceWindow;
  }
}

// Draws a text screen with three colour pairs, waits three times and checks the trace line by
// line. A record is a header, 25 rows of characters and 25 rows of attributes, two hex digits to a
// cell.
TEST(Trace, ScreenRecordsHoldRowsAndAttributesOnlyWhenChanged) {
  Headless run("abc");
  run.console.selectTextScreen(80, 25);
  run.console.setColour(15, 1);
  run.console.clearScreen();
  run.console.print("MENU  ");
  // Foreground 31 is 15 plus 16, the blink bit. The attribute byte carries it at the top: 128 + 1
  // * 16 + 15 = 9F.
  run.console.setColour(31, 1);
  run.console.print("X\xDB");
  // The last cell of the screen. Printing there must not scroll, or MENU would be gone from the
  // first row.
  run.console.locate(25, 80);
  run.console.setColour(14, 4);
  run.console.print("Z");
  run.console.idle();
  (void)run.console.readKey();
  run.console.idle(); // nothing changed: no record
  (void)run.console.readKey();
  // Lets the second record carry a different time: 12:00:00 plus 61 seconds is 12:01:01.
  run.backend.pause(run.console, 61);
  run.console.locate(2, 1);
  run.console.print("B");
  run.console.idle();
  run.backend.finish(EndReason::Normal);

  auto lines = traceLines(run.backend.trace());
  // Three waits but two records, because nothing was drawn before the second. Each takes 1 + 25 +
  // 25 = 51 lines, and the end line makes 103.
  ASSERT_EQ(lines.size(), 2u * 51 + 1);
  EXPECT_EQ(lines[0], "--- text 80x25 @ 09-01-1989 12:00:00");
  // Trailing spaces are cut from character rows, so a blank row is empty. The byte DB has no ASCII
  // form and shows as a question mark.
  EXPECT_EQ(lines[1], "MENU  X?");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[25], std::string(79, ' ') + "Z");
  std::string blue(160, ' ');
  for (int cell = 0; cell < 80; ++cell)
    blue.replace(static_cast<std::size_t>(cell) * 2, 2, "1F");
  std::string firstRow = blue;
  // "MENU" and two spaces fill cells 0 to 5, so "X" and the block are cells 6 and 7. At two digits
  // a cell they start at 12 and take 4 digits.
  firstRow.replace(12, 4, "9F9F");
  EXPECT_EQ(lines[26], firstRow);
  EXPECT_EQ(lines[27], blue);
  EXPECT_EQ(lines[50], blue.substr(0, 158) + "4E");
  EXPECT_EQ(lines[51], "--- text 80x25 @ 09-01-1989 12:01:01");
  EXPECT_EQ(lines[53], "B");
  EXPECT_EQ(lines.back(), "--- end of program");
}

// The script holds four keys: one for each of the three screens and one for the wait that takes
// the second shot.
TEST(Trace, HeadersNameEachScreenAndGraphicsShotsAreWritten) {
  TempWorkDir dir;
  HeadlessOptions options;
  options.shotsDir = dir.path().string();
  Headless run("abcd", options);
  struct Case {
    void (*select)(Console &);
    const char *header;
    std::size_t rowLines;
  };
  // Text screens count two lines for each row, characters and attributes: 50 + 50 and 25 + 25. A
  // graphics screen has 30 text rows and no attributes; its colours are in the shot.
  const Case cases[] = {
      {[](Console &c) { c.selectTextScreen(80, 50); }, "--- text 80x50 @ 09-01-1989 12:00:00", 100},
      {[](Console &c) { c.selectTextScreen(40, 25); }, "--- text 40x25 @ 09-01-1989 12:00:00", 50},
      {[](Console &c) { c.selectGraphicsScreen(); },
       "--- graphics @ 09-01-1989 12:00:00 shot shot-0001.png", 30},
  };
  for (const auto &c : cases) {
    // The trace only grows, so its length before the screen marks where the new record starts.
    std::size_t before = run.backend.trace().size();
    c.select(run.console);
    run.console.locate(1, 1);
    run.console.print("TOP");
    run.console.idle();
    (void)run.console.readKey();
    auto lines = traceLines(run.backend.trace().substr(before));
    ASSERT_EQ(lines.size(), 1 + c.rowLines) << c.header;
    EXPECT_EQ(lines[0], c.header);
    EXPECT_EQ(lines[1], "TOP");
    if (c.rowLines > 30) { // attribute rows: two digits for every cell
      EXPECT_EQ(lines.back().size(), 2u * static_cast<std::size_t>(run.console.columns()));
    }
  }
  EXPECT_EQ(run.backend.shotCount(), 1);

  // The shot is the screen as the palette shows it.
  run.console.setPaletteEntry(3, 63 * 65536L); // pure blue
  run.console.setPixel(10, 470, 3);
  run.console.idle();
  std::ifstream in(dir.path() / "shot-0002.png", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  RgbImage shot = decodePng(bytes);
  ASSERT_EQ(shot.width, GRAPHICS_WIDTH);
  ASSERT_EQ(shot.height, GRAPHICS_HEIGHT);
  // Pixels are stored row by row from the top, three bytes each, so x 10 in row 470 starts here,
  // with red first.
  std::size_t at = (470u * GRAPHICS_WIDTH + 10u) * 3;
  EXPECT_EQ(shot.rgb[at], 0);
  EXPECT_EQ(shot.rgb[at + 1], 0);
  EXPECT_GT(shot.rgb[at + 2], 250);
  EXPECT_NE(run.backend.trace().find("shot shot-0002.png"), std::string::npos);
}

TEST(Trace, UnwritableShotStopsTheRunInsteadOfRaisingAProgramError) {
  // A program error would go to the error trap, whose next wait fails again, for ever.
  HeadlessOptions options;
  options.shotsDir = "/nonexistent/galeplot-shots";
  Headless run("a", options);
  run.console.selectGraphicsScreen();
  try {
    run.console.idle();
    ADD_FAILURE() << "the shot was written";
  } catch (const RuntimeError &) {
    // Handlers are tried in order, so a RuntimeError is caught here and cannot pass for the plain
    // std::runtime_error expected below.
    ADD_FAILURE() << "raised as a program error";
  } catch (const std::runtime_error &failure) {
    EXPECT_NE(std::string(failure.what()).find("/nonexistent/galeplot-shots"), std::string::npos);
  }
}

TEST(Trace, SoundPrinterAndEndLinesWhereTheyHappen) {
  TempWorkDir dir;
  // Text already in the printer file must survive: the run adds its lines after it.
  dir.write("PRN.TXT", "EARLIER\n");
  HeadlessOptions options;
  options.printerPath = (dir.path() / "PRN.TXT").string();
  options.tracePath = (dir.path() / "trace.txt").string();
  {
    Headless run("", options);
    run.console.beep();
    run.console.tone(800, 4.5);
    run.console.printerLine("STORM HUGO");
    run.console.printerLine("");
    run.backend.finish(EndReason::KeysExhausted);
    // An empty printer line still gets its record, with the space after the colon. The reason
    // given to finish picks the last line, "end of keys" here and "end of program" for a normal
    // end.
    EXPECT_EQ(run.backend.trace(), "--- beep\n"
                                   "--- tone 800 Hz 4.5 ticks\n"
                                   "--- printer: STORM HUGO\n"
                                   "--- printer: \n"
                                   "--- end of keys\n");
    EXPECT_EQ(run.backend.printed(), (std::vector<std::string>{"STORM HUGO", ""}));
    // Read while the backend is still alive: the trace file must be complete after finish and not
    // wait for the destructor.
    EXPECT_EQ(dir.read("trace.txt"), run.backend.trace());
  }
  EXPECT_EQ(dir.read("PRN.TXT"), "EARLIER\nSTORM HUGO\n\n");
}

TEST(Printer, OfflinePrinterRaisesDeviceFault) {
  HeadlessOptions options;
  options.printerOffline = true;
  Headless run("", options);
  try {
    run.console.printerLine("LINE");
    ADD_FAILURE() << "printing succeeded";
  } catch (const RuntimeError &error) {
    EXPECT_EQ(error.number(), ERR_DEVICE_FAULT);
  }
  // The refused line leaves no mark, neither in the printed lines nor in the trace, so both hold
  // only what reached the printer.
  EXPECT_TRUE(run.backend.printed().empty());
  EXPECT_EQ(run.backend.trace().find("printer"), std::string::npos);
}

TEST(Printer, SpoolerGetsTheJobOnItsInputAndFailuresAreDeviceFaults) {
  TempWorkDir dir;
  // tee copies its input to the file, which shows the bytes the spooler received: each line ends
  // in a newline, the empty one too.
  spoolPrintJob({"LINE 1", "", "LINE 3"}, {"tee", (dir.path() / "job.txt").string()});
  EXPECT_EQ(dir.read("job.txt"), "LINE 1\n\nLINE 3\n");

  // A nonzero exit, a program that does not exist, and a shell that exits with 3. The last one is
  // a single word: a shell would run it as two commands and succeed, so its failure shows that the
  // command is started directly.
  const std::vector<std::vector<std::string>> failing = {
      {"false"}, {"galeplot-no-such-spooler"}, {"sh", "-c", "exit 3"}, {"true; echo"}};
  for (const auto &command : failing) {
    try {
      // 5000 lines of 19 bytes are 95,000 bytes, more than a Linux pipe holds by default. A
      // command that exits without reading therefore breaks the write halfway, and that must
      // become an error here and not a signal that kills the process.
      spoolPrintJob(std::vector<std::string>(5000, "A LONG REPORT LINE"), command);
      ADD_FAILURE() << "accepted by " << command[0];
    } catch (const RuntimeError &error) {
      EXPECT_EQ(error.number(), ERR_DEVICE_FAULT) << command[0];
    }
  }
}

} // namespace
} // namespace galeplot
