#include "text_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

const char32_t prepCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

namespace {

// (code point, byte) pairs of the bytes 80h-FFh, sorted by code point.
struct HighReverse {
  std::array<std::pair<char32_t, std::uint8_t>, 128> entries{};
  HighReverse() {
    for (int b = 0; b < 128; ++b)
      entries[static_cast<std::size_t>(b)] = {prepCp437High[b], static_cast<std::uint8_t>(0x80 + b)};
    std::sort(entries.begin(), entries.end());
  }
};

std::string codePointName(char32_t cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
  return buf;
}

}  // namespace

bool prepToCp437(char32_t cp, std::uint8_t& out) {
  if (cp < 0x80) {
    out = static_cast<std::uint8_t>(cp);
    return true;
  }
  static const HighReverse reverse;
  const auto& e = reverse.entries;
  const auto it = std::lower_bound(e.begin(), e.end(), std::pair<char32_t, std::uint8_t>{cp, 0});
  if (it == e.end() || it->first != cp) return false;
  out = it->second;
  return true;
}

ImportResult importUtf8ToCp437(std::string_view s, std::string& out) {
  ImportResult r;
  out.clear();
  out.reserve(s.size() + s.size() / 16);
  std::size_t i = 0;
  if (s.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
  std::int64_t line = 1, column = 0;
  while (i < s.size()) {
    const std::size_t start = i;
    const auto b0 = static_cast<std::uint8_t>(s[i++]);
    ++column;
    char32_t cp = b0;
    if (b0 >= 0x80) {
      int extra = 0;
      char32_t minimum = 0;
      if (b0 >= 0xC2 && b0 <= 0xDF) { extra = 1; cp = b0 & 0x1Fu; minimum = 0x80; }
      else if (b0 >= 0xE0 && b0 <= 0xEF) { extra = 2; cp = b0 & 0x0Fu; minimum = 0x800; }
      else if (b0 >= 0xF0 && b0 <= 0xF4) { extra = 3; cp = b0 & 0x07u; minimum = 0x10000; }
      bool good = extra > 0;
      for (int k = 0; good && k < extra; ++k) {
        if (i >= s.size() || (static_cast<std::uint8_t>(s[i]) & 0xC0) != 0x80) {
          good = false;
          break;
        }
        cp = (cp << 6) | (static_cast<std::uint8_t>(s[i++]) & 0x3Fu);
      }
      if (!good || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        char buf[96];
        std::snprintf(buf, sizeof buf,
                      "octet 0x%02X : ce n'est pas un texte UTF-8 valide (déjà en page de code 437 ?)",
                      static_cast<unsigned>(static_cast<std::uint8_t>(s[start])));
        r.line = line;
        r.column = column;
        r.message = buf;
        return r;
      }
    }
    if (cp == '\n') {
      if (out.empty() || out.back() != '\r') out += '\r';
      out += '\n';
      ++line;
      column = 0;
      continue;
    }
    if (cp == '\r') {
      out += '\r';
      continue;
    }
    std::uint8_t byte = 0;
    if (!prepToCp437(cp, byte)) {
      r.line = line;
      r.column = column;
      r.message = "le caractère « " + std::string(s.substr(start, i - start)) + " » (" + codePointName(cp) +
                  ") n'a pas d'équivalent dans la page de code 437";
      return r;
    }
    out += static_cast<char>(byte);
  }
  r.ok = true;
  return r;
}
