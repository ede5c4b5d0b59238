/*
 * Cuts a text held in memory into items with one cursor, pos_, which moves only forward and never
 * passes the end. A read skips blanks and line ends, takes the item's bytes, then has finishItem
 * consume one terminator, so the next read starts just behind it. Number reads try nextWholeNumber
 * first; when it declines, the item is still unread and the general path copies and parses it.
 */
#include "platform/item_reader.h"

#include "platform/number_text.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdint>

namespace galeplot {

namespace {
constexpr char END_OF_FILE_BYTE = 26;
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
} // namespace

bool ItemReader::atEnd() const {
  return std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(pos_), text_.end(), [](char c) {
    return isSpaceOrTab(c) || isLineEnd(c) || c == END_OF_FILE_BYTE;
  });
}

void ItemReader::skipBlanks() {
  while (pos_ < text_.size() && isSpaceOrTab(text_[pos_]))
    ++pos_;
}

// Takes at most one terminator, so in "5,,7" the second comma is left to end an empty item.
void ItemReader::finishItem() {
  skipBlanks();
  if (pos_ >= text_.size())
    return;
  if (text_[pos_] == ',') {
    ++pos_;
  } else if (text_[pos_] == '\r') {
    ++pos_;
    // CR LF goes as one line end; with the LF left behind, exhausted() would be false after the
    // last line and lineNumber() one short.
    if (pos_ < text_.size() && text_[pos_] == '\n')
      ++pos_;
  } else if (text_[pos_] == '\n') {
    ++pos_;
  }
}

std::string ItemReader::rawItem() {
  std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_]))
    ++pos_;
  std::string item = text_.substr(start, pos_ - start);
  // Dropping byte 26 here lets a last number with that byte right behind it still parse.
  while (!item.empty() && (isSpaceOrTab(item.back()) || item.back() == END_OF_FILE_BYTE))
    item.pop_back();
  return item;
}

std::optional<std::string> ItemReader::nextText() {
  // Blank lines in front of an item are skipped like blanks, as a line end ends an empty item
  // only after some data.
  while (pos_ < text_.size() && (isSpaceOrTab(text_[pos_]) || isLineEnd(text_[pos_])))
    ++pos_;
  if (pos_ >= text_.size())
    return std::nullopt;
  std::string item;
  if (text_[pos_] == '"') {
    // A quoted item may hold commas and line ends; without a closing quote it runs to the end of
    // the text.
    std::size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos)
      close = text_.size();
    item = text_.substr(pos_ + 1, close - pos_ - 1);
    pos_ = std::min(close + 1, text_.size());
    rawItem(); // anything between the closing quote and the terminator is dropped
  } else {
    item = rawItem();
  }
  finishItem();
  return item;
}

std::optional<std::string> ItemReader::nextUnquotedItem() {
  while (pos_ < text_.size() && (isSpaceOrTab(text_[pos_]) || isLineEnd(text_[pos_])))
    ++pos_;
  if (pos_ >= text_.size())
    return std::nullopt;
  std::string item = rawItem();
  finishItem();
  return item;
}

std::optional<double> ItemReader::nextWholeNumber() {
  while (pos_ < text_.size() && (isSpaceOrTab(text_[pos_]) || isLineEnd(text_[pos_])))
    ++pos_;
  // At most 15 digits, which a double holds exactly, so the value is the one the general
  // number reader would give.
  constexpr std::size_t MAX_DIGITS = 15;
  std::size_t at = pos_;
  const bool negative = at < text_.size() && text_[at] == '-';
  if (negative)
    ++at;
  const std::size_t firstDigit = at;
  std::int64_t value = 0;
  while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9' && at - firstDigit < MAX_DIGITS)
    value = value * 10 + (text_[at++] - '0');
  // A sixteenth digit, a decimal point or a trailing blank also lands here, and the general path
  // reads the item instead.
  if (at == firstDigit || (at < text_.size() && text_[at] != ',' && !isLineEnd(text_[at])))
    return std::nullopt;
  // The cursor moves past the digits only now, so a declined item can be read again from its
  // start.
  pos_ = at;
  finishItem();
  const double magnitude = static_cast<double>(value);
  // Negating the double rather than the integer keeps the sign of "-0".
  return negative ? -magnitude : magnitude;
}

std::optional<double> ItemReader::nextNumber() {
  if (std::optional<double> whole = nextWholeNumber())
    return whole;
  std::optional<std::string> item = nextUnquotedItem();
  if (!item)
    return std::nullopt;
  if (item->empty())
    return 0.0; // an empty item between two commas reads as 0
  // The refused item is already consumed, so a further call goes on with the one after it.
  if (!isNumberText(*item))
    return std::nullopt;
  return textToNumber(*item);
}

std::optional<double> ItemReader::nextNumberOrZero() {
  if (std::optional<double> whole = nextWholeNumber())
    return whole;
  std::optional<std::string> item = nextUnquotedItem();
  if (!item)
    return std::nullopt;
  // A leading number counts even with other text behind it: "12 kt" gives 12, "kt" gives 0.
  return textToNumber(*item);
}

// Counts from the start of the text at each call. After an item ended by LF the cursor is already
// on the next line: once "a" of "a\nb" is read, this gives 2.
int ItemReader::lineNumber() const {
  return 1 + static_cast<int>(std::count(text_.begin(),
                                         text_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n'));
}

} // namespace galeplot
