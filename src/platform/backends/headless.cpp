/*
 * Plays a key script to the program in place of a user and writes down what the screen showed.
 * parseKeyScript turns the text into a list of keys, waits and window events, and one cursor runs
 * through that list, shared by the waits, the idle calls and the window layer's boxes, so a key
 * taken by one is gone for the others. Time is a number that these calls move forward; no call
 * here sleeps. Screen records, sounds, printed lines and window lines go through one append into
 * the trace, in the order they happen. The run ends by a thrown ProgramEnd when keys run out or a
 * close is granted, and finish must follow for the trace file to be put in place.
 */
#include "platform/backends/headless.h"

#include "platform/end_signals.h"
#include "platform/errors.h"
#include "platform/png.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace galeplot {

namespace {

std::string placeText(int line, int column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

ScriptItem keyItem(std::string key) {
  return {std::move(key), 0, ScriptItem::WindowEvent::None, {}};
}
// An empty key together with no window event is what marks an item as a wait; dueInSeconds and
// scriptUsedUp test for exactly that pair.
ScriptItem waitItem(double seconds) { return {"", seconds, ScriptItem::WindowEvent::None, {}}; }

// The seconds of a {WAIT n}: a plain non-negative decimal number.
std::optional<double> parseWaitSeconds(std::string_view text) {
  // The first character must be a digit or a point, which turns away signs as well as "inf" and
  // "nan", both of which from_chars would read.
  text = trimmed(text);
  if (text.empty() || !(isDigit(text.front()) || text.front() == '.'))
    return std::nullopt;
  double seconds = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), seconds, std::chars_format::fixed);
  // The whole text must be used up. In fixed format "1e3" stops at the "e" and is refused, as is
  // "2 s".
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(seconds))
    return std::nullopt;
  return seconds;
}

// The files of {DROP FILE|FILE...}, each without its outer blanks.
std::optional<DroppedFiles> parseDropFiles(std::string_view list) {
  // An empty name anywhere refuses the whole list: "a.txt| b.txt" gives two files, while "a.txt|"
  // and "a.txt||b.txt" give none.
  DroppedFiles files;
  for (;;) {
    const std::size_t bar = list.find('|');
    const std::string_view file = trimmed(list.substr(0, bar));
    if (file.empty())
      return std::nullopt;
    files.emplace_back(file);
    if (bar == std::string_view::npos)
      return files;
    list.remove_prefix(bar + 1);
  }
}

// Parses one brace's contents (without the braces) into the script.
std::optional<std::string> parseBrace(std::string_view inner, std::vector<ScriptItem> &items) {
  // Success is the empty optional and a string is the error message, the reverse of the two
  // helpers above. Names match in any letter case because the upper-case copy is compared.
  std::string name = upperCase(inner);
  if (name == "CLOSE") {
    items.push_back({"", 0, ScriptItem::WindowEvent::Close, {}});
    return std::nullopt;
  }
  // DROP must stand alone or be followed by a blank, so a longer word beginning with it falls
  // through to the key names. The files are cut from the text as written, not from the upper-case
  // copy, to keep the case of their names.
  if (name.rfind("DROP", 0) == 0 && (name.size() == 4 || name[4] == ' ')) {
    auto files = parseDropFiles(inner.substr(4));
    if (!files)
      return "{" + std::string(inner) + "} wants {DROP FILE} or {DROP FILE|FILE...}";
    items.push_back({"", 0, ScriptItem::WindowEvent::Drop, std::move(*files)});
    return std::nullopt;
  }
  if (name.rfind("WAIT", 0) == 0 && (name.size() == 4 || name[4] == ' ')) {
    auto seconds = parseWaitSeconds(std::string_view(name).substr(4));
    if (!seconds)
      return "bad number in {" + std::string(inner) + "}";
    items.push_back(waitItem(*seconds));
    return std::nullopt;
  }
  for (const NamedKey &named : NAMED_KEYS)
    if (name == named.scriptName) {
      items.push_back(keyItem(namedKeyText(named)));
      return std::nullopt;
    }
  return "unknown key name {" + std::string(inner) + "}";
}

// Without a precision to_chars gives the shortest text that reads back as the same value, whatever
// the locale: 440 stays "440" and 18.2 stays "18.2".
std::string numberForTrace(double value) {
  char text[32];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

const char *modeName(ScreenMode mode) {
  switch (mode) {
  case ScreenMode::Text80x25:
    return "text 80x25";
  case ScreenMode::Text80x50:
    return "text 80x50";
  case ScreenMode::Text40x25:
    return "text 40x25";
  case ScreenMode::Graphics:
    return "graphics";
  }
  return "text";
}

} // namespace

// Stops at the first error and returns its message with the line and column, both counted from 1;
// the items read so far are dropped.
std::variant<std::vector<ScriptItem>, std::string> parseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  int lineNumber = 0;
  while (!script.empty()) {
    ++lineNumber;
    std::size_t lineEnd = script.find('\n');
    std::string_view line = script.substr(0, lineEnd);
    // The last line may lack its line end: find then gives npos, substr takes all that is left and
    // the whole rest is removed, which ends the loop.
    script.remove_prefix(lineEnd == std::string_view::npos ? script.size() : lineEnd + 1);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (!line.empty() && line.front() == '#')
      continue;
    for (std::size_t at = 0; at < line.size(); ++at) {
      char ch = line[at];
      if (ch != '{') {
        items.push_back(keyItem(std::string(1, ch)));
        continue;
      }
      // The doubled brace is tested before the search for a closing one, so "{{ENTER}" gives the
      // keys {, E, N, T, E, R and }. A closing brace on its own is an ordinary key.
      if (at + 1 < line.size() && line[at + 1] == '{') {
        items.push_back(keyItem("{"));
        ++at;
        continue;
      }
      std::size_t close = line.find('}', at + 1);
      if (close == std::string_view::npos)
        return placeText(lineNumber, static_cast<int>(at) + 1) +
               ": '{' is not closed on its line (write {{ for a brace key)";
      if (auto problem = parseBrace(line.substr(at + 1, close - at - 1), items))
        return placeText(lineNumber, static_cast<int>(at) + 1) + ": " + *problem;
      // Leaves the index on the closing brace; the loop's own step then moves past it.
      at = close;
    }
  }
  return items;
}

std::string screenRecord(const Console &console, const std::string &timeStamp,
                         const std::string &shotName) {
  std::string record = "--- ";
  record += modeName(console.mode());
  record += " @ " + timeStamp;
  bool graphics = console.mode() == ScreenMode::Graphics;
  if (graphics && !shotName.empty())
    record += " shot " + shotName;
  record += '\n';
  int rows = graphics ? GRAPHICS_ROWS : console.rows();
  int columns = graphics ? GRAPHICS_COLUMNS : console.columns();
  for (int row = 1; row <= rows; ++row) {
    std::string text;
    for (int column = 1; column <= columns; ++column) {
      unsigned char ch = console.cell(row, column).ch;
      text += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : '?';
    }
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased and an empty line remains.
    text.erase(text.find_last_not_of(' ') + 1);
    record += text;
    record += '\n';
  }
  if (!graphics) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        unsigned char attr = console.cell(row, column).attr;
        // High four bits first: an attribute of 0x1F is written as "1F".
        record += HEX[attr >> 4];
        record += HEX[attr & 15];
      }
      record += '\n';
    }
  }
  return record;
}

namespace {

// The trace goes to its file in pieces of about this size.
constexpr std::size_t TRACE_PIECE_BYTES = 64 * 1024;

// Builds the exception for the caller to throw, changing the type from RuntimeError to
// std::runtime_error while keeping the error's number and condition in the text.
std::runtime_error unwritable(const std::string &what, const std::string &path,
                              const RuntimeError &error) {
  return std::runtime_error("cannot write the " + what + " " + path + " (error " +
                            std::to_string(error.number()) + ": " + errorCondition(error.number()) +
                            ")");
}

} // namespace

// clock_ is declared before options_ and so is initialised first, reading startTime from the
// parameter before the parameter is moved from. Swapping the two members would break that order.
// The trace file is opened here so that a bad path fails before the program runs.
HeadlessBackend::HeadlessBackend(std::vector<ScriptItem> script, HeadlessOptions options)
    : script_(std::move(script)), clock_(options.startTime), options_(std::move(options)) {
  if (!options_.tracePath.empty()) {
    try {
      traceFile_ = std::make_unique<AtomicFile>(options_.tracePath, Overwrite::RegularFile);
    } catch (const RuntimeError &error) {
      throw unwritable("trace file", options_.tracePath, error);
    }
  }
}

HeadlessBackend::~HeadlessBackend() = default;

// Needs an open trace file. On failure the file is dropped before the throw, so a later append or
// finish finds none and does not try the same write again.
void HeadlessBackend::flushTraceFile() {
  try {
    traceFile_->write(unwrittenTrace_);
  } catch (const RuntimeError &error) {
    traceFile_.reset();
    throw unwritable("trace file", options_.tracePath, error);
  }
  unwrittenTrace_.clear();
}

void HeadlessBackend::append(const std::string &text) {
  if (options_.keepTraceInMemory)
    trace_ += text;
  if (!traceFile_)
    return;
  unwrittenTrace_ += text;
  // The size is tested after adding, so text is never split between pieces and a piece may exceed
  // the limit by part of the last record.
  if (unwrittenTrace_.size() >= TRACE_PIECE_BYTES)
    flushTraceFile();
}

void HeadlessBackend::recordScreen(Console &console) {
  if (console.revision() == lastRecordedRevision_)
    return;
  // Noted before anything is written, so waits on an unchanged screen add nothing. The starting
  // value of all one bits lets the first screen through.
  lastRecordedRevision_ = console.revision();
  std::string shotName;
  // A picture that cannot be written stops the run: as a program error it would reach the
  // error trap, whose next wait would fail the same way again.
  auto writePicture = [&](const std::string &path) {
    try {
      writeScreenPng(path, console);
    } catch (const RuntimeError &error) {
      throw unwritable("picture", path, error);
    }
  };
  if (!options_.shotsDir.empty() && console.isGraphics()) {
    char name[32];
    // The counter is raised first, so shots begin at shot-0001.png and shotCount is the number of
    // the latest one.
    std::snprintf(name, sizeof name, "shot-%04d.png", ++shots_);
    shotName = name;
    writePicture((std::filesystem::path(options_.shotsDir) / shotName).string());
  }
  if (!options_.lastScreenPath.empty())
    writePicture(options_.lastScreenPath);
  append(screenRecord(console, console.dateText() + " " + console.timeText(), shotName));
}

// Waits left at the end do not count as unused; a key or window event still ahead does.
bool HeadlessBackend::scriptUsedUp() const {
  for (std::size_t i = next_; i < script_.size(); ++i)
    if (!script_[i].key.empty() || script_[i].event != ScriptItem::WindowEvent::None)
      return false;
  return true;
}

void HeadlessBackend::endOfKeys() {
  keysRanOut_ = true;
  throw ProgramEnd{EndReason::KeysExhausted};
}

// Seconds until the next key or window event of the script is due, its waits counted from the
// first time it is looked for.
double HeadlessBackend::dueInSeconds() {
  // The due time is worked out once and kept until the item is taken, so repeated calls do not
  // restart the wait. At clock 100 with {WAIT 2}{WAIT 3}A it is 105 and the result 5; after a
  // pause of 1 second the result is 4. It turns negative once the clock has passed the due time.
  if (!nextKeyDueAt_) {
    double waitSeconds = 0;
    while (next_ < script_.size() && script_[next_].key.empty() &&
           script_[next_].event == ScriptItem::WindowEvent::None)
      waitSeconds += script_[next_++].waitSeconds;
    nextKeyDueAt_ = clock_ + waitSeconds;
  }
  return *nextKeyDueAt_ - clock_;
}

// Looks for the next script key or window event and presses or delivers it when it is due within
// the limit (no limit when limitSeconds <= 0), moving the clock on to its due time. Without it the
// clock moves on by the limit.
HeadlessBackend::Reached HeadlessBackend::pressNextKey(Console &console, double limitSeconds) {
  // This call must come before the test of next_, because it steps over waits; a script ending in
  // waits is then seen to be at its end.
  const double due = dueInSeconds();
  bool limited = limitSeconds > 0;
  if (next_ == script_.size() || (limited && due > limitSeconds)) {
    if (limited)
      clock_ += limitSeconds;
    return Reached::Nothing;
  }
  // An item that is overdue is taken at the current time; the clock must not run backwards.
  clock_ = std::max(clock_, *nextKeyDueAt_);
  // Clearing the due time makes the waits behind this item start counting at the next look. The
  // cursor also moves on before a window event is delivered, so a box opened by the close handler
  // reads the items after it.
  nextKeyDueAt_.reset();
  const ScriptItem &item = script_[next_++];
  if (item.event != ScriptItem::WindowEvent::None) {
    deliverWindowEvent(item);
    return Reached::WindowEvent;
  }
  console.pushKey(item.key);
  return Reached::Key;
}

void HeadlessBackend::deliverWindowEvent(const ScriptItem &item) {
  if (item.event == ScriptItem::WindowEvent::Drop) {
    std::string files;
    for (const std::string &file : item.files)
      files += (files.empty() ? "" : " | ") + file;
    traceWindowLine("drop: " + files);
    // Drops queue up here until takeDrops hands them over and empties the list.
    drops_.push_back(item.files);
    return;
  }
  traceWindowLine("close request");
  // With no handler set a close request ends the run at once; a handler that returns false lets it
  // go on.
  if (!mayClose_ || mayClose_())
    throw ProgramEnd{EndReason::WindowClosed};
}

void HeadlessBackend::pumpEvents(Console &) { endIfSignalled(); }

void HeadlessBackend::waitForInput(Console &console, double seconds) {
  endIfSignalled();
  recordScreen(console);
  // The wait asks for a fresh key press, so a key is pressed even when an older one is pending.
  // A window event on the way is delivered and the wait goes on.
  const double start = clock_;
  // Each pass waits for what is left of the limit: with 5 seconds and a window event after 2, the
  // next pass gets 3. A remainder of zero must return before pressNextKey, which would take 0 as
  // no limit.
  for (;;) {
    const double left = seconds > 0 ? seconds - (clock_ - start) : 0;
    if (seconds > 0 && left <= 0)
      return;
    switch (pressNextKey(console, left)) {
    case Reached::Key:
      return;
    case Reached::WindowEvent:
      recordScreen(console);
      break;
    case Reached::Nothing:
      // Without a limit, nothing reached can only mean that the script is at its end, so waiting
      // on would never finish.
      if (seconds <= 0)
        endOfKeys();
      return;
    }
  }
}

void HeadlessBackend::idle(Console &console) {
  endIfSignalled();
  recordScreen(console);
  if (console.keyPending())
    return;
  // No limit is given, so the clock jumps over a pending {WAIT n} in one call. A window event also
  // ends the call, without a key being pressed.
  if (pressNextKey(console, 0) == Reached::Nothing)
    endOfKeys();
}

// ---- the window layer ------------------------------------------------------------------------

void HeadlessBackend::traceWindowLine(const std::string &line) {
  if (!options_.traceWindow)
    return;
  // Line breaks become blanks so that a title or question stays one line of the trace.
  std::string oneLine = line;
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  append("--- " + oneLine + "\n");
}

std::optional<std::string> HeadlessBackend::boxKey() {
  // Called for its effects: it steps over waits and sets the due time read below. A window event
  // is left in place, its due time kept, for the next wait or idle to deliver after the box has
  // closed.
  dueInSeconds();
  if (next_ == script_.size())
    endOfKeys();
  if (script_[next_].event != ScriptItem::WindowEvent::None)
    return std::nullopt;
  clock_ = std::max(clock_, *nextKeyDueAt_);
  nextKeyDueAt_.reset();
  return script_[next_++].key;
}

void HeadlessBackend::setTitle(const std::string &text) {
  const std::string title = windowTitleText(text);
  // The finished title text is compared, so setting the title already shown, the starting one
  // included, adds no trace line.
  if (title == title_)
    return;
  title_ = title;
  traceWindowLine("title: " + title);
}

void HeadlessBackend::showTitleNote(const std::string &note) {
  traceWindowLine("title note: " + windowTitleText(note));
}

std::vector<DroppedFiles> HeadlessBackend::takeDrops() { return std::exchange(drops_, {}); }

std::optional<bool> HeadlessBackend::askYesOrNo(const std::string &question) {
  bool yes = false;
  for (;;) {
    const std::optional<std::string> key = boxKey();
    if (!key || *key == std::string(1, KEY_ENTER) || *key == std::string(1, KEY_ESCAPE)) {
      // Return alone means yes; Escape and a window event coming first both mean no. The trace
      // line follows the answer, so a question met with no keys left ends the run untraced.
      yes = key && *key == std::string(1, KEY_ENTER);
      break;
    }
  }
  traceWindowLine("question: " + question + (yes ? " -> yes" : " -> no"));
  return yes;
}

bool HeadlessBackend::showMessage(const std::string &message) {
  for (;;) {
    const std::optional<std::string> key = boxKey();
    if (!key || *key == std::string(1, KEY_ENTER) || *key == std::string(1, KEY_ESCAPE))
      break;
  }
  traceWindowLine("message: " + message);
  return true;
}

std::optional<CloseChoice> HeadlessBackend::askSaveQuitOrCancel(const std::string &question) {
  // Cancel stands unless Return or Q in either case is read, so Escape or a window event coming
  // first leaves the program open.
  CloseChoice choice = CloseChoice::Cancel;
  for (;;) {
    const std::optional<std::string> key = boxKey();
    if (!key || *key == std::string(1, KEY_ESCAPE))
      break;
    if (*key == std::string(1, KEY_ENTER)) {
      choice = CloseChoice::Save;
      break;
    }
    if (upperCase(*key) == "Q") {
      choice = CloseChoice::QuitWithoutSaving;
      break;
    }
  }
  traceWindowLine("close box: " + question + " -> " +
                  (choice == CloseChoice::Save                ? "save"
                   : choice == CloseChoice::QuitWithoutSaving ? "quit without saving"
                                                              : "cancel"));
  return choice;
}

void HeadlessBackend::onCloseRequest(std::function<bool()> mayClose) {
  mayClose_ = std::move(mayClose);
}

// Moves the clock without pressing a script key or recording the screen; a zero or negative time
// changes nothing.
void HeadlessBackend::pause(Console &, double seconds) {
  endIfSignalled();
  if (seconds > 0)
    clock_ += seconds;
}

void HeadlessBackend::beep(Console &) { append("--- beep\n"); }

void HeadlessBackend::tone(Console &, double hz, double ticks) {
  append("--- tone " + numberForTrace(hz) + " Hz " + numberForTrace(ticks) + " ticks\n");
}

void HeadlessBackend::printLine(Console &, const std::string &line) {
  if (options_.printerOffline)
    throw RuntimeError(ERR_DEVICE_FAULT, "the printer is offline");
  if (!options_.printerPath.empty()) {
    // Opened for appending and closed again for each line, so earlier lines stay and each one is
    // handed over before the call returns.
    std::FILE *out = std::fopen(options_.printerPath.c_str(), "a");
    if (!out)
      throw RuntimeError(ERR_DEVICE_FAULT, "cannot open the printer file " + options_.printerPath);
    bool written = std::fputs(line.c_str(), out) >= 0 && std::fputc('\n', out) != EOF;
    // fclose stands first in the test so that the file is closed even after a failed write, and
    // because buffered text may fail only then. A failed line reaches neither printed() nor the
    // trace.
    if (std::fclose(out) != 0 || !written)
      throw RuntimeError(ERR_DEVICE_FAULT, "cannot write the printer file " + options_.printerPath);
  }
  printed_.push_back(line);
  append("--- printer: " + line + "\n");
}

void HeadlessBackend::finish(EndReason reason) {
  append(reason == EndReason::KeysExhausted ? "--- end of keys\n"
         : reason == EndReason::Signal      ? "--- end by signal\n"
                                            : "--- end of program\n");
  if (!traceFile_)
    return;
  // The closing line is still in memory at this point and must be written before commit puts the
  // file in place. Dropping the file afterwards means later text goes to the trace in memory at
  // most.
  flushTraceFile();
  try {
    traceFile_->commit();
  } catch (const RuntimeError &error) {
    traceFile_.reset();
    throw unwritable("trace file", options_.tracePath, error);
  }
  traceFile_.reset();
}

} // namespace galeplot
