// Shared test fixture: a fresh program state, a console on the headless backend fed by a key
// script, and helpers to run a command until the script is used up. Only the platform is used
// here, so that the platform's own tests link without the floors above it.
#pragma once

#include "platform/backends/headless.h"
#include "platform/console.h"
#include "platform/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace galeplot::testing {

// Virtual clock of every test run: 09-01-1989 12:00:00.
double testStartTime();

// Gives the records of the floors a test binary links their values at program start; each test
// binary defines it (the platform keeps none but the current console).
void resetRecordsBetweenTests();

// The lines of a trace, without their line ends.
std::vector<std::string> traceLines(const std::string &trace);

// How a piece of the program ended: "done" when it returned, "keys" when a key script ran out,
// "end" when the program ended, or "error N" for a run-time error.
std::string outcomeOf(const std::function<void()> &body);

class ScriptedConsole {
public:
  explicit ScriptedConsole(const std::string &script = {}, HeadlessOptions options = {});
  ~ScriptedConsole();
  Console &console() { return *console_; }
  HeadlessBackend &backend() { return *backend_; }
  // Runs a piece of the program; gives how it ended: "done" when it returned, "keys" when the
  // script ran out, "end" when the program ended, or "error N" for a run-time error.
  std::string run(const std::function<void()> &body);
  // Every row of the current screen, joined by line ends.
  std::string screenText() const;

private:
  std::unique_ptr<HeadlessBackend> backend_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<ConsoleScope> scope_;
};

// A fresh empty directory made the working directory for the test's lifetime.
class TempWorkDir {
public:
  TempWorkDir();
  ~TempWorkDir();
  const std::filesystem::path &path() const { return path_; }
  void write(const std::string &name, const std::string &contents) const;
  std::string read(const std::string &name) const;
  // Copies the shipped data files (data/) here.
  void copyShippedData() const;

private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

std::filesystem::path sourceDir();
// `text` with the first `from` replaced by `to` (which must be there).
std::string replacedOnce(std::string text, const std::string &from, const std::string &to);

// A reader's refusal, an error value with lineNumber and message: on `line`, saying `words`.
template <typename Error, typename Result>
void expectRefused(const Result &result, int line, const std::string &words) {
  const Error *problem = std::get_if<Error>(&result);
  ASSERT_NE(problem, nullptr) << words;
  EXPECT_EQ(problem->lineNumber, line) << problem->message;
  EXPECT_NE(problem->message.find(words), std::string::npos) << problem->message;
}

// A text a reader must refuse: on `line` (0 when no line is to blame), saying `words`.
struct Refusal {
  std::string text;
  int line;
  std::string words;
};
// Every text refused by `read` (text in, the reader's result out) as its case says.
template <typename Error, typename Read>
void expectEachRefused(Read read, const std::vector<Refusal> &cases) {
  for (const Refusal &c : cases) {
    SCOPED_TRACE("the case saying \"" + c.words + "\"");
    expectRefused<Error>(read(c.text), c.line, c.words);
  }
}
// Copies of `good` with one text replaced (which must be there): a refusal table's damaged files.
inline auto replacingIn(const std::string &good) {
  return [&good](const std::string &from, const std::string &to) {
    return replacedOnce(good, from, to);
  };
}

// A subcommand run on in-memory streams: its exit status and what it wrote.
struct SubcommandRun {
  int status;
  std::string out;
  std::string err;
};
// (Defined with the program's test steps, in program_support.cpp.)
SubcommandRun runSubcommandWords(const std::vector<std::string> &words);

// The bytes of a file (empty when it cannot be read).
std::string fileBytes(const std::filesystem::path &path);
// What a shell command prints, its standard error with its output (empty when it cannot run).
std::string commandOutput(const std::string &command);
// The real NHC products kept beside the repository (../shared/data/real/nhc), or nothing when
// they are not there.
std::optional<std::filesystem::path> realNhcProducts();

} // namespace galeplot::testing
