// The line grammars of the part table, the statistics table and the page tables.
#include <gtest/gtest.h>

#include <string>

#include "format/table_lines.h"

namespace {

// The program reads every line; the text check refuses the lines it would
// read without their two "/" or their "=".
TEST(PartLine, FieldsOfWholeAndDamagedLines) {
  // The name, label, key and value columns give the expected fields, and the two flags say whether
  // the line had its two "/" and its "=". A damaged line still yields fields.
  struct Case {
    const char* line;
    const char* name;
    const char* label;
    const char* key;
    const char* value;
    bool bothSlashes, hasEquals;
  };
  // The first "=" ends the key, so "a/b/c=d=e" keeps "d=e" whole as its value. Without "=" the
  // last piece becomes the value and the key stays empty. With one "/" the piece before it is the
  // name, and the label stays empty.
  const Case cases[] = {
      {"Premier livre/Livre I/Liv=1", "Premier livre", "Livre I", "Liv", "1", true, true},
      {"a/b/c=d=e", "a", "b", "c", "d=e", true, true},
      {"//=", "", "", "", "", true, true},
      {"a/b/value", "a", "b", "", "value", true, false},
      {"a/Liv=1", "a", "", "Liv", "1", false, true},
      {"Liv=1", "", "", "Liv", "1", false, true},
      {"", "", "", "", "", false, false},
  };
  for (const Case& c : cases) {
    const PartLine p = splitPartLine(c.line);
    EXPECT_EQ(p.name, c.name) << c.line;
    EXPECT_EQ(p.label, c.label) << c.line;
    EXPECT_EQ(p.key, c.key) << c.line;
    EXPECT_EQ(p.value, c.value) << c.line;
    EXPECT_EQ(p.bothSlashes, c.bothSlashes) << c.line;
    EXPECT_EQ(p.hasEquals, c.hasEquals) << c.line;
  }
}

TEST(StaTable, WrittenRowsReadBack) {
  std::string sta;
  for (int p = 1; p <= 12; ++p) appendStaRow(sta, 1000u * p, 10u * p, p);
  // The thirteenth row stands for the corpus: 1000 and 10 times 1 + 2 + ... + 12 = 78 give 78000
  // and 780.
  appendStaRow(sta, 78000, 780, 12);
  // An empty line closes the text, and the thirteen rows must read back the same with it.
  sta += "\r\n";
  StaTable table;
  parseStaTable(reinterpret_cast<const std::uint8_t*>(sta.data()), static_cast<std::int64_t>(sta.size()), table);
  for (int p = 1; p <= 12; ++p) {
    EXPECT_EQ(table[p][1], 1000.0 * p) << p;
    EXPECT_EQ(table[p][2], 10.0 * p) << p;
    EXPECT_EQ(table[p][3], p) << p;
  }
  EXPECT_EQ(table[13][1], 78000);
  EXPECT_EQ(table[13][3], 12);
}

TEST(PagLine, WrittenPairsReadBack) {
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
  // The first numbers start above 4294967295, so a reader or writer that cut them to 32 bits would
  // fail here.
  for (int j = 0; j < pagEntries; ++j) pairs.emplace_back(5'000'000'000LL + j * 977, j + 1);
  const auto numbers = pagNumbers(pagLine(pairs));
  // The numbers come back flat: pair j fills places 2j and 2j + 1.
  for (std::size_t j = 0; j < pairs.size(); ++j) {
    EXPECT_EQ(numbers[2 * j], pairs[j].first) << j;
    EXPECT_EQ(numbers[2 * j + 1], pairs[j].second) << j;
  }
  EXPECT_EQ(pagLine({}), "");
}

}  // namespace
