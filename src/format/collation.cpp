/*
 * Ranks index words by letter group, then folded form, then raw bytes. collationOrder does it for
 * one lookup against a key folded beforehand, collationLess for sorting keys made by collationKey.
 * The two must change together, or lookups stop matching the sorted order.
 */
#include "format/collation.h"

#include <tuple>

#include "format/text.h"

std::string foldForCollation(std::string_view word) {
  // The cut comes before the deletions, so a deleted character still uses one of the 25 places.
  word = word.substr(0, collationWidth);
  std::string out;
  out.reserve(word.size());
  for (const char ch : word) {
    const std::uint8_t c = capitalOf(static_cast<std::uint8_t>(ch));
    if (isFoldedAway(c)) continue;
    out += static_cast<char>(c);
  }
  return out;
}

CollationOrder collationOrder(std::string_view word, std::string_view key, std::string_view foldedKey) {
  word = word.substr(0, collationWidth);
  key = key.substr(0, collationWidth);
  if (word == key) return CollationOrder::equal;
  // std::string_view compares as unsigned char: byte order.
  const std::string folded = foldForCollation(word);
  if (folded == foldedKey) return word < key ? CollationOrder::before : CollationOrder::after;
  const bool wordLetters = inLetterGroup(folded), keyLetters = inLetterGroup(foldedKey);
  if (wordLetters != keyLetters) return wordLetters ? CollationOrder::before : CollationOrder::after;
  return std::string_view(folded) < foldedKey ? CollationOrder::before : CollationOrder::after;
}

CollationKey collationKey(std::string_view word) {
  CollationKey k;
  k.word = std::string(word.substr(0, collationWidth));
  k.folded = foldForCollation(word);
  k.otherGroup = !inLetterGroup(k.folded);
  return k;
}

bool collationLess(const CollationKey& a, const CollationKey& b) {
  // false sorts before true, which puts the letter group first.
  return std::tie(a.otherGroup, a.folded, a.word) < std::tie(b.otherGroup, b.folded, b.word);
}
