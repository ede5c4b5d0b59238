#include "storm/file.h"

#include "platform/errors.h"
#include "platform/item_reader.h"
#include "platform/console.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace galeplot {

namespace {

constexpr std::string_view STORM_EXTENSION = ".STM";

// Pieces are appended one by one rather than joined with +, which GCC 12 in Release builds
// flags with a false -Wrestrict.
void appendQuoted(std::string &out, const std::string &text) {
  out += '"';
  out += text;
  out += '"';
}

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

} // namespace

// ---- the format ----------------------------------------------------------------------------

std::string fileNumberText(float value) {
  std::string text = numberText(value);
  if (!text.empty() && text.front() == ' ')
    text.erase(0, 1);
  return text;
}

std::string stormFileText(const StormTrack &track) {
  std::string text;
  for (int i = 1; i <= track.count; ++i) {
    const Observation &o = track.slot(i);
    appendQuoted(text, o.date);
    for (float value : {o.time, o.latitude, o.longitude, o.windSpeed, o.pressure}) {
      text += ',';
      text += fileNumberText(value);
    }
    text += ',';
    appendQuoted(text, o.hurricaneField);
    text += ',';
    appendQuoted(text, o.stormField);
    text += "\r\n";
  }
  return text;
}

std::optional<StormFileError> parseStormFile(std::string contents, StormTrack &into) {
  ItemReader reader(std::move(contents));
  std::optional<StormFileError> error;
  int count = 0;
  // Each item is checked for the end of the file first, so that a number item that is not a
  // number is told apart from a record cut short.
  auto itemFollows = [&]() {
    if (!error && reader.atEnd())
      error = StormFileError{ERR_INPUT_PAST_END,
                             "the file ends inside record " + std::to_string(count + 1)};
    return !error;
  };
  auto readText = [&](std::string &field) {
    if (itemFollows())
      field = reader.nextText().value_or(std::string());
  };
  auto readNumber = [&](float &field) {
    if (!itemFollows())
      return;
    std::optional<double> number = reader.nextNumber();
    // A number past the range of a single would be saved as "Inf", which no load reads back.
    if (number && !std::isfinite(static_cast<float>(*number)))
      error = StormFileError{ERR_OVERFLOW,
                             "an item of record " + std::to_string(count + 1) + " is too large"};
    else if (number)
      field = static_cast<float>(*number);
    else
      error = StormFileError{ERR_TYPE_MISMATCH,
                             "an item of record " + std::to_string(count + 1) + " is not a number"};
  };

  do {
    if (count == MAX_OBSERVATIONS)
      return StormFileError{ERR_OVERFLOW, "more than 150 records"};
    Observation o;
    readText(o.date);
    for (float *number : {&o.time, &o.latitude, &o.longitude, &o.windSpeed, &o.pressure})
      readNumber(*number);
    readText(o.hurricaneField);
    readText(o.stormField);
    if (error)
      return error;
    into.slot(++count) = std::move(o);
  } while (!reader.atEnd());
  into.count = count;
  return std::nullopt;
}

// ---- names and files -------------------------------------------------------------------------

bool isValidStormName(std::string_view name) {
  if (name.empty() || name == "." || name == "..")
    return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    auto byte = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || byte < 32 || byte == 127;
  });
}

std::optional<std::string> findStormFile(const std::string &name) {
  namespace fs = std::filesystem;
  std::string wanted = name + std::string(STORM_EXTENSION);
  std::error_code error;
  if (fs::exists(wanted, error))
    return wanted;
  std::string wantedUpper = upperCase(wanted);
  std::vector<std::string> matches;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (upperCase(candidate) == wantedUpper)
      matches.push_back(candidate);
  }
  if (matches.empty())
    return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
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

void writeFileReplacing(const std::string &path, std::string_view bytes) {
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
  if (::rename(tempPath.c_str(), path.c_str()) != 0)
    fail();
  // Make the rename itself durable; a directory that cannot be synced changes nothing above.
  FileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0)
    ::fsync(dir.get());
}

std::string writeRecoveryFile(const StormTrack &track) {
  const std::string temporary = ".RECOVER." + std::to_string(::getpid()) + ".tmp";
  writeFileReplacing(temporary, stormFileText(track));
  for (int number = 0;; ++number) {
    const std::string stem = number == 0 ? "RECOVER" : "RECOVER" + std::to_string(number);
    if (findStormFile(stem))
      continue;
    const std::string name = stem + std::string(STORM_EXTENSION);
    // link makes the name appear with the whole file behind it, and fails if the name exists.
    if (::link(temporary.c_str(), name.c_str()) == 0) {
      ::unlink(temporary.c_str());
      FileDescriptor dir(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (dir.get() >= 0)
        ::fsync(dir.get());
      return name;
    }
    if (errno != EEXIST) {
      int saved = errno;
      ::unlink(temporary.c_str());
      errno = saved;
      raiseFromErrno(name);
    }
  }
}

// ---- the commands ----------------------------------------------------------------------------

void readStormFile(const std::string &name) {
  if (!isValidStormName(name))
    throw RuntimeError(ERR_BAD_FILE_NAME, name);
  std::optional<std::string> path = findStormFile(name);
  if (!path)
    throw RuntimeError(ERR_FILE_NOT_FOUND, name + std::string(STORM_EXTENSION));
  std::string contents = readFileBytes(*path);
  auto loaded = std::make_unique<StormTrack>();
  if (std::optional<StormFileError> error = parseStormFile(std::move(contents), *loaded))
    throw RuntimeError(error->number, *path + ": " + error->detail);
  loaded->name = name;
  loaded->unsavedChanges = false;
  stormTrack() = std::move(*loaded);
}

void readStormFile() {
  std::string name = stormTrack().name;
  readStormFile(name);
}

void loadStorm() {
  Console &screen = console();
  StormTrack &track = stormTrack();
  screen.clearScreen();
  if (track.unsavedChanges) {
    screen.setColour(15, 4);
    screen.clearScreen();
    std::string answer = screen.inputLine("CHANGED DATA NOT SAVED. CONTINUE? (Y OR N)");
    screen.setColour(15, 1);
    if (upperCase(answer) != "Y")
      return;
  }
  screen.clearScreen();
  std::string name = screen.inputLine("ENTER NAME OF STORM: (<enter> to see list of all storms)");
  if (name.empty()) {
    screen.clearScreen();
    screen.listDirectory("*.STM");
    screen.printLine();
    name = screen.inputLine("ENTER STORM NAME (do not enter .STM extension)");
    screen.clearScreen();
    if (name.empty())
      return;
  }
  readStormFile(name);
}

void saveStorm() {
  console().clearScreen();
  StormTrack &track = stormTrack();
  if (!isValidStormName(track.name))
    throw RuntimeError(ERR_BAD_FILE_NAME, track.name);
  std::string path = findStormFile(track.name).value_or(track.name + std::string(STORM_EXTENSION));
  writeFileReplacing(path, stormFileText(track));
  track.unsavedChanges = false;
}

} // namespace galeplot
