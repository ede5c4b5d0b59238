// Reading and writing whole files with the system's own calls, so that every failure has its
// errno and each step of a replacement can be checked.
#include "platform/files.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace galeplot {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view TEMPORARY_SUFFIX = ".tmp";
// A name the system cannot tell us the limit of is held to the common one.
constexpr long DEFAULT_NAME_MAX = 255;
// As the system resolves a path: a chain of more links than this is a loop.
constexpr int MAX_LINKS_FOLLOWED = 40;
constexpr int MAX_TEMPORARY_ATTEMPTS = 100;

fs::path folderOf(const fs::path &path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

[[noreturn]] void refuseNonRegular(const std::string &path, int number) {
  throw RuntimeError(number, path + " is not a regular file");
}

// Root may write any file; a file with no write permission for anyone is still taken as meant
// to stay as it is, as editors take it.
bool mayReplace(const fs::path &path, const struct stat &info) {
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    return false;
  return ::geteuid() != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The file a chain of symbolic links ends at (the path itself when it is no link), missing or
// not. A link is followed only when the user or the owner of its folder made it, as the
// system itself follows links in shared folders, so that a link planted by someone else in a
// shared folder cannot steer a save onto another file.
fs::path followLinks(const std::string &path) {
  fs::path current(path);
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
      return current;
    if (hops == MAX_LINKS_FOLLOWED) {
      errno = ELOOP;
      raiseFromErrno(path);
    }
    const fs::path folder = folderOf(current);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
      raiseFromErrno(path);
    if (link.st_uid != ::geteuid() && link.st_uid != folderInfo.st_uid)
      throw RuntimeError(ERR_PATH_ACCESS, path + " is a link made by another user");
    std::error_code error;
    fs::path next = fs::read_symlink(current, error);
    if (error) {
      errno = error.value();
      raiseFromErrno(path);
    }
    current = next.is_absolute() ? next : folder / next;
  }
}

// Cuts a name to at most `bytes`, never inside a UTF-8 sequence.
std::string namePrefix(const std::string &name, std::size_t bytes) {
  if (name.size() <= bytes)
    return name;
  std::size_t cut = bytes;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut;
  return name.substr(0, cut);
}

bool allDigits(std::string_view text) {
  return !text.empty() && text.size() <= 9 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writing process of a temporary file name of ours, or 0 for any other name.
pid_t temporaryFileWriter(std::string_view name) {
  if (name.size() < 2 || name.front() != '.' || !name.ends_with(TEMPORARY_SUFFIX))
    return 0;
  name.remove_suffix(TEMPORARY_SUFFIX.size());
  const std::size_t counterDot = name.rfind('.');
  if (counterDot == std::string_view::npos || !allDigits(name.substr(counterDot + 1)))
    return 0;
  const std::size_t pidDot = name.rfind('.', counterDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0 ||
      !allDigits(name.substr(pidDot + 1, counterDot - pidDot - 1)))
    return 0;
  return static_cast<pid_t>(
      std::stol(std::string(name.substr(pidDot + 1, counterDot - pidDot - 1))));
}

std::size_t flushes = 0;

} // namespace

int flushToDisk(int descriptor) {
  ++flushes;
  return retryingInterrupted([&] { return ::fsync(descriptor); });
}

void flushFolderToDisk(const fs::path &folder) {
  FileDescriptor descriptor(retryingInterrupted(
      [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (descriptor.get() >= 0)
    flushToDisk(descriptor.get());
}

std::size_t diskFlushCount() { return flushes; }

// ---- descriptors and reading -----------------------------------------------------------------

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0)
    ::close(fd_);
}

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&other) noexcept {
  if (this != &other) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

int FileDescriptor::close() {
  // Interrupted, the descriptor is closed all the same (and may not be closed again).
  const int result = ::close(fd_);
  fd_ = -1;
  return result != 0 && errno == EINTR ? 0 : result;
}

FileDescriptor openDataFile(const std::string &path, struct stat *opened) {
  // Looked at before it is opened, since opening a FIFO or a device can itself wait or act;
  // looked at again once open, in case the name changed hands in between.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    raiseFromErrno(path);
  if (!S_ISREG(info.st_mode))
    refuseNonRegular(path, ERR_BAD_FILE_MODE);
  FileDescriptor file(retryingInterrupted(
      [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }));
  if (file.get() < 0)
    raiseFromErrno(path);
  if (::fstat(file.get(), &info) != 0)
    raiseFromErrno(path);
  if (!S_ISREG(info.st_mode))
    refuseNonRegular(path, ERR_BAD_FILE_MODE);
  if (opened != nullptr)
    *opened = info;
  return file;
}

std::string readFileBytes(const std::string &path, std::size_t maxBytes) {
  struct stat info {};
  FileDescriptor file = openDataFile(path, &info);
  if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
    refuseTooLarge(path, maxBytes);
  // Read straight into the result, the whole file at once. One byte past the limit is asked
  // for, so that a file that grew since fstat is caught.
  std::string contents(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t got = 0;
  while (got <= maxBytes) {
    if (got == contents.size())
      contents.resize(std::min(2 * contents.size(), maxBytes + 1));
    const ssize_t count = retryingInterrupted(
        [&] { return ::read(file.get(), contents.data() + got, contents.size() - got); });
    if (count < 0)
      raiseFromErrno(path);
    if (count == 0) {
      contents.resize(got);
      return contents;
    }
    got += static_cast<std::size_t>(count);
  }
  refuseTooLarge(path, maxBytes);
}

void refuseTooLarge(const std::string &path, std::size_t maxBytes) {
  throw RuntimeError(ERR_BAD_FILE_MODE, path + " holds more than " + std::to_string(maxBytes) +
                                            " bytes, more than a file of its kind");
}

// ---- writing ---------------------------------------------------------------------------------

AtomicFile::AtomicFile(const std::string &path, Overwrite overwrite, Durability durability)
    : target_(overwrite == Overwrite::ThroughLink ? followLinks(path) : fs::path(path)),
      overwrite_(overwrite), durability_(durability) {
  const std::string base = target_.filename().string();
  if (base.empty() || base == "." || base == "..")
    throw RuntimeError(ERR_BAD_FILE_NAME, path);
  struct stat existing {};
  const bool exists = ::lstat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT)
    raiseFromErrno(path);
  if (exists && overwrite == Overwrite::Never)
    throw RuntimeError(ERR_FILE_ALREADY_EXISTS, path);
  if (exists && !S_ISREG(existing.st_mode))
    refuseNonRegular(path, ERR_PATH_ACCESS);
  if (exists && !mayReplace(target_, existing))
    throw RuntimeError(ERR_PATH_ACCESS, path + " is read-only");

  // ".NAME.PID.N.tmp", the name cut short where the whole would pass the folder's limit.
  const fs::path folder = folderOf(target_);
  long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0)
    nameMax = DEFAULT_NAME_MAX;
  const auto nameLimit = static_cast<std::size_t>(nameMax);
  const std::string pid = std::to_string(::getpid());
  for (int attempt = 0; file_.get() < 0; ++attempt) {
    std::string suffix = "." + pid + "." + std::to_string(attempt) + std::string(TEMPORARY_SUFFIX);
    const std::size_t used = 1 + suffix.size();
    const std::size_t room = nameLimit > used ? nameLimit - used : 1;
    temporary_ = folder / ("." + namePrefix(base, room) + suffix);
    // O_EXCL creates a new file and never follows a link already at the name.
    file_ = FileDescriptor(retryingInterrupted([&] {
      return ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    }));
    if (file_.get() < 0 && (errno != EEXIST || attempt + 1 >= MAX_TEMPORARY_ATTEMPTS)) {
      temporary_.clear();
      raiseFromErrno(path);
    }
  }
  if (exists) {
    // The owner and group where the user may give them (root may), then the mode.
    if (::fchown(file_.get(), existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(file_.get(), static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // A file of another group is written in the user's own: its mode is still kept.
    }
    if (::fchmod(file_.get(), existing.st_mode & 0777) != 0)
      fail();
  }
}

AtomicFile::~AtomicFile() {
  if (committed_ || temporary_.empty())
    return;
  if (file_.get() >= 0)
    file_.close();
  ::unlink(temporary_.c_str());
}

void AtomicFile::fail() {
  int saved = errno;
  if (file_.get() >= 0)
    file_.close();
  ::unlink(temporary_.c_str());
  temporary_.clear();
  errno = saved;
  raiseFromErrno(target_.string());
}

void AtomicFile::write(std::string_view bytes) {
  if (temporary_.empty() || committed_)
    throw RuntimeError(ERR_BAD_FILE_NAME_OR_NUMBER, target_.string() + " is closed");
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t put = retryingInterrupted(
        [&] { return ::write(file_.get(), bytes.data() + written, bytes.size() - written); });
    if (put < 0)
      fail();
    written += static_cast<std::size_t>(put);
  }
}

void AtomicFile::commit() {
  if (temporary_.empty() || committed_)
    throw RuntimeError(ERR_BAD_FILE_NAME_OR_NUMBER, target_.string() + " is closed");
  if (durability_ == Durability::Flushed && flushToDisk(file_.get()) != 0)
    fail();
  if (file_.close() != 0)
    fail();
  if (overwrite_ == Overwrite::Never) {
    // Put in place only while the name is free, even against another writer of the same name.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) !=
        0) {
      if (errno != EINVAL && errno != ENOSYS)
        fail();
      if (::link(temporary_.c_str(), target_.c_str()) != 0)
        fail();
      ::unlink(temporary_.c_str());
    }
  } else {
    // Looked at once more: what took the name since the start is not replaced unseen.
    struct stat existing {};
    if (::lstat(target_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
      ::unlink(temporary_.c_str());
      temporary_.clear();
      refuseNonRegular(target_.string(), ERR_PATH_ACCESS);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
      fail();
  }
  committed_ = true;
  // Make the rename itself durable; a folder that cannot be synced changes nothing above.
  if (durability_ == Durability::Flushed)
    flushFolderToDisk(folderOf(target_));
}

void AtomicFile::stageAs(const fs::path &staged) {
  if (temporary_.empty() || committed_)
    throw RuntimeError(ERR_BAD_FILE_NAME_OR_NUMBER, target_.string() + " is closed");
  if (flushToDisk(file_.get()) != 0)
    fail();
  if (file_.close() != 0)
    fail();
  if (::rename(temporary_.c_str(), staged.c_str()) != 0)
    fail();
  committed_ = true;
}

void writeFileReplacing(const std::string &path, std::string_view bytes, Overwrite overwrite,
                        Durability durability) {
  AtomicFile file(path, overwrite, durability);
  file.write(bytes);
  file.commit();
}

bool writeNewFile(const std::string &path, std::string_view bytes) {
  try {
    writeFileReplacing(path, bytes, Overwrite::Never);
  } catch (const RuntimeError &error) {
    if (error.number() == ERR_FILE_ALREADY_EXISTS)
      return false;
    throw;
  }
  return true;
}

void removeStaleTemporaryFiles(const fs::path &folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::path path = it->path();
    const pid_t writer = temporaryFileWriter(path.filename().string());
    if (writer <= 0)
      continue;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
      continue;
    // ESRCH: no process of that number; EPERM means one runs, of another user.
    if (::kill(writer, 0) != 0 && errno == ESRCH)
      ::unlink(path.c_str());
  }
}

// ---- checking an output ----------------------------------------------------------------------

std::optional<std::string> checkOutputPath(const std::string &output,
                                           const std::vector<std::string> &inputs) {
  struct stat target {};
  if (::lstat(output.c_str(), &target) != 0)
    return std::nullopt; // a new file (or a name the writer will report on)
  if (S_ISLNK(target.st_mode))
    return output + " is a symbolic link; name the file itself as the output";
  if (S_ISDIR(target.st_mode))
    return output + " is a folder; name a file as the output";
  if (!S_ISREG(target.st_mode))
    return output + " is a device or a FIFO, not a regular file; name a file as the output";
  for (const std::string &input : inputs) {
    struct stat source {};
    if (::stat(input.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino)
      return output +
             (input == output ? " is also this run's input"
                              : " is the same file as the run's input " + input) +
             "; name another output";
  }
  return std::nullopt;
}

std::vector<std::string> namesThatMayBe(const std::string &path, const fs::path &folder,
                                        std::span<const std::string_view> extensions) {
  std::vector<std::string> names;
  struct stat target {};
  if (::lstat(path.c_str(), &target) != 0)
    return names;
  const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing)
    return names;
  while (const dirent *entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
      continue;
    const std::string_view extension = name.substr(dot);
    if (std::none_of(extensions.begin(), extensions.end(),
                     [&](std::string_view kind) { return sameIgnoringCase(extension, kind); }))
      continue;
    if (entry->d_type == DT_REG && entry->d_ino != target.st_ino)
      continue;
    names.push_back(folder == "." ? std::string(name) : (folder / name).string());
  }
  return names;
}

bool sameFile(const std::string &a, const std::string &b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// ---- finding ---------------------------------------------------------------------------------

std::optional<fs::path> findFileIgnoringCase(std::string_view name, const fs::path &folder) {
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos)
    return std::nullopt;
  const bool here = folder == ".";
  std::error_code error;
  fs::path exact = here ? fs::path(std::string(name)) : folder / std::string(name);
  if (fs::is_regular_file(exact, error))
    return exact;
  std::optional<fs::path> first;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    fs::path candidate = it->path().filename();
    std::error_code typeError;
    if (sameIgnoringCase(candidate.string(), name) && it->is_regular_file(typeError) &&
        (!first || candidate < *first))
      first = candidate;
  }
  if (first && !here)
    return folder / *first;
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
