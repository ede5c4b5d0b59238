/*
 * Feeds a block of bytes to a child process through a pipe and turns its outcome into success or
 * an exception. Line jobs are first joined into one text and then take the document path. That
 * path spawns the child, writes, closes the pipe and only then waits, because the child may read
 * until end of file.
 */
#include "platform/backends/print_spool.h"

#include "platform/errors.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace galeplot {

namespace {

// Writes everything, giving up when the reader has gone away.
bool writeAll(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    // A signal before any byte was written is no failure; done is unchanged, so the same bytes are
    // tried again.
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

} // namespace

void spoolPrintJob(const std::vector<std::string> &lines, const std::vector<std::string> &command) {
  std::string text;
  for (const auto &line : lines)
    text += line + "\n";
  spoolPrintDocument(text, command);
}

void spoolPrintDocument(std::string_view text, const std::vector<std::string> &command) {
  if (command.empty())
    throw RuntimeError(ERR_DEVICE_FAULT, "no print command");

  int pipeEnds[2];
  // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
  // open and never see its end.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
    throw RuntimeError(ERR_DEVICE_FAULT,
                       std::string("cannot start the print job: ") + std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  // The spooler's "request id is ..." would land in the middle of the user's terminal.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char *> argv;
  // The pointers borrow from command, which outlives the spawn.
  for (const auto &word : command)
    argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);

  pid_t child = 0;
  // The error comes back as the result, not through errno.
  int spawnError = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[0]);
  if (spawnError != 0) {
    ::close(pipeEnds[1]);
    throw RuntimeError(ERR_DEVICE_FAULT,
                       "cannot run " + command[0] + ": " + std::strerror(spawnError));
  }

  // A spooler that exits early must not kill the program with SIGPIPE.
  auto previous = std::signal(SIGPIPE, SIG_IGN);
  bool written = writeAll(pipeEnds[1], text);
  ::close(pipeEnds[1]);
  std::signal(SIGPIPE, previous);

  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR)
      throw RuntimeError(ERR_DEVICE_FAULT, "lost the print command " + command[0]);
  // An incomplete write fails the job even when the command exits with 0.
  if (!written || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw RuntimeError(ERR_DEVICE_FAULT, command[0] + " did not accept the print job");
}

} // namespace galeplot
