// Small picture files written byte by byte for the tests: PCX with its runs,
// Windows bitmaps of 1, 4 and 8 bits per pixel, and the program's own layout,
// from a grid of colour indices (row 0 at the top).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PixelGrid {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // row after row from the top
  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

using RgbTriple = std::array<std::uint8_t, 3>;

inline void putWord(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void putDword(std::string& s, std::size_t at, std::uint32_t v) {
  putWord(s, at, v & 0xFFFF);
  putWord(s, at + 2, v >> 16);
}

// The bits of one plane of a row, (width + 7) div 8 bytes.
inline std::string planeLine(const PixelGrid& g, int y, int plane) {
  std::string line(static_cast<std::size_t>((g.width + 7) / 8), '\0');
  for (int x = 0; x < g.width; ++x)
    if ((g.at(x, y) >> plane) & 1) line[static_cast<std::size_t>(x / 8)] = static_cast<char>(line[static_cast<std::size_t>(x / 8)] | (0x80 >> (x % 8)));
  return line;
}

// PCX: each plane line padded to bytesPerLine (0: (width + 7) div 8), runs
// for repeated bytes and for bytes of C0h and above.
inline std::string pcxFile(const PixelGrid& g, int planes, const std::vector<RgbTriple>& palette, int bytesPerLine = 0) {
  const int lineBytes = bytesPerLine > 0 ? bytesPerLine : (g.width + 7) / 8;
  std::string s(128, '\0');
  s[0] = 0x0A;
  s[1] = 5;
  s[2] = 1;
  s[3] = 1;
  putWord(s, 8, static_cast<unsigned>(g.width - 1));
  putWord(s, 10, static_cast<unsigned>(g.height - 1));
  for (std::size_t c = 0; c < palette.size() && c < 16; ++c)
    for (std::size_t k = 0; k < 3; ++k) s[16 + 3 * c + k] = static_cast<char>(palette[c][k]);
  s[65] = static_cast<char>(planes);
  putWord(s, 66, static_cast<unsigned>(lineBytes));
  for (int y = 0; y < g.height; ++y)
    for (int p = 0; p < planes; ++p) {
      std::string line = planeLine(g, y, p);
      line.resize(static_cast<std::size_t>(lineBytes), '\0');
      for (std::size_t k = 0; k < line.size();) {
        std::size_t n = 1;
        while (k + n < line.size() && n < 63 && line[k + n] == line[k]) ++n;
        if (n > 1 || static_cast<unsigned char>(line[k]) >= 0xC0) s += static_cast<char>(0xC0 | n);
        s += line[k];
        k += n;
      }
    }
  return s;
}

// A Windows bitmap, rows bottom first (top first with topDown), padded to 4 bytes.
inline std::string bmpFile(const PixelGrid& g, int bits, const std::vector<RgbTriple>& palette, bool topDown = false) {
  const std::size_t rowBytes = ((static_cast<std::size_t>(g.width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size()) * 4;
  putDword(s, 10, offset);
  putDword(s, 14, 40);
  putDword(s, 18, static_cast<std::uint32_t>(g.width));
  putDword(s, 22, topDown ? static_cast<std::uint32_t>(-g.height) : static_cast<std::uint32_t>(g.height));
  putWord(s, 26, 1);
  putWord(s, 28, static_cast<unsigned>(bits));
  putDword(s, 46, static_cast<std::uint32_t>(palette.size()));
  for (const RgbTriple& c : palette) {
    s += static_cast<char>(c[2]);
    s += static_cast<char>(c[1]);
    s += static_cast<char>(c[0]);
    s += '\0';
  }
  for (int r = 0; r < g.height; ++r) {
    const int y = topDown ? r : g.height - 1 - r;
    std::string row(rowBytes, '\0');
    for (int x = 0; x < g.width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x * bits);
      row[bit / 8] = static_cast<char>(row[bit / 8] | (g.at(x, y) << (8 - bits - static_cast<int>(bit % 8))));
    }
    s += row;
  }
  putDword(s, 2, static_cast<std::uint32_t>(s.size()));
  return s;
}

// The program's own layout: the 776-byte descriptor, then the planes bottom line first.
inline std::string ownFile(const PixelGrid& g, int planes, const std::vector<RgbTriple>& palette) {
  std::string s(776, '\0');
  s[0] = static_cast<char>(0xAA);
  putWord(s, 1, static_cast<unsigned>(g.width));
  putWord(s, 3, static_cast<unsigned>(g.height));
  putWord(s, 5, static_cast<unsigned>(planes));
  s[7] = static_cast<char>((1 << planes) - 1);
  for (std::size_t c = 0; c < palette.size(); ++c)
    for (std::size_t k = 0; k < 3; ++k) s[8 + 3 * c + k] = static_cast<char>(palette[c][k]);
  for (int y = g.height - 1; y >= 0; --y)
    for (int p = 0; p < planes; ++p) s += '\0' + planeLine(g, y, p);
  return s;
}
