// The console on its screen: keyboard, line input, sound, printer, clock and the listing.
#include "platform/console.h"

#include "platform/errors.h"
#include "platform/text.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace galeplot {

namespace {

Console *currentConsole = nullptr;

// Whether a DOS-style pattern (* and ?) matches a name, without regard to case.
bool matchesPattern(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  auto same = [](char a, char b) { return upperChar(a) == upperChar(b); };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  // "*.*" also matches a name without an extension, as DOS has it.
  if (p + 2 == pattern.size() && pattern.substr(p) == ".*")
    p = pattern.size();
  return p == pattern.size();
}

// A name in the listing's columns: 8-character name, a point, the extension.
std::string listingName(const std::string &name) {
  std::size_t dot = name.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  std::string extension = dot == std::string::npos || dot == 0 ? "" : name.substr(dot + 1);
  if (stem.size() > 8 || extension.size() > 3)
    return name;
  stem.resize(8, ' ');
  return stem + "." + extension;
}

} // namespace

std::string extendedKey(unsigned char scanCode) {
  return std::string("\0", 1) + static_cast<char>(scanCode);
}

std::string namedKeyText(const NamedKey &named) {
  return named.key ? std::string(1, named.key) : extendedKey(named.scanCode);
}

// ---- the console ---------------------------------------------------------------------------

Console::Console(Backend &backend) : backend_(&backend) {}

// ---- keyboard ------------------------------------------------------------------------------

void Console::pushKey(std::string key) {
  pendingKeys_.push_back(std::move(key));
  ++keyPresses_;
}

std::string Console::readKey() {
  backend_->pumpEvents(*this);
  if (pendingKeys_.empty())
    return {};
  std::string key = std::move(pendingKeys_.front());
  pendingKeys_.erase(pendingKeys_.begin());
  return key;
}

void Console::idle() { backend_->idle(*this); }

std::string Console::pollKey() {
  for (;;) {
    std::string key = readKey();
    if (!key.empty())
      return key;
    idle();
  }
}

void Console::waitForKey(double seconds) {
  const std::uint64_t pressesBefore = keyPresses_;
  const double deadline = backend_->now() + seconds;
  for (;;) {
    backend_->pumpEvents(*this);
    if (keyPresses_ != pressesBefore)
      return;
    if (seconds > 0) {
      double remaining = deadline - backend_->now();
      if (remaining <= 0)
        return;
      backend_->waitForInput(*this, remaining);
    } else {
      backend_->waitForInput(*this, 0);
    }
  }
}

std::string Console::inputLine(std::string_view prompt) {
  print(prompt);
  print("? ");
  std::string line;
  for (;;) {
    std::string key = readKey();
    if (key.empty()) {
      idle();
      continue;
    }
    if (key.size() != 1)
      continue; // extended keys do not edit the line
    char c = key[0];
    if (c == KEY_ENTER) {
      newLine();
      touch();
      return std::string(trimmed(line));
    }
    if (c == KEY_BACKSPACE) {
      if (!line.empty()) {
        line.pop_back();
        eraseLastEcho();
      }
    } else if (c >= 32 && c <= 126) {
      line += c;
      print(key);
    }
  }
}

double Console::inputNumber(std::string_view prompt) {
  for (;;) {
    std::string line = inputLine(prompt);
    if (line.empty())
      return 0;
    if (isNumberText(line))
      return textToNumber(line);
    printLine("Redo from start");
  }
}

// ---- sound, printer, clock, files ----------------------------------------------------------

void Console::beep() { backend_->beep(*this); }

void Console::tone(double hz, double ticks) {
  if (hz == 0) {
    backend_->tone(*this, 0, 0);
    return;
  }
  backend_->tone(*this, hz, ticks);
  backend_->pause(*this, ticks / CLOCK_TICKS_PER_SECOND);
}

void Console::printerLine(std::string_view line) { backend_->printLine(*this, std::string(line)); }

void Console::endPrintJob() { backend_->endPrintJob(*this); }

namespace {
std::tm localClock(double secondsSinceEpoch) {
  // A clock run far ahead by a key script's waits still reads as some date.
  double whole = std::floor(secondsSinceEpoch);
  whole = std::isnan(whole) ? 0 : std::clamp(whole, -1e15, 1e15);
  std::time_t t = static_cast<std::time_t>(whole);
  std::tm parts{};
  localtime_r(&t, &parts);
  return parts;
}
} // namespace

std::string Console::dateText() {
  std::tm parts = localClock(backend_->now());
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", parts.tm_mon + 1, parts.tm_mday,
                parts.tm_year + 1900);
  return text;
}

std::string Console::timeText() {
  std::tm parts = localClock(backend_->now());
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

void Console::listDirectory(std::string_view pattern) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError))
      continue;
    std::string name = it->path().filename().string();
    if (matchesPattern(pattern, name))
      names.push_back(name);
  }
  if (names.empty())
    throw RuntimeError(ERR_FILE_NOT_FOUND, std::string(pattern));
  std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
    std::string ua = upperCase(a);
    std::string ub = upperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  constexpr int entryWidth = 18;
  const int perRow = std::max(1, columns() / entryWidth);
  int inRow = 0;
  for (const std::string &name : names) {
    std::string entry = listingName(name);
    if (entry.size() < entryWidth)
      entry.resize(entryWidth, ' ');
    print(entry);
    if (++inRow == perRow) {
      printLine();
      inRow = 0;
    }
  }
  if (inRow != 0)
    printLine();
  fs::space_info space = fs::space(".", error);
  unsigned long long freeBytes = error ? 0ULL : static_cast<unsigned long long>(space.available);
  printLine(" " + std::to_string(freeBytes) + " Bytes free");
}

double systemClockNow() {
  timespec stamp{};
  clock_gettime(CLOCK_REALTIME, &stamp);
  return static_cast<double>(stamp.tv_sec) + static_cast<double>(stamp.tv_nsec) / 1e9;
}

std::optional<double> parseClockText(std::string_view text) {
  // "MM-DD-YYYY HH:MM:SS", digits exactly where they belong.
  constexpr std::string_view shape = "00-00-0000 00:00:00";
  if (text.size() != shape.size())
    return std::nullopt;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    bool digit = isDigit(text[i]);
    if ((shape[i] == '0') != digit || (!digit && text[i] != shape[i]))
      return std::nullopt;
  }
  auto field = [&](std::size_t at, std::size_t length) {
    int value = 0;
    std::from_chars(text.data() + at, text.data() + at + length, value);
    return value;
  };
  int month = field(0, 2), day = field(3, 2), year = field(6, 4);
  int hour = field(11, 2), minute = field(14, 2), second = field(17, 2);
  static constexpr int DAYS_IN_MONTH[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DAYS_IN_MONTH[month - 1] ||
      (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
    return std::nullopt;
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1; // whatever daylight saving the local rules give that day
  return static_cast<double>(std::mktime(&fields));
}

// ---- the current console -------------------------------------------------------------------

Console &console() {
  assert(currentConsole != nullptr && "no current console");
  return *currentConsole;
}

void setCurrentConsole(Console *current) { currentConsole = current; }

Console *ConsoleScope::currentOrNull() { return currentConsole; }

} // namespace galeplot
