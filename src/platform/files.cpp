#include "platform/files.h"

#include <cstdio>
#include <system_error>

namespace galeplot {

namespace {

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i]))
      return false;
  return true;
}

std::optional<std::filesystem::path> findFileIgnoringCase(std::string_view name) {
  // Names come from data files; only the working directory's own files are looked up.
  if (name.empty() || name.find_first_of("/\\") != std::string_view::npos)
    return std::nullopt;
  std::error_code error;
  std::filesystem::path exact{std::string(name)};
  if (std::filesystem::is_regular_file(exact, error))
    return exact;
  for (std::filesystem::directory_iterator it(".", error), end; !error && it != end;
       it.increment(error)) {
    std::string candidate = it->path().filename().string();
    if (sameIgnoringCase(candidate, name) && it->is_regular_file(error))
      return it->path().filename();
  }
  return std::nullopt;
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
