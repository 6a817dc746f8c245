// The small rules the index files depend on: analysis codes, the word table.
#include <gtest/gtest.h>

#include <string>

#include "analysis_codes.h"
#include "corpus_scan.h"
#include "word_table.h"

namespace {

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
