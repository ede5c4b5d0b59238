/*
 * Runs pieces of the program under test conditions and turns what happened into plain text to
 * compare. A scripted console resets the records, parses its keys, then stacks a headless backend,
 * a console and a scope; run() hands its body to outcomeOf(), which maps exceptions to short
 * words. A temporary directory takes over the process-wide working directory until its destructor
 * restores it, so two of them must end in reverse order. The remaining helpers read files, split
 * and edit text and capture command output.
 */
#include "test_support.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace galeplot::testing {

double testStartTime() { return *parseClockText("09-01-1989 12:00:00"); }

ScriptedConsole::ScriptedConsole(const std::string &script, HeadlessOptions options) {
  resetRecordsBetweenTests();
  auto parsed = parseKeyScript(script);
  if (auto *message = std::get_if<std::string>(&parsed))
    throw std::invalid_argument("bad key script: " + *message);
  // A start time of 0 counts as unset, so a test cannot ask for a clock of exactly 0.
  if (options.startTime == 0)
    options.startTime = testStartTime();
  backend_ = std::make_unique<HeadlessBackend>(std::get<std::vector<ScriptItem>>(parsed), options);
  console_ = std::make_unique<Console>(*backend_);
  // The scope comes last because it refers to the console, which refers to the backend; members
  // are destroyed in reverse, so each goes before what it uses.
  scope_ = std::make_unique<ConsoleScope>(*console_);
}

ScriptedConsole::~ScriptedConsole() = default;

std::string ScriptedConsole::run(const std::function<void()> &body) { return outcomeOf(body); }

// Exceptions of other types pass through to the caller.
std::string outcomeOf(const std::function<void()> &body) {
  try {
    body();
    return "done";
  } catch (const ProgramEnd &end) {
    return end.reason == EndReason::KeysExhausted ? "keys" : "end";
  } catch (const RuntimeError &error) {
    return "error " + std::to_string(error.number());
  }
}

std::string ScriptedConsole::screenText() const {
  std::string text;
  int rows = console_->isGraphics() ? GRAPHICS_ROWS : console_->rows();
  for (int row = 1; row <= rows; ++row) {
    text += console_->rowText(row);
    text += '\n';
  }
  return text;
}

TempWorkDir::TempWorkDir() {
  previous_ = std::filesystem::current_path();
  std::random_device device;
  path_ = std::filesystem::temp_directory_path() /
          ("galeplot-test-" + std::to_string(device()) + "-" + std::to_string(device()));
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

TempWorkDir::~TempWorkDir() {
  std::error_code ignored;
  // The error-code overloads keep a failure from throwing out of the destructor. Leaving the
  // directory comes before deleting it, as some systems refuse to remove the current one.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempWorkDir::write(const std::string &name, const std::string &contents) const {
  // Binary mode keeps line ends exactly as given.
  std::ofstream out(path_ / name, std::ios::binary);
  out << contents;
}

std::string TempWorkDir::read(const std::string &name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void TempWorkDir::copyShippedData() const {
  for (const auto &entry : std::filesystem::directory_iterator(sourceDir() / "data"))
    if (entry.is_regular_file())
      std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
}

std::filesystem::path sourceDir() { return GALEPLOT_SOURCE_DIR; }

std::vector<std::string> traceLines(const std::string &trace) {
  std::vector<std::string> lines;
  std::istringstream in(trace);
  // A final line end adds no empty line: "a\nb\n" gives two lines, and an empty trace none.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string replacedOnce(std::string text, const std::string &from, const std::string &to) {
  const std::size_t at = text.find(from);
  // A missing text fails the test without stopping it, and the text comes back unchanged.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

std::string commandOutput(const std::string &command) {
  std::string output;
  FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe)
    return output;
  char buffer[4096];
  // Output of 5000 bytes arrives as 4096 and then 904; a read of 0 ends the loop.
  while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
    output.append(buffer, got);
  ::pclose(pipe);
  return output;
}

std::string fileBytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<std::filesystem::path> realNhcProducts() {
  const std::filesystem::path folder = sourceDir() / "../shared/data/real/nhc";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    return std::nullopt;
  return folder;
}

} // namespace galeplot::testing
