// The small rules the index files depend on: collation, descriptors, tag
// numbers, analysis codes, the word table.
#include <gtest/gtest.h>

#include <string>

#include "analysis_codes.h"
#include "format/collation.h"
#include "corpus_scan.h"
#include "word_table.h"

namespace {

TEST(PrepCollation, OrderOfTheAlphabeticalIndex) {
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
  for (std::size_t i = 1; i < std::size(ordered); ++i) {
    const auto a = collationKey(ordered[i - 1]), b = collationKey(ordered[i]);
    EXPECT_TRUE(collationLess(a, b)) << ordered[i - 1] << " < " << ordered[i];
    EXPECT_FALSE(collationLess(b, a)) << ordered[i] << " > " << ordered[i - 1];
  }
  EXPECT_EQ(foldForCollation("\x83\x84\x85\x86\x87\x82\x88\x89\x8a\x8b\x8c\x8d\x93\x94\x95\x81\x96\x97\x98"),
            "AAAACEEEEIIIOOOUUUY");
  EXPECT_EQ(foldForCollation("abcdefghijklmnopqrstuvwxyz+++"), "ABCDEFGHIJKLMNOPQRSTUVWXY");
}

TEST(PrepDescriptor, SameFlagsAsTheTextDescriptor) {
  struct Case {
    const char* text;
    int number;
  };
  const Case cases[] = {
      {"0011", 110},    {"00110", 110}, {"10020", 10020}, {"11111", 11111}, {"1111", 11110},
      {"21121", 21121}, {"9999", 10010}, {"1111x", 11110}, {"111111", 11110}, {"A0000", 10000},
  };
  for (const auto& c : cases) EXPECT_EQ(canonicalDescriptor(c.text), c.number) << c.text;
}

TEST(PrepTagNumber, SignedSixteenBitsAfterLeadingSpaces) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  const Case cases[] = {{"12", true, 12},      {"  7", true, 7},      {"-3", true, -3},  {"32767", true, 32767},
                        {"-32768", true, -32768}, {"32768", false, 0}, {"", false, 0},   {"1 ", false, 0},
                        {"x", false, 0},       {"+", false, 0}};
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(parseTagNumber(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(PrepAnalysis, ValidCodesOfEveryPosition) {
  const char* valid[] = {
      "",           "2",          "2032110000", "1C00103111", "1A00103111", "3B", "4700130000",
      "5600000000", "6B",         "82",         "9",          "1300000051", "1300000068",
      "0000000000", "2@1",        "1@-1@2",     "1@+12",      "1@-999",
  };
  for (const char* a : valid) {
    std::size_t pos = 0;
    EXPECT_EQ(checkAnalysis(a, pos), "") << a;
  }
  const char* invalid[] = {"A", "21", "71", "1D", "3C", "57", "83", "2070000000", "20000000000", "0000000040",
                           "0000000003", "1@", "1@@2", "1@x", "1@-12345", "1@-"};
  for (const char* a : invalid) {
    std::size_t pos = 0;
    EXPECT_NE(checkAnalysis(a, pos), "") << a;
  }
}

TEST(PrepWordTable, CountsSurviveGrowth) {
  WordTable t;
  resetWordTable(t, 3);
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 5000; ++i) WordTable_Add(t, "w" + std::to_string(i), static_cast<std::size_t>(round + 1));
  WordTable_Add(t, "w42", 2);
  ASSERT_EQ(WordTable_Size(t), 5000u);
  for (std::size_t i = 0; i < WordTable_Size(t); ++i) {
    const std::string w(WordTable_Word(t, i));
    EXPECT_EQ(WordTable_Count(t, i, 1), 1u) << w;
    EXPECT_EQ(WordTable_Count(t, i, 2), w == "w42" ? 2u : 1u) << w;
    EXPECT_EQ(WordTable_Total(t, i), w == "w42" ? 4u : 3u) << w;
  }
}

}  // namespace
