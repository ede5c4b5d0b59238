// The headless key script on any text: the parser, then the keys fed to a console the way a
// run presses them, until the script is used up.
#include "fuzz_support.h"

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
  HeadlessBackend backend(*items, HeadlessOptions{.startTime = 620654400, .keepTraceInMemory = false});
  Console screen(backend);
  try {
    for (;;) {
      screen.waitForKey(0);
      (void)screen.readKey();
    }
  } catch (const ProgramEnd &) {
  }
  return 0;
}
