// Text functions of the dialogues: searching, folding to capitals without
// accents, normalising typed words, centring.
#include <algorithm>

#include "ui/dialogs.h"

namespace {

// Capital without accent of a small letter of code page 437; any other
// character, capitals with accents included, is returned unchanged.
std::uint8_t capitalOf(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x83: case 0x84: case 0x85: case 0x86: return 'A';  // â ä à å
    case 0x87: return 'C';                                   // ç
    case 0x82: case 0x88: case 0x89: case 0x8A: return 'E';  // é ê ë è
    case 0x8B: case 0x8C: case 0x8D: return 'I';             // ï î ì
    case 0x93: case 0x94: case 0x95: return 'O';             // ô ö ò
    case 0x81: case 0x96: case 0x97: return 'U';             // ü û ù
    case 0x98: return 'Y';                                   // ÿ
    default: return c;
  }
}

}  // namespace

CharSet digitSet() {
  CharSet set;
  for (int c = '0'; c <= '9'; ++c) set.set(static_cast<std::size_t>(c));
  return set;
}

int findChar(std::uint8_t ch, std::string_view text, int from) {
  const int length = static_cast<int>(text.size());
  if (from > length) return from;
  for (int i = std::max(from, 1); i <= length; ++i) {
    if (static_cast<std::uint8_t>(text[i - 1]) == ch) return i;
  }
  return length + 1;
}

void foldToCapitals(std::string& text, int first, int last) {
  const int from = std::max(first, 1);
  const int to = std::min(last, static_cast<int>(text.size()));
  for (int i = from; i <= to; ++i) {
    text[i - 1] = static_cast<char>(capitalOf(static_cast<std::uint8_t>(text[i - 1])));
  }
}

std::string normaliseWord(std::string_view text) {
  std::string folded(text);
  foldToCapitals(folded, 1, static_cast<int>(folded.size()));
  std::erase_if(folded, [](char c) { return c == '\'' || c == '+' || c == '-' || c == '_' || c == '`'; });
  return folded;
}

std::string centre(std::string_view text, int width) {
  const int margin = std::max(0, (width - static_cast<int>(text.size())) / 2);
  std::string out(static_cast<std::size_t>(margin), ' ');
  out += text;
  return out;
}
