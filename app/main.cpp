// galeplot: picks the window or the headless backend from the command line and runs the
// program on it.
#include "charts/catalogue.h"
#include "platform/backends/headless.h"
#include "platform/data_folders.h"
#include "platform/end_signals.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "shell/arguments.h"
#include "shell/cli.h"
#include "shell/main_menu.h"
#include "shell/program_help.h"
#include "shell/window_session.h"
#ifdef GALEPLOT_HAVE_WINDOW
#include "platform/backends/sdl_window.h"
#endif

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Arguments {
  bool headless = false;
  std::optional<std::string> keysPath, tracePath, shotsDir, clock, printerPath, lastScreenPath;
  std::optional<std::string> dataFolder;
  bool printerOffline = false;
  bool traceWindow = false;
  std::vector<std::string> files; // taken in at start
};

int usageError(const std::string &message) {
  std::fprintf(stderr, "galeplot: %s\n%s(galeplot --help tells more)\n", message.c_str(),
               std::string(galeplot::PROGRAM_USAGE).c_str());
  return 2;
}

// --last-screen FILE is for the window test: a PNG of the last screen the trace recorded.
constexpr galeplot::OptionSpec OPTIONS[] = {
    {"--headless", false}, {"--printer-offline", false},
    {"--keys", true},      {"--trace", true},
    {"--shots", true},     {"--clock", true},
    {"--printer", true},   {"--last-screen", true},
    {"--data", true},      {"--trace-window", false},
};
// Options that only a headless run takes.
constexpr std::string_view HEADLESS_ONLY[] = {"--printer-offline", "--keys",    "--trace",
                                              "--shots",           "--printer", "--last-screen",
                                              "--trace-window"};

// Reads the options into `arguments`; a message when they are wrong.
std::optional<std::string> parseArguments(const std::vector<std::string> &words,
                                          Arguments &arguments) {
  galeplot::ParsedArguments parsed;
  if (auto problem = galeplot::parseArguments(OPTIONS, words, parsed, {.unknownWord = "argument"}))
    return problem;
  arguments.traceWindow = parsed.has("--trace-window");
  arguments.files = parsed.positional;
  arguments.headless = parsed.has("--headless");
  arguments.printerOffline = parsed.has("--printer-offline");
  arguments.keysPath = parsed.value("--keys");
  arguments.tracePath = parsed.value("--trace");
  arguments.shotsDir = parsed.value("--shots");
  arguments.clock = parsed.value("--clock");
  arguments.printerPath = parsed.value("--printer");
  arguments.lastScreenPath = parsed.value("--last-screen");
  arguments.dataFolder = parsed.value("--data");
  for (const std::string &name : parsed.given)
    if (!arguments.headless && std::find(std::begin(HEADLESS_ONLY), std::end(HEADLESS_ONLY),
                                         name) != std::end(HEADLESS_ONLY))
      return name + " needs --headless";
  if (arguments.headless && !arguments.keysPath)
    return "--headless needs --keys FILE";
  if (arguments.traceWindow && !arguments.tracePath)
    return "--trace-window needs --trace FILE";
  // A file that is not there is a mistyped name, perhaps of a subcommand: no window opens for it.
  for (const std::string &file : arguments.files) {
    std::error_code error;
    if (!std::filesystem::exists(file, error))
      return file == words.front() && file.find_first_of("./") == std::string::npos
                 ? "no subcommand or file " + file
                 : "no file " + file;
  }
  return std::nullopt;
}

int runHeadless(const Arguments &arguments) {
  using namespace galeplot;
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
  std::string keysText;
  try {
    keysText = readFileBytes(*arguments.keysPath, KEY_SCRIPT_MAX_BYTES);
  } catch (const RuntimeError &error) {
    std::fprintf(stderr, "galeplot: cannot read the key script %s: %s\n",
                 arguments.keysPath->c_str(),
                 error.detail() == *arguments.keysPath ? errorCondition(error.number())
                                                       : error.detail().c_str());
    return 2;
  }
  // The trace and the last screen are written whole at their names, and never over the keys.
  for (const auto &output : {arguments.tracePath, arguments.lastScreenPath})
    if (output)
      if (auto problem = checkOutputPath(*output, {*arguments.keysPath})) {
        std::fprintf(stderr, "galeplot: %s\n", problem->c_str());
        return 2;
      }
  auto script = parseKeyScript(keysText);
  if (auto *problem = std::get_if<std::string>(&script)) {
    std::fprintf(stderr, "galeplot: key script %s, %s\n", arguments.keysPath->c_str(),
                 problem->c_str());
    return 2;
  }

  options.tracePath = arguments.tracePath.value_or("");
  options.shotsDir = arguments.shotsDir.value_or("");
  options.printerPath = arguments.printerPath.value_or("");
  options.printerOffline = arguments.printerOffline;
  options.lastScreenPath = arguments.lastScreenPath.value_or("");
  options.traceWindow = arguments.traceWindow;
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
    // {CLOSE} in the script closes the window as its close box would.
    answerCloseRequests(backend);
    int status = runProgram(backend, arguments.files);
    backend.finish(lastEndReason());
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
  WindowBackend::OpenFailure failure;
  auto window = WindowBackend::open(options, failure);
  if (!window) {
    std::fprintf(stderr, "galeplot: %s\n", failure.message.c_str());
    if (!failure.libraryMissing)
      std::fputs("There seems to be no display. ", stderr);
    std::fputs("Run the program without a window with\n"
               "  galeplot --headless --keys FILE --trace FILE\n",
               stderr);
    if (!failure.libraryMissing)
      std::fputs("or give it a virtual display with xvfb-run galeplot.\n", stderr);
    return 1;
  }
  // Closing the window loses no storm data unasked: the close box offers to save it. When the
  // box cannot be shown, a second close ends the program, and the storm is kept in a recovery
  // file (runProgram).
  answerCloseRequests(*window);
  return runProgram(*window, arguments.files);
#else
  (void)arguments;
  std::fprintf(stderr, "galeplot: built without its window; run it with --headless --keys FILE\n");
  return 1;
#endif
}

} // namespace

int main(int argc, char **argv) {
  galeplot::dataSearch() = galeplot::standardDataSearch(galeplot::processDataEnvironment());
  if (int status = galeplot::runSubcommand(argc, argv); status != galeplot::NOT_A_SUBCOMMAND)
    return status;
  std::vector<std::string> words(argv + 1, argv + argc);
  if (words.size() == 1 && words[0] == "--help") {
    std::fputs(galeplot::programHelpText(*galeplot::dataSearch().shipped).c_str(), stdout);
    std::fputs(galeplot::subcommandsUsage().c_str(), stdout);
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    std::puts("GALEPLOT version 3.0");
    return 0;
  }
  Arguments arguments;
  if (auto problem = parseArguments(words, arguments))
    return usageError(*problem);
  if (arguments.dataFolder)
    if (auto problem = galeplot::useDataFolderOption(*arguments.dataFolder))
      return usageError(*problem);
  // Said at once, as the window's first screen can only say "INVALID FILE NAME".
  if (!galeplot::findDataFile(galeplot::CATALOGUE_FILE))
    std::fprintf(stderr, "galeplot: no %s in %s; the charts cannot be drawn\n",
                 galeplot::CATALOGUE_FILE, galeplot::dataFoldersText().c_str());
  // A signal ends the program where it waits for keys, after an unsaved storm has been kept;
  // the process then ends by that signal, as its parent expects.
  galeplot::catchEndSignals();
  const int status = arguments.headless ? runHeadless(arguments) : runWindow(arguments);
  if (int signal = galeplot::endSignal())
    galeplot::endBySignal(signal);
  return status;
}
