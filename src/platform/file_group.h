// Files that change together, such as a storm file and its forecast file: one run at a time
// changes them, under a lock, and a change is made so that a kill at any moment leaves every file
// as it was or every file as the change made it, never some of each.
//
// A change goes in three steps. Each new file is written and flushed to a staged name beside its
// target (".NAME.N.staged"); then a record of the change (".KEY.change", written whole through a
// rename) says which staged file goes where and which file goes; then the renames and removals
// are made and the record removed. A run killed before the record exists leaves the old files
// (the next run removes the staged ones); a run killed after it leaves a change that the next
// holder of the lock, or a reader that calls finishInterruptedChange, carries out.
//
// Usage: FileGroup pair({"MICHAE18.STM", "MICHAE18.FCT"});      // waits for the lock
//        ... read the files, work out their new contents ...
//        pair.commit({{"MICHAE18.STM", stormBytes}, {"MICHAE18.FCT", std::nullopt}});
#pragma once

#include "platform/files.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace galeplot {

// How long a run waits for another run's change of the same files before it gives up.
inline constexpr std::chrono::milliseconds FILE_GROUP_WAIT{30000};

struct FileChange {
  std::string path;                 // one of the group's files, as the group was given it
  std::optional<std::string> bytes; // its new contents; nothing: the file is removed
};

class FileGroup {
public:
  // Takes the lock ".KEY.lock" beside the first member (KEY its file name), waiting up to `wait`
  // for another run that holds it (then error 55, "file already open", naming the first member),
  // and settles what a killed run left: its change carried out, or its staged files removed.
  explicit FileGroup(std::vector<std::string> members,
                     std::chrono::milliseconds wait = FILE_GROUP_WAIT);
  ~FileGroup(); // the lock is released
  FileGroup(const FileGroup &) = delete;
  FileGroup &operator=(const FileGroup &) = delete;

  // Whether taking the lock carried out a change a killed run had left.
  bool finishedInterruptedChange() const { return finished_; }

  // Puts every change in place as one: each file written as AtomicFile writes one (a regular
  // file or none at its name; a read-only one refused with error 75), then all renamed. A failure
  // before the record of the change is written leaves every file as it was; raises its error.
  void commit(const std::vector<FileChange> &changes);

private:
  std::vector<std::filesystem::path> members_;
  std::filesystem::path record_;
  FileDescriptor lock_;
  bool finished_ = false;
};

// For a reader of the group's files (`members` as a FileGroup of them is given them): carries out
// a change that a run killed part-way left beside the first, taking the lock only when there is
// one. True when it did.
bool finishInterruptedChange(const std::vector<std::string> &members,
                             std::chrono::milliseconds wait = FILE_GROUP_WAIT);

} // namespace galeplot
