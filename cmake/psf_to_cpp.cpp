// Build-time tool: reads two gzipped PSF console fonts (an 8 x 16 and an 8 x 8 one) and writes
// a C++ source holding their glyphs in code page 437 order, so that the program carries its
// font and runs without the font files.
//
// Usage: psf_to_cpp OUTPUT.cpp FONT.psf.gz...
//
// Both PSF1 and PSF2 are read; each font's glyph height (16 or 8) says which table it serves.
// A glyph is found through the font's Unicode table by the code point that the code page 437
// character stands for, in the first font of its height that has it (so a Latin font can be
// completed from a wider one of the same family); a character no font has is drawn as its
// nearest stand-in or, failing that, as "?".
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// The Unicode code point of each code page 437 character (0 for the blank control code).
constexpr std::array<std::uint16_t, 256> CP437_UNICODE = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C, // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0, // F8
};

// Stand-ins for characters a Latin font may lack: {wanted, substitute}.
constexpr std::array<std::array<std::uint16_t, 2>, 14> STAND_INS = {{
    {0x25BA, 0x25B6}, // black right-pointing pointer -> triangle
    {0x25C4, 0x25C0}, // black left-pointing pointer -> triangle
    {0x2219, 0x00B7}, // bullet operator -> middle dot
    {0x00A0, 0x0020}, // no-break space -> space
    {0x03B2, 0x00DF}, // beta -> sharp s
    {0x00B5, 0x03BC}, // micro -> mu
    {0x03BC, 0x00B5},
    {0x2022, 0x00B7}, // bullet -> middle dot
    {0x25AC, 0x2580}, // black rectangle -> upper half block
    {0x2302, 0x0020}, // house -> blank
    {0x2310, 0x00AC}, // reversed not -> not
    {0x221F, 0x2514}, // right angle -> box corner
    {0x25A0, 0x2588}, // black square -> full block
    {0x00B7, 0x002E}, // middle dot -> full stop
}};

struct Font {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;
  std::map<std::uint32_t, int> byCodePoint;
};

bool readGzip(const std::string &path, std::vector<std::uint8_t> &out) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file)
    return false;
  std::array<std::uint8_t, 65536> buffer{};
  int got = 0;
  while ((got = gzread(file, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  bool ok = got == 0;
  gzclose(file);
  return ok;
}

std::uint32_t le32(const std::vector<std::uint8_t> &b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Decodes one UTF-8 sequence at `at`; returns false on a malformed one.
bool utf8(const std::vector<std::uint8_t> &b, std::size_t &at, std::uint32_t &cp) {
  std::uint8_t lead = b[at++];
  int extra = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    cp = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    cp = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    cp = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  for (int i = 0; i < extra; ++i) {
    if (at >= b.size() || (b[at] & 0xC0) != 0x80)
      return false;
    cp = (cp << 6) | (b[at++] & 0x3F);
  }
  return true;
}

bool parsePsf(const std::vector<std::uint8_t> &b, Font &font, std::string &error) {
  std::size_t glyphStart = 0;
  std::size_t count = 0;
  std::size_t glyphBytes = 0;
  bool hasTable = false;
  bool psf2 = false;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    count = (b[2] & 0x01) ? 512 : 256;
    hasTable = (b[2] & 0x06) != 0;
    glyphBytes = b[3];
    font.width = 8;
    font.height = b[3];
    glyphStart = 4;
  } else if (b.size() >= 32 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
    psf2 = true;
    glyphStart = le32(b, 8);
    hasTable = (le32(b, 12) & 1) != 0;
    count = le32(b, 16);
    glyphBytes = le32(b, 20);
    font.height = static_cast<int>(le32(b, 24));
    font.width = static_cast<int>(le32(b, 28));
  } else {
    error = "not a PSF font";
    return false;
  }
  font.bytesPerRow = (font.width + 7) / 8;
  if (font.width != 8 || glyphBytes != static_cast<std::size_t>(font.height) ||
      glyphStart + count * glyphBytes > b.size()) {
    error = "unexpected glyph size or truncated font";
    return false;
  }
  for (std::size_t g = 0; g < count; ++g) {
    auto first = b.begin() + static_cast<std::ptrdiff_t>(glyphStart + g * glyphBytes);
    font.glyphs.emplace_back(first, first + static_cast<std::ptrdiff_t>(glyphBytes));
  }
  if (!hasTable) {
    for (std::size_t g = 0; g < count; ++g)
      font.byCodePoint.emplace(static_cast<std::uint32_t>(g), static_cast<int>(g));
    return true;
  }
  std::size_t at = glyphStart + count * glyphBytes;
  for (std::size_t g = 0; g < count && at < b.size(); ++g) {
    bool inSequence = false;
    while (at < b.size()) {
      if (psf2) {
        if (b[at] == 0xFF) {
          ++at;
          break;
        }
        if (b[at] == 0xFE) {
          inSequence = true;
          ++at;
          continue;
        }
        std::uint32_t cp = 0;
        if (!utf8(b, at, cp)) {
          error = "bad UTF-8 in the Unicode table";
          return false;
        }
        if (!inSequence)
          font.byCodePoint.emplace(cp, static_cast<int>(g));
      } else {
        if (at + 1 >= b.size())
          break;
        std::uint32_t unit = b[at] | (b[at + 1] << 8);
        at += 2;
        if (unit == 0xFFFF)
          break;
        if (unit == 0xFFFE) {
          inSequence = true;
          continue;
        }
        if (!inSequence)
          font.byCodePoint.emplace(unit, static_cast<int>(g));
      }
    }
  }
  return true;
}

const std::vector<std::uint8_t> *glyphFor(const std::vector<Font> &fonts, std::uint32_t cp,
                                          int depth = 0) {
  for (const Font &font : fonts) {
    auto found = font.byCodePoint.find(cp);
    if (found != font.byCodePoint.end())
      return &font.glyphs[static_cast<std::size_t>(found->second)];
  }
  if (depth < 3)
    for (const auto &standIn : STAND_INS)
      if (standIn[0] == cp)
        return glyphFor(fonts, standIn[1], depth + 1);
  return nullptr;
}

bool loadFont(const std::string &path, Font &font) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!readGzip(path, bytes)) {
    std::fprintf(stderr, "psf_to_cpp: cannot read %s\n", path.c_str());
    return false;
  }
  if (!parsePsf(bytes, font, error)) {
    std::fprintf(stderr, "psf_to_cpp: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  if (font.height != 16 && font.height != 8) {
    std::fprintf(stderr, "psf_to_cpp: %s: glyphs are %d rows high, not 16 or 8\n", path.c_str(),
                 font.height);
    return false;
  }
  return true;
}

void writeTable(std::ofstream &out, const std::vector<Font> &fonts, const char *name,
                std::string &missing) {
  const int height = fonts.front().height;
  out << "constexpr std::uint8_t " << name << "[256][" << height << "] = {\n";
  const std::vector<std::uint8_t> blank(static_cast<std::size_t>(height), 0);
  for (int code = 0; code < 256; ++code) {
    std::uint16_t cp = CP437_UNICODE[static_cast<std::size_t>(code)];
    const std::vector<std::uint8_t> *glyph = cp == 0 ? &blank : glyphFor(fonts, cp);
    if (!glyph) {
      missing += " " + std::to_string(code);
      glyph = glyphFor(fonts, '?');
      if (!glyph)
        glyph = &blank;
    }
    out << "    {";
    for (int row = 0; row < height; ++row) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", (*glyph)[static_cast<std::size_t>(row)]);
      out << (row ? ", " : "") << hex;
    }
    out << "}, // " << code << "\n";
  }
  out << "};\n\n";
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: psf_to_cpp OUTPUT.cpp FONT.psf.gz...\n");
    return 2;
  }
  std::vector<Font> tall;
  std::vector<Font> small;
  for (int i = 2; i < argc; ++i) {
    Font font;
    if (!loadFont(argv[i], font))
      return 1;
    (font.height == 16 ? tall : small).push_back(std::move(font));
  }
  if (tall.empty() || small.empty()) {
    std::fprintf(stderr, "psf_to_cpp: an 8 x 16 and an 8 x 8 font are both needed\n");
    return 2;
  }
  const char *output = argv[1];
  std::string temporary = std::string(output) + ".tmp";
  std::ofstream out(temporary, std::ios::binary);
  std::string missing16;
  std::string missing8;
  out << "// Generated by cmake/psf_to_cpp from the console fonts; do not edit.\n"
         "#include \"platform/console.h\"\n\n"
         "namespace galeplot {\n\nnamespace {\n\n";
  writeTable(out, tall, "GLYPHS_8X16", missing16);
  writeTable(out, small, "GLYPHS_8X8", missing8);
  out << "} // namespace\n\n"
         "const std::uint8_t *glyph8x16(unsigned char ch) { return GLYPHS_8X16[ch]; }\n"
         "const std::uint8_t *glyph8x8(unsigned char ch) { return GLYPHS_8X8[ch]; }\n\n"
         "} // namespace galeplot\n";
  if (!missing16.empty() || !missing8.empty())
    out << "// Drawn as '?': 8x16" << missing16 << "; 8x8" << missing8 << "\n";
  out.close();
  if (!out || std::rename(temporary.c_str(), output) != 0) {
    std::fprintf(stderr, "psf_to_cpp: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
