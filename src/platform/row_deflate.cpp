#include "platform/row_deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace galeplot {

namespace {

constexpr std::size_t SHORTEST_COPY = 3;
constexpr std::size_t LONGEST_COPY = 258;
constexpr std::size_t WINDOW_BYTES = 32768;
// Tokens a block: each block's codes fit what it holds, and the token buffer stays small.
constexpr std::size_t TOKENS_A_BLOCK = 16384;
// The most bits one token takes: a 15-bit length code and its 5 extra bits, a 15-bit distance
// code and its 13 extra bits; and a bound on a block's header (code lengths and their codes).
constexpr std::size_t MOST_TOKEN_BYTES = 6;
constexpr std::size_t MOST_HEADER_BYTES = 512;

constexpr int LITERAL_LENGTH_SYMBOLS = 286;
constexpr int DISTANCE_SYMBOLS = 30;
constexpr int CODE_LENGTH_SYMBOLS = 19;
constexpr int END_OF_BLOCK = 256;
constexpr int LONGEST_CODE = 15;
constexpr int LONGEST_CODE_LENGTH_CODE = 7;

// Length codes 257 to 285: the shortest length of each and its extra bits.
constexpr std::uint16_t LENGTH_BASE[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance codes 0 to 29: the shortest distance of each and its extra bits.
constexpr std::uint16_t DISTANCE_BASE[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a block's header gives the lengths of the code length codes.
constexpr std::uint8_t CODE_LENGTH_ORDER[CODE_LENGTH_SYMBOLS] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

// The length code (less 257) of every copy length.
constexpr std::array<std::uint8_t, LONGEST_COPY + 1> LENGTH_CODE = [] {
  std::array<std::uint8_t, LONGEST_COPY + 1> code{};
  for (std::size_t c = 0; c < 29; ++c)
    for (std::size_t length = LENGTH_BASE[c];
         length <= LONGEST_COPY && (c == 28 || length < LENGTH_BASE[c + 1]); ++length)
      code[length] = static_cast<std::uint8_t>(c);
  return code;
}();

// The distance code of 1 to 32768: one each for 1 to 4, then two for each power of two.
int distanceCode(unsigned distance) {
  if (distance <= 4)
    return static_cast<int>(distance) - 1;
  const unsigned beforeIt = distance - 1;
  const int top = static_cast<int>(std::bit_width(beforeIt)) - 1;
  return 2 * top + static_cast<int>((beforeIt >> (top - 1)) & 1);
}

// How many bytes from `at` repeat those `back` before them, up to the longest copy and the end
// of the data.
std::size_t repeatAt(const std::uint8_t *data, std::size_t at, std::size_t end, std::size_t back) {
  if (data[at] != data[at - back])
    return 0;
  const std::size_t most = std::min(LONGEST_COPY, end - at);
  std::size_t n = 0;
  // Eight bytes at a time; the first that differs holds the lowest differing bit.
  if constexpr (std::endian::native == std::endian::little) {
    for (; n + 8 <= most; n += 8) {
      std::uint64_t here;
      std::uint64_t there;
      std::memcpy(&here, data + at + n, 8);
      std::memcpy(&there, data + at + n - back, 8);
      if (here != there)
        return n + static_cast<std::size_t>(std::countr_zero(here ^ there) / 8);
    }
  }
  while (n < most && data[at + n] == data[at + n - back])
    ++n;
  return n;
}

// Huffman code lengths for `count` symbols of the given frequencies, none over `limit`: the
// usual construction over the used symbols sorted by frequency, then any lengths over the limit
// set to it and the code made whole again by lengthening the longest codes still under it.
void codeLengths(const std::uint32_t *frequency, int count, int limit, std::uint8_t *lengths) {
  struct Leaf {
    std::uint32_t weight;
    int symbol;
  };
  std::array<Leaf, LITERAL_LENGTH_SYMBOLS> leaves{};
  std::size_t used = 0;
  for (int symbol = 0; symbol < count; ++symbol) {
    lengths[symbol] = 0;
    if (frequency[symbol] > 0)
      leaves[used++] = {frequency[symbol], symbol};
  }
  if (used == 0)
    return;
  if (used == 1) {
    lengths[leaves[0].symbol] = 1;
    return;
  }
  std::sort(leaves.begin(), leaves.begin() + static_cast<std::ptrdiff_t>(used),
            [](const Leaf &a, const Leaf &b) {
              return a.weight != b.weight ? a.weight < b.weight : a.symbol < b.symbol;
            });
  // Nodes 0 to used - 1 are the leaves in order, then the inner nodes as they are made; both
  // come in rising weight, so the two lightest are always at the front of one or the other.
  constexpr std::size_t MOST_NODES = 2 * LITERAL_LENGTH_SYMBOLS - 1;
  std::array<std::uint32_t, MOST_NODES> weight{};
  std::array<std::size_t, MOST_NODES> parent{};
  for (std::size_t i = 0; i < used; ++i)
    weight[i] = leaves[i].weight;
  const std::size_t nodes = 2 * used - 1;
  std::size_t nextLeaf = 0;
  std::size_t nextInner = used;
  auto lightest = [&](std::size_t made) {
    if (nextLeaf < used && (nextInner >= made || weight[nextLeaf] <= weight[nextInner]))
      return nextLeaf++;
    return nextInner++;
  };
  for (std::size_t made = used; made < nodes; ++made) {
    const std::size_t a = lightest(made);
    const std::size_t b = lightest(made);
    weight[made] = weight[a] + weight[b];
    parent[a] = made;
    parent[b] = made;
  }
  std::array<int, MOST_NODES> depth{};
  std::array<int, 64> perLength{};
  for (std::size_t i = nodes - 1; i-- > 0;)
    depth[i] = depth[parent[i]] + 1;
  for (std::size_t i = 0; i < used; ++i)
    ++perLength[static_cast<std::size_t>(std::min(depth[i], limit))];
  // Kraft's sum in units of the longest code: it is 2^limit for a whole code, above it once
  // lengths were cut to the limit.
  std::uint32_t sum = 0;
  for (int length = 1; length <= limit; ++length)
    sum += static_cast<std::uint32_t>(perLength[static_cast<std::size_t>(length)])
           << (limit - length);
  while (sum > (1u << limit)) {
    --perLength[static_cast<std::size_t>(limit)];
    for (int length = limit - 1; length > 0; --length)
      if (perLength[static_cast<std::size_t>(length)] != 0) {
        --perLength[static_cast<std::size_t>(length)];
        perLength[static_cast<std::size_t>(length + 1)] += 2;
        break;
      }
    --sum;
  }
  // The rarest symbols take the longest codes.
  std::size_t leaf = 0;
  for (int length = limit; length > 0; --length)
    for (int k = perLength[static_cast<std::size_t>(length)]; k > 0; --k)
      lengths[leaves[leaf++].symbol] = static_cast<std::uint8_t>(length);
}

// The canonical codes of the lengths, their bits reversed as deflate sends codes from the top
// bit down through a writer that fills from the lowest bit.
void canonicalCodes(const std::uint8_t *lengths, int count, std::uint16_t *codes) {
  std::array<int, LONGEST_CODE + 1> perLength{};
  for (int symbol = 0; symbol < count; ++symbol)
    ++perLength[lengths[symbol]];
  perLength[0] = 0;
  std::array<unsigned, LONGEST_CODE + 1> next{};
  unsigned code = 0;
  for (std::size_t length = 1; length <= LONGEST_CODE; ++length) {
    code = (code + static_cast<unsigned>(perLength[length - 1])) << 1;
    next[length] = code;
  }
  for (int symbol = 0; symbol < count; ++symbol) {
    const std::uint8_t length = lengths[symbol];
    if (length == 0)
      continue;
    unsigned value = next[length]++;
    unsigned reversed = 0;
    for (int bit = 0; bit < length; ++bit, value >>= 1)
      reversed = (reversed << 1) | (value & 1);
    codes[symbol] = static_cast<std::uint16_t>(reversed);
  }
}

// One symbol of the run-length coded code lengths: a length 0-15, or 16 (the last length 3-6
// times more), 17 (3-10 zeros) or 18 (11-138 zeros) with its repeat count less the least.
struct CodeLengthSymbol {
  std::uint8_t symbol;
  std::uint8_t extra;
};

int runLengthCode(const std::uint8_t *lengths, int count, CodeLengthSymbol *symbols) {
  int made = 0;
  for (int i = 0; i < count;) {
    const std::uint8_t length = lengths[i];
    int run = 1;
    while (i + run < count && lengths[i + run] == length)
      ++run;
    if (length == 0 && run >= 3) {
      const int zeros = std::min(run, 138);
      symbols[made++] = zeros >= 11 ? CodeLengthSymbol{18, static_cast<std::uint8_t>(zeros - 11)}
                                    : CodeLengthSymbol{17, static_cast<std::uint8_t>(zeros - 3)};
      i += zeros;
    } else if (length != 0 && run >= 4) {
      const int repeats = std::min(run - 1, 6);
      symbols[made++] = {length, 0};
      symbols[made++] = {16, static_cast<std::uint8_t>(repeats - 3)};
      i += 1 + repeats;
    } else {
      symbols[made++] = {length, 0};
      ++i;
    }
  }
  return made;
}

} // namespace

RowDeflater::RowDeflater(std::size_t rowStride, std::vector<std::uint8_t> &out)
    : rowStride_(rowStride <= WINDOW_BYTES ? rowStride : 0), out_(out), outAt_(out.size()) {
  tokens_.reserve(TOKENS_A_BLOCK);
}

void RowDeflater::write(std::span<const std::uint8_t> bytes) {
  data_.resize(history_);
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  const std::uint8_t *data = data_.data();
  const std::size_t end = data_.size();
  for (std::size_t at = history_; at < end;) {
    std::size_t length = 0;
    std::size_t distance = 0;
    if (rowStride_ != 0 && at >= rowStride_) {
      length = repeatAt(data, at, end, rowStride_);
      distance = rowStride_;
    }
    if (length < LONGEST_COPY && at >= 1) {
      const std::size_t run = repeatAt(data, at, end, 1);
      if (run > length) {
        length = run;
        distance = 1;
      }
    }
    if (length >= SHORTEST_COPY) {
      tokens_.push_back({static_cast<std::uint16_t>(length), static_cast<std::uint16_t>(distance)});
      at += length;
    } else {
      tokens_.push_back({data[at], 0});
      ++at;
    }
    if (tokens_.size() == TOKENS_A_BLOCK)
      writeBlock(false);
  }
  // Keep what the next bytes may copy from: the row before them (or the last byte).
  history_ = std::min(end, std::max<std::size_t>(rowStride_, 1));
  std::memmove(data_.data(), data_.data() + end - history_, history_);
  data_.resize(history_);
}

void RowDeflater::finish() {
  writeBlock(true);
  for (; bitCount_ > 0; bitCount_ -= 8) {
    out_[outAt_++] = static_cast<std::uint8_t>(bitBuffer_);
    bitBuffer_ >>= 8;
  }
  bitCount_ = 0;
  out_.resize(outAt_);
}

void RowDeflater::finishPart() {
  writeBlock(false);
  putBits(0, 3); // a stored block, not the last
  constexpr std::uint8_t EMPTY_STORED_LENGTHS[] = {0x00, 0x00, 0xff, 0xff};
  if (out_.size() - outAt_ < 8 + sizeof EMPTY_STORED_LENGTHS)
    out_.resize(outAt_ + 8 + sizeof EMPTY_STORED_LENGTHS);
  for (; bitCount_ > 0; bitCount_ -= 8) {
    out_[outAt_++] = static_cast<std::uint8_t>(bitBuffer_);
    bitBuffer_ >>= 8;
  }
  bitCount_ = 0;
  bitBuffer_ = 0;
  for (const std::uint8_t byte : EMPTY_STORED_LENGTHS)
    out_[outAt_++] = byte;
  out_.resize(outAt_);
}

void RowDeflater::putBits(std::uint32_t bits, int count) {
  bitBuffer_ |= static_cast<std::uint64_t>(bits) << bitCount_;
  bitCount_ += count;
  if (bitCount_ >= 32) {
    const auto low = static_cast<std::uint32_t>(bitBuffer_);
    for (int i = 0; i < 4; ++i)
      out_[outAt_ + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(low >> (8 * i));
    outAt_ += 4;
    bitBuffer_ >>= 32;
    bitCount_ -= 32;
  }
}

void RowDeflater::writeBlock(bool last) {
  const std::size_t room = tokens_.size() * MOST_TOKEN_BYTES + MOST_HEADER_BYTES;
  if (out_.size() - outAt_ < room)
    out_.resize(std::max(outAt_ + room, 2 * out_.size()));

  std::array<std::uint32_t, LITERAL_LENGTH_SYMBOLS> literalFrequency{};
  std::array<std::uint32_t, DISTANCE_SYMBOLS> distanceFrequency{};
  for (const Token &token : tokens_) {
    if (token.distance == 0) {
      ++literalFrequency[token.length];
    } else {
      ++literalFrequency[257u + LENGTH_CODE[token.length]];
      ++distanceFrequency[static_cast<std::size_t>(distanceCode(token.distance))];
    }
  }
  literalFrequency[END_OF_BLOCK] = 1;
  // Both codes' lengths in one table, as the header sends them.
  std::array<std::uint8_t, LITERAL_LENGTH_SYMBOLS + DISTANCE_SYMBOLS> lengths{};
  std::uint8_t *distanceLengths = lengths.data() + LITERAL_LENGTH_SYMBOLS;
  codeLengths(literalFrequency.data(), LITERAL_LENGTH_SYMBOLS, LONGEST_CODE, lengths.data());
  codeLengths(distanceFrequency.data(), DISTANCE_SYMBOLS, LONGEST_CODE, distanceLengths);
  std::array<std::uint16_t, LITERAL_LENGTH_SYMBOLS> literalCodes{};
  std::array<std::uint16_t, DISTANCE_SYMBOLS> distanceCodes{};
  canonicalCodes(lengths.data(), LITERAL_LENGTH_SYMBOLS, literalCodes.data());
  canonicalCodes(distanceLengths, DISTANCE_SYMBOLS, distanceCodes.data());

  int literalCount = LITERAL_LENGTH_SYMBOLS;
  while (literalCount > 257 && lengths[static_cast<std::size_t>(literalCount - 1)] == 0)
    --literalCount;
  // A block without copies still sends one distance code length (of zero bits).
  int distanceCount = DISTANCE_SYMBOLS;
  while (distanceCount > 1 && distanceLengths[distanceCount - 1] == 0)
    --distanceCount;
  std::array<std::uint8_t, LITERAL_LENGTH_SYMBOLS + DISTANCE_SYMBOLS> sent{};
  std::copy_n(lengths.begin(), literalCount, sent.begin());
  std::copy_n(distanceLengths, distanceCount, sent.begin() + literalCount);
  std::array<CodeLengthSymbol, LITERAL_LENGTH_SYMBOLS + DISTANCE_SYMBOLS> header{};
  const int headerCount = runLengthCode(sent.data(), literalCount + distanceCount, header.data());
  std::array<std::uint32_t, CODE_LENGTH_SYMBOLS> headerFrequency{};
  for (int i = 0; i < headerCount; ++i)
    ++headerFrequency[header[static_cast<std::size_t>(i)].symbol];
  std::array<std::uint8_t, CODE_LENGTH_SYMBOLS> headerLengths{};
  std::array<std::uint16_t, CODE_LENGTH_SYMBOLS> headerCodes{};
  codeLengths(headerFrequency.data(), CODE_LENGTH_SYMBOLS, LONGEST_CODE_LENGTH_CODE,
              headerLengths.data());
  canonicalCodes(headerLengths.data(), CODE_LENGTH_SYMBOLS, headerCodes.data());
  int headerLengthCount = CODE_LENGTH_SYMBOLS;
  while (headerLengthCount > 4 && headerLengths[CODE_LENGTH_ORDER[headerLengthCount - 1]] == 0)
    --headerLengthCount;

  putBits(last ? 1 : 0, 1);
  putBits(2, 2); // dynamic Huffman codes
  putBits(static_cast<std::uint32_t>(literalCount - 257), 5);
  putBits(static_cast<std::uint32_t>(distanceCount - 1), 5);
  putBits(static_cast<std::uint32_t>(headerLengthCount - 4), 4);
  for (int i = 0; i < headerLengthCount; ++i)
    putBits(headerLengths[CODE_LENGTH_ORDER[i]], 3);
  static constexpr int REPEAT_BITS[3] = {2, 3, 7}; // of symbols 16, 17, 18
  for (int i = 0; i < headerCount; ++i) {
    const CodeLengthSymbol item = header[static_cast<std::size_t>(i)];
    putBits(headerCodes[item.symbol], headerLengths[item.symbol]);
    if (item.symbol >= 16)
      putBits(item.extra, REPEAT_BITS[item.symbol - 16]);
  }
  for (const Token &token : tokens_) {
    if (token.distance == 0) {
      putBits(literalCodes[token.length], lengths[token.length]);
      continue;
    }
    const std::size_t lengthCode = LENGTH_CODE[token.length];
    putBits(literalCodes[257 + lengthCode], lengths[257 + lengthCode]);
    putBits(static_cast<std::uint32_t>(token.length - LENGTH_BASE[lengthCode]),
            LENGTH_EXTRA[lengthCode]);
    const auto code = static_cast<std::size_t>(distanceCode(token.distance));
    putBits(distanceCodes[code], distanceLengths[code]);
    putBits(static_cast<std::uint32_t>(token.distance - DISTANCE_BASE[code]), DISTANCE_EXTRA[code]);
  }
  putBits(literalCodes[END_OF_BLOCK], lengths[END_OF_BLOCK]);
  tokens_.clear();
}

} // namespace galeplot
