// A backend that shows nothing, delivers no keys and lets no time pass: for drawing on a
// Console where nobody watches (benchmarks, picture tests).
#pragma once

#include "platform/console.h"

#include <string>

namespace galeplot {

class NullBackend : public Backend {
public:
  double now() override { return 0; }
  void pumpEvents(Console &) override {}
  void waitForInput(Console &, double) override {}
  void idle(Console &) override {}
  void pause(Console &, double) override {}
  void beep(Console &) override {}
  void tone(Console &, double, double) override {}
  void printLine(Console &, const std::string &) override {}
};

} // namespace galeplot
