// Reads data files item by item: items end at a comma or a line end, blanks in front of an
// item are skipped, a text item in double quotes runs to the next double quote, one without
// runs to the next comma or line end with trailing blanks dropped. Used by the storm file,
// the chart catalogue and the chart outlines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace galeplot {

class ItemReader {
public:
  explicit ItemReader(std::string contents) : text_(std::move(contents)) {}

  // True when only line ends, blanks and an end-of-file byte (26) are left. Readers test this
  // after each whole record.
  bool atEnd() const;
  // True when no byte at all is left (the strict end of file).
  bool exhausted() const { return pos_ >= text_.size(); }

  // The next text item; nullopt when the file has ended.
  std::optional<std::string> nextText();
  // The next number item: nullopt when the file has ended or the item is not a number
  // (check exhausted() to tell which).
  std::optional<double> nextNumber();
  // Like nextNumber, but a non-number reads as 0 instead of failing.
  std::optional<double> nextNumberOrZero();

  std::size_t position() const { return pos_; }
  // 1-based line of the current position, for messages.
  int lineNumber() const;

private:
  void skipBlanks();
  void finishItem(); // consume the terminator after an item: a comma, or a line end
  std::string rawItem();
  // The next item read as it stands (for numbers); nullopt when the file has ended.
  std::optional<std::string> nextUnquotedItem();
  // The next item when it is a plain whole number ([-]digits, then its terminator), read
  // without making a copy of it; otherwise nullopt, with only blanks and line ends consumed.
  // Outline files are thousands of such items.
  std::optional<double> nextWholeNumber();

  std::string text_;
  std::size_t pos_ = 0;
};

} // namespace galeplot
