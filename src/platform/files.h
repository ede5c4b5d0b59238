// Files of the working directory: reading a whole file of a known kind, writing one so that it
// is never seen half written, finding a name without regard to letter case, and the next free
// name of a screen picture.
//
// Usage: std::string text = readFileBytes("MAPS.DAT", CATALOGUE_MAX_BYTES);
//        writeFileReplacing("HUGO.STM", text, Overwrite::ThroughLink);
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace galeplot {

// ---- reading ---------------------------------------------------------------------------------
// The most bytes a file of each kind may hold; each leaves ample room over the largest real one.
constexpr std::size_t KIB = 1024;
constexpr std::size_t MIB = 1024 * KIB;
constexpr std::size_t STORM_FILE_MAX_BYTES = 256 * KIB; // 150 records take about 15 KB
constexpr std::size_t CATALOGUE_MAX_BYTES = 1 * MIB;    // MAPS.DAT: 20 lines of a chart each
constexpr std::size_t OUTLINE_MAX_BYTES = 16 * MIB;     // a chart's .LLC, the largest 120 KB
// A picture strip: its 7-byte header and the largest block its 16-bit length can announce.
constexpr std::size_t PICTURE_STRIP_MAX_BYTES = 7 + 65535;
constexpr std::size_t STATION_LIST_MAX_BYTES = 1 * MIB;     // STATION.DAT, about 10 KB
constexpr std::size_t KEY_SCRIPT_MAX_BYTES = 16 * MIB;      // a headless run's keys
constexpr std::size_t HURDAT2_ARCHIVE_MAX_BYTES = 64 * MIB; // the 1851-2023 Atlantic: 6.5 MB
constexpr std::size_t NHC_PRODUCT_MAX_BYTES = 16 * MIB;     // advisories, 2 to 7 KB each
constexpr std::size_t ATCF_DECK_MAX_BYTES = 64 * MIB;       // b-decks 20-35 KB, a-decks MBs
constexpr std::size_t FORECAST_FILE_MAX_BYTES = 1 * MIB;    // a .FCT: one forecast's lines
constexpr std::size_t CONE_RADII_MAX_BYTES = 1 * MIB;       // CONE.DAT, about 300 bytes

// Runs a system call again for as long as a signal interrupts it (EINTR), so that an
// interruption is never taken for a failure; gives the last result.
template <typename Call> auto retryingInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR)
      return result;
  }
}

// An open descriptor, closed when the value goes.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor &&other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor &operator=(FileDescriptor &&other) noexcept;
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }
  // Closes now and gives close's result; the destructor then does nothing.
  int close();

private:
  int fd_;
};

// Opens a data file for reading without ever blocking: only a regular file is opened (a FIFO,
// a device or a folder raises error 54, a failed open its own error, 53 when it is missing).
// `opened`, when given, receives what fstat says of the open file.
FileDescriptor openDataFile(const std::string &path, struct stat *opened = nullptr);

// The file's bytes, read through openDataFile; a file of more than maxBytes raises error 54.
std::string readFileBytes(const std::string &path, std::size_t maxBytes);
// That error: the file at `path` holds more than maxBytes, more than a file of its kind.
[[noreturn]] void refuseTooLarge(const std::string &path, std::size_t maxBytes);

// ---- writing ---------------------------------------------------------------------------------
// What a write does with a file already at its name.
enum class Overwrite {
  // A regular file is replaced and keeps its mode; a read-only one is refused (error 75), and
  // so is anything that is not a regular file: a symbolic link, a folder, a device (75).
  RegularFile,
  // The same, but a symbolic link is followed and the file it names is replaced: the link
  // stays. Only links of the user's own (or of the folder's owner) are followed.
  ThroughLink,
  // Nothing is overwritten: a name already taken raises error 58.
  Never,
};

// Whether a written file is flushed to disk before it is put in place. Storm files, forecast
// files and imports are; pictures and GIS files, which are made again from their inputs, are
// not: they still appear whole or not at all, but a power cut may lose the newest.
enum class Durability { Flushed, Unflushed };

// A file written in pieces that appears at its name whole or not at all: the bytes go to a
// temporary file created afresh in the target's folder (never through a link), and commit()
// flushes it to disk and renames it into place. Without a commit (a failed write, an
// exception), the temporary file is removed and whatever was at the name stays as it was.
// Every step raises the error of its failure (disk full 61, permission 70, ...).
class AtomicFile {
public:
  AtomicFile(const std::string &path, Overwrite overwrite,
             Durability durability = Durability::Flushed);
  ~AtomicFile();
  AtomicFile(const AtomicFile &) = delete;
  AtomicFile &operator=(const AtomicFile &) = delete;
  void write(std::string_view bytes);
  void commit();
  // Flushes the bytes to disk and renames them to `staged` instead of the target, which stays as
  // it is: a step of a change of several files at once (file_group.h).
  void stageAs(const std::filesystem::path &staged);
  // Where the bytes will appear: the path given, or the file a followed link names.
  const std::filesystem::path &target() const { return target_; }

private:
  void fail();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  Overwrite overwrite_;
  Durability durability_;
  FileDescriptor file_;
  bool committed_ = false;
};

// Writes the whole file through an AtomicFile.
void writeFileReplacing(const std::string &path, std::string_view bytes,
                        Overwrite overwrite = Overwrite::RegularFile,
                        Durability durability = Durability::Flushed);
// fsync of a descriptor (its result), and of a folder, counted.
int flushToDisk(int descriptor);
void flushFolderToDisk(const std::filesystem::path &folder);
// How many times this process has flushed a file or a folder to disk, for tests and benchmarks.
std::size_t diskFlushCount();
// Writes `bytes` as a new file at `path` in the same way, but never over a file: false, and
// nothing written, when a file of that name exists.
bool writeNewFile(const std::string &path, std::string_view bytes);

// The program's temporary files are ".NAME.PID.N.tmp" beside their targets. Removes those in
// `folder` that belong to the user and whose writing process no longer runs (a killed save):
// nothing else, and never a file that a running process may still be writing.
void removeStaleTemporaryFiles(const std::filesystem::path &folder);

// ---- checking an output ----------------------------------------------------------------------
// Why a run that reads `inputs` may not write `output`, or nothing when it may. An output that
// exists must be a regular file (not a symbolic link, a folder, a device or a FIFO) and none
// of the inputs, under whatever name (the same device and inode).
std::optional<std::string> checkOutputPath(const std::string &output,
                                           const std::vector<std::string> &inputs);

// The files of `folder` with one of `extensions` (without regard to case) that may be the same
// file as `path`: links, names of unknown kind and regular files of its inode number, as the
// folder's listing tells them; their paths ("NAME" in ".", else FOLDER/NAME). Nothing when
// `path` does not exist. (A file mounted over a name is the one case the listing cannot tell.)
std::vector<std::string> namesThatMayBe(const std::string &path,
                                        const std::filesystem::path &folder,
                                        std::span<const std::string_view> extensions);
// Whether two paths name one existing file (the same device and inode).
bool sameFile(const std::string &a, const std::string &b);

// ---- finding ---------------------------------------------------------------------------------
// The regular file of that name in `folder` (the working directory when not given): the name
// itself, else the first (by name) that matches it without regard to letter case; nothing when
// there is none. In the working directory the path is the bare name. Names come from data files
// and the keyboard, so a name holding "/" or "\" finds nothing.
std::optional<std::filesystem::path>
findFileIgnoringCase(std::string_view name, const std::filesystem::path &folder = ".");

// The first of GALE0001.PNG, GALE0002.PNG, ... that the working directory does not hold (names
// compared without regard to case): where the window saves a picture of the screen.
std::string nextScreenPictureName();

} // namespace galeplot
