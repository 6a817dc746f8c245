// The collation of index words: the order the index writer sorts in is the
// order the lookup compares in.
#include <gtest/gtest.h>

#include <string>

#include "format/collation.h"

namespace {

// Each word comes strictly before the next.
const std::string ordered[] = {
    "ARMA", "Arma", "arma",          // same folded form: byte order of the words
    "armee",
    "arm\x82" "e",                   // armée folds to ARMEE too: after it in bytes
    "de", "d\x82",                   // "DE" for both: "de" < "dé" in bytes
    "-que", "qu'e", "que",           // "-" and "'" are deleted: QUE for the three
    "res+publica", "respublica",     // "+" deleted
    "zeta",
    "\x90tat",                       // É has no fold: 90h sorts after Z
    "",                              // empty folded form: the other group
    "1",                             // digits after every letter
    "3arma",
    "@",
};

TEST(Collation, OrderOfTheAlphabeticalIndex) {
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    const auto a = collationKey(ordered[i - 1]), b = collationKey(ordered[i]);
    EXPECT_TRUE(collationLess(a, b)) << ordered[i - 1] << " < " << ordered[i];
    EXPECT_FALSE(collationLess(b, a)) << ordered[i] << " > " << ordered[i - 1];
  }
  EXPECT_EQ(foldForCollation("\x83\x84\x85\x86\x87\x82\x88\x89\x8a\x8b\x8c\x8d\x93\x94\x95\x81\x96\x97\x98"),
            "AAAACEEEEIIIOOOUUUY");
  EXPECT_EQ(foldForCollation("abcdefghijklmnopqrstuvwxyz+++"), "ABCDEFGHIJKLMNOPQRSTUVWXY");
}

// Every pair of the list, both ways, and each word against itself.
TEST(Collation, TheLookupOrderIsTheSortOrder) {
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      const std::string& w = ordered[i];
      const std::string& k = ordered[j];
      const CollationOrder expected =
          i < j ? CollationOrder::before : (i == j ? CollationOrder::equal : CollationOrder::after);
      EXPECT_EQ(collationOrder(w, k, foldForCollation(k)), expected) << w << " / " << k;
    }
  }
  // Only 25 characters count, in the sort as in the lookup.
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  EXPECT_EQ(collationOrder(letters + "A", letters + "B", foldForCollation(letters + "B")), CollationOrder::equal);
  EXPECT_FALSE(collationLess(collationKey(letters + "A"), collationKey(letters + "B")));
}

}  // namespace
