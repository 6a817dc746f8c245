/*
 * Searches, folds and classifies text byte by byte, keeping no state between calls. Bytes are cast
 * to unsigned before they are compared or looked up, since codes from 80h up would be negative
 * where char is signed.
 */
#include "format/text.h"

#include <algorithm>

CharSet digitSet() {
  CharSet set;
  for (int c = '0'; c <= '9'; ++c) set.set(static_cast<std::size_t>(c));
  return set;
}

int findChar(std::uint8_t ch, std::string_view text, int from) {
  const int length = static_cast<int>(text.size());
  // Keeps the result from falling behind the caller: with length 5 and from 9 it is 9, not 6.
  if (from > length) return from;
  for (int i = std::max(from, 1); i <= length; ++i) {
    if (static_cast<std::uint8_t>(text[i - 1]) == ch) return i;
  }
  return length + 1;
}

int findInSet(std::string_view text, int start, const CharSet& set) {
  const int n = static_cast<int>(text.size());
  // Unlike findChar, a start past the end gives n + 1, even when that is smaller than start.
  for (int i = std::max(start, 1); i <= n; ++i)
    if (set.test(static_cast<std::uint8_t>(text[static_cast<std::size_t>(i - 1)]))) return i;
  return n + 1;
}

int skipChar(std::uint8_t ch, std::string_view text, int start) {
  const int n = static_cast<int>(text.size());
  for (int i = std::max(start, 1); i <= n; ++i)
    if (static_cast<std::uint8_t>(text[static_cast<std::size_t>(i - 1)]) != ch) return i;
  return n + 1;
}

void foldToCapitals(std::string& text, int first, int last) {
  // Clamping both ends makes an empty text or a reversed range a no-op.
  const int from = std::max(first, 1);
  const int to = std::min(last, static_cast<int>(text.size()));
  for (int i = from; i <= to; ++i) {
    text[i - 1] = static_cast<char>(capitalOf(static_cast<std::uint8_t>(text[i - 1])));
  }
}

std::string normaliseWord(std::string_view text) {
  std::string folded(text);
  foldToCapitals(folded, 1, static_cast<int>(folded.size()));
  // "l'été" becomes "LETE"; a text of dropped characters alone becomes empty.
  std::erase_if(folded, [](char c) { return isFoldedAway(static_cast<std::uint8_t>(c)); });
  return folded;
}

std::string centre(std::string_view text, int width) {
  // The subtraction is signed so that a text wider than width gets no margin instead of a huge
  // one.
  const int margin = std::max(0, (width - static_cast<int>(text.size())) / 2);
  std::string out(static_cast<std::size_t>(margin), ' ');
  out += text;
  return out;
}

bool isTextLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xA5) || (c >= 0xE0 && c <= 0xEB);
}

bool isCapitalSentenceEnd(std::uint8_t c) {
  return c == '!' || c == '*' || c == '.' || c == ':' || c == '?' || c == '\\' || c == '|' || c == 0xA8 || c == 0xAD;
}

bool isClosingPunct(std::uint8_t c) {
  return c == '!' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?' || c == '^' || c == '|';
}

// Apostrophe and hyphen are not breaks, so "l'eau" stays one word.
bool isWordBreak(std::uint8_t c) { return c == ' ' || c == 0xFF || isClosingPunct(c); }
