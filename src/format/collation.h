// The collation of index words: the order of the alphabetical index files
// (.ALP, .FCO, .MOT), in which the index writer sorts them and the reader
// looks a word up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Characters of a word that take part in the collation.
inline constexpr std::size_t collationWidth = 25;

// The folded form of a word: at most its first 25 characters, letters in
// capitals without accent (capitalOf), then every ' + - _ ` deleted.
std::string foldForCollation(std::string_view word);

// Words whose folded form starts with a character of code 41h or more come
// first (the letter group), then the others (digits, signs, and an empty
// folded form).
constexpr bool inLetterGroup(std::string_view folded) {
  return !folded.empty() && static_cast<unsigned char>(folded[0]) >= 0x41;
}

enum class CollationOrder { before, equal, after };

// Order of word against key, foldedKey being foldForCollation(key): both cut
// to 25 characters; equal bytes are equal; words of the same folded form in
// byte order; otherwise by group, then by folded form in byte order.
CollationOrder collationOrder(std::string_view word, std::string_view key, std::string_view foldedKey);

// A word with its folded form computed once, for sorting.
struct CollationKey {
  bool otherGroup = false;  // !inLetterGroup(folded)
  std::string folded;
  std::string word;  // the word cut to 25 characters
};

CollationKey collationKey(std::string_view word);

// Strict order of two keys: the order of collationOrder.
bool collationLess(const CollationKey& a, const CollationKey& b);
