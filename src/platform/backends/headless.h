// The headless backend: runs the program with no window, fed by a key script, against a
// virtual clock, writing a plain-text trace of what the screen showed.
//
// Script: each character is a key; line ends are ignored; a line starting with "#" is a
// comment; {ENTER} {ESC} {BKSP} {TAB} {UP} {DOWN} {LEFT} {RIGHT} {HOME} {END} {PGUP} {PGDN}
// {INS} {DEL} {F1}..{F12} name keys, {{ is a literal brace, {WAIT n} lets n seconds pass before
// the next key arrives.
// The window layer (window_layer.h) is played from the script too: {DROP FILE|FILE...} drops the
// files named (one drop of all of them), {CLOSE} asks to close the window as its close button
// does. Each of the layer's boxes takes the next key of the script as the user's answer: Return
// is its default button (Yes, OK, Save), Escape the other (No, OK, Cancel), Q in the close box is
// Quit without saving; other keys are passed over, as the box passes them over.
//
// A script key is pressed only when the program waits for one (a poll loop's idle, a wait, a
// line input) and no key is pending. Waits advance the virtual clock at once. A {WAIT n} starts
// counting when the backend first reaches it while looking for the next key.
//
// Trace format, one record after another:
//   --- text 80x25 @ MM-DD-YYYY HH:MM:SS      (or text 80x50, text 40x25)
//   one line per row: its characters, trailing blanks cut, bytes outside 32..126 as '?'
//   then one line per row: the attribute bytes, two upper-case hex digits per cell, every
//   cell of the row, no separators (an 80-column row gives 160 digits)
//   --- graphics @ MM-DD-YYYY HH:MM:SS [shot FILE]
//   30 lines of the graphics screen's text grid, as above, without attribute lines
//   --- beep | --- tone F Hz T ticks | --- printer: TEXT
//   --- end of program | --- end of keys | --- end by signal      (the last line)
// With traceWindow also the window layer's lines, where they happen:
//   --- title: TITLE | --- title note: TITLE | --- drop: FILE | FILE | --- close request
//   --- question: TEXT -> yes | --- message: TEXT | --- close box: TEXT -> save
// A screen record is written each time the program waits for a key and the screen changed.
// The trace file appears whole at finish (written beside it until then); a trace, shot or
// picture that cannot be written stops the run with std::runtime_error, never as a program
// error, which the trap would meet again at its next wait.
#pragma once

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/window_layer.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace galeplot {

struct ScriptItem {
  enum class WindowEvent { None, Drop, Close };
  std::string key;        // the key to press; empty for a wait or a window event
  double waitSeconds = 0; // for {WAIT n}
  WindowEvent event = WindowEvent::None;
  DroppedFiles files; // of a drop
};

// The parsed script, or a message saying what is wrong and where.
std::variant<std::vector<ScriptItem>, std::string> parseKeyScript(std::string_view script);

struct HeadlessOptions {
  double startTime = 0;          // virtual clock at the start (seconds since epoch)
  std::string tracePath;         // empty: no trace file (the trace is still kept)
  std::string shotsDir;          // empty: no PNG shots
  std::string printerPath;       // empty: printed lines only go to the trace
  bool printerOffline = false;   // printing raises error 25
  bool keepTraceInMemory = true; // tests read trace() afterwards
  std::string lastScreenPath;    // non-empty: a PNG of the screen at every record, so
                                 // the file ends up holding the last screen shown
  bool traceWindow = false;      // the trace records the window layer's title, drops and boxes
};

class HeadlessBackend : public Backend, public WindowLayer {
public:
  HeadlessBackend(std::vector<ScriptItem> script, HeadlessOptions options);
  ~HeadlessBackend() override;

  double now() override { return clock_; }
  void pumpEvents(Console &console) override;
  void waitForInput(Console &console, double seconds) override;
  void idle(Console &console) override;
  void pause(Console &console, double seconds) override;
  void beep(Console &console) override;
  void tone(Console &console, double hz, double ticks) override;
  void printLine(Console &console, const std::string &line) override;
  WindowLayer *windowLayer() override { return this; }

  void setTitle(const std::string &text) override;
  void showTitleNote(const std::string &note) override;
  std::vector<DroppedFiles> takeDrops() override;
  std::optional<bool> askYesOrNo(const std::string &question) override;
  bool showMessage(const std::string &message) override;
  std::optional<CloseChoice> askSaveQuitOrCancel(const std::string &question) override;
  void onCloseRequest(std::function<bool()> mayClose) override;

  // Writes the closing line ("--- end of program", "--- end of keys" or "--- end by signal")
  // and puts the trace file in place.
  void finish(EndReason reason);
  const std::string &trace() const { return trace_; }
  const std::vector<std::string> &printed() const { return printed_; }
  bool scriptUsedUp() const;
  // Whether the run stopped because the script had no key left for a wait.
  bool keysRanOut() const { return keysRanOut_; }
  int shotCount() const { return shots_; }

private:
  void recordScreen(Console &console);
  void append(const std::string &text);
  enum class Reached { Key, WindowEvent, Nothing };
  Reached pressNextKey(Console &console, double limitSeconds);
  double dueInSeconds();
  void deliverWindowEvent(const ScriptItem &item);
  // The key a box takes as its answer; nothing when a window event comes first.
  std::optional<std::string> boxKey();
  void traceWindowLine(const std::string &line);
  [[noreturn]] void endOfKeys();

  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  std::optional<double> nextKeyDueAt_;
  double clock_;
  HeadlessOptions options_;
  void flushTraceFile();

  std::string trace_;
  std::unique_ptr<AtomicFile> traceFile_;
  std::string unwrittenTrace_; // what the trace file has yet to be given
  std::vector<std::string> printed_;
  std::uint64_t lastRecordedRevision_ = ~0ULL;
  int shots_ = 0;
  bool keysRanOut_ = false;

  std::string title_ = WINDOW_TITLE;
  std::vector<DroppedFiles> drops_;
  std::function<bool()> mayClose_;
};

// The trace's picture of the current screen: header line and rows (and attribute rows on
// text screens), as written before each wait.
std::string screenRecord(const Console &console, const std::string &timeStamp,
                         const std::string &shotName = {});

} // namespace galeplot
