// The statistics table, the page tables and the table of contents of a corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus/corpus_tables.h"
#include "corpus/data_dir_fixture.h"
#include "platform/backend.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "support/headless.h"
#include "ui/screen.h"

namespace {

// Thirteen groups "a/b/c/*" whose values are r, 10r and 100r for row r,
// the first one replaced by firstRow when given.
std::string fullSta(const std::string& firstRow = "1/10/100/*") {
  // firstRow must hold exactly one *, or the later groups would shift and the thirteenth would no
  // longer be row 13.
  std::string out = firstRow;
  for (int r = 2; r <= 13; ++r)
    out += std::to_string(r) + "/" + std::to_string(10 * r) + "/" + std::to_string(100 * r) + "/*";
  return out;
}

// Row and column are 1-based, like the indexes of staTable.
struct StaCell {
  int row, column;
  double value;
};

class CorpusTablesTest : public DataDirTest {};

TEST_F(CorpusTablesTest, StatisticsParser) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<StaCell> cells;  // cells to check; every other cell named in no case is not looked at
    // Expected to equal row 13, column 1, hence 0 for a text with fewer than thirteen groups.
    double corpusTotal;
  };
  const std::vector<Case> cases = {
      {"thirteen rows", fullSta(), {{1, 1, 1}, {1, 2, 10}, {1, 3, 100}, {12, 3, 1200}, {13, 1, 13}}, 13},
      {"spaces anywhere", fullSta(" 1 2 / 3 4/5 /* "), {{1, 1, 12}, {1, 2, 34}, {1, 3, 5}}, 13},
      {"fractions, exponents and signs", "1.5/2e3/-4.25/*+7/.5/1E-2/*", {{1, 1, 1.5}, {1, 2, 2000}, {1, 3, -4.25},
                                                                       {2, 1, 7}, {2, 2, 0.5}, {2, 3, 0.01}}, 0},
      {"a text that is no number gives 0", "abc/1x/-/*inf/nan/0x10/*//3/*", {{1, 1, 0}, {1, 2, 0}, {1, 3, 0},
                                                                              {2, 1, 0}, {2, 2, 0}, {2, 3, 0},
                                                                              {3, 1, 0}, {3, 3, 3}}, 0},
      {"values past the third of a row are dropped", "1/2/3/4/5/*6/7/8/*", {{1, 3, 3}, {2, 1, 6}, {2, 3, 8}}, 0},
      {"a row ends at * but the number text goes on", "1/2/3/4*5/6/7/*", {{1, 3, 3}, {2, 1, 45}, {2, 2, 6}}, 0},
      {"a line break becomes part of the next number", "1/2/3/*\r\n4/5/6/*", {{2, 1, 0}, {2, 2, 5}}, 0},
      {"a file that ends before its 13th *", "1/2/3/*4/5/6/*7/8", {{1, 1, 1}, {2, 3, 6}, {3, 1, 7}, {3, 2, 0},
                                                                   {13, 1, 0}}, 0},
      {"groups after the 13th are not read", fullSta() + "99/99/99/*", {{13, 3, 1300}}, 13},
      {"nothing at all", "", {{1, 1, 0}, {13, 1, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorpusTables t;
    parseStaTable(reinterpret_cast<const std::uint8_t*>(c.text.data()), static_cast<std::int64_t>(c.text.size()), t);
    for (const StaCell& cell : c.cells) {
      EXPECT_DOUBLE_EQ(t.staTable[cell.row][cell.column], cell.value) << "row " << cell.row << " column " << cell.column;
    }
    EXPECT_DOUBLE_EQ(t.corpusTotal, c.corpusTotal);
  }
  // Cells the file does not give are 0, whatever an earlier corpus left.
  CorpusTables t;
  // 77 is in none of the expected cells, so a cell the parser failed to clear would show.
  for (auto& row : t.staTable) row.fill(77);
  const std::string shortFile = "1/2/3/*";
  // 7 is the length of shortFile, its final star included.
  parseStaTable(reinterpret_cast<const std::uint8_t*>(shortFile.data()), 7, t);
  for (int r = 1; r <= 13; ++r)
    for (int col = 1; col <= 3; ++col) EXPECT_DOUBLE_EQ(t.staTable[r][col], r == 1 ? col : 0) << r << "," << col;
}

TEST_F(CorpusTablesTest, StatisticsLoadOncePerCorpus) {
  programState().sentenceCut = true;  // a decimal point is no place to cut the table
  // Were the sentence cut applied, the text would end after the "3." of the first row and the
  // total would be 0 instead of 13.
  writeFile("CORP.STA", fullSta("1.5/2.5/3.5/*") + "\r\n");
  Sta_Load();
  CorpusTables& t = corpusTables();
  EXPECT_TRUE(programState().opOk);
  EXPECT_TRUE(t.staLoaded);
  EXPECT_DOUBLE_EQ(t.staTable[1][3], 3.5);
  EXPECT_DOUBLE_EQ(t.corpusTotal, 13);
  // The loader must leave the caller's setting as it found it, since the corpus text is read with
  // the same flag.
  EXPECT_TRUE(programState().sentenceCut);
  // Loaded: the file is not read again until the next corpus choice.
  writeFile("CORP.STA", "9/9/9/*");
  Sta_Load();
  EXPECT_DOUBLE_EQ(t.staTable[1][1], 1.5);
  // Resetting the tables is what allows a new read; only then does the 9 of the rewritten file
  // appear.
  resetCorpusTables();
  Sta_Load();
  EXPECT_DOUBLE_EQ(t.staTable[1][1], 9);
}

TEST_F(CorpusTablesTest, MissingStatisticsAreReported) {
  // The message waits for a key. The check that no key is left shows that it was really displayed
  // and dismissed.
  addKeys("<Esc>");
  Sta_Load();
  EXPECT_FALSE(programState().opOk);
  EXPECT_FALSE(corpusTables().staLoaded);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_EQ(keysLeft(), 0u);
  const auto& screens = static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens.back().find("Traitement impossible"), std::string::npos) << screens.back();
  EXPECT_NE(screens.back().find("CORP.STA"), std::string::npos) << screens.back();
}

// A count below zero cannot come from a corpus: the table is refused as
// damaged, every time it is asked for, and nothing of it is used.
TEST_F(CorpusTablesTest, StatisticsWithANegativeCountAreRefused) {
  std::string lastRowNegative = fullSta();
  // Row 13 reads 13/130/1300, so this makes the very last cell negative, and the three texts
  // together cover the first cell, one with a fraction and the end of the table.
  lastRowNegative.replace(lastRowNegative.rfind("/1300/"), 6, "/-1300/");
  for (const std::string& text : {fullSta("-1/10/100/*"), fullSta("1/10/-0.5/*"), lastRowNegative}) {
    SCOPED_TRACE(text);
    resetCorpusTables();
    writeFile("CORP.STA", text);
    // The second attempt shows that a refusal is not remembered as a load: the file is judged and
    // reported again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      // A new backend starts with no recorded screens, so the count of 1 below belongs to this
      // attempt alone. The flags are cleared for the same reason.
      startHeadless();
      programState().backToMenu = programState().stopRequested = false;
      addKeys("<Esc>");
      Sta_Load();
      EXPECT_EQ(keysLeft(), 0u);
      EXPECT_FALSE(corpusTables().staLoaded);
      EXPECT_TRUE(programState().backToMenu);
      EXPECT_TRUE(programState().opOk);  // shown here, not again by the main loop
      const auto& screens = static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
      ASSERT_EQ(screens.size(), 1u);
      EXPECT_NE(screenWords(screens[0]).find("CORP.STA est endommagé"), std::string::npos) << screens[0];
    }
  }
  // Zero is a count.
  resetCorpusTables();
  writeFile("CORP.STA", fullSta("0/0/0/*"));
  Sta_Load();
  EXPECT_TRUE(corpusTables().staLoaded);
}

// Each space ends a token, and an empty token still takes a place, with value 0. The place matters
// because the page tables read the numbers in pairs: in "1200  3" the 3 moves from second to
// third. A token must be a whole integer to count, so "12a" and "3.5" give 0 while "+4" gives 4.
TEST_F(CorpusTablesTest, PageLineTokens) {
  struct Case {
    const char* name;
    std::string line;
    std::vector<std::int64_t> first;  // the first numbers; the rest must be 0
  };
  const std::vector<Case> cases = {
      {"single spaces", "1200 3 5400 7", {1200, 3, 5400, 7}},
      {"two spaces give an empty token", "1200  3", {1200, 0, 3}},
      {"a trailing space adds no token", "1200 3 ", {1200, 3}},
      {"a leading space gives an empty first token", " 1200 3", {0, 1200, 3}},
      {"tokens that are not numbers", "12a 3.5 - +4 -6 x", {0, 0, 0, 4, -6, 0}},
      {"offsets beyond 32 bits", "5000000000 2", {5000000000LL, 2}},
      {"numbers beyond 64 bits give 0", "99999999999999999999 2", {0, 2}},
      {"an empty line", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto numbers = pagNumbers(c.line);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      EXPECT_EQ(numbers[k], k < c.first.size() ? c.first[k] : 0) << "token " << k + 1;
    }
  }
  // At most 42 tokens are taken.
  std::string many;
  for (int k = 1; k <= 60; ++k) many += std::to_string(k) + " ";
  // Sixty tokens are offered and 42 kept, which is 21 pairs, the number the page tables hold.
  const auto numbers = pagNumbers(many);
  EXPECT_EQ(numbers.size(), 42u);
  EXPECT_EQ(numbers[41], 42);
}

TEST_F(CorpusTablesTest, PageTablesLoad) {
  std::string many;
  for (int k = 1; k <= 30; ++k) many += std::to_string(1000 * k) + " " + std::to_string(k) + " ";
  // The first line pairs offsets with pages, the second references with pages. Thirty offset pairs
  // are written so that the limit falls inside the line, at 21000 and page 21.
  writeFile("CORP.PAG", crlf({many, "11011 1 1110 40"}));
  // A value no load would give, to show that loading sets startRef itself.
  corpusTables().startRef = "XXXXX";
  Pag_Load();
  const CorpusTables& t = corpusTables();
  EXPECT_TRUE(programState().opOk);
  EXPECT_TRUE(t.pagLoaded);
  EXPECT_EQ(t.startRef, "0011");
  // Pairs past the 21st are dropped.
  EXPECT_EQ(t.pagOffset[1], 1000);
  EXPECT_EQ(t.pagOffsetPage[1], 1);
  EXPECT_EQ(t.pagOffset[21], 21000);
  EXPECT_EQ(t.pagOffsetPage[21], 21);
  EXPECT_EQ(t.pagRef[1], 11011);
  EXPECT_EQ(t.pagRefPage[1], 1);
  EXPECT_EQ(t.pagRef[2], 1110);
  EXPECT_EQ(t.pagRefPage[2], 40);
  EXPECT_EQ(t.pagRefPage[3], 0);
}

TEST_F(CorpusTablesTest, PageTablesWithoutFileStayEmpty) {
  // Left over from an earlier corpus, as it were: a missing file must still clear the table.
  // Unlike the statistics, the page tables are optional, so opOk stays true and no message
  // appears.
  corpusTables().pagOffset[1] = 55;
  programState().opOk = true;
  Pag_Load();
  EXPECT_FALSE(corpusTables().pagLoaded);
  EXPECT_EQ(corpusTables().pagOffset[1], 0);
  EXPECT_EQ(corpusTables().startRef, "0011");
  EXPECT_TRUE(programState().opOk);
  EXPECT_EQ(static_cast<HeadlessBackend&>(platformBackend()).waitScreens().size(), 0u);
}

TEST_F(CorpusTablesTest, PageTablesLoadOncePerCorpus) {
  writeFile("CORP.PAG", crlf({"100 2", "11 1"}));
  Pag_Load();
  // The rewritten file differs only in its first pair, so offset 100 or 900 tells which version is
  // in the table.
  writeFile("CORP.PAG", crlf({"900 9", "11 1"}));
  Pag_Load();
  EXPECT_EQ(corpusTables().pagOffset[1], 100);
  resetCorpusTables();
  Pag_Load();
  EXPECT_EQ(corpusTables().pagOffset[1], 900);
}

TEST_F(CorpusTablesTest, TableOfContents) {
  defineZone(2, 2, 3, 79, 23);
  selectZone(2);
  writeFile("CORP.TAB", crlf({"Livre I ........ 1", "Livre II ....... 12"}));
  Tab_Show();
  EXPECT_TRUE(programState().opOk);
  EXPECT_FALSE(programState().stopRequested);
  // screenRow counts from column 1 of the screen and the zone starts at column 2, so the three
  // blanks before "Livre" are one column outside the zone and two of indent.
  EXPECT_TRUE(screenRowsAre(3, {std::string(28, ' ') + " TABLE DES MATIERES ", "",
                                "   Livre I ........ 1", "   Livre II ....... 12", ""}));
  // Column 29 is the first after the 28 blanks, so these two cells are the title's own leading
  // blank and its T.
  EXPECT_EQ(attrsOf(29, 3, 2), "30 30");
}

TEST_F(CorpusTablesTest, TableOfContentsScrollsInItsZone) {
  defineZone(2, 2, 3, 79, 23);
  selectZone(2);
  // Forty lines, after the title and its blank row, are twice what the zone can hold, so the text
  // must scroll.
  std::string text;
  for (int k = 1; k <= 40; ++k) text += "Ligne " + std::to_string(k) + "\r\n";
  writeFile("CORP.TAB", text);
  Tab_Show();
  // 21 rows in the zone: the last line written is followed by the cursor's blank row.
  EXPECT_EQ(screenRow(22), "   Ligne 40");
  EXPECT_EQ(screenRow(23), "");
  EXPECT_EQ(screenRow(2), "");  // outside the zone
}

TEST_F(CorpusTablesTest, MissingTableOfContentsShowsNothing) {
  // A marker on the screen: it survives only if nothing is cleared or drawn over it when the file
  // is missing.
  Video_PutString(5, 5, "garde", 0x70);
  Tab_Show();
  EXPECT_EQ(screenRow(5), "    garde");
  EXPECT_FALSE(programState().stopRequested);
}

}  // namespace
