// Shared test fixture: a fresh program state, a console on the headless backend fed by a key
// script, and helpers to run a command until the script is used up. Only the platform is used
// here, so that the platform's own tests link without the floors above it.
#pragma once

#include "platform/backends/headless.h"
#include "platform/console.h"
#include "platform/errors.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace galeplot::testing {

// Virtual clock of every test run: 09-01-1989 12:00:00.
double testStartTime();

// Gives the records of the floors a test binary links their values at program start; each test
// binary defines it (the platform keeps none but the current console).
void resetRecordsBetweenTests();

// The lines of a trace, without their line ends.
std::vector<std::string> traceLines(const std::string &trace);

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

} // namespace galeplot::testing
