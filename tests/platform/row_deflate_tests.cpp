// The row coder's deflate data, read back by zlib's inflate.
#include "platform/row_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace galeplot {
namespace {

// The data inflated from raw deflate data, or a message when zlib refuses it or finds bytes
// after its end.
std::string inflateRaw(const std::vector<std::uint8_t> &deflated, std::vector<std::uint8_t> &out) {
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK)
    return "inflateInit2 failed";
  std::vector<std::uint8_t> input = deflated;
  stream.next_in = input.data();
  stream.avail_in = static_cast<uInt>(input.size());
  out.clear();
  int result = Z_OK;
  while (result == Z_OK) {
    std::uint8_t buffer[65536];
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
  }
  const uInt left = stream.avail_in;
  inflateEnd(&stream);
  if (result != Z_STREAM_END)
    return "inflate said " + std::to_string(result);
  if (left != 0)
    return std::to_string(left) + " bytes after the end of the data";
  return "";
}

// Compresses `data` in pieces of `piece` bytes (0: all at once).
std::vector<std::uint8_t> deflateRows(const std::vector<std::uint8_t> &data, std::size_t stride,
                                      std::size_t piece) {
  std::vector<std::uint8_t> out = {0xAB}; // what the coder must append to, not overwrite
  RowDeflater deflater(stride, out);
  const std::size_t step = piece == 0 ? std::max<std::size_t>(data.size(), 1) : piece;
  for (std::size_t at = 0; at < data.size(); at += step)
    deflater.write(std::span(data).subspan(at, std::min(step, data.size() - at)));
  deflater.finish();
  EXPECT_EQ(out.front(), 0xAB);
  out.erase(out.begin());
  return out;
}

std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed, unsigned spread) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t &byte : bytes)
    byte = static_cast<std::uint8_t>(random() % spread);
  return bytes;
}

// Literals whose counts, with the block's one end code, are the Fibonacci numbers 1, 1, 2, 3,
// 5, ..., 4181, fewer than a block holds: the Huffman code for them has a code of 18 bits, so
// the coder must cut its lengths to deflate's 15. The most common byte left is always taken
// next unless it was the last, so no byte follows one like it and no run forms.
std::vector<std::uint8_t> fibonacciLiterals() {
  std::vector<std::size_t> left;
  for (std::size_t a = 1, b = 2; left.size() < 18; b += a, a = b - a)
    left.push_back(a);
  std::vector<std::uint8_t> bytes;
  for (;;) {
    std::size_t pick = left.size();
    for (std::size_t symbol = 0; symbol < left.size(); ++symbol)
      if (left[symbol] > 0 && (bytes.empty() || bytes.back() != symbol) &&
          (pick == left.size() || left[symbol] > left[pick]))
        pick = symbol;
    if (pick == left.size())
      return bytes;
    bytes.push_back(static_cast<std::uint8_t>(pick));
    --left[pick];
  }
}

TEST(RowDeflater, EveryKindOfDataComesBackWhole) {
  struct Case {
    const char *name;
    std::vector<std::uint8_t> data;
    std::size_t stride;
  };
  std::vector<std::uint8_t> rows;
  for (int row = 0; row < 200; ++row)
    for (int x = 0; x < 321; ++x)
      rows.push_back(static_cast<std::uint8_t>(x % 16 == 0 ? row % 3 : x % 13));
  const Case cases[] = {
      {"nothing", {}, 321},
      {"one byte", {7}, 321},
      {"a run longer than the longest copy", std::vector<std::uint8_t>(5000, 9), 321},
      {"rows that repeat the row above in part", rows, 321},
      {"random bytes over several blocks", randomBytes(70000, 1, 256), 321},
      {"few values, many short runs", randomBytes(70000, 2, 3), 17},
      {"code lengths cut to fifteen bits", fibonacciLiterals(), 0},
      {"a row too long for the window", randomBytes(70000, 4, 2), 40000},
  };
  for (const Case &test : cases)
    for (std::size_t piece :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{321}, std::size_t{5000}}) {
      SCOPED_TRACE(std::string(test.name) + ", written " + std::to_string(piece) + " at a time");
      std::vector<std::uint8_t> back;
      EXPECT_EQ(inflateRaw(deflateRows(test.data, test.stride, piece), back), "");
      EXPECT_TRUE(back == test.data);
    }
}

// A row of every value in turn, repeated: runs cannot shorten it, copies of the row above can.
TEST(RowDeflater, RowsLikeTheRowAboveCostAlmostNothing) {
  std::vector<std::uint8_t> rows;
  for (int row = 0; row < 480; ++row)
    for (int x = 0; x < 321; ++x)
      rows.push_back(static_cast<std::uint8_t>(x * 7));
  const std::vector<std::uint8_t> withRows = deflateRows(rows, 321, 321 * 16);
  const std::vector<std::uint8_t> runsAlone = deflateRows(rows, 0, 321 * 16);
  EXPECT_LT(withRows.size(), 1500u);
  EXPECT_GT(runsAlone.size(), rows.size() / 2);
  std::vector<std::uint8_t> back;
  EXPECT_EQ(inflateRaw(withRows, back), "");
  EXPECT_TRUE(back == rows);
}

} // namespace
} // namespace galeplot
