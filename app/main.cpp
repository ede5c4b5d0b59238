// galeplot: picks the window or the headless backend from the command line and runs the
// program on it.
#include "shell/cli.h"
#include "platform/backends/headless.h"
#include "shell/main_menu.h"
#include "storm/track.h"
#ifdef GALEPLOT_HAVE_WINDOW
#include "platform/backends/sdl_window.h"
#endif

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char *USAGE =
    "usage: galeplot [--clock \"MM-DD-YYYY HH:MM:SS\"]\n"
    "       galeplot --headless --keys FILE [--trace FILE] [--shots DIR]\n"
    "                [--clock \"MM-DD-YYYY HH:MM:SS\"] [--printer FILE] [--printer-offline]\n"
    "       galeplot --help | --version\n"
    "\n"
    "Without options the program opens its window. --headless runs it without one, fed by\n"
    "the key script FILE against a virtual clock, and writes what the screen showed to the\n"
    "trace FILE (PNG pictures of chart screens in --shots DIR).\n";

struct Arguments {
  bool headless = false;
  std::optional<std::string> keysPath, tracePath, shotsDir, clock, printerPath, lastScreenPath;
  bool printerOffline = false;
};

int usageError(const std::string &message) {
  std::fprintf(stderr, "galeplot: %s\n%s", message.c_str(), USAGE);
  std::fputs(galeplot::SUBCOMMANDS_USAGE, stderr);
  return 2;
}

// Reads the options into `arguments`; a message when they are wrong.
std::optional<std::string> parseArguments(const std::vector<std::string_view> &words,
                                          Arguments &arguments) {
  struct ValueOption {
    std::string_view name;
    std::optional<std::string> Arguments::*field;
    bool headlessOnly;
  };
  // --last-screen FILE is for the window test: a PNG of the last screen the trace recorded.
  const ValueOption valueOptions[] = {
      {"--keys", &Arguments::keysPath, true},
      {"--trace", &Arguments::tracePath, true},
      {"--shots", &Arguments::shotsDir, true},
      {"--clock", &Arguments::clock, false},
      {"--printer", &Arguments::printerPath, true},
      {"--last-screen", &Arguments::lastScreenPath, true},
  };
  std::vector<std::string_view> headlessOnlyGiven;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view word = words[i];
    if (word == "--headless") {
      arguments.headless = true;
      continue;
    }
    if (word == "--printer-offline") {
      arguments.printerOffline = true;
      headlessOnlyGiven.push_back(word);
      continue;
    }
    const ValueOption *option = nullptr;
    for (const auto &candidate : valueOptions)
      if (candidate.name == word)
        option = &candidate;
    if (!option)
      return "unknown argument " + std::string(word);
    if (i + 1 == words.size())
      return std::string(word) + " needs a value";
    if (arguments.*(option->field))
      return std::string(word) + " is given twice";
    arguments.*(option->field) = std::string(words[++i]);
    if (option->headlessOnly)
      headlessOnlyGiven.push_back(word);
  }
  if (!arguments.headless && !headlessOnlyGiven.empty())
    return std::string(headlessOnlyGiven.front()) + " needs --headless";
  if (arguments.headless && !arguments.keysPath)
    return "--headless needs --keys FILE";
  return std::nullopt;
}

int runHeadless(const Arguments &arguments) {
  using namespace galeplot;
  std::ifstream keysFile(*arguments.keysPath, std::ios::binary);
  if (!keysFile) {
    std::fprintf(stderr, "galeplot: cannot read the key script %s\n", arguments.keysPath->c_str());
    return 2;
  }
  std::ostringstream keysText;
  keysText << keysFile.rdbuf();
  auto script = parseKeyScript(keysText.str());
  if (auto *problem = std::get_if<std::string>(&script)) {
    std::fprintf(stderr, "galeplot: key script %s, %s\n", arguments.keysPath->c_str(),
                 problem->c_str());
    return 2;
  }

  HeadlessOptions options;
  options.keepTraceInMemory = false;
  if (arguments.clock) {
    auto start = parseClockText(*arguments.clock);
    if (!start)
      return usageError("--clock wants \"MM-DD-YYYY HH:MM:SS\", not \"" + *arguments.clock + "\"");
    options.startTime = *start;
  } else {
    options.startTime = systemClockNow();
  }
  options.tracePath = arguments.tracePath.value_or("");
  options.shotsDir = arguments.shotsDir.value_or("");
  options.printerPath = arguments.printerPath.value_or("");
  options.printerOffline = arguments.printerOffline;
  options.lastScreenPath = arguments.lastScreenPath.value_or("");
  if (!options.shotsDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.shotsDir, error);
    if (error) {
      std::fprintf(stderr, "galeplot: cannot make the shots directory %s: %s\n",
                   options.shotsDir.c_str(), error.message().c_str());
      return 2;
    }
  }

  try {
    HeadlessBackend backend(std::get<std::vector<ScriptItem>>(std::move(script)), options);
    int status = runProgram(backend);
    backend.finish(backend.keysRanOut() ? EndReason::KeysExhausted : EndReason::Normal);
    return status;
  } catch (const std::exception &failure) {
    std::fprintf(stderr, "galeplot: %s\n", failure.what());
    return 1;
  }
}

int runWindow(const Arguments &arguments) {
#ifdef GALEPLOT_HAVE_WINDOW
  using namespace galeplot;
  WindowOptions options;
  if (arguments.clock) {
    options.startTime = parseClockText(*arguments.clock);
    if (!options.startTime)
      return usageError("--clock wants \"MM-DD-YYYY HH:MM:SS\", not \"" + *arguments.clock + "\"");
  }
  std::string error;
  auto window = WindowBackend::open(options, error);
  if (!window) {
    std::fprintf(stderr,
                 "galeplot: %s\n"
                 "There seems to be no display. Run the program without a window with\n"
                 "  galeplot --headless --keys FILE --trace FILE\n"
                 "or give it a virtual display with xvfb-run galeplot.\n",
                 error.c_str());
    return 1;
  }
  // Closing the window loses no storm data unasked; a question box that cannot be shown counts
  // as no.
  window->onCloseRequest([&window] {
    return !stormTrack().unsavedChanges ||
           window->askYesOrNo("Storm data not saved. End without saving?");
  });
  return runProgram(*window);
#else
  (void)arguments;
  std::fprintf(stderr, "galeplot: built without its window; run it with --headless --keys FILE\n");
  return 1;
#endif
}

} // namespace

int main(int argc, char **argv) {
  if (int status = galeplot::runSubcommand(argc, argv); status != galeplot::NOT_A_SUBCOMMAND)
    return status;
  std::vector<std::string_view> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--help") {
    std::fputs(USAGE, stdout);
    std::fputs(galeplot::SUBCOMMANDS_USAGE, stdout);
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    std::puts("GALEPLOT version 3.0");
    return 0;
  }
  Arguments arguments;
  if (auto problem = parseArguments(words, arguments))
    return usageError(*problem);
  return arguments.headless ? runHeadless(arguments) : runWindow(arguments);
}
