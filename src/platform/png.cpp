// PNG pictures of the screen: rendering the console's memory to RGB, and a small PNG encoder
// and decoder (8-bit RGB, no interlace) on zlib.
#include "platform/png.h"

#include "platform/console.h"
#include "platform/errors.h"
#include "platform/files.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace galeplot {

namespace {

constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint8_t levelTo8Bit(std::uint8_t level) {
  return static_cast<std::uint8_t>((static_cast<unsigned>(level & 63) * 255 + 31) / 63);
}

void putBigEndian32(std::vector<std::uint8_t> &out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 24));
  out.push_back(static_cast<std::uint8_t>(value >> 16));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

std::uint32_t getBigEndian32(const std::uint8_t *at) {
  return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
         (static_cast<std::uint32_t>(at[2]) << 8) | at[3];
}

void putChunk(std::vector<std::uint8_t> &out, const char *type,
              const std::vector<std::uint8_t> &data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(data.size() + 4));
  putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// Text screens are drawn in 640 x 400: 8 x 16 cells (40 columns doubled in width) or 8 x 8.
RgbImage renderText(const Console &console) {
  RgbImage image;
  image.width = 640;
  image.height = 400;
  image.rgb.assign(static_cast<std::size_t>(image.width * image.height * 3), 0);
  const bool small = console.mode() == ScreenMode::Text80x50;
  const int cellHeight = small ? 8 : 16;
  const int widthScale = console.columns() == 40 ? 2 : 1;
  for (int row = 1; row <= console.rows(); ++row) {
    for (int column = 1; column <= console.columns(); ++column) {
      const TextCell &cell = console.cell(row, column);
      const std::uint8_t *glyph = small ? glyph8x8(cell.ch) : glyph8x16(cell.ch);
      const auto ink = textColourLevels(cell.attr & 15);
      const auto paper = textColourLevels((cell.attr >> 4) & 7);
      for (int y = 0; y < cellHeight; ++y) {
        const int py = (row - 1) * cellHeight + y;
        for (int x = 0; x < 8 * widthScale; ++x) {
          const int px = (column - 1) * 8 * widthScale + x;
          const bool on = glyph[y] & (0x80 >> (x / widthScale));
          const auto &levels = on ? ink : paper;
          std::uint8_t *out = &image.rgb[static_cast<std::size_t>((py * image.width + px) * 3)];
          for (int c = 0; c < 3; ++c)
            out[c] = levelTo8Bit(levels[static_cast<std::size_t>(c)]);
        }
      }
    }
  }
  return image;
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

RgbImage renderScreen(const Console &console) {
  if (!console.isGraphics())
    return renderText(console);
  RgbImage image;
  image.width = GRAPHICS_WIDTH;
  image.height = GRAPHICS_HEIGHT;
  image.rgb.resize(static_cast<std::size_t>(GRAPHICS_WIDTH * GRAPHICS_HEIGHT * 3));
  std::array<std::array<std::uint8_t, 3>, 16> levels{};
  for (int a = 0; a < 16; ++a)
    levels[static_cast<std::size_t>(a)] = console.paletteLevels(a);
  pixelsToRgb(console.pixels(), levels, image.rgb.data());
  return image;
}

std::vector<std::uint8_t> encodePng(const RgbImage &image) {
  const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
  std::vector<std::uint8_t> raw;
  raw.reserve((rowBytes + 1) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0); // filter: none
    auto row =
        image.rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<std::uint8_t> out(PNG_SIGNATURE, PNG_SIGNATURE + 8);
  std::vector<std::uint8_t> header;
  putBigEndian32(header, static_cast<std::uint32_t>(image.width));
  putBigEndian32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, no filter set, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

void writePngFile(const std::string &path, const RgbImage &image) {
  std::vector<std::uint8_t> bytes = encodePng(image);
  if (bytes.empty())
    throw RuntimeError(ERR_OUT_OF_MEMORY, "PNG encoding failed");
  writeFileReplacing(path,
                     std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

RgbImage decodePng(const std::vector<std::uint8_t> &bytes) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), PNG_SIGNATURE, 8) != 0)
    return {};
  std::size_t at = 8;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = getBigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12)
      return {};
    const std::uint8_t *type = &bytes[at + 4];
    const std::uint8_t *data = &bytes[at + 8];
    const uLong crc = crc32(0L, type, length + 4);
    if (crc != getBigEndian32(data + length))
      return {};
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 ||
          data[12] != 0)
        return {};
      width = static_cast<int>(getBigEndian32(data));
      height = static_cast<int>(getBigEndian32(data + 4));
      if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return {};
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      packed.insert(packed.end(), data, data + length);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
      break;
    }
    at += 12 + length;
  }
  if (!ended || width == 0)
    return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      rawSize != raw.size())
    return {};
  RgbImage image;
  image.width = width;
  image.height = height;
  image.rgb.assign(rowBytes * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t filter = raw[static_cast<std::size_t>(y) * (rowBytes + 1)];
    const std::uint8_t *in = &raw[static_cast<std::size_t>(y) * (rowBytes + 1) + 1];
    std::uint8_t *out = &image.rgb[static_cast<std::size_t>(y) * rowBytes];
    const std::uint8_t *above = y > 0 ? out - rowBytes : nullptr;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      const int a = i >= 3 ? out[i - 3] : 0;
      const int b = above ? above[i] : 0;
      const int c = (above && i >= 3) ? above[i - 3] : 0;
      int predicted = 0;
      switch (filter) {
      case 0:
        predicted = 0;
        break;
      case 1:
        predicted = a;
        break;
      case 2:
        predicted = b;
        break;
      case 3:
        predicted = (a + b) / 2;
        break;
      case 4: {
        const int p = a + b - c;
        const int pa = std::abs(p - a);
        const int pb = std::abs(p - b);
        const int pc = std::abs(p - c);
        predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        break;
      }
      default:
        return {};
      }
      out[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return image;
}

} // namespace galeplot
