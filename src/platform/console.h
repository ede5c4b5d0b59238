// The console: the screen (platform/screen.h) with the keyboard, sound, printer and clock, held
// as plain memory.
//
// Console is the whole state of the interactive program's screen (its cells and pixels, and the
// pending keys). How it is shown and fed is a Backend's business: the window for people, the
// headless backend for tests and scripts. Nothing here includes a system header of a window or
// sound library. A picture drawn for a file needs none of this: it is drawn on a plain Screen.
//
// Usage: construct a Console on a backend, make it current with ConsoleScope (or
// setCurrentConsole); the interactive screens (menus, entry, review, the chart viewer's keys)
// then call console().readKey() and friends.
#pragma once

#include "platform/screen.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

class Console;
class WindowLayer;

constexpr double CLOCK_TICKS_PER_SECOND = 18.2;

// Scan codes of the extended keys, the second character of a two-character key.
enum ScanCode : unsigned char {
  SCAN_F1 = 59, // F1..F10 are 59..68
  SCAN_F10 = 68,
  SCAN_HOME = 71,
  SCAN_UP = 72,
  SCAN_PGUP = 73,
  SCAN_LEFT = 75,
  SCAN_RIGHT = 77,
  SCAN_END = 79,
  SCAN_DOWN = 80,
  SCAN_PGDN = 81,
  SCAN_INS = 82,
  SCAN_DEL = 83,
  SCAN_F11 = 133,
  SCAN_F12 = 134,
};

// A key as readKey gives it: one character, or a zero byte and the scan code.
std::string extendedKey(unsigned char scanCode);
constexpr char KEY_ENTER = '\r';
constexpr char KEY_BACKSPACE = '\b';
constexpr char KEY_ESCAPE = 27;
constexpr char KEY_TAB = '\t';

// The keys with names: the braces of a key script name them, and the window knows them by its
// own names. An ordinary key has its character, an extended one its scan code.
struct NamedKey {
  std::string_view scriptName;
  std::string_view windowName;
  char key; // 0 for an extended key
  unsigned char scanCode;
};
// script name, window name, key, scan code
inline constexpr NamedKey NAMED_KEYS[] = {
    {"ENTER", "Return", KEY_ENTER, 0},
    {"ESC", "Escape", KEY_ESCAPE, 0},
    {"BKSP", "Backspace", KEY_BACKSPACE, 0},
    {"TAB", "Tab", KEY_TAB, 0},
    {"UP", "Up", 0, SCAN_UP},
    {"DOWN", "Down", 0, SCAN_DOWN},
    {"LEFT", "Left", 0, SCAN_LEFT},
    {"RIGHT", "Right", 0, SCAN_RIGHT},
    {"HOME", "Home", 0, SCAN_HOME},
    {"END", "End", 0, SCAN_END},
    {"PGUP", "PageUp", 0, SCAN_PGUP},
    {"PGDN", "PageDown", 0, SCAN_PGDN},
    {"INS", "Insert", 0, SCAN_INS},
    {"DEL", "Delete", 0, SCAN_DEL},
    {"F1", "F1", 0, SCAN_F1},
    {"F2", "F2", 0, SCAN_F1 + 1},
    {"F3", "F3", 0, SCAN_F1 + 2},
    {"F4", "F4", 0, SCAN_F1 + 3},
    {"F5", "F5", 0, SCAN_F1 + 4},
    {"F6", "F6", 0, SCAN_F1 + 5},
    {"F7", "F7", 0, SCAN_F1 + 6},
    {"F8", "F8", 0, SCAN_F1 + 7},
    {"F9", "F9", 0, SCAN_F1 + 8},
    {"F10", "F10", 0, SCAN_F10},
    {"F11", "F11", 0, SCAN_F11},
    {"F12", "F12", 0, SCAN_F12},
};
// The key as readKey gives it.
std::string namedKeyText(const NamedKey &named);

// How the console is shown and fed. The console calls these; a backend never calls back into
// the program other than through the Console it is given.
class Backend {
public:
  virtual ~Backend() = default;
  // Seconds since the Unix epoch, in local time (the clock the menu shows).
  virtual double now() = 0;
  // Deliver keys already pressed (window events) with Console::pushKey; never blocks.
  virtual void pumpEvents(Console &console) = 0;
  // The program waits for a key press: show the screen, then block until a key has been
  // pushed or `seconds` have passed (seconds <= 0: no limit). A headless backend whose key
  // script is used up throws ProgramEnd when there is no limit.
  virtual void waitForInput(Console &console, double seconds) = 0;
  // The program polls for a key in a loop and has just found none: show the screen and let a
  // little time pass (the window sleeps a few milliseconds; the headless backend presses its
  // next script key at once, after its {WAIT}, or throws ProgramEnd when the script is used up).
  virtual void idle(Console &console) = 0;
  // Let `seconds` pass with no regard to keys (a sounding tone).
  virtual void pause(Console &console, double seconds) = 0;
  virtual void beep(Console &console) = 0;
  // Sound a square wave; 0 Hz silences. The console lets the duration pass afterwards.
  virtual void tone(Console &console, double hz, double ticks) = 0;
  // One whole line to the printer; throws RuntimeError(25) when the printer is not ready.
  virtual void printLine(Console &console, const std::string &line) = 0;
  // The lines printed since the last call form one job (the window hands it to the spooler).
  virtual void endPrintJob(Console &) {}
  // The window's title, drops and boxes (platform/window_layer.h); none without a window.
  virtual WindowLayer *windowLayer() { return nullptr; }
};

// The console: the screen with its keys, line input, sound, printer, clock and listing, on the
// backend that shows it and feeds it.
class Console : public Screen {
public:
  explicit Console(Backend &backend);
  Backend &backend() { return *backend_; }

  // ---- keyboard -----------------------------------------------------------------------
  // Never waits: "" when no key is pending, else the oldest pending key (one character, or
  // a zero byte and the scan code).
  std::string readKey();
  // Polling loops call this between readKey calls: lets the backend show the screen and
  // deliver the next key (a headless run ends here when its script is used up).
  void idle();
  // readKey until a key comes, idling between.
  std::string pollKey();
  // seconds 0: wait for the next key press; n > 0: at most n seconds. Only a key pressed
  // after the call ends the wait, and that key stays pending.
  void waitForKey(double seconds);
  // Prints prompt and "? ", reads an edited line ended by Enter (printable keys echo,
  // Backspace deletes), moves to the next line and gives the text without outer blanks.
  std::string inputLine(std::string_view prompt);
  // inputLine for a number: an empty line is 0; a line that is not a number shows
  // "Redo from start" and the prompt repeats.
  double inputNumber(std::string_view prompt);
  // Backends deliver key presses here.
  void pushKey(std::string key);
  bool keyPending() const { return !pendingKeys_.empty(); }
  // Number of key presses delivered so far (tells a wait which keys came after it started).
  std::uint64_t keyPressCount() const { return keyPresses_; }

  // ---- sound, printer, clock, files ----------------------------------------------------
  void beep();
  // Frequency in hertz for a duration in clock ticks (18.2 a second); 0 Hz silences the
  // speaker and returns at once.
  void tone(double hz, double ticks);
  void printerLine(std::string_view line);
  void endPrintJob();
  std::string dateText(); // "MM-DD-YYYY"
  std::string timeText(); // "HH:MM:SS", 24-hour
  // Shows the working directory's names that match a pattern such as "*.STM" (without
  // regard to case), then the free space ("Bytes free"). No match raises error 53.
  void listDirectory(std::string_view pattern);

private:
  Backend *backend_;
  std::vector<std::string> pendingKeys_;
  std::uint64_t keyPresses_ = 0;
};

// The system clock: seconds since the epoch, with fractions (the console shows it in local time).
double systemClockNow();
// "MM-DD-YYYY HH:MM:SS", a local date and time, as seconds since the epoch.
std::optional<double> parseClockText(std::string_view text);

// The console the program works on.
Console &console();
void setCurrentConsole(Console *current);

class ConsoleScope {
public:
  explicit ConsoleScope(Console &current) : previous_(currentOrNull()) {
    setCurrentConsole(&current);
  }
  ~ConsoleScope() { setCurrentConsole(previous_); }
  ConsoleScope(const ConsoleScope &) = delete;
  ConsoleScope &operator=(const ConsoleScope &) = delete;

private:
  static Console *currentOrNull();
  Console *previous_;
};

} // namespace galeplot
