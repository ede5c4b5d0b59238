/*
 * Words failures for people and maps failed system calls to the program's error numbers. One table
 * holds the condition texts; errorCondition searches it, and both the text stored in a
 * RuntimeError and the lines failureText builds take their words from there. In the other
 * direction, raiseFromErrno passes errno through errorNumberForErrno and throws the result,
 * keeping number and detail apart from the finished text so that a catcher can word them anew.
 */
#include "platform/errors.h"

#include <cerrno>
#include <string>

namespace galeplot {

namespace {

struct ErrorEntry {
  int number;            // run-time error number
  const char *condition; // what went wrong, in words
};

// Searched from the top, so of two entries with one number only the first would show.
constexpr ErrorEntry ERROR_TABLE[] = {
    {ERR_ILLEGAL_ARGUMENT, "illegal argument to an operation"},
    {ERR_OVERFLOW, "overflow"},
    {ERR_OUT_OF_MEMORY, "out of memory"},
    {ERR_DIVISION_BY_ZERO, "division by zero"},
    {ERR_TYPE_MISMATCH, "type mismatch"},
    {ERR_DEVICE_TIMEOUT, "device timeout"},
    {ERR_DEVICE_FAULT, "device fault"},
    {ERR_OUT_OF_PAPER, "out of paper"},
    {ERR_BAD_FILE_NAME_OR_NUMBER, "bad file name or number"},
    {ERR_FILE_NOT_FOUND, "file not found"},
    {ERR_BAD_FILE_MODE, "bad file mode"},
    {ERR_FILE_ALREADY_OPEN, "file already open"},
    {ERR_DEVICE_IO, "device input/output error"},
    {ERR_FILE_ALREADY_EXISTS, "file already exists"},
    {ERR_DISK_FULL, "disk full"},
    {ERR_INPUT_PAST_END, "input past end of file"},
    {ERR_BAD_FILE_NAME, "bad file name"},
    {ERR_TOO_MANY_FILES, "too many files"},
    {ERR_PERMISSION_DENIED, "permission denied"},
    {ERR_DISK_NOT_READY, "disk not ready"},
    {ERR_PATH_ACCESS, "path or file access error"},
    {ERR_PATH_NOT_FOUND, "path not found"},
};

// For example, 53 with detail "A.STM" gives "error 53: file not found (A.STM)".
std::string describe(int number, const std::string &detail) {
  std::string text = "error " + std::to_string(number) + ": " + errorCondition(number);
  if (!detail.empty())
    text += " (" + detail + ")";
  return text;
}

} // namespace

RuntimeError::RuntimeError(int number, const std::string &detail)
    : std::runtime_error(describe(number, detail)), number_(number), detail_(detail) {}

const char *errorCondition(int number) {
  for (const ErrorEntry &entry : ERROR_TABLE)
    if (entry.number == number)
      return entry.condition;
  // Never null, so callers can append the result to a string unchecked.
  return "unknown error";
}

std::string failureText(const std::string &subject, int number, const std::string &detail) {
  std::string message = subject + ": " + errorCondition(number);
  // The comparison is exact: "./A.STM" as detail for subject "A.STM" is still shown.
  if (!detail.empty() && detail != subject)
    message += " (" + detail + ")";
  return message;
}

std::string failureText(const std::string &subject, const RuntimeError &error) {
  return failureText(subject, error.number(), error.detail());
}

std::string readErrorText(const std::string &path, const ReadError &error) {
  return path + (error.lineNumber ? ", line " + std::to_string(error.lineNumber) : std::string()) +
         ": " + error.message;
}

int errorNumberForErrno(int errnoValue) {
  switch (errnoValue) {
  // A missing folder within a path also gives ENOENT, hence 53 and not 76.
  case ENOENT:
    return ERR_FILE_NOT_FOUND;
  case ENOTDIR:
    return ERR_PATH_NOT_FOUND;
  case ENAMETOOLONG:
  case EINVAL:
  case EISDIR:
    return ERR_BAD_FILE_NAME;
  case EACCES:
  case EPERM:
  case EROFS:
    return ERR_PERMISSION_DENIED;
  case ENOSPC:
  case EDQUOT:
  case EFBIG:
    return ERR_DISK_FULL;
  case EMFILE:
  case ENFILE:
    return ERR_TOO_MANY_FILES;
  case ENOMEM:
    return ERR_OUT_OF_MEMORY;
  case EEXIST:
    return ERR_FILE_ALREADY_EXISTS;
  case EBUSY:
  case ETXTBSY:
    return ERR_FILE_ALREADY_OPEN;
  // Also takes ELOOP, which followLinks sets for a loop of links: 57.
  default:
    return ERR_DEVICE_IO;
  }
}

void raiseFromErrno(const std::string &detail) {
  // Copied first, since building the exception's strings may change errno.
  int saved = errno;
  throw RuntimeError(errorNumberForErrno(saved), detail);
}

} // namespace galeplot
