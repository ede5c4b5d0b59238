// Files of the working directory: names matched without regard to letter case, and the name of
// the next screen picture.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

// Whether two names are the same with a to z and A to Z taken alike.
bool sameIgnoringCase(std::string_view a, std::string_view b);

// The working directory's file of that name, matched without regard to letter case (an exact
// match first); nullopt when there is none.
std::optional<std::filesystem::path> findFileIgnoringCase(std::string_view name);

// The first of GALE0001.PNG, GALE0002.PNG, ... that the working directory does not hold (names
// compared without regard to case): where F12 in the window saves the screen.
std::string nextScreenPictureName();

} // namespace galeplot
