// Deflate data (RFC 1951) for rows of pixels, written by a coder that looks for two kinds of
// repeat only: a run of the byte before, and a copy of the row above. Those are nearly all a
// chart holds, and looking for nothing else makes it several times faster than zlib's
// run-length mode with files a sixth smaller. Each block gets its own Huffman codes.
//
// Usage: RowDeflater deflater(rowBytes + 1, out); deflater.write(rows); deflater.finish();
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace galeplot {

class RowDeflater {
public:
  // Appends to `out`. `rowStride` is the distance back to the same byte in the row above;
  // 0, or one beyond deflate's 32 kB window, looks for runs alone.
  RowDeflater(std::size_t rowStride, std::vector<std::uint8_t> &out);

  // Compresses the next bytes of the data, in pieces of any size.
  void write(std::span<const std::uint8_t> bytes);
  // Ends the data with the last block, padded to a whole byte. Nothing may be written after.
  void finish();
  // Ends this coder's part of the data at a whole byte without ending the stream (the block,
  // then an empty stored block: zlib's "sync flush"), so that another coder's part can follow
  // it: a picture cut into bands, each coded on its own. Nothing may be written after.
  void finishPart();

  // A literal byte (distance 0) or a copy of `length` bytes from `distance` back.
  struct Token {
    std::uint16_t length; // the byte itself when distance is 0
    std::uint16_t distance;
  };

private:
  void writeBlock(bool last);
  void putBits(std::uint32_t bits, int count);

  std::size_t rowStride_;
  std::vector<std::uint8_t> &out_;
  std::size_t outAt_;              // where the next whole byte of out_ goes
  std::uint64_t bitBuffer_ = 0;    // bits not yet in out_, the first in the lowest place
  int bitCount_ = 0;               // how many
  std::vector<std::uint8_t> data_; // the row before the bytes not yet coded, then those bytes
  std::size_t history_ = 0;        // how many bytes of data_ are the row before
  std::vector<Token> tokens_;      // the block so far
};

} // namespace galeplot
