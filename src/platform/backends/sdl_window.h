// The window backend: shows the console in an SDL window, feeds it the keyboard, plays its
// tones and sends its print jobs to the spooler. It knows the frame and nothing of the program:
// its title, the files dropped on it and its boxes are the window layer's (window_layer.h), and
// whether a close of the window may end the program is asked of a callback.
//
// Usage: auto window = WindowBackend::open(options, failure);
//        window->onCloseRequest([&] { return window->askYesOrNo("End?").value_or(false); });
//        runProgram(*window);
// Only sdl_window.cpp includes SDL headers and knows libSDL2, which it loads at run time.
#pragma once

#include "platform/console.h"
#include "platform/window_layer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace galeplot {

struct WindowOptions {
  std::optional<double> startTime; // the clock starts here and runs on in real time
};

class WindowBackend : public Backend, public WindowLayer {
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

  // When `mayClose` gives false because its box could not be shown, a second close request
  // within 5 seconds ends the program all the same (EndReason::ForcedClose).
  void onCloseRequest(std::function<bool()> mayClose) override;
  // A question answered Yes (Return) or No (Escape).
  std::optional<bool> askYesOrNo(const std::string &question) override;
  // A message dismissed by OK (Return or Escape).
  bool showMessage(const std::string &message) override;
  // Save (Return), Quit without saving, Cancel (Escape), left to right.
  std::optional<CloseChoice> askSaveQuitOrCancel(const std::string &question) override;
  void setTitle(const std::string &text) override;
  void showTitleNote(const std::string &note) override;
  // Files dropped from a file manager (XDND on X11): the files of one drop stay together.
  std::vector<DroppedFiles> takeDrops() override;
  WindowLayer *windowLayer() override { return this; }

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
