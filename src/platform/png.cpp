// PNG pictures of the screen. The screen is sixteen colours, so a picture is written as
// palette indices, two pixels a byte, straight from the screen's pixels, and compressed by a
// coder that looks only for runs of one byte and copies of the row above (RowDeflater): that is
// many times faster than RGB at zlib's usual level, and the files come out smaller. The reader
// takes RGB and indexed pictures, for the tests.
#include "platform/png.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/row_deflate.h"
#include "platform/screen.h"

#include <zlib.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace galeplot {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int TEXT_PICTURE_HEIGHT = 400;

// The largest picture the reader takes, to bound what a damaged size can make it allocate.
constexpr std::uint32_t MAX_DECODED_SIDE = 4096;

std::uint8_t levelTo8Bit(std::uint8_t level) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(level & 63) * 255 + 31) / 63);
}

Rgb8 levelsTo8Bit(const std::array<std::uint8_t, 3> &levels) {
  return {levelTo8Bit(levels[0]), levelTo8Bit(levels[1]), levelTo8Bit(levels[2])};
}

void putBigEndian32(std::uint8_t *at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t getBigEndian32(const std::uint8_t *at) {
  return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
         (static_cast<std::uint32_t>(at[2]) << 8) | at[3];
}

// Appends a chunk whose `length` data bytes the caller writes after this call into the space
// it makes; closeChunk then adds the check sum.
std::uint8_t *openChunk(std::vector<std::uint8_t> &out, const char *type, std::size_t length) {
  const std::size_t at = out.size();
  out.resize(at + 8 + length + 4);
  putBigEndian32(&out[at], static_cast<std::uint32_t>(length));
  std::memcpy(&out[at + 4], type, 4);
  return &out[at + 8];
}

void closeChunk(std::vector<std::uint8_t> &out, std::size_t length) {
  std::uint8_t *type = &out[out.size() - 4 - length - 4];
  const uLong crc = crc32(0L, type, static_cast<uInt>(length + 4));
  putBigEndian32(&out[out.size() - 4], static_cast<std::uint32_t>(crc));
}

void putChunk(std::vector<std::uint8_t> &out, const char *type, const std::uint8_t *data,
              std::size_t length) {
  std::uint8_t *at = openChunk(out, type, length);
  if (length > 0)
    std::memcpy(at, data, length);
  closeChunk(out, length);
}

int paethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

// The prediction of a filter type for one byte: `left` is the byte one pixel (or one byte for
// pictures of less than 8 bits a pixel) to the left, `up` the byte above, `upLeft` above that.
int predicted(std::uint8_t filter, int left, int up, int upLeft) {
  switch (filter) {
  case 1:
    return left;
  case 2:
    return up;
  case 3:
    return (left + up) / 2;
  case 4:
    return paethPredictor(left, up, upLeft);
  default:
    return 0;
  }
}

// Writes one row filtered: `row` and `above` (zeros for the first row) are unfiltered.
void filterRow(PngPacking::RowFilter filter, const std::uint8_t *row, const std::uint8_t *above,
               std::size_t rowBytes, std::uint8_t *out) {
  const auto type = static_cast<std::uint8_t>(filter);
  if (type == 0) {
    std::memcpy(out, row, rowBytes);
    return;
  }
  for (std::size_t i = 0; i < rowBytes; ++i) {
    const int left = i > 0 ? row[i - 1] : 0;
    const int upLeft = i > 0 ? above[i - 1] : 0;
    out[i] = static_cast<std::uint8_t>(row[i] - predicted(type, left, above[i], upLeft));
  }
}

int zlibStrategy(PngPacking::Matching matching) {
  switch (matching) {
  case PngPacking::Matching::Runs:
    return Z_RLE;
  case PngPacking::Matching::HuffmanOnly:
    return Z_HUFFMAN_ONLY;
  case PngPacking::Matching::Strings:
  case PngPacking::Matching::RunsAndRowAbove:
    break;
  }
  return Z_DEFAULT_STRATEGY;
}

// Rows go to zlib this many at a time, so that they stay in the cache on their way.
constexpr std::size_t ROWS_A_BLOCK = 16;

// Packs a row of pixels (one index a byte) two a byte, the left one in the high half. The
// plain loop is what the compiler turns into vector instructions.
void packRow(const std::uint8_t *in, std::size_t columns, std::uint8_t *out) {
  for (std::size_t i = 0; i < columns / 2; ++i)
    out[i] = static_cast<std::uint8_t>((in[2 * i] << 4) | (in[2 * i + 1] & 15));
  if (columns % 2 != 0)
    out[columns / 2] = static_cast<std::uint8_t>(in[columns - 1] << 4);
}

// The Adler-32 sum of zlib's stream (RFC 1950) carried on over `length` more bytes. Sums are
// taken 32 bytes at a time, each byte weighted by how many bytes of the piece follow it
// (which the compiler turns into vector instructions), and reduced once every 64 kB: the
// sums of 64-bit words cannot overflow so soon. zlib's own takes one byte at a time, three
// times as long for a map's 5.8 MB of rows.
std::uint32_t adler32Of(std::uint32_t adler, const std::uint8_t *data, std::size_t length) {
  constexpr std::uint64_t MODULUS = 65521;
  constexpr std::size_t PIECE = 32;
  constexpr std::size_t BLOCK = 65536;
  std::uint64_t a = adler & 0xffff, b = adler >> 16;
  while (length > 0) {
    const std::size_t block = std::min(length, BLOCK);
    std::size_t at = 0;
    for (; at + PIECE <= block; at += PIECE) {
      std::uint32_t sum = 0, weighted = 0;
      for (std::size_t i = 0; i < PIECE; ++i) {
        sum += data[at + i];
        weighted += static_cast<std::uint32_t>(PIECE - i) * data[at + i];
      }
      b += PIECE * a + weighted;
      a += sum;
    }
    for (; at < block; ++at) {
      a += data[at];
      b += a;
    }
    a %= MODULUS;
    b %= MODULUS;
    data += block;
    length -= block;
  }
  return static_cast<std::uint32_t>(b << 16 | a);
}

constexpr std::size_t XRGB_PIXEL_BYTES = 3; // in the file: RGB
constexpr std::size_t MOST_PNG_BANDS = 4;
constexpr std::size_t ROWS_A_BAND = 256; // at least

// A picture of 0x00RRGGBB words, as encodeXrgbPng takes it.
struct XrgbRows {
  const std::uint8_t *pixels;
  std::size_t columns;
  std::size_t strideBytes;
  PngPacking::RowFilter filter;

  // Row y as RGB samples.
  void unpack(std::size_t y, std::uint8_t *rgb) const {
    const std::uint8_t *in = pixels + y * strideBytes;
    for (std::size_t x = 0; x < columns; ++x) {
      std::uint32_t word;
      std::memcpy(&word, in + 4 * x, 4);
      rgb[3 * x] = static_cast<std::uint8_t>(word >> 16);
      rgb[3 * x + 1] = static_cast<std::uint8_t>(word >> 8);
      rgb[3 * x + 2] = static_cast<std::uint8_t>(word);
    }
  }
};

// Rows first to end - 1, coded: their deflate data (the stream's end after the last band, a
// whole byte after the others) and the Adler-32 of their filtered bytes.
struct XrgbBand {
  std::size_t first = 0;
  std::size_t end = 0;
  bool last = false;
  std::vector<std::uint8_t> bytes;
  std::uint32_t adler = 1;
};

void codeXrgbBand(const XrgbRows &rows, XrgbBand &band) {
  const std::size_t columns = rows.columns;
  const std::size_t rowBytes = columns * XRGB_PIXEL_BYTES;
  RowDeflater deflater(rowBytes + 1, band.bytes);
  std::vector<std::uint8_t> row(rowBytes), above(rowBytes, 0), filtered(rowBytes + 1);
  if (rows.filter == PngPacking::RowFilter::Up && band.first > 0)
    rows.unpack(band.first - 1, above.data());
  for (std::size_t y = band.first; y < band.end; ++y) {
    std::uint8_t *to = filtered.data() + 1;
    filtered[0] = static_cast<std::uint8_t>(rows.filter);
    if (rows.filter == PngPacking::RowFilter::Sub) {
      // Taken apart and filtered in one pass: each sample less the one a pixel to its left.
      const std::uint8_t *in = rows.pixels + y * rows.strideBytes;
      std::uint32_t left = 0;
      for (std::size_t x = 0; x < columns; ++x) {
        std::uint32_t word;
        std::memcpy(&word, in + 4 * x, 4);
        to[3 * x] = static_cast<std::uint8_t>((word >> 16) - (left >> 16));
        to[3 * x + 1] = static_cast<std::uint8_t>((word >> 8) - (left >> 8));
        to[3 * x + 2] = static_cast<std::uint8_t>(word - left);
        left = word;
      }
    } else if (rows.filter == PngPacking::RowFilter::Up) {
      rows.unpack(y, row.data());
      for (std::size_t i = 0; i < rowBytes; ++i)
        to[i] = static_cast<std::uint8_t>(row[i] - above[i]);
      row.swap(above);
    } else {
      filtered[0] = 0;
      rows.unpack(y, to);
    }
    band.adler = adler32Of(band.adler, filtered.data(), filtered.size());
    deflater.write(filtered);
  }
  if (band.last)
    deflater.finish();
  else
    deflater.finishPart();
}

// Frees zlib's state when the scope is left.
struct Deflater {
  z_stream stream{};
  bool open = false;
  ~Deflater() {
    if (open)
      deflateEnd(&stream);
  }
};

// Packs and filters rows `first` to `first + count - 1` into `block`, each after its filter
// type; `row` and `above` carry the unfiltered row above from one call to the next.
void filterRows(const std::uint8_t *indices, std::size_t columns, std::size_t first,
                std::size_t count, PngPacking::RowFilter filter, std::vector<std::uint8_t> &row,
                std::vector<std::uint8_t> &above, std::uint8_t *block) {
  const std::size_t rowBytes = row.size();
  for (std::size_t i = 0; i < count; ++i) {
    packRow(indices + (first + i) * columns, columns, row.data());
    std::uint8_t *filtered = block + i * (rowBytes + 1);
    filtered[0] = static_cast<std::uint8_t>(filter);
    filterRow(filter, row.data(), above.data(), rowBytes, filtered + 1);
    row.swap(above);
  }
}

// The zlib stream of the rows through RowDeflater: zlib's two header bytes (deflate with a
// 32 kB window, no preset dictionary), the deflate data, and the Adler-32 of the rows.
void appendRowDeflated(std::vector<std::uint8_t> &out, const std::uint8_t *indices,
                       std::size_t columns, std::size_t rows, PngPacking::RowFilter filter) {
  out.push_back(0x78);
  out.push_back(0x01);
  const std::size_t rowBytes = (columns + 1) / 2;
  RowDeflater deflater(rowBytes + 1, out);
  std::vector<std::uint8_t> block((rowBytes + 1) * ROWS_A_BLOCK);
  std::vector<std::uint8_t> row(rowBytes);
  std::vector<std::uint8_t> above(rowBytes, 0);
  uLong adler = adler32(0L, nullptr, 0);
  for (std::size_t first = 0; first < rows; first += ROWS_A_BLOCK) {
    const std::size_t count = std::min(ROWS_A_BLOCK, rows - first);
    filterRows(indices, columns, first, count, filter, row, above, block.data());
    const std::span<const std::uint8_t> filtered(block.data(), count * (rowBytes + 1));
    adler = adler32(adler, filtered.data(), static_cast<uInt>(filtered.size()));
    deflater.write(filtered);
  }
  deflater.finish();
  const std::size_t at = out.size();
  out.resize(at + 4);
  putBigEndian32(&out[at], static_cast<std::uint32_t>(adler));
}

// Appends the IDAT chunk: the rows packed two pixels a byte (the left one in the high half),
// each after its filter type, compressed as one zlib stream straight into `out`, by RowDeflater
// or by zlib. False when zlib fails.
bool appendPixelData(std::vector<std::uint8_t> &out, const std::uint8_t *indices,
                     std::size_t columns, std::size_t rows, const PngPacking &packing) {
  if (packing.matching == PngPacking::Matching::RunsAndRowAbove) {
    const std::size_t chunkAt = out.size();
    out.resize(chunkAt + 8);
    std::memcpy(&out[chunkAt + 4], "IDAT", 4);
    appendRowDeflated(out, indices, columns, rows, packing.filter);
    const std::size_t length = out.size() - chunkAt - 8;
    putBigEndian32(&out[chunkAt], static_cast<std::uint32_t>(length));
    out.resize(out.size() + 4);
    closeChunk(out, length);
    return true;
  }
  Deflater deflater;
  z_stream &stream = deflater.stream;
  // A 16 kB window and memory level 6 rather than zlib's usual 32 kB and 8: runs need no
  // longer window, and the smaller tables cost fewer fresh pages and shorter sweeps each time
  // the window slides on. Smaller still is slower (the window slides too often, or the output
  // is cut into too many blocks).
  constexpr int WINDOW_BITS = 14;
  constexpr int MEMORY_LEVEL = 6;
  if (deflateInit2(&stream, packing.level, Z_DEFLATED, WINDOW_BITS, MEMORY_LEVEL,
                   zlibStrategy(packing.matching)) != Z_OK)
    return false;
  deflater.open = true;
  const std::size_t chunkAt = out.size();
  out.resize(chunkAt + 8 + 32768); // room for the length and type, and most charts' data
  putBigEndian32(&out[chunkAt], 0);
  std::memcpy(&out[chunkAt + 4], "IDAT", 4);
  std::size_t used = chunkAt + 8;

  const std::size_t rowBytes = (columns + 1) / 2;
  std::vector<std::uint8_t> block((rowBytes + 1) * ROWS_A_BLOCK);
  std::vector<std::uint8_t> row(rowBytes);
  std::vector<std::uint8_t> above(rowBytes, 0);
  for (std::size_t first = 0; first < rows; first += ROWS_A_BLOCK) {
    const std::size_t count = std::min(ROWS_A_BLOCK, rows - first);
    filterRows(indices, columns, first, count, packing.filter, row, above, block.data());
    const bool last = first + count == rows;
    stream.next_in = block.data();
    stream.avail_in = static_cast<uInt>(count * (rowBytes + 1));
    for (;;) {
      if (out.size() - used < 4096)
        out.resize(out.size() * 2);
      stream.next_out = &out[used];
      stream.avail_out = static_cast<uInt>(out.size() - used);
      const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      used = out.size() - stream.avail_out;
      if (result == Z_STREAM_ERROR)
        return false;
      // With room left for the output zlib always moves on, so this ends.
      if (last ? result == Z_STREAM_END : stream.avail_in == 0)
        break;
    }
  }
  const std::size_t length = used - chunkAt - 8;
  out.resize(used + 4);
  putBigEndian32(&out[chunkAt], static_cast<std::uint32_t>(length));
  closeChunk(out, length);
  return true;
}

// A text screen drawn in 640 x 400 as text colour numbers: 8 x 16 cells (40 columns doubled in
// width) or 8 x 8.
std::vector<std::uint8_t> renderTextColours(const Screen &screen) {
  std::vector<std::uint8_t> colours(static_cast<std::size_t>(GRAPHICS_WIDTH * TEXT_PICTURE_HEIGHT));
  const bool small = screen.mode() == ScreenMode::Text80x50;
  const int cellHeight = small ? 8 : 16;
  const int widthScale = screen.columns() == 40 ? 2 : 1;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= screen.columns(); ++column) {
      const TextCell &cell = screen.cell(row, column);
      const std::uint8_t *glyph = small ? glyph8x8(cell.ch) : glyph8x16(cell.ch);
      const auto ink = static_cast<std::uint8_t>(cell.attr & 15);
      const auto paper = static_cast<std::uint8_t>((cell.attr >> 4) & 7);
      for (int y = 0; y < cellHeight; ++y) {
        std::uint8_t *out = &colours[static_cast<std::size_t>(
            ((row - 1) * cellHeight + y) * GRAPHICS_WIDTH + (column - 1) * 8 * widthScale)];
        for (int x = 0; x < 8 * widthScale; ++x)
          out[x] = (glyph[y] & (0x80 >> (x / widthScale))) ? ink : paper;
      }
    }
  }
  return colours;
}

std::array<Rgb8, 16> textPalette() {
  std::array<Rgb8, 16> palette{};
  for (int colour = 0; colour < 16; ++colour)
    palette[static_cast<std::size_t>(colour)] = levelsTo8Bit(textColourLevels(colour));
  return palette;
}

} // namespace

void pixelsToRgb(const std::uint8_t *pixels,
                 const std::array<std::array<std::uint8_t, 3>, 16> &levels, std::uint8_t *rgbOut) {
  // Two pixels at a time through a table of all 256 pairs: one eight-byte store for six bytes
  // of picture, the next store overwriting the two spare bytes. The last pair is cut to size.
  std::uint8_t single[16][3];
  for (int a = 0; a < 16; ++a)
    for (int c = 0; c < 3; ++c)
      single[a][c] = levelTo8Bit(levels[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)]);
  std::uint8_t pairs[256][8] = {};
  for (int first = 0; first < 16; ++first)
    for (int second = 0; second < 16; ++second) {
      std::memcpy(pairs[first * 16 + second], single[first], 3);
      std::memcpy(pairs[first * 16 + second] + 3, single[second], 3);
    }
  constexpr int count = GRAPHICS_WIDTH * GRAPHICS_HEIGHT;
  for (int i = 0; i < count - 2; i += 2) {
    std::memcpy(rgbOut, pairs[((pixels[i] & 15) << 4) | (pixels[i + 1] & 15)], 8);
    rgbOut += 6;
  }
  std::memcpy(rgbOut, pairs[((pixels[count - 2] & 15) << 4) | (pixels[count - 1] & 15)], 6);
}

RgbImage renderScreen(const Screen &screen) {
  RgbImage image;
  image.width = GRAPHICS_WIDTH;
  if (!screen.isGraphics()) {
    image.height = TEXT_PICTURE_HEIGHT;
    const std::vector<std::uint8_t> colours = renderTextColours(screen);
    const std::array<Rgb8, 16> palette = textPalette();
    image.rgb.resize(colours.size() * 3);
    for (std::size_t i = 0; i < colours.size(); ++i)
      std::memcpy(&image.rgb[i * 3], palette[colours[i]].data(), 3);
    return image;
  }
  image.height = GRAPHICS_HEIGHT;
  image.rgb.resize(static_cast<std::size_t>(GRAPHICS_WIDTH * GRAPHICS_HEIGHT * 3));
  std::array<std::array<std::uint8_t, 3>, 16> levels{};
  for (int a = 0; a < 16; ++a)
    levels[static_cast<std::size_t>(a)] = screen.paletteLevels(a);
  pixelsToRgb(screen.pixels(), levels, image.rgb.data());
  return image;
}

std::vector<std::uint8_t> encodeIndexedPng(const std::uint8_t *indices, int width, int height,
                                           std::span<const Rgb8> palette, PngPacking packing) {
  assert(width > 0 && height > 0 && !palette.empty() && palette.size() <= 16);
  std::vector<std::uint8_t> out(PNG_SIGNATURE, PNG_SIGNATURE + 8);
  std::uint8_t header[13] = {};
  putBigEndian32(header, static_cast<std::uint32_t>(width));
  putBigEndian32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 4; // bits a pixel
  header[9] = 3; // palette indices; then deflate, the standard filters, no interlace
  putChunk(out, "IHDR", header, sizeof header);
  std::uint8_t *colours = openChunk(out, "PLTE", palette.size() * 3);
  for (const Rgb8 &colour : palette) {
    std::memcpy(colours, colour.data(), 3);
    colours += 3;
  }
  closeChunk(out, palette.size() * 3);
  if (!appendPixelData(out, indices, static_cast<std::size_t>(width),
                       static_cast<std::size_t>(height), packing))
    return {};
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

std::vector<std::uint8_t> encodeXrgbPng(const std::uint8_t *pixels, int width, int height,
                                        std::size_t strideBytes, PngPacking::RowFilter filter) {
  assert(width > 0 && height > 0 && strideBytes >= static_cast<std::size_t>(width) * 4);
  constexpr std::size_t DEFLATE_WINDOW_BYTES = 32768;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * XRGB_PIXEL_BYTES;
  if (rowBytes + 1 > DEFLATE_WINDOW_BYTES)
    return {};
  std::vector<std::uint8_t> out(PNG_SIGNATURE, PNG_SIGNATURE + 8);
  std::uint8_t header[13] = {};
  putBigEndian32(header, static_cast<std::uint32_t>(width));
  putBigEndian32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8; // bits a sample
  header[9] = 2; // RGB; then deflate, the standard filters, no interlace
  putChunk(out, "IHDR", header, sizeof header);

  // Bands of rows, each coded on a thread of its own: a large picture takes a few milliseconds
  // a band, more than a thread costs to start.
  const XrgbRows rows{pixels, static_cast<std::size_t>(width), strideBytes, filter};
  const auto rowCount = static_cast<std::size_t>(height);
  const std::size_t bands = std::clamp<std::size_t>(
      std::min<std::size_t>(std::thread::hardware_concurrency(), MOST_PNG_BANDS), 1,
      std::max<std::size_t>(1, rowCount / ROWS_A_BAND));
  std::vector<XrgbBand> coded(bands);
  std::vector<std::thread> threads;
  for (std::size_t band = 0; band < bands; ++band) {
    XrgbBand &part = coded[band];
    part.first = rowCount * band / bands;
    part.end = rowCount * (band + 1) / bands;
    part.last = band + 1 == bands;
    if (band > 0)
      threads.emplace_back([&rows, &part] { codeXrgbBand(rows, part); });
  }
  codeXrgbBand(rows, coded[0]);
  for (std::thread &thread : threads)
    thread.join();

  const std::size_t chunkAt = out.size();
  out.resize(chunkAt + 8);
  std::memcpy(&out[chunkAt + 4], "IDAT", 4);
  out.push_back(0x78);
  out.push_back(0x01);
  uLong adler = coded[0].adler;
  for (const XrgbBand &part : coded) {
    out.insert(out.end(), part.bytes.begin(), part.bytes.end());
    if (&part != &coded[0])
      adler = adler32_combine(adler, part.adler,
                              static_cast<z_off_t>((part.end - part.first) * (rowBytes + 1)));
  }
  const std::size_t end = out.size();
  out.resize(end + 4);
  putBigEndian32(&out[end], static_cast<std::uint32_t>(adler));
  const std::size_t length = out.size() - chunkAt - 8;
  putBigEndian32(&out[chunkAt], static_cast<std::uint32_t>(length));
  out.resize(out.size() + 4);
  closeChunk(out, length);
  putChunk(out, "IEND", nullptr, 0);
  return out;
}

std::array<Rgb8, 16> graphicsPalette(const Screen &screen) {
  std::array<Rgb8, 16> palette{};
  for (int attribute = 0; attribute < 16; ++attribute)
    palette[static_cast<std::size_t>(attribute)] = levelsTo8Bit(screen.paletteLevels(attribute));
  return palette;
}

std::vector<std::uint8_t> encodeScreenPng(const Screen &screen) {
  if (screen.isGraphics()) {
    const std::array<Rgb8, 16> palette = graphicsPalette(screen);
    return encodeIndexedPng(screen.pixels(), GRAPHICS_WIDTH, GRAPHICS_HEIGHT, palette);
  }
  const std::vector<std::uint8_t> colours = renderTextColours(screen);
  const std::array<Rgb8, 16> palette = textPalette();
  return encodeIndexedPng(colours.data(), GRAPHICS_WIDTH, TEXT_PICTURE_HEIGHT, palette);
}

void writeScreenPng(const std::string &path, const Screen &screen) {
  const std::vector<std::uint8_t> bytes = encodeScreenPng(screen);
  if (bytes.empty())
    throw RuntimeError(ERR_OUT_OF_MEMORY, "PNG encoding failed");
  // A picture is made again from its inputs: written whole, but not flushed to disk.
  writeFileReplacing(path,
                     std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()),
                     Overwrite::RegularFile, Durability::Unflushed);
}

RgbImage decodePng(const std::vector<std::uint8_t> &bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), PNG_SIGNATURE, 8) != 0)
    return {};
  std::size_t at = 8;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  bool indexed = false;
  std::vector<Rgb8> palette;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  while (!ended && at + 12 <= bytes.size()) {
    const std::uint32_t length = getBigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12)
      return {};
    const std::uint8_t *type = &bytes[at + 4];
    const std::uint8_t *data = &bytes[at + 8];
    if (crc32(0L, type, length + 4) != getBigEndian32(data + length))
      return {};
    const std::string_view name(reinterpret_cast<const char *>(type), 4);
    if (name == "IHDR") {
      if (length != 13 || width != 0)
        return {};
      width = getBigEndian32(data);
      height = getBigEndian32(data + 4);
      bitDepth = data[8];
      indexed = data[9] == 3;
      const bool rgb = data[9] == 2 && bitDepth == 8;
      const bool depthOfIndices = bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
      if (width == 0 || height == 0 || width > MAX_DECODED_SIDE || height > MAX_DECODED_SIDE ||
          !(rgb || (indexed && depthOfIndices)) || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return {};
    } else if (width == 0) {
      return {}; // the header comes first
    } else if (name == "PLTE") {
      if (length == 0 || length % 3 != 0 || length / 3 > 256 || !packed.empty())
        return {};
      for (std::uint32_t i = 0; i < length; i += 3)
        palette.push_back({data[i], data[i + 1], data[i + 2]});
    } else if (name == "IDAT") {
      packed.insert(packed.end(), data, data + length);
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || width == 0 || (indexed && palette.empty()))
    return {};

  const std::size_t bitsPerPixel = indexed ? static_cast<std::size_t>(bitDepth) : 24;
  const std::size_t rowBytes = (width * bitsPerPixel + 7) / 8;
  // Filters look back one whole pixel, or one byte when pixels are smaller than a byte.
  const std::size_t stride = bitsPerPixel >= 8 ? bitsPerPixel / 8 : 1;
  std::vector<std::uint8_t> raw((rowBytes + 1) * height);
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return {};
  std::vector<std::uint8_t> rows(rowBytes * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t filter = raw[y * (rowBytes + 1)];
    if (filter > 4)
      return {};
    const std::uint8_t *in = &raw[y * (rowBytes + 1) + 1];
    std::uint8_t *out = &rows[y * rowBytes];
    const std::uint8_t *above = y > 0 ? out - rowBytes : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int left = i >= stride ? out[i - stride] : 0;
      const int up = above ? above[i] : 0;
      const int upLeft = (above && i >= stride) ? above[i - stride] : 0;
      out[i] = static_cast<std::uint8_t>(in[i] + predicted(filter, left, up, upLeft));
    }
  }

  RgbImage image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  if (!indexed) {
    image.rgb = std::move(rows);
    return image;
  }
  image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
  const auto depth = static_cast<std::size_t>(bitDepth);
  const unsigned mask = (1u << depth) - 1;
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t bit = x * depth;
      const unsigned byte = rows[y * rowBytes + bit / 8];
      const std::size_t index = (byte >> (8 - depth - bit % 8)) & mask;
      if (index >= palette.size())
        return {};
      std::memcpy(&image.rgb[(y * width + x) * 3], palette[index].data(), 3);
    }
  return image;
}

} // namespace galeplot
