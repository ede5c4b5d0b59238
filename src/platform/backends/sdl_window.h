// The window backend: shows the console in an SDL window, feeds it the keyboard, plays its
// tones and sends its print jobs to the spooler. It knows the frame and nothing of the program:
// whether a close of the window may end the program is asked of a callback.
//
// Usage: auto window = WindowBackend::open(options, failure);
//        window->onCloseRequest([&] { return window->askYesOrNo("End?"); });
//        runProgram(*window);
// Only sdl_window.cpp includes SDL headers and knows libSDL2, which it loads at run time.
#pragma once

#include "platform/console.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace galeplot {

struct WindowOptions {
  std::optional<double> startTime; // the clock starts here and runs on in real time
};

class WindowBackend : public Backend {
public:
  // Why the window did not open.
  struct OpenFailure {
    std::string message;
    bool libraryMissing = false; // libSDL2 (or a function of it) is missing, not the display
  };
  // Opens the window (loading libSDL2 first); nullptr and why in `failure` when it cannot.
  static std::unique_ptr<WindowBackend> open(const WindowOptions &options, OpenFailure &failure);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend &) = delete;
  WindowBackend &operator=(const WindowBackend &) = delete;

  // The user asked to close the window: the program ends when `mayClose` gives true (without
  // it, at once). When it gives false because its askYesOrNo box could not be shown, a second
  // close request within 5 seconds ends the program all the same (EndReason::ForcedClose).
  void onCloseRequest(std::function<bool()> mayClose);
  // A question in a message box over the window, answered Yes (Return) or No (Escape); false
  // when the box cannot be shown, the question then written to standard error.
  bool askYesOrNo(const std::string &question);

  double now() override;
  void pumpEvents(Console &console) override;
  void waitForInput(Console &console, double seconds) override;
  void idle(Console &console) override;
  void pause(Console &console, double seconds) override;
  void beep(Console &console) override;
  void tone(Console &console, double hz, double ticks) override;
  void printLine(Console &console, const std::string &line) override;
  void endPrintJob(Console &console) override;

  struct Impl;

private:
  explicit WindowBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

} // namespace galeplot
