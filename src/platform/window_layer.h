// What a window adds around the program's screens: its title, the files dropped on it, its own
// question and message boxes, and its close box. None of it is a screen or a key of the program:
// like F11 and F12 it belongs to the window, and the program's keys mean what they always meant.
// The window backend shows it over its window; the headless backend takes drops, close requests and
// the boxes' answers from its key script.
//
// Usage: if (WindowLayer *layer = console().backend().windowLayer())
//          layer->setTitle("MICHAE18 (forecast of advisory 19)");
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// The program's name, first in every title.
inline constexpr const char *WINDOW_TITLE = "GALEPLOT";

// "GALEPLOT - text", or the name alone for an empty text.
inline std::string windowTitleText(const std::string &text) {
  return text.empty() ? std::string(WINDOW_TITLE) : std::string(WINDOW_TITLE) + " - " + text;
}

// The buttons of the close box.
enum class CloseChoice { Save, QuitWithoutSaving, Cancel };

// The files of one drop, as the window got them (one file, or several dropped at once).
using DroppedFiles = std::vector<std::string>;

class WindowLayer {
public:
  virtual ~WindowLayer() = default;
  // What the title says after the program's name, until the next call; empty: the name alone.
  virtual void setTitle(const std::string &text) = 0;
  // Said in the title for a few seconds instead, then the title is back.
  virtual void showTitleNote(const std::string &note) = 0;
  // The drops since the last call, the oldest first.
  virtual std::vector<DroppedFiles> takeDrops() = 0;
  // The window's own boxes, over the program's screen. Nothing when the box cannot be shown
  // (an X server without fonts): the text has then gone to standard error.
  virtual std::optional<bool> askYesOrNo(const std::string &question) = 0;
  virtual bool showMessage(const std::string &message) = 0; // false when it could not be shown
  virtual std::optional<CloseChoice> askSaveQuitOrCancel(const std::string &question) = 0;
  // The user asked to close the window: the program ends when `mayClose` gives true (without it,
  // at once).
  virtual void onCloseRequest(std::function<bool()> mayClose) = 0;
};

} // namespace galeplot
