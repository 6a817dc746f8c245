// The collation order of a word table, sorted by packed keys in several
// slices, is the order of the collation keys themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "format/collation.h"
#include "word_order.h"
#include "word_table.h"

namespace {

// Words that differ only in what folding removes or makes equal, that share
// long folded beginnings, that hold bytes below "A" and bytes 0, or fold to
// nothing.
WordTable trickyWords(std::size_t count, unsigned seed) {
  static const char alphabet[] = {'a', 'A', 'e', 'E', '\x82', '\x90', 'r', 's', '-', '+', '\'', '_', '`',
                                  '1', '0', '@', 'z', '\x00', '\x01', '\x8a', '\x98', 'y'};
  const std::string stems[] = {"", "res", "respublicarespublica", "arma+virumque+cano", "-"};
  std::mt19937 random(seed);
  WordTable t;
  resetWordTable(t, 1);
  while (WordTable_Size(t) < count) {
    std::string w = stems[random() % 5];
    const auto length = random() % 12;
    for (unsigned i = 0; i < length; ++i) w += alphabet[random() % sizeof alphabet];
    // Index words have at most 25 characters, so that no two words have
    // the same key.
    WordTable_Add(t, w.substr(0, 25), 1);
  }
  return t;
}

TEST(PrepWordOrder, PackedKeysSortAsTheCollationKeys) {
  for (const std::size_t count : {std::size_t{3000}, std::size_t{45000}}) {
    const WordTable t = trickyWords(count, static_cast<unsigned>(count));
    std::vector<CollationKey> keys;
    for (std::size_t i = 0; i < WordTable_Size(t); ++i) keys.push_back(collationKey(WordTable_Word(t, i)));
    std::vector<std::uint32_t> expected(WordTable_Size(t));
    std::iota(expected.begin(), expected.end(), 0u);
    std::sort(expected.begin(), expected.end(),
              [&](std::uint32_t a, std::uint32_t b) { return collationLess(keys[a], keys[b]); });
    for (const unsigned threads : {1u, 3u, 16u}) {
      SCOPED_TRACE(std::to_string(count) + " words, " + std::to_string(threads) + " threads");
      EXPECT_EQ(wordsInCollationOrder(t, threads), expected);
    }
  }
}

}  // namespace
