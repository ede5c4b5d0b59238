/*
 * Sorts words into positionals and options in one left-to-right pass, then answers look-ups on the
 * result. parseArguments stores a repeatable option twice over, its latest value in options and
 * each value in repeated as "NAME VALUE", which values() takes apart again.
 */
#include "shell/arguments.h"

#include <algorithm>
#include <charconv>

namespace galeplot {

std::optional<std::string> ParsedArguments::value(std::string_view name) const {
  auto it = options.find(name);
  return it == options.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::vector<std::string> ParsedArguments::values(std::string_view name) const {
  std::vector<std::string> found;
  // The blank after the name must match too, so "--storm" does not pick up an entry of "--storms".
  for (const std::string &entry : repeated)
    if (entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
        entry[name.size()] == ' ')
      found.push_back(entry.substr(name.size() + 1));
  return found;
}

std::optional<int> wholeNumberOption(std::string_view text, std::size_t mostDigits) {
  if (text.empty() || text.size() > mostDigits ||
      text.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

std::optional<std::string> parseArguments(std::span<const OptionSpec> specs,
                                          std::span<const std::string> words, ParsedArguments &into,
                                          ArgumentRules rules) {
  const std::string unknown = "unknown " + std::string(rules.unknownWord) + " ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string &word = words[i];
    // A lone "-" is no option and counts as a positional.
    const bool looksLikeOption = word.size() > 1 && word[0] == '-';
    if (!looksLikeOption && rules.positionals) {
      into.positional.push_back(word);
      continue;
    }
    const auto spec = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec &candidate) {
      return candidate.name == word;
    });
    if (spec == specs.end())
      return unknown + word;
    if (into.has(word) && !spec->repeatable)
      return word + " is given twice";
    if (spec->takesValue && i + 1 == words.size())
      return word + " needs a value";
    // The next word is taken whatever it looks like, so "--region -80,-51,9.2,29.6" works although
    // the value starts with a minus; the ++i keeps the loop from reading it again.
    into.options[word] = spec->takesValue ? words[++i] : std::string();
    into.given.push_back(word);
    if (spec->repeatable)
      into.repeated.push_back(word + " " + into.options[word]);
  }
  return std::nullopt;
}

} // namespace galeplot
