// The command line's words read against a table of options: "--name VALUE" or a bare "--name",
// anywhere among the other words. The program's own options and each subcommand's use it.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace galeplot {

struct OptionSpec {
  std::string_view name; // "--out"
  bool takesValue;
  bool repeatable = false; // may be given more than once ("--storm A --storm B")
};

// Each option given, by name, with its value; a flag holds "".
using SubcommandOptions = std::map<std::string, std::string, std::less<>>;

struct ParsedArguments {
  std::vector<std::string> positional;
  SubcommandOptions options;
  std::vector<std::string> given;    // option names in the order given
  std::vector<std::string> repeated; // the values of repeatable options, "NAME VALUE" each

  bool has(std::string_view name) const { return options.find(name) != options.end(); }
  // The value (the last one, of a repeatable option).
  std::optional<std::string> value(std::string_view name) const;
  // Every value of a repeatable option, in the order given.
  std::vector<std::string> values(std::string_view name) const;
};

struct ArgumentRules {
  std::string_view unknownWord = "option"; // "unknown option --x"
  bool positionals = true;                 // false: a word that is no option is unknown too
};

// An option's whole number: digits only, at most `mostDigits` of them (leading zeros count);
// nothing for anything else. A chart number or a scale takes up to MOST_OPTION_DIGITS.
inline constexpr std::size_t MOST_OPTION_DIGITS = 4;
std::optional<int> wholeNumberOption(std::string_view text, std::size_t mostDigits);

// Reads `words` into `into`; a message when a word is an unknown option, an option is given
// twice or lacks its value.
std::optional<std::string> parseArguments(std::span<const OptionSpec> specs,
                                          std::span<const std::string> words, ParsedArguments &into,
                                          ArgumentRules rules = {});

} // namespace galeplot
