/*
 * Converts a text one code point at a time: a strict UTF-8 sequence is decoded, line ends are
 * normalised, then the character is mapped through prepToCp437. The first malformed sequence or
 * unmappable character ends the conversion with its position and a message, and the output then
 * holds the part converted so far.
 */
#include "text_import.h"

#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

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
  std::uint8_t byte = 0;
  // A table hit below 80h counts as a refusal, since those bytes already belong to ASCII.
  if (!unicodeToCp437(cp, byte) || byte < 0x80) return false;
  out = byte;
  return true;
}

ImportResult importUtf8ToCp437(std::string_view s, std::string& out) {
  ImportResult r;
  out.clear();
  // The spare sixteenth is for the CRs added to lone LFs; a text of very short lines may still
  // grow the string.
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
      // C0h, C1h, F5h to FFh and stray continuation bytes leave extra at 0 and are refused. The
      // minimum rejects overlong forms: E0h 80h 80h decodes to 0, below 800h.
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
      // The last converted byte tells whether a CR came before: CR LF passes unchanged, a lone LF
      // gains its CR.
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
