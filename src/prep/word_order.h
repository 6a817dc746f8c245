// The orders in which the index files list the words of a word table.
#pragma once

#include <cstdint>
#include <vector>

#include "word_table.h"

// The word numbers in collation order (collationLess of their collation
// keys), sorted by up to `threads` threads. Index words have at most 25
// characters, so no two have the same key; longer words that share their
// first 25 characters come in no fixed order.
std::vector<std::uint32_t> wordsInCollationOrder(const WordTable& words, unsigned threads);
