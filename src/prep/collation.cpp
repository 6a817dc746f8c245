/*
 * Builds the sort keys of words and compares them. collationKey folds the word byte by byte
 * through a small table and sets the group from the first folded byte, and collationLess compares
 * group, folded form and raw word in that order.
 */
#include "collation.h"

#include <tuple>

namespace {

unsigned char foldByte(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 0x83: case 0x84: case 0x85: case 0x86: return 'A';
    case 0x87: return 'C';
    case 0x82: case 0x88: case 0x89: case 0x8A: return 'E';
    case 0x8B: case 0x8C: case 0x8D: return 'I';
    case 0x93: case 0x94: case 0x95: return 'O';
    case 0x81: case 0x96: case 0x97: return 'U';
    case 0x98: return 'Y';
    default: return c;
  }
}

}  // namespace

std::string foldForCollation(std::string_view word) {
  word = word.substr(0, 25);
  std::string out;
  out.reserve(word.size());
  for (const char ch : word) {
    const unsigned char c = foldByte(static_cast<unsigned char>(ch));
    if (c == '\'' || c == '+' || c == '-' || c == '_' || c == '`') continue;
    out += static_cast<char>(c);
  }
  return out;
}

CollationKey collationKey(std::string_view word) {
  CollationKey k;
  k.word = std::string(word.substr(0, 25));
  k.folded = foldForCollation(word);
  // Tested after the deletions: "-a" folds to "A" (41h) and joins the letters, while "-" alone
  // folds to nothing and goes to the other group.
  k.otherGroup = k.folded.empty() || static_cast<unsigned char>(k.folded[0]) < 0x41;
  return k;
}

bool collationLess(const CollationKey& a, const CollationKey& b) {
  // std::string compares as unsigned char: byte order.
  return std::tie(a.otherGroup, a.folded, a.word) < std::tie(b.otherGroup, b.folded, b.word);
}
