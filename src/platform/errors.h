// Run-time errors and the end of the program.
//
// A failure that must abandon the command in progress throws RuntimeError with the program's
// error number; only the trap of the main menu catches it (subcommands catch it at their own
// boundary). ProgramEnd is not an error: it unwinds everything when the program ends (the E
// command, a closed window, a headless run whose key script is used up, a signal) and is caught
// only by runProgram.
#pragma once

#include <stdexcept>
#include <string>

namespace galeplot {

enum ErrorNumber : int {
  ERR_ILLEGAL_ARGUMENT = 5,
  ERR_OVERFLOW = 6,
  ERR_OUT_OF_MEMORY = 7,
  ERR_DIVISION_BY_ZERO = 11,
  ERR_TYPE_MISMATCH = 13,
  ERR_DEVICE_TIMEOUT = 24,
  ERR_DEVICE_FAULT = 25,
  ERR_OUT_OF_PAPER = 27,
  ERR_BAD_FILE_NAME_OR_NUMBER = 52,
  ERR_FILE_NOT_FOUND = 53,
  ERR_BAD_FILE_MODE = 54,
  ERR_FILE_ALREADY_OPEN = 55,
  ERR_DEVICE_IO = 57,
  ERR_FILE_ALREADY_EXISTS = 58,
  ERR_DISK_FULL = 61,
  ERR_INPUT_PAST_END = 62,
  ERR_BAD_FILE_NAME = 64,
  ERR_TOO_MANY_FILES = 67,
  ERR_PERMISSION_DENIED = 70,
  ERR_DISK_NOT_READY = 71,
  ERR_PATH_ACCESS = 75,
  ERR_PATH_NOT_FOUND = 76,
};

class RuntimeError : public std::runtime_error {
public:
  explicit RuntimeError(int number, const std::string &detail = {});
  int number() const { return number_; }
  // Extra words for logs and command-line tools; the trap shows only the number's message.
  const std::string &detail() const { return detail_; }

private:
  int number_;
  std::string detail_;
};

// Why the program ended: the E command, the window closed after the user agreed, a used-up key
// script, a signal (SIGTERM, SIGINT, SIGHUP), or the window closed without the user having seen
// the question (its box could not be shown and a second close request forced it).
enum class EndReason { Normal, WindowClosed, KeysExhausted, Signal, ForcedClose };

struct ProgramEnd {
  EndReason reason = EndReason::Normal;
};

// The condition text of an error number ("file not found"); every number the program can raise
// has one. Unknown numbers give "unknown error".
const char *errorCondition(int number);

// "subject: condition (detail)": a failure as a command-line run reports it; a detail that only
// repeats the subject is left out.
std::string failureText(const std::string &subject, int number, const std::string &detail = {});
std::string failureText(const std::string &subject, const RuntimeError &error);

// A reader's refusal of outside data (a storm's format, an NHC product, a table): the line to
// blame, 0 when no one line is, and what is wrong with it. Readers return it; the command that
// called them words it with readErrorText.
struct ReadError {
  int lineNumber = 0;
  std::string message;
};

// "PATH, line N: message", or "PATH: message" when no line is to blame.
std::string readErrorText(const std::string &path, const ReadError &error);

// The error number for a failed system call's errno value (ENOENT gives 53, ENOSPC 61, ...).
int errorNumberForErrno(int errnoValue);

// Throws RuntimeError for the current errno.
[[noreturn]] void raiseFromErrno(const std::string &detail = {});

} // namespace galeplot
