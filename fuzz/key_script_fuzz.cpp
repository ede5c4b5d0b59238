// The headless key script on any text: the parser, then the keys fed to a console the way a
// run presses them, each wait written to the trace with its time, until the script is used up.
#include "fuzz_support.h"

#include "platform/backends/headless.h"
#include "platform/console.h"

#include <variant>

using namespace galeplot;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  auto parsed = parseKeyScript(fuzz::asText(data, size));
  auto *items = std::get_if<std::vector<ScriptItem>>(&parsed);
  if (items == nullptr)
    return 0;
  for (const ScriptItem &item : *items)
    if (item.key.empty() && !(item.waitSeconds >= 0))
      std::abort(); // a wait that runs the clock backwards, or NaN
  HeadlessBackend backend(*items,
                          HeadlessOptions{.startTime = 620654400, .keepTraceInMemory = false});
  Console screen(backend);
  try {
    for (;;) {
      screen.waitForKey(0);
      // Each key changes the screen, so that every wait writes a record stamped with the clock
      // as the waits have moved it; the menu's clock reads it too.
      std::string key = screen.readKey();
      screen.print(key.size() == 1 && key[0] >= 32 && key[0] < 127 ? key : "?");
      screen.print(screen.timeText());
    }
  } catch (const ProgramEnd &) {
  }
  return 0;
}
