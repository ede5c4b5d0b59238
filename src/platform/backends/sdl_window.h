// The window backend: shows the console in an SDL window, feeds it the keyboard, plays its
// tones and sends its print jobs to the spooler. It knows the frame and nothing of the program:
// whether a close of the window may end the program is asked of a callback.
//
// Usage: auto window = WindowBackend::open(options, error);
//        window->onCloseRequest([&] { return window->askYesOrNo("End?"); });
//        runProgram(*window);
// Only sdl_window.cpp includes SDL headers.
#pragma once

#include "platform/console.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace galeplot {

struct WindowOptions {
  std::optional<double> startTime; // the clock starts here and runs on in real time
  int scale = 2;                   // window size as a multiple of 640 x 480
};

class WindowBackend : public Backend {
public:
  // Opens the window; nullptr and a message in `error` when there is no display.
  static std::unique_ptr<WindowBackend> open(const WindowOptions &options, std::string &error);
  ~WindowBackend() override;
  WindowBackend(const WindowBackend &) = delete;
  WindowBackend &operator=(const WindowBackend &) = delete;

  // The user asked to close the window: the program ends when `mayClose` gives true (without
  // it, at once).
  void onCloseRequest(std::function<bool()> mayClose);
  // A question in a message box over the window, answered Yes (Return) or No (Escape); false
  // when the box cannot be shown.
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
