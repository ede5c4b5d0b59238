#include "platform/file_group.h"

#include "platform/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace galeplot {

namespace {

namespace fs = std::filesystem;

// The record's first line, then for each step a word and its paths, each ended by a NUL byte.
constexpr std::string_view RECORD_HEADER = "galeplot change of files 1\n";
constexpr std::string_view PUT = "put";
constexpr std::string_view REMOVE = "remove";
constexpr std::chrono::milliseconds LOCK_RETRY{2};

fs::path folderOf(const fs::path &path) {
  return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// ".NAME" + what, the name cut so that the whole stays within the common limit of 255 bytes.
fs::path besideWithDot(const fs::path &path, const std::string &what) {
  std::string name = path.filename().string();
  constexpr std::size_t NAME_LIMIT = 255;
  const std::size_t room = NAME_LIMIT - 1 - what.size();
  if (name.size() > room)
    name.resize(room);
  return folderOf(path) / ("." + name + what);
}

fs::path stagedPath(const fs::path &member, std::size_t index) {
  return besideWithDot(member, "." + std::to_string(index) + ".staged");
}

bool isThere(const fs::path &path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

struct Step {
  bool put = false;
  fs::path staged; // for a put
  fs::path target;
};

std::string recordText(const std::vector<Step> &steps) {
  std::string text(RECORD_HEADER);
  for (const Step &step : steps) {
    text += step.put ? PUT : REMOVE;
    text += '\0';
    if (step.put) {
      text += step.staged.string();
      text += '\0';
    }
    text += step.target.string();
    text += '\0';
  }
  return text;
}

bool sameFolder(const fs::path &one, const fs::path &other) {
  std::error_code error;
  return fs::equivalent(folderOf(one), folderOf(other), error) && !error;
}

// Whether a step changes only one of the group's files, from that file's own staged name: a
// record is a file like any other of the folder, and whoever made it may not name other files.
bool isStepOfGroup(const Step &step, const fs::path &record, const std::vector<fs::path> &members) {
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (step.target.filename() != members[i].filename() || !sameFolder(step.target, record))
      continue;
    return !step.put || (step.staged.filename() == stagedPath(members[i], i).filename() &&
                         sameFolder(step.staged, record));
  }
  return false;
}

// The steps of a record of a change of `members`; a record that is not one of ours, or that
// changes another file, raises error 54 naming it.
std::vector<Step> recordSteps(const fs::path &record, const std::string &text,
                              const std::vector<fs::path> &members) {
  auto notOurs = [&]() -> RuntimeError {
    return RuntimeError(ERR_BAD_FILE_MODE, record.string() + " is not a record of a change");
  };
  if (!text.starts_with(RECORD_HEADER))
    throw notOurs();
  std::vector<std::string> fields;
  std::size_t at = RECORD_HEADER.size();
  while (at < text.size()) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos)
      throw notOurs();
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  std::vector<Step> steps;
  for (std::size_t i = 0; i < fields.size();) {
    Step step;
    step.put = fields[i] == PUT;
    if (!step.put && fields[i] != REMOVE)
      throw notOurs();
    const std::size_t paths = step.put ? 2 : 1;
    if (i + paths >= fields.size())
      throw notOurs();
    if (step.put)
      step.staged = fields[i + 1];
    step.target = fields[i + paths];
    if (step.target.empty() || (step.put && step.staged.empty()) ||
        !isStepOfGroup(step, record, members))
      throw notOurs();
    steps.push_back(std::move(step));
    i += paths + 1;
  }
  return steps;
}

// Carries the steps out; each may already have been made by a run killed while doing them.
void carryOut(const std::vector<Step> &steps) {
  for (const Step &step : steps) {
    if (step.put) {
      if (isThere(step.staged) && ::rename(step.staged.c_str(), step.target.c_str()) != 0)
        raiseFromErrno(step.target.string());
    } else if (::unlink(step.target.c_str()) != 0 && errno != ENOENT) {
      raiseFromErrno(step.target.string());
    }
  }
  for (const Step &step : steps)
    flushFolderToDisk(folderOf(step.target));
}

// Carries out the change of `members` a record describes, and removes the record. False when
// there is none.
bool finishRecordedChange(const fs::path &record, const std::vector<fs::path> &members) {
  if (!isThere(record))
    return false;
  carryOut(recordSteps(record, readFileBytes(record.string(), 1 * MIB), members));
  if (::unlink(record.c_str()) != 0 && errno != ENOENT)
    raiseFromErrno(record.string());
  return true;
}

FileDescriptor takeLock(const fs::path &member, std::chrono::milliseconds wait) {
  const fs::path lockPath = besideWithDot(member, ".lock");
  FileDescriptor lock(retryingInterrupted([&] {
    return ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  }));
  if (lock.get() < 0)
    raiseFromErrno(member.string());
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (::flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR)
      continue;
    if (errno != EWOULDBLOCK)
      raiseFromErrno(member.string());
    if (std::chrono::steady_clock::now() >= deadline)
      throw RuntimeError(ERR_FILE_ALREADY_OPEN,
                         member.string() + " is being changed by another run");
    std::this_thread::sleep_for(LOCK_RETRY);
  }
  return lock;
}

} // namespace

FileGroup::FileGroup(std::vector<std::string> members, std::chrono::milliseconds wait) {
  for (const std::string &member : members)
    members_.push_back(fs::absolute(member));
  record_ = besideWithDot(members_.front(), ".change");
  lock_ = takeLock(members_.front(), wait);
  finished_ = finishRecordedChange(record_, members_);
  // Staged files without a record are a change that never happened.
  for (std::size_t i = 0; i < members_.size(); ++i)
    ::unlink(stagedPath(members_[i], i).c_str());
}

FileGroup::~FileGroup() = default; // closing the descriptor releases the lock

void FileGroup::commit(const std::vector<FileChange> &changes) {
  std::vector<Step> steps;
  try {
    for (const FileChange &change : changes) {
      const fs::path target = fs::absolute(change.path);
      std::size_t index = 0;
      while (index < members_.size() && members_[index] != target)
        ++index;
      if (index == members_.size())
        throw RuntimeError(ERR_BAD_FILE_NAME, change.path + " is not one of the group's files");
      Step step{change.bytes.has_value(), {}, target};
      if (change.bytes) {
        step.staged = stagedPath(target, index);
        AtomicFile file(target.string(), Overwrite::RegularFile);
        file.write(*change.bytes);
        file.stageAs(step.staged);
      }
      steps.push_back(std::move(step));
    }
    writeFileReplacing(record_.string(), recordText(steps));
  } catch (...) {
    for (const Step &step : steps)
      if (step.put)
        ::unlink(step.staged.c_str());
    throw;
  }
  carryOut(steps);
  if (::unlink(record_.c_str()) != 0)
    raiseFromErrno(record_.string());
}

bool finishInterruptedChange(const std::vector<std::string> &members,
                             std::chrono::milliseconds wait) {
  std::vector<fs::path> paths;
  for (const std::string &member : members)
    paths.push_back(fs::absolute(member));
  const fs::path record = besideWithDot(paths.front(), ".change");
  if (!isThere(record))
    return false;
  const FileDescriptor lock = takeLock(paths.front(), wait);
  return finishRecordedChange(record, paths);
}

} // namespace galeplot
