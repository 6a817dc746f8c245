// The frequency table by part: its golden screen on the mini corpus, the
// widths of its numbers, a corpus of one part, and a listing printed.
#include <algorithm>
#include <string>
#include <vector>

#include "corpus/corpus_tables.h"
#include "index_fixture.h"
#include "indexes/frequency_table.h"

namespace {

using Rows = std::vector<std::string>;

TEST_F(IndexTest, FrequencyTableOfTheMiniCorpus) {
  useMini();
  runEntry(9, Freq_Table, "<PgDn><F3>");
  // One wait comes before PgDn and one before F3.
  ASSERT_EQ(backend().waitScreens().size(), 2u);
  // The second screen is compared, so PgDn must have left the table as it was. Occurrences add up,
  // 13 + 9 = 22, but words don't: 8 + 5 = 13 against a total of 12, because one word occurs in
  // both parts and counts once.
  EXPECT_EQ(waitRows(1, 2, 25),
            (Rows{"┌──────────────────────────────────────────────────────────────────────────────┐",
                  "│               ┌───────────────┬───────────────┬───────────────┐              │",
                  "│               │    PARTIE     │     MOTS      │  OCCURRENCES  │              │",
                  "│               ├───────────────┼───────────────┼───────────────┤              │",
                  "│               │   Livre I     │        8      │       13      │              │",
                  "│               │   Livre II    │        5      │        9      │              │",
                  "│               ├───────────────┼───────────────┼───────────────┤              │",
                  "│               │    TOTAL      │       12      │       22      │              │",
                  "│               └───────────────┴───────────────┴───────────────┘              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "│                                                                              │",
                  "└──────────────────────────────────────────────────────────────────────────────┘",
                  " F1 AIDE                                                   F8 EXPORT    F3 MENU"}));
  // F3 sends the user back to the menu.
  EXPECT_TRUE(programState().backToMenu);
}

TEST_F(IndexTest, FrequencyTableNumberWidthsAndLabels) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> parts;
    // The order here is the reverse of the screen, where the words come before the occurrences.
    // The last element is the corpus, the ones before it are the parts in order.
    std::vector<std::array<double, 2>> rows;  // occurrences, words of each part, then of the corpus
    Rows lines;                                // from the rule under the titles to the bottom rule
  };
  // The table's left margin, the same on each of its lines.
  const std::string m(15, ' ');
  // A number cell is 15 wide: 4 spaces, the number aligned right in the common width, then spaces
  // up to the bar. Width 5 leaves 6 after it, width 6 leaves 5 and width 7 leaves 4. At 11 nothing
  // is left, so 1.23457e+14, which has 11 characters, touches the bar. The width is shared by the
  // whole table, so a small number such as 1 moves right with the widest. Labels get 3 spaces
  // before them and are filled up to the bar, so 10 characters leave 2.
  const Case cases[] = {
      {"one part: only the total between the middle rules",
       {{"Tout", "Tout", "P=1"}},
       {{{500, 120}}, {{500, 120}}},
       {m + "├───────────────┼───────────────┼───────────────┤", m + "├───────────────┼───────────────┼───────────────┤",
        m + "│    TOTAL      │      120      │      500      │", m + "└───────────────┴───────────────┴───────────────┘"}},
      {"99999 occurrences: 5 wide, a label of 10 characters, a value rounded",
       {{"Un", "ABCDEFGHIJ", "P=1"}, {"Deux", "B", "P=2"}},
       {{{99998.6, 1234.6}}, {{1, 1}}, {{99999, 1235}}},
       {m + "├───────────────┼───────────────┼───────────────┤", m + "│   ABCDEFGHIJ  │     1235      │    99999      │",
        m + "│   B           │        1      │        1      │", m + "├───────────────┼───────────────┼───────────────┤",
        m + "│    TOTAL      │     1235      │    99999      │", m + "└───────────────┴───────────────┴───────────────┘"}},
      {"100000 occurrences: the six digits widen the numbers to 6",
       {{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}},
       {{{99999.4, 1234.6}}, {{1, 1}}, {{100000, 1235}}},
       {m + "├───────────────┼───────────────┼───────────────┤", m + "│   I           │      1235     │     99999     │",
        m + "│   II          │         1     │         1     │", m + "├───────────────┼───────────────┼───────────────┤",
        m + "│    TOTAL      │      1235     │    100000     │", m + "└───────────────┴───────────────┴───────────────┘"}},
      {"100001 occurrences: 7 wide",
       {{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}},
       {{{100000, 7000}}, {{1, 1}}, {{100001, 7000}}},
       {m + "├───────────────┼───────────────┼───────────────┤", m + "│   I           │       7000    │     100000    │",
        m + "│   II          │          1    │          1    │", m + "├───────────────┼───────────────┼───────────────┤",
        m + "│    TOTAL      │       7000    │     100001    │", m + "└───────────────┴───────────────┴───────────────┘"}},
      {"a number wider than 5 widens every number of the table, the bars stay",
       {{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}},
       {{{100000, 123456}}, {{0, 0}}, {{100000, 123456}}},
       {m + "├───────────────┼───────────────┼───────────────┤", m + "│   I           │    123456     │    100000     │",
        m + "│   II          │         0     │         0     │", m + "├───────────────┼───────────────┼───────────────┤",
        m + "│    TOTAL      │    123456     │    100000     │", m + "└───────────────┴───────────────┴───────────────┘"}},
      {"a number of more than 11 digits in exponent notation, in its cell",
       {{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}},
       {{{123456789012345, 7}}, {{3, 1}}, {{123456789012348, 8}}},
       {m + "├───────────────┼───────────────┼───────────────┤", m + "│   I           │              7│    1.23457e+14│",
        m + "│   II          │              1│              3│", m + "├───────────────┼───────────────┼───────────────┤",
        m + "│    TOTAL      │              8│    1.23457e+14│", m + "└───────────────┴───────────────┴───────────────┘"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The labels in the first column come from the part table, so it must describe the same parts
    // as the rows filled in below.
    setParts(c.parts);
    CorpusTables& t = corpusTables();
    // The tables are shared by the whole program, so they are emptied for each case; otherwise
    // rows of the case before would remain.
    t = CorpusTables{};
    // Stops one short of the end, because the last element is the corpus. Parts start at row 1,
    // with occurrences in column 1 and words in column 2.
    for (std::size_t p = 0; p + 1 < c.rows.size(); ++p) {
      t.staTable[p + 1][1] = c.rows[p][0];
      t.staTable[p + 1][2] = c.rows[p][1];
    }
    // The corpus has a fixed row of its own, staRows, however few parts there are.
    t.staTable[staRows][1] = c.rows.back()[0];
    t.staTable[staRows][2] = c.rows.back()[1];
    // The number of occurrences is held twice, in the table and in corpusTotal, and both must
    // agree as they would after loading.
    t.corpusTotal = c.rows.back()[0];
    Rows lines;
    for (const std::string& l : Freq_Lines()) lines.push_back(cp437ToUtf8(l));
    // Two lines come before the expected ones: the top rule and the titles. The size is asserted
    // first because the lines are indexed and cut just below.
    ASSERT_EQ(lines.size(), c.lines.size() + 2);
    EXPECT_EQ(lines[1], m + "│    PARTIE     │     MOTS      │  OCCURRENCES  │");
    EXPECT_EQ(Rows(lines.begin() + 2, lines.end()), c.lines);
  }
}

TEST_F(IndexTest, FrequencyTableWithoutStatisticsShowsOnlyTheMissingFile) {
  useMini();
  // The file goes after the mini corpus is in place and before the entry runs, so the entry itself
  // meets the gap.
  std::filesystem::remove(path("CORP.STA"));
  runEntry(9, Freq_Table, "<Esc>");
  // A single wait means that no table was drawn after the message.
  ASSERT_EQ(backend().waitScreens().size(), 1u);
  EXPECT_NE(screenWords(backend().waitScreens()[0]).find("CORP.STA est introuvable."), std::string::npos);
  // Reported once: the main loop finds nothing left to report.
  EXPECT_TRUE(programState().opOk);
  EXPECT_TRUE(programState().backToMenu);
}

TEST_F(IndexTest, HierarchicalIndexPrintedEndsThePrintRunOnce) {
  useMini();
  // The printed output is read back from the test's own directory, so the program has to start
  // there.
  programState().startDir = dir_ + "/";
  // In print mode the same listing goes to the printer file, page by page, with the two titles set
  // below above the column heads.
  programState().printMode = true;
  programState().headerTitle = "Corpus";
  programState().pageTitle = "Index";
  // Two words and their headings fit well within 20 lines, so no break is due inside the listing
  // and the one counted at the end can come only from closing the run.
  programState().pageLength = 20;
  // Bounds 4 to 4: the HIE file alone, stopped at its first word below 4.
  runEntry(5, Index_Hierarchical, "N4<Enter>4<Enter><PgDn>");
  // The file is closed before it is read, so that no buffered text is missing from it.
  Printer_Close();
  const std::string printed = fileBytes(path("LPT1.txt"));
  const std::string header = "                                   Livre I         Livre II            TOTAL";
  // The titles are centred in 77 columns, rounding down: (77 - 6) / 2 = 35 for "Corpus" and (77 -
  // 5) / 2 = 36 for "Index". Lines end in line feed then carriage return, in that order. Both
  // words have a total of 4, and the one that comes first in the alphabet is printed first.
  std::string expected = std::string(35, ' ') + "Corpus\n\r" + std::string(36, ' ') + "Index\n\r" + header + "\n\r\n\r" +
                         "et                                       2                2                4\n\r" +
                         "roma                                     0                4                4\n\r";
  // Only the beginning is compared; what follows the last word is covered by the two checks below.
  EXPECT_EQ(printed.substr(0, expected.size()), expected);
  // One page break, after the last line.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 1) << printed;
  // A word of the corpus with a total under the lower bound of 4 must not be printed.
  EXPECT_EQ(printed.find("arma"), std::string::npos);
}

}  // namespace
