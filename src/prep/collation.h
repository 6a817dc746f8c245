// The collation order of the alphabetical index files (.ALP, .FCO, .MOT),
// the order in which the program looks a word up.
#pragma once

#include <string>
#include <string_view>

// The folded form of a word: at most its first 25 characters, letters in
// capitals without accent (code page 437 a-z, â ä à å, ç, é ê ë è, ï î ì,
// ô ö ò, ü û ù, ÿ), then every apostrophe, "+", "-", "_" and back-quote
// deleted, the result cut to 25 characters.
std::string foldForCollation(std::string_view word);

// Sort key of a word: words whose folded form starts with a character of
// code 41h or more (the letter group) come first, then the others (digits,
// signs, and an empty folded form); within a group by folded form in byte
// order, and words of the same folded form by their own bytes.
struct CollationKey {
  bool otherGroup = false;
  std::string folded;
  std::string word;  // the word cut to 25 characters
};

CollationKey collationKey(std::string_view word);

// Strict order of two keys.
bool collationLess(const CollationKey& a, const CollationKey& b);
