// Reading and replacing whole files with the system's own calls, so that every failure has its
// errno and each step of a replacement can be checked.
#include "platform/files.h"

#include "platform/errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace galeplot {

namespace {

// Closes a descriptor when the scope is left.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }
  // Closes now and gives close's result; the destructor then does nothing.
  int close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

private:
  int fd_;
};

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return upperAscii(x) == upperAscii(y);
         });
}

std::string readFileBytes(const std::string &path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0)
    raiseFromErrno(path);
  std::string contents;
  char buffer[8192];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      raiseFromErrno(path);
    if (got == 0)
      break;
    contents.append(buffer, static_cast<std::size_t>(got));
  }
  return contents;
}

namespace {

// How a whole temporary file takes its name: renamed over any file there, or linked under a
// name that must be new.
enum class Publish { Replacing, New };

// Writes the bytes to a temporary file beside `path`, flushed to disk, and gives it the name;
// false when it had to be new and a file of that name exists. Raises the error of a failed step,
// and leaves no temporary file behind.
bool writeWholeFile(const std::string &path, std::string_view bytes, Publish publish) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    std::string tempName(1, '.');
    tempName += target.filename().string();
    tempName += '.';
    tempName += std::to_string(::getpid());
    tempName += '.';
    tempName += std::to_string(attempt);
    tempName += ".tmp";
    tempPath = (directory / tempName).string();
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100))
      raiseFromErrno(path);
  }
  FileDescriptor temp(fd);
  auto fail = [&]() {
    int saved = errno;
    if (temp.get() >= 0)
      temp.close();
    ::unlink(tempPath.c_str());
    errno = saved;
    raiseFromErrno(path);
  };

  std::size_t written = 0;
  while (written < bytes.size()) {
    ssize_t put = ::write(temp.get(), bytes.data() + written, bytes.size() - written);
    if (put < 0 && errno == EINTR)
      continue;
    if (put < 0)
      fail();
    written += static_cast<std::size_t>(put);
  }
  if (::fsync(temp.get()) != 0)
    fail();
  if (temp.close() != 0)
    fail();
  if (publish == Publish::Replacing && ::rename(tempPath.c_str(), path.c_str()) != 0)
    fail();
  if (publish == Publish::New) {
    // link gives the name to the whole file at once, and fails rather than replace a file.
    if (::link(tempPath.c_str(), path.c_str()) != 0) {
      if (errno != EEXIST)
        fail();
      ::unlink(tempPath.c_str());
      return false;
    }
    ::unlink(tempPath.c_str());
  }
  // Make the new name itself durable; a directory that cannot be synced changes nothing above.
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0)
    ::fsync(dir.get());
  return true;
}

} // namespace

void writeFileReplacing(const std::string &path, std::string_view bytes) {
  writeWholeFile(path, bytes, Publish::Replacing);
}

bool writeNewFile(const std::string &path, std::string_view bytes) {
  return writeWholeFile(path, bytes, Publish::New);
}

std::optional<std::filesystem::path> findFileIgnoringCase(std::string_view name) {
  namespace fs = std::filesystem;
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos)
    return std::nullopt;
  std::error_code error;
  fs::path exact{std::string(name)};
  if (fs::is_regular_file(exact, error))
    return exact;
  std::optional<fs::path> first;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    fs::path candidate = it->path().filename();
    std::error_code typeError;
    if (sameIgnoringCase(candidate.string(), name) && it->is_regular_file(typeError) &&
        (!first || candidate < *first))
      first = candidate;
  }
  return first;
}

std::string nextScreenPictureName() {
  for (int number = 1;; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "GALE%04d.PNG", number);
    if (!findFileIgnoringCase(name))
      return name;
  }
}

} // namespace galeplot
