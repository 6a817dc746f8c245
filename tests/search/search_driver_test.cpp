// Entries 2 and 3 run from the page-range question to the viewer on small
// corpora written by the tests (and on the bundled corpora when they have
// been built): what the user sees on the screen, in which colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "corpus/fuzz_seeds.h"
#include "output/export.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/printer_port.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/catalogue.h"
#include "shell/main_loop.h"
#include "support/csv_reader.h"

namespace {

// The whole content of a file.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}


constexpr std::uint8_t normal = colourSet.normalAttr;
constexpr std::uint8_t frame = colourSet.frameAttr;
constexpr std::uint8_t mark1 = colourSet.keyAttr;
constexpr std::uint8_t mark2 = colourSet.secondMarkAttr;

// Keys that move a list bar from line `from` to line `to` and pick it.
std::string pick(int from, int to) {
  std::string keys;
  for (int i = from; i < to; ++i) keys += "<Down>";
  for (int i = from; i > to; --i) keys += "<Up>";
  return keys + "<Enter>";
}

// Selection dialogue keys: one selection of the case "ablatif", or of a word
// list (the words typed in the first cells of the grid, the list not kept).
const std::string ablative = pick(1, 8) + pick(1, 6) + pick(6, 8) + pick(8, 13);
std::string wordList(const std::string& cells) { return pick(1, 2) + cells + "<Enter>N" + pick(2, 13); }
const std::string noMoreSelections = pick(1, 1);

// A book of two parts over three pages. Pages begin with their page tag; the
// descriptor names the part (with headings in the page display), the page and
// the line. Ablatives: Gladio, Magno, gaudio, urbe.
const char* const twoBooks[] = {
    "<Epg=1><Erf=2011><PARS=I>Puer{puer/202111} rosam{rosa/201213} amat{amo/1100103111}. Gladio{gladius/202116}",
    "pugnat{pugno/1100103111} miles{miles/203111}.",
    "<Epg=2>Magno{magnus/512116} cum{cum/7} gaudio{gaudium/202316} venit{venio/1400103111}.",
    "Domus{domus/204211} alta{altus/511211} est{sum/1700103111}.",
    "<Epg=3><PARS=II>Vir{vir/202111} rosam{rosa/201213} urbe{urbs/203216} dat{do/1100103111}.",
};

class SearchDriverTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    freshRun();
    writeFile("CORP.PAR", crlf({"Livre premier/L. I/PARS=I", "Livre second/L. II/PARS=II"}));
  }

  // Everything a run touches back to its start: a blank screen without keys,
  // the search's records, the reports' hooks; dataDir and the files stay.
  void freshRun() {
    startHeadless();
    resetKeyboard();
    resetZones();
    resetFileAccess();
    resetBlockReader();
    resetCorpusTables();
    resetReport();
    resetReportHooks();
    resetViewer();
    resetPrinter();
    resetReference();
    resetMachine();
    resetMatching();
    resetSelections();
    resetPositioning();
    resetPageRange();
    resetSearchDriver();
    resetExport();
    std::tm t{};  // 25 December 2026, 14:30
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 25, t.tm_hour = 14, t.tm_min = 30;
    exportState().fixedTime = t;
    pieces().clear();
    resetSearchReportSource();
    // Every piece of text the search writes, with the colour it is written in.
    // (An export writes the search again: its pieces are not the screen's.)
    Search_ReportSource().cleanForDisplay = [](std::string_view piece) {
      std::string shown = cleanForDisplay(piece);
      if (!reportState().capture) pieces().push_back({Screen_Attr(), std::string(piece), shown});
      return shown;
    };
    ProgramState& s = programState();
    s.startDir = dir_ + "/";
    s.endReached = false;
    s.printMode = false;
    resetWindows();
    Window_Init();
    makeProgramWindows();
  }

  void TearDown() override {
    resetReport();
    resetSearchReportSource();
    resetPrinter();
    resetPrinterPort();
    DataDirTest::TearDown();
  }

  struct Piece {
    std::uint8_t attr;
    std::string text;
    std::string shown;  // after the display cleaning
  };
  static std::vector<Piece>& pieces() {
    static std::vector<Piece> all;
    return all;
  }

  void writeText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += cp437(line) + "\r\n";
    writeFile("CORP.TLM", text);
  }

  // What the main loop does before entry 2 or 3, then the entry itself with
  // the keys given (they must end the run).
  void run(int entry, const std::string& keys) {
    ProgramState& s = programState();
    readPartTable();
    Pag_Load();
    s.menuChoice = static_cast<std::uint8_t>(entry);
    s.sentenceCut = true;
    s.backToMenu = false;
    s.stopRequested = false;
    s.opOk = true;
    Screen_SetAttr(s.screenColours.normalAttr);
    drawWorkFrame();
    addKeys(keys);
    runTextSearch();
    EXPECT_EQ(keysLeft(), 0u) << "keys left unread";
  }

  // Columns 2..79 of a screen row (inside the work frame), blanks on the right dropped.
  static std::string zoneRow(int row) {
    std::string bytes;
    for (int col = 1; col <= 78; ++col) bytes += static_cast<char>(videoCell(0, col, row - 1).ch);
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return cp437ToUtf8(bytes);
  }
  static ::testing::AssertionResult zoneRowsAre(int first, const std::vector<std::string>& expected) {
    std::string diff;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const int row = first + static_cast<int>(k);
      if (zoneRow(row) != expected[k])
        diff += "row " + std::to_string(row) + "\n  expected: |" + expected[k] + "|\n  actual:   |" + zoneRow(row) + "|\n";
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff;
  }
  // Attribute of the first cell of `text` on a screen row (0 when absent).
  static std::uint8_t attrOfWord(int row, const std::string& text) {
    const std::string shown = zoneRow(row);
    const std::size_t at = shown.find(text);
    if (at == std::string::npos) return 0;
    return attrAt(static_cast<int>(at) + 2, row);
  }
  static const std::vector<std::string>& waits() {
    return static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
  }
  // The first screen waited on that shows the text; waits().size() if none.
  static std::size_t waitShowing(const std::string& utf8) {
    for (std::size_t n = 0; n < waits().size(); ++n)
      if (waits()[n].find(utf8) != std::string::npos) return n;
    return waits().size();
  }
};

std::string statusRow() { return screenRow(23); }

// Entry 3: the qualifying sentences, each after its numbered reference.
TEST_F(SearchDriverTest, ContextsOfAWordListWithNumberedReferences) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  run(3, "O" + wordList("rosa<Down>domus") + noMoreSelections + "<F3>");
  EXPECT_TRUE(zoneRowsAre(3, {
                                 "1 - Livre premier page 1 ligne 1",
                                 "     Puer rosam amat.",
                                 "2 - Livre premier page 2 ligne 2",
                                 "     Domus alta est.",
                                 "3 - Livre second page 3 ligne 1",
                                 "     Vir rosam urbe dat.",
                                 "",
                             }));
  // The reference in the frame colour from column 1 of the zone; the word
  // of the list in the colour of selection 1, the rest in the normal colour.
  EXPECT_EQ(attrAt(2, 3), frame);
  EXPECT_EQ(attrOfWord(4, "rosam"), mark1);
  EXPECT_EQ(attrOfWord(4, "Puer"), normal);
  EXPECT_EQ(attrOfWord(6, "Domus"), mark1);
  EXPECT_EQ(attrOfWord(8, "rosam"), mark1);
  EXPECT_EQ(attrOfWord(8, "urbe"), normal);
  EXPECT_NE(statusRow().find("Fin de la recherche"), std::string::npos) << statusRow();
  EXPECT_FALSE(searchDriver().textOpen);
  EXPECT_EQ(reportState().resultsFirst, nullptr);
}

// A grammatical category highlights only the words whose analysis has it:
// the ablatives, not the preposition "cum" nor the other words.
TEST_F(SearchDriverTest, CaseCriterionHighlightsOnlyTheAblatives) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  run(3, "O" + ablative + noMoreSelections + "<F3>");
  EXPECT_TRUE(zoneRowsAre(3, {
                                 "1 - Livre premier page 1 ligne 1",
                                 "     Gladio",
                                 "     pugnat miles.",
                                 "2 - Livre premier page 2 ligne 1",
                                 "     Magno cum gaudio venit.",
                                 "3 - Livre second page 3 ligne 1",
                                 "     Vir rosam urbe dat.",
                                 "",
                             }));
  std::vector<std::string> highlighted;
  for (const Piece& p : pieces())
    if (p.attr != normal) highlighted.push_back(p.text);
  EXPECT_EQ(highlighted, (std::vector<std::string>{"Gladio", "Magno", "gaudio", "urbe"}));
  EXPECT_EQ(attrsOf(7, 7, 5), "30 30 30 30 30");  // Magno
  EXPECT_EQ(attrOfWord(7, "cum"), normal);
  EXPECT_EQ(attrOfWord(7, "gaudio"), mark1);
}

// Two selections: with co-occurrence only the sentence that has both; without
// it every sentence that has either, each word in its selection's colour.
TEST_F(SearchDriverTest, TwoSelectionsWithAndWithoutCooccurrence) {
  struct Case {
    const char* name;
    const char* answer;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"co-occurrence", "O", {"1 - Livre second page 3 ligne 1", "     Vir rosam urbe dat.", ""}},
      {"either",
       "N",
       {"1 - Livre premier page 1 ligne 1", "     Puer rosam amat.", "2 - Livre premier page 1 ligne 1",
        "     Gladio", "     pugnat miles.", "3 - Livre premier page 2 ligne 1", "     Magno cum gaudio venit.",
        "4 - Livre second page 3 ligne 1", "     Vir rosam urbe dat.", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    writeText({std::begin(twoBooks), std::end(twoBooks)});
    run(3, "O" + wordList("rosa") + ablative + noMoreSelections + c.answer + "<F3>");
    EXPECT_TRUE(zoneRowsAre(3, c.rows));
    const int last = 3 + static_cast<int>(c.rows.size()) - 2;
    EXPECT_EQ(attrOfWord(last, "rosam"), mark1);
    EXPECT_EQ(attrOfWord(last, "urbe"), mark2);
    EXPECT_EQ(attrOfWord(last, "dat"), normal);
  }
}

// The page range: the first page is where reading starts, a page tag beyond
// the last one ends it; a last page lower than the first is asked again.
TEST_F(SearchDriverTest, PageRangeLimitsTheContexts) {
  struct Case {
    const char* name;
    const char* pages;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"pages 1 to 2",
       "1<Enter>2<Enter>",
       {"1 - Livre premier page 1 ligne 1", "     Gladio", "     pugnat miles.", "2 - Livre premier page 2 ligne 1",
        "     Magno cum gaudio venit.", ""}},
      {"page 3 after a range asked again",
       "3<Enter>1<Enter>3<Enter>3<Enter>",
       {"1 - Livre second page 3 ligne 1", "     Vir rosam urbe dat.", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    writeText({std::begin(twoBooks), std::end(twoBooks)});
    run(3, std::string("N") + c.pages + ablative + noMoreSelections + "<F3>");
    EXPECT_TRUE(zoneRowsAre(3, c.rows));
    EXPECT_NE(statusRow().find("Fin de la recherche"), std::string::npos) << statusRow();
  }
}

// "The whole corpus" is every page, also beyond page 1000 and beyond the
// last page a page table names (its entries are where reading may start,
// not the end of the text); a range typed by the user still ends the search.
TEST_F(SearchDriverTest, WholeCorpusReachesItsLastPage) {
  struct Case {
    const char* name;
    const char* range;
    bool pageTable;
    std::vector<std::string> rows;
  };
  const std::vector<std::string> every = {"1 - Livre premier page 1 ligne 1",    "     Puer rosam amat.",
                                          "2 - Livre premier page 1000 ligne 1", "     Vir rosam dat.",
                                          "3 - Livre second page 1001 ligne 1",  "     Rosam video.",
                                          "4 - Livre second page 2500 ligne 1",  "     Rosam habeo.",
                                          ""};
  const Case cases[] = {
      {"whole corpus", "O", false, every},
      {"whole corpus with a page table", "O", true, every},
      {"pages 1 to 1000", "N1<Enter>1000<Enter>", true,
       {"1 - Livre premier page 1 ligne 1", "     Puer rosam amat.", "2 - Livre premier page 1000 ligne 1",
        "     Vir rosam dat.", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    writeText({"<Epg=1><Erf=2011><PARS=I>Puer{puer/202111} rosam{rosa/201213} amat{amo/1100103111}.",
               "<Epg=1000>Vir{vir/202111} rosam{rosa/201213} dat{do/1100103111}.",
               "<Epg=1001><PARS=II>Rosam{rosa/201213} video{video/1200101111}.",
               "<Epg=2500>Rosam{rosa/201213} habeo{habeo/1200101111}."});
    if (c.pageTable) {
      const std::string text = fileBytes(path("CORP.TLM"));
      writeFile("CORP.PAG", "0 1 " + std::to_string(text.find("<Epg=1000>")) + " 1000\r\n2011 1\r\n");
    }
    run(3, std::string(c.range) + wordList("rosa") + noMoreSelections + "<F3>");
    EXPECT_TRUE(zoneRowsAre(3, c.rows));
    EXPECT_NE(statusRow().find("Fin de la recherche"), std::string::npos) << statusRow();
  }
}

// A range asked again starts from two empty answers: the refused last page
// does not stay on the screen while the first page is typed again.
TEST_F(SearchDriverTest, PageRangeAskedAgainClearsBothAnswers) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  run(3, "N3<Enter>1<Enter><F3>O");
  const std::string firstEmpty = "Tapez le numéro de la première page et appuyez sur <┘ :  ";
  const std::string lastShown = "Tapez le numéro de la dernière page et appuyez sur <┘ : 1";
  int askedAgain = 0;
  for (const std::string& screen : waits()) {
    if (screen.find("Voulez-vous arrêter") != std::string::npos) continue;
    if (screen.find(firstEmpty) == std::string::npos) continue;
    ++askedAgain;
    EXPECT_EQ(screen.find(lastShown), std::string::npos) << screen;
  }
  EXPECT_EQ(askedAgain, 2);  // the first question, then the same one asked again
}

// The questions of the page range, below the table of contents.
TEST_F(SearchDriverTest, PageRangeQuestionsAndAMissingPage) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  writeFile("CORP.TAB", crlf({"Livre premier ... pages 1 et 2", "Livre second .... page 3"}));
  run(3, "N7<Enter>9<Enter><F3>");
  // Each text on some screen on which the dialogue waited for a key.
  const auto shown = [](const std::string& text) {
    for (const std::string& screen : waits())
      if (screen.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown("│  Voulez-vous la totalité du corpus ? (O/N) N"));
  EXPECT_TRUE(shown("TABLE DES MATIERES"));
  EXPECT_TRUE(shown("│  Livre second .... page 3"));
  EXPECT_TRUE(shown("│  Tapez le numéro de la première page et appuyez sur <┘ : 7"));
  EXPECT_TRUE(shown("│  Tapez le numéro de la dernière page et appuyez sur <┘ : 9"));
  // The first page beyond the text: the message, then back to the menu
  // without a search.
  std::istringstream last(waits().back());
  std::string row;
  for (int r = 1; r <= 22; ++r) std::getline(last, row);
  EXPECT_NE(row.find("Cette page n'existe pas."), std::string::npos) << row;
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_FALSE(searchDriver().textOpen);
  EXPECT_TRUE(pieces().empty());
}

// Leaving before the search: Esc at the first question, the stop dialogue

// A table of contents that reaches the bottom of the work area: the zone
// scrolls so that its last lines and both questions stay visible, each on a
// row of its own.
TEST_F(SearchDriverTest, LongTableOfContentsStaysAboveThePageQuestions) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  for (const int lines : {17, 18, 19, 30}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    freshRun();
    std::string table;
    for (int i = 1; i <= lines; ++i) table += "Chapitre " + std::to_string(i) + "\r\n";
    writeFile("CORP.TAB", table);
    run(3, "N1<Enter><F3>O");
    // The screen that waits for the last page, before the stop dialogue.
    std::string screen;
    for (const std::string& s : waits())
      if (screen.empty() && s.find("Tapez le numéro de la dernière page") != std::string::npos) screen = s;
    ASSERT_FALSE(screen.empty());
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    ASSERT_GE(rows.size(), 23u);
    // Rows 3..23 of the screen are the work area.
    const auto rowOf = [&](const std::string& text) {
      for (std::size_t r = 2; r < 23; ++r)
        if (rows[r].find(text) != std::string::npos) return static_cast<int>(r) + 1;
      return 0;
    };
    const int last = rowOf("Chapitre " + std::to_string(lines) + " ");
    const int first = rowOf("Tapez le numéro de la première page et appuyez sur <┘ : 1");
    const int second = rowOf("Tapez le numéro de la dernière page");
    ASSERT_NE(last, 0) << screen;
    EXPECT_EQ(first, last + 1) << screen;
    EXPECT_EQ(second, last + 2) << screen;
    // Every line of the table that fits is still there above.
    for (int i = std::max(1, lines - 18); i < lines; ++i)
      EXPECT_EQ(rowOf("Chapitre " + std::to_string(i) + " "), last - (lines - i)) << i << "\n" << screen;
  }
}
// answered O at the page input, a corpus without its text (reported).
TEST_F(SearchDriverTest, LeavingBeforeTheSearch) {
  struct Case {
    const char* name;
    bool withText;
    const char* keys;
    const char* shown;  // on the last screen that waited for a key
  };
  const Case cases[] = {
      {"Esc at the question", true, "<Esc>", "Voulez-vous la totalité du corpus"},
      {"stop at the first page", true, "N<F3>O", "Voulez-vous arrêter le traitement"},
      {"no text", false, "O<F3>", "le fichier "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    std::filesystem::remove(path("CORP.TLM"));
    if (c.withText) writeText({std::begin(twoBooks), std::end(twoBooks)});
    run(3, c.keys);
    ASSERT_FALSE(waits().empty());
    EXPECT_NE(waits().back().find(c.shown), std::string::npos) << waits().back();
    EXPECT_TRUE(programState().backToMenu);
    EXPECT_TRUE(programState().opOk);
    EXPECT_FALSE(searchDriver().textOpen);
    EXPECT_TRUE(pieces().empty());
  }
  EXPECT_NE(screenWords(waits().back()).find("CORP.TLM est introuvable."), std::string::npos) << waits().back();
}

// Entry 2: the whole text with page lines, part headings and the hits in colour.
TEST_F(SearchDriverTest, TextDisplayShowsEveryPageWithItsHits) {
  struct Case {
    const char* name;
    std::string selections;
    std::uint8_t gladio;
  };
  const Case cases[] = {
      {"no selection", noMoreSelections, normal},
      {"ablatives", ablative + noMoreSelections, mark1},
  };
  const std::string dots = std::string(5, ' ') + " " + [] {
    std::string d;
    for (int i = 0; i < 33; ++i) d += ". ";
    return d;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    writeText({std::begin(twoBooks), std::end(twoBooks)});
    run(2, "O" + c.selections + "<F3>");
    EXPECT_TRUE(zoneRowsAre(3, {
                                   std::string(73, ' ') + " 1",
                                   std::string(32, ' ') + "Livre premier",
                                   "     Puer rosam amat. Gladio",
                                   "     pugnat miles.",
                                   dots + " 2",
                                   "     Magno cum gaudio venit.",
                                   "     Domus alta est.",
                                   dots + " 3",
                                   std::string(32, ' ') + "Livre second",
                                   "     Vir rosam urbe dat.",
                                   "",
                               }));
    EXPECT_EQ(attrOfWord(5, "Gladio"), c.gladio);
    EXPECT_EQ(attrOfWord(12, "urbe"), c.gladio);
    EXPECT_EQ(attrOfWord(8, "cum"), normal);
    EXPECT_EQ(attrOfWord(5, "rosam"), normal);
    EXPECT_NE(statusRow().find("Fin du texte"), std::string::npos) << statusRow();
  }
}

// Words bound by "_" move to the next line together when the second one
// does not fit: the line breaks before the first.
TEST_F(SearchDriverTest, BoundWordsStayOnOneLine) {
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "abcde{x/2} ";
  struct Case {
    const char* name;
    const char* pair;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"bound", "fghij{x/2}_klmno{x/2} fin{x/2}.",
       {"     Abcde abcde abcde abcde abcde abcde abcde abcde abcde abcde", "     fghijklmno fin."}},
      {"not bound", "fghij{x/2}klmno{x/2} fin{x/2}.",
       {"     Abcde abcde abcde abcde abcde abcde abcde abcde abcde abcde fghij", "     klmno fin."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    writeText({"<Epg=1><Erf=0011>" + ten + c.pair});
    run(2, "O" + noMoreSelections + "<F3>");
    EXPECT_TRUE(zoneRowsAre(4, c.rows));
  }
}

// F3 at the first full page ends the search there: no end message, the
// stored lines freed and the text closed.
TEST_F(SearchDriverTest, F3InTheViewerStopsTheSearch) {
  std::vector<std::string> lines{"<Epg=1><Erf=0011>Linea{linea/201111} prima."};
  for (int i = 2; i <= 40; ++i) lines.push_back("Linea{linea/201111} " + std::to_string(i) + ".");
  writeText(lines);
  run(2, "O" + noMoreSelections + "<F3>");
  EXPECT_EQ(zoneRow(4), "     Linea prima.");
  EXPECT_EQ(zoneRow(22), "     Linea 19.");
  EXPECT_EQ(statusRow().find("Fin du texte"), std::string::npos) << statusRow();
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_FALSE(searchDriver().textOpen);
  EXPECT_EQ(reportState().resultsFirst, nullptr);
  // The text was not read past the page on the screen.
  for (const Piece& p : pieces()) EXPECT_EQ(p.text.find("25"), std::string::npos) << p.text;
}

// Printed contexts: the words of each selection between its marks, the
// reference between the marks of selection 1, every row ended LF CR.
TEST_F(SearchDriverTest, PrintedContextsCarryTheSelectionMarks) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  const std::string printed = dir_ + "/printed.txt";
  Port_SetDestinationOverride(printed);
  Printer_UseDefaultMarks();
  programState().printMode = true;
  run(3, "O" + wordList("rosa") + ablative + noMoreSelections + "N<F3>");
  resetPrinterPort();
  const std::string bytes = fileBytes(printed);
  for (const char* line : {"*1 - Livre premier page 1 ligne 1*\n\r     Puer *rosam* amat. \n\r",
                           "*2 - Livre premier page 1 ligne 1*\n\r     [Gladio]\n\r     pugnat miles.\n\r",
                           "*4 - Livre second page 3 ligne 1*\n\r     Vir *rosam* [urbe] dat.\n\r"})
    EXPECT_NE(bytes.find(line), std::string::npos) << line << "\nin:\n" << bytes;
  EXPECT_EQ(bytes.back(), '\f');
  EXPECT_NE(statusRow().find("Fin de l'édition sur imprimante"), std::string::npos) << statusRow();
  // While printing, the work area shows nothing of the selection dialogue.
  for (int row = 3; row <= 22; ++row) EXPECT_EQ(zoneRow(row), "") << "row " << row;
}

// A printer that fails in the first block of a longer text: the one message
// of the interruption, and no reading from the text file it closed.
TEST_F(SearchDriverTest, PrinterFailureStopsTheScan) {
  std::string text = "<Epg=1><Erf=0011>";
  for (int i = 0; i < 3300; ++i) text += "ab{v/2}. ";
  writeFile("CORP.TLM", text);
  Port_SetDestinationOverride(dir_ + "/printed.txt");
  Port_SetByteLimit(100);
  programState().printMode = true;
  run(2, "O" + noMoreSelections + "<F3>");
  resetPrinterPort();
  EXPECT_TRUE(programState().opOk);
  EXPECT_TRUE(programState().backToMenu);
  int messages = 0;
  for (const std::string& screen : waits()) messages += screen.find("║ ") != std::string::npos;
  EXPECT_EQ(messages, 1);
  EXPECT_FALSE(searchDriver().textOpen);
}

// A block without any sentence end goes out whole: its words are shown
// before the next block replaces it, none lost at the block's edge.
TEST_F(SearchDriverTest, BlockWithoutSentenceEndIsShownWhole) {
  // 24 bytes of tags and blanks, then words of 8 bytes: the first block of
  // 25600 bytes ends exactly after word 3197.
  std::string text = "<Epg=1><Erf=0011>" + std::string(7, ' ');
  constexpr int words = 3300;
  for (int i = 0; i < words; ++i) text += "ab{v/2} ";
  text += "fin{f/2}.";
  writeFile("CORP.TLM", text);
  std::string keys = "O" + noMoreSelections;
  for (int i = 0; i < 20; ++i) keys += "<PgDn>";
  run(2, keys + "<F3>");
  int shown = 0;
  for (const Piece& p : pieces()) shown += p.text == "ab";
  EXPECT_EQ(shown, words);
  EXPECT_NE(statusRow().find("Fin du texte"), std::string::npos) << statusRow();
}

// Damaged texts (binary bytes, tags and braces left open, stray closers, a
// sentence of more words than the highlight table holds, links far away)
// are read to their end in both entries without a fault.
TEST_F(SearchDriverTest, DamagedTextsAreReadToTheEnd) {
  FUZZ_SEEDS(seeds, "text");
  std::vector<FuzzSeed> texts = seeds;
  std::string longSentence = "<Epg=1>";
  for (int i = 0; i < 1500; ++i) longSentence += "verbo{verbum/202316@999@-1500@x@12345} ";
  texts.push_back({"long sentence", longSentence + "."});
  texts.push_back({"open group", "<Epg=1>a{{b/2000006} c{d/2000006} e"});
  texts.push_back({"stray closers", "x{/}}}}} <<<>>> }}{{{{ . y{y/202316}_ z{z/202316}_. <Epg=2"});
  for (const FuzzSeed& seed : texts) {
    for (int entry : {2, 3}) {
      SCOPED_TRACE(seed.name + " in entry " + std::to_string(entry));
      freshRun();
      writeFile("CORP.TLM", seed.bytes);
      std::string keys = "O" + ablative + noMoreSelections;
      for (int i = 0; i < 250; ++i) keys += "<PgDn>";
      run(entry, keys + "<F3>");
      EXPECT_TRUE(statusRow().find("Fin d") != std::string::npos ||
                  statusRow().find("Aucun mot ne répond aux critères.") != std::string::npos)
          << statusRow();
      EXPECT_FALSE(searchDriver().textOpen);
    }
  }
}

// The end line tells how many contexts and highlighted words were shown, and
// a search that found nothing says so, on the page too.
TEST_F(SearchDriverTest, EndLineCountsWhatWasFound) {
  struct Case {
    const char* what;
    int entry;
    std::string keys;
    const char* status;
    const char* row;  // start of the first or, for a search that found nothing, the second row of the zone
  };
  const Case cases[] = {
      {"contexts", 3, "O" + ablative + noMoreSelections, "Fin de la recherche : 3 contextes, 4 mots sélectionnés",
       "1 - Livre premier page 1 ligne 1"},
      {"one of each", 3, "O" + wordList("domus") + noMoreSelections,
       "Fin de la recherche : 1 contexte, 1 mot sélectionné", "1 - Livre premier page 2 ligne 2"},
      {"nothing found", 3, "O" + wordList("nihil") + noMoreSelections, "Aucun mot ne répond aux critères.",
       "  Aucun mot ne répond aux critères."},
      {"text display", 2, "O" + wordList("rosa") + noMoreSelections, "Fin du texte : 2 contextes, 2 mots sélectionnés",
       ""},
      {"text display, nothing found", 2, "O" + wordList("nihil") + noMoreSelections,
       "Aucun mot ne répond aux critères.", ""},
      {"text display without selection", 2, "O" + noMoreSelections, " Fin du texte ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshRun();
    writeText({std::begin(twoBooks), std::end(twoBooks)});
    run(c.entry, c.keys + "<F3>");
    EXPECT_NE(statusRow().find(c.status), std::string::npos) << statusRow();
    if (*c.row) {
      const std::string shown = zoneRow(std::string(c.row).starts_with("  ") ? 4 : 3);
      EXPECT_EQ(shown.substr(0, std::string(c.row).size()), c.row);
    }
  }
  // A text too long for seven stars each side keeps its frames whole.
  Out_Status(cp437("Fin de la recherche : 67 contextes, 257 mots sélectionnés"));
  EXPECT_EQ(statusRow(),
            "│  * * * * Fin de la recherche : 67 contextes, 257 mots sélectionnés * * * *   │");
}

// The exported file of a search, read back; empty when there is none.
CsvDocument exported(const std::string& file) { return readCsv(fileBytes(file)); }

// F8 in the viewer of a search writes every highlighted word of the whole
// search as a concordance row, with the reference the screen shows; the page
// and the search go on as before.
TEST_F(SearchDriverTest, ExportKeyWritesTheConcordanceOfTheWholeSearch) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  programState().pageLength = 4;  // the search is still on its first page at the export
  run(3, "O" + ablative + noMoreSelections + "<F8><Esc><PgDn><PgDn><F3>");
  const std::string file = dir_ + "/CORP-contextes-20261225-1430.csv";
  EXPECT_EQ(exportState().lastFile, file);
  // The message box said where, over the first page, whose key bar offers F8.
  const std::size_t said = waitShowing("Résultats exportés dans");
  ASSERT_TRUE(said > 0 && said < waits().size());
  // The box may break the name anywhere, as a long directory (Windows) puts it.
  std::string box = screenWords(waits()[said]);
  std::erase(box, ' ');
  EXPECT_NE(box.find("CORP-contextes-20261225-1430.csv"), std::string::npos) << waits()[said];
  EXPECT_NE(waits()[said - 1].find("F8 EXPORT    F3 MENU"), std::string::npos) << waits()[said - 1];
  EXPECT_NE(waits()[said - 1].find("1 - Livre premier page 1 ligne 1"), std::string::npos);
  EXPECT_EQ(waits()[said - 1].find("Livre second"), std::string::npos);
  // Once the box is gone, the same page.
  EXPECT_EQ(waits()[said + 1], waits()[said - 1]);
  const CsvDocument doc = exported(file);
  EXPECT_TRUE(doc.byteOrderMark && doc.wellFormed && doc.crlf);
  const std::vector<std::vector<std::string>> expected = {
      {"contexte", "partie", "page", "ligne", "sélection", "contexte gauche", "mot", "clé", "analyse",
       "contexte droit"},
      {"1", "Livre premier", "1", "1", "1", "", "Gladio", "gladius",
       "nom, 2ème déclinaison, masculin, singulier, ablatif", "pugnat miles."},
      {"2", "Livre premier", "2", "1", "1", "", "Magno", "magnus",
       "adjectif, qualificatif positif, 2ème déclinaison, masculin, singulier, ablatif", "cum gaudio venit."},
      {"2", "Livre premier", "2", "1", "1", "Magno cum", "gaudio", "gaudium",
       "nom, 2ème déclinaison, neutre, singulier, ablatif", "venit."},
      {"3", "Livre second", "3", "1", "1", "Vir rosam", "urbe", "urbs",
       "nom, 3ème déclinaison, féminin, singulier, ablatif", "dat."},
  };
  EXPECT_EQ(doc.records, expected);
  // The search went on after the export: every context reached the screen
  // and the end line counts them as before.
  EXPECT_NE(statusRow().find("Fin de la recherche : 3 contextes, 4 mots sélectionnés"), std::string::npos)
      << statusRow();
  EXPECT_TRUE(zoneRowsAre(4, {"3 - Livre second page 3 ligne 1", "     Vir rosam urbe dat."}));
  EXPECT_FALSE(searchDriver().textOpen);

  // A second export in the same minute does not replace the first; the text
  // display gives the whole text's highlighted words, numbered by sentence.
  freshRun();
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  writeFile("CORP-texte-20261225-1430.csv", "older");
  run(2, "O" + wordList("rosa") + noMoreSelections + "<F8><Esc><F3>");
  EXPECT_EQ(fileBytes(dir_ + "/CORP-texte-20261225-1430.csv"), "older");
  const CsvDocument text = exported(dir_ + "/CORP-texte-20261225-1430-2.csv");
  ASSERT_EQ(text.records.size(), 3u);
  EXPECT_EQ(text.records[1], (std::vector<std::string>{"1", "Livre premier", "1", "1", "1", "Puer", "rosam", "rosa",
                                                        "nom, 1ère déclinaison, féminin, singulier, accusatif",
                                                        "amat."}));
  EXPECT_EQ(text.records[2][0], "2");
  EXPECT_EQ(text.records[2][1], "Livre second");
}

// A file that cannot be written gives the DOS message and nothing else: no
// file, and the viewer goes on over the same page.
TEST_F(SearchDriverTest, ExportFailureGivesTheDosMessage) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  programState().startDir = dir_ + "/absent/";
  run(3, "O" + ablative + noMoreSelections + "<F8><Esc><F3>");
  EXPECT_EQ(waitShowing("Résultats exportés"), waits().size());
  const std::size_t said = waitShowing("F8 EXPORT") + 1;
  ASSERT_LT(said, waits().size());
  EXPECT_NE(waits()[said].find("Chemin non trouvé."), std::string::npos) << waits()[said];
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/absent"));
  EXPECT_NE(statusRow().find("Fin de la recherche : 3 contextes"), std::string::npos) << statusRow();
}

// The words of a group share one index but each keeps its own key and
// analysis in the export: a group of two forms gives each form its own word,
// and a form followed by two annotations (an enclitic written with its host)
// the one that the selection accepts, else the host's.
TEST_F(SearchDriverTest, ExportedGroupWordsKeepTheirOwnKeys) {
  struct Case {
    int entry;
    std::string selection;
    std::vector<std::vector<std::string>> rows;  // word, key, analysis
  };
  const std::vector<std::string> re = {"re", "res", "nom, 5ème déclinaison, féminin, singulier, ablatif"};
  const std::vector<std::string> publica = {"publica", "publicus",
                                            "adjectif, qualificatif positif, 1ère déclinaison, féminin, singulier, ablatif"};
  const Case cases[] = {
      {3, ablative, {re, publica}},
      {2, ablative, {re, publica}},
      {3, wordList("que"), {{"rosamque", "que", "conjonction, coordination"}}},
      {3, wordList("rosa"), {{"rosamque", "rosa", "nom, 1ère déclinaison, féminin, singulier, accusatif"}}},
      {3, wordList("publicus"), {{"re", "res", re[2]}, publica}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    freshRun();
    writeText({"<Epg=1><Erf=2011><PARS=I>In{in/7} re{{res/205216} publica{publicus/511216}} "
               "rosamque{{rosa/201213}{que/81}} amat{amo/1100103111}."});
    run(c.entry, "O" + c.selection + noMoreSelections + "<F8><Esc><F3>");
    const CsvDocument doc = exported(exportState().lastFile);
    ASSERT_EQ(doc.records.size(), c.rows.size() + 1);
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const std::vector<std::string>& row = doc.records[r + 1];
      EXPECT_EQ((std::vector<std::string>{row[6], row[7], row[8]}), c.rows[r]);
    }
  }
}

// Contexts without any selection do not search.
TEST_F(SearchDriverTest, ContextsWithoutSelectionReturnToTheMenu) {
  writeText({std::begin(twoBooks), std::end(twoBooks)});
  run(3, "O" + noMoreSelections);
  EXPECT_TRUE(pieces().empty());
  EXPECT_FALSE(searchDriver().textOpen);
}

// The expected highlights of a case search, computed from the text itself:
// for every sentence, the forms of the words whose case code is `caseCode`
// (never a word whose analysis begins "1A"), with the other words of their
// group and the words they link to.
std::vector<std::string> expectedHighlights(const std::string& text, char caseCode) {
  struct Word {
    std::string form;
    std::int32_t index;
  };
  std::vector<std::string> out;
  std::vector<Word> words;
  std::vector<bool> hit(1200, false);
  std::int32_t index = 0;
  std::string form;
  const auto endSentence = [&] {
    for (const Word& w : words)
      if (w.index >= 1 && w.index < 1200 && hit[static_cast<std::size_t>(w.index)] && !w.form.empty())
        out.push_back(w.form);
    words.clear();
    hit.assign(1200, false);
    index = 0;
  };
  const auto isBreak = [](unsigned char c) {
    return c == ' ' || c == 0xFF || std::string_view("!),.:;?^|").find(static_cast<char>(c)) != std::string_view::npos;
  };
  bool inGroup = false;
  char previous = ' ';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      i = text.find('>', i);
      previous = '>';
      continue;
    }
    if (c == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        inGroup = true;
        ++i;
      }
      const std::size_t close = text.find('}', i);
      const std::string annotation = text.substr(i + 1, close - i - 1);
      i = close;
      bool closesGroup = false;
      if (i + 1 < text.size() && text[i + 1] == '}') {
        closesGroup = true;
        ++i;
      }
      ++index;
      const std::size_t slash = annotation.find('/');
      const std::string analysis = annotation.substr(slash + 1);
      const std::string codes = analysis.substr(0, analysis.find('@'));
      words.push_back({form, index});
      if (codes.size() >= 6 && codes[5] == caseCode && codes.rfind("1A", 0) != 0) {
        hit[static_cast<std::size_t>(index)] = true;
        for (std::size_t at = analysis.find('@'); at != std::string::npos; at = analysis.find('@', at + 1)) {
          const std::int32_t target = index + std::atoi(analysis.c_str() + at + 1);
          if (target >= 1 && target < 1200) hit[static_cast<std::size_t>(target)] = true;
        }
      }
      if (closesGroup) inGroup = false;
      if (inGroup) --index;
      form.clear();
      previous = '}';
      continue;
    }
    const bool end = std::string_view("!.:?|\xA8\xAD").find(c) != std::string_view::npos && previous != '^';
    if (c == '\n' || isBreak(static_cast<unsigned char>(c))) {
      form.clear();
    } else if (c != '\r') {
      form += c;
    }
    if (end) endSentence();
    previous = c;
  }
  return out;
}

// The bundled corpora: a contexts search for the ablative over the whole
// corpus highlights the ablatives (with their groups and linked words) and
// nothing else.
TEST_F(SearchDriverTest, BundledCorporaAblativesOnly) {
  const char* build = std::getenv("SERMOTA_BUILD_DIR");
  const std::string dir = build ? std::string(build) + "/" : std::string();
  for (const char* corpus : {"CATILINA", "TEXTELAT"}) {
    SCOPED_TRACE(corpus);
    const std::string base = dir + corpus;
    if (dir.empty() || !std::filesystem::exists(base + ".TLM") || !std::filesystem::exists(base + ".PAG"))
      GTEST_SKIP() << corpus << " has not been built in " << dir;
    freshRun();
    ProgramState& s = programState();
    s.dataDir = dir;
    s.corpusBase = corpus;
    // Exported from the first page, then the whole search paged through.
    std::string keys = "O" + ablative + noMoreSelections + "<F8><Esc>";
    for (int i = 0; i < 400; ++i) keys += "<PgDn>";
    run(3, keys + "<F3>");
    EXPECT_NE(statusRow().find("Fin de la recherche"), std::string::npos) << statusRow();

    const std::string text = fileBytes(base + ".TLM");
    std::vector<std::string> highlighted;
    for (const Piece& p : pieces())
      if (p.attr == mark1) highlighted.push_back(p.text);
    const std::vector<std::string> expected = expectedHighlights(text, '6');
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(highlighted, expected);
    for (const Piece& p : pieces()) EXPECT_TRUE(p.attr == normal || p.attr == mark1) << p.text;
    // The export holds one row per highlighted word, in the order shown, and
    // every context number of the screen.
    const CsvDocument doc = exported(exportState().lastFile);
    ASSERT_EQ(doc.records.size(), highlighted.size() + 1);
    std::vector<std::string> exportedWords;
    for (std::size_t r = 1; r < doc.records.size(); ++r) exportedWords.push_back(doc.records[r][6]);
    std::vector<std::string> shownWords;
    for (const Piece& p : pieces())
      if (p.attr == mark1) shownWords.push_back(cp437ToUtf8(p.shown));
    EXPECT_EQ(exportedWords, shownWords);
    EXPECT_EQ(doc.records.back()[0], std::to_string(referenceState().hitNumber));
    // The end line counts the numbered contexts and the highlighted words shown.
    EXPECT_NE(statusRow().find("Fin de la recherche : " + std::to_string(referenceState().hitNumber) + " contextes, " +
                               std::to_string(highlighted.size()) + " mots sélectionnés"),
              std::string::npos)
        << statusRow();
    std::cerr << corpus << ": " << referenceState().hitNumber << " contexts, " << highlighted.size()
              << " words highlighted\n";
  }
}

// A sentence that does not qualify is not walked again: what its walk would
// change is taken from the scan. The reference of the next context, and the
// whole screen, are the same as when every sentence is walked: line feeds,
// tags, the punctuation after the end, a word longer than a line (whose line
// break is counted), bound words and groups.
TEST_F(SearchDriverTest, SentencesNotShownLeaveTheNextReferenceAsTheirWalkDoes) {
  struct Case {
    const char* name;
    std::vector<std::string> text;  // its second sentence qualifies
    const char* reference;          // of that sentence
    bool replayed;                  // the first sentence was not walked again
  };
  const std::string vir = "Vir{vir/202111} rosam{rosa/201213} dat{do/1100103111}.";
  const std::string longForm(80, 'x');
  const Case cases[] = {
      {"line feed inside",
       {"<Epg=1><Erf=0011><PARS=I>Puer{puer/202111} bonus{bonus/511111}", "amat{amo/1100103111}. " + vir},
       "1 -  page 1 ligne 2", true},
      {"Elg in mid-sentence",
       {"<Epg=1><Erf=0011><PARS=I>Puer{puer/202111} <Elg=7>amat{amo/1100103111}", "pueros{puer/202131}. " + vir},
       "1 -  page 1 ligne 8", true},
      {"page tag, page and line shown",
       {"<Epg=1><Erf=0011><PARS=I>Puer{puer/202111}", "<Epg=2>amat{amo/1100103111}", "pueros{puer/202131}. " + vir},
       "1 -  page 2 ligne 2", true},
      {"page tag, title shown",
       {"<Epg=1><Erf=01110><PARS=I><Eti=1>Liber primus<Eti=0>. Puer{puer/202111}",
        "<Epg=2>amat{amo/1100103111}", "pueros{puer/202131}. " + vir},
       "1 -  LIBER PRIMUS page 2 ligne 3", true},
      {"word longer than the line",
       {"<Epg=1><Erf=0011><PARS=I>Puer{puer/202111} " + longForm + "{x/202111} amat{amo/1100103111}. " + vir},
       "1 -  page 1 ligne 2", false},
      {"part tag",
       {"<Epg=1><Erf=1011><PARS=I>Puer{puer/202111} <PARS=II>amat{amo/1100103111}. " + vir},
       "1 - Livre second page 1 ligne 1", true},
      {"punctuation after the end",
       {"<Epg=1><Erf=0011><PARS=I>Puer{puer/202111} amat{amo/1100103111}?! ", vir},
       "1 -  page 1 ligne 2", true},
      {"bound words and a group",
       {"<Epg=1><Erf=0011><PARS=I>Puer{{puer/202111}_ bonus{bonus/511111}}", "amat{amo/1100103111}. " + vir},
       "1 -  page 1 ligne 2", true},
      {"a brace inside a key",
       {"<Epg=1><Erf=0011><PARS=I>Puer{pu}er/202111}", "amat{amo/1100103111}. " + vir},
       "1 -  page 1 ligne 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<std::string>> screens;
    for (const bool walkEvery : {true, false}) {
      freshRun();
      searchDriver().walkEverySentence = walkEvery;
      writeText(c.text);
      run(3, "O" + wordList("rosa") + noMoreSelections + "<F3>");
      std::vector<std::string> rows;
      for (int row = 3; row <= 22; ++row) rows.push_back(zoneRow(row));
      screens.push_back(rows);
      EXPECT_EQ(searchDriver().sentencesReplayed > 0, !walkEvery && c.replayed);
    }
    EXPECT_EQ(screens[1], screens[0]);
    EXPECT_EQ(screens[1][0], c.reference);
  }
}

// A fixed set of searches over the bundled corpora, page after page to the
// end: every screen the viewer shows, with its colours, is the same whether
// the contexts' sentences that do not qualify are walked again or replayed
// from the scan. Setting SERMOTA_SCREEN_DUMP to a folder writes those
// screens there, one file per corpus and search, so that two builds can be
// compared byte for byte.
TEST_F(SearchDriverTest, BundledCorporaShowTheSameScreensWithoutWalkingTheSentencesNotShown) {
  // One selection of one value of a criterion of the criteria menu (line 3
  // part of speech ... line 12 tense) whose value list has `values` lines.
  const auto oneValue = [](int criterionLine, int value, int values) {
    return pick(1, criterionLine) + pick(1, value) + pick(value, values + 1) + pick(criterionLine, 13);
  };
  const std::string supine = oneValue(11, 7, 8), verb = oneValue(3, 1, 9), noun = oneValue(3, 2, 9),
                    plural = oneValue(7, 2, 2);
  const auto pages = [](int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "<PgDn>";
    return keys;
  };
  struct Search {
    const char* name;
    int entry;
    std::string keys;  // from the page-range question to the last page
  };
  const Search searches[] = {
      {"contexts-ablative", 3, "O" + ablative + noMoreSelections + pages(300)},
      {"contexts-supine", 3, "O" + supine + noMoreSelections + pages(20)},
      {"contexts-verbs", 3, "O" + verb + noMoreSelections + pages(400)},
      {"contexts-verb-with-ablative", 3, "O" + verb + ablative + noMoreSelections + "O" + pages(300)},
      {"contexts-three-selections", 3, "O" + noun + verb + plural + "N" + pages(500)},
      {"contexts-pages-2-to-3", 3, "N2<Enter>3<Enter>" + ablative + noMoreSelections + pages(100)},
      {"text-ablative", 2, "O" + ablative + noMoreSelections + pages(300)},
      {"text-plain", 2, "O" + noMoreSelections + pages(300)},
  };
  const char* build = std::getenv("SERMOTA_BUILD_DIR");
  const std::string dir = build ? std::string(build) + "/" : std::string();
  const char* dump = std::getenv("SERMOTA_SCREEN_DUMP");
  for (const char* corpus : {"CATILINA", "TEXTELAT"}) {
    if (dir.empty() || !std::filesystem::exists(dir + corpus + ".TLM"))
      GTEST_SKIP() << corpus << " has not been built in " << dir;
    for (const Search& search : searches) {
      SCOPED_TRACE(std::string(corpus) + " " + search.name);
      std::string screens[2];
      for (const bool walkEvery : {false, true}) {
        freshRun();
        searchDriver().walkEverySentence = walkEvery;
        programState().dataDir = dir;
        programState().corpusBase = corpus;
        run(search.entry, search.keys + "<F3>");
        const auto& texts = static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
        const auto& attrs = static_cast<HeadlessBackend&>(platformBackend()).waitAttrs();
        for (std::size_t i = 0; i < texts.size(); ++i) screens[walkEvery] += texts[i] + attrs[i] + std::string(80, '=') + "\n";
      }
      EXPECT_TRUE(screens[0].find(search.entry == 2 ? "Fin du texte" : "Fin de la recherche") != std::string::npos ||
                  screens[0].find("Aucun mot ne répond aux critères.") != std::string::npos);
      EXPECT_TRUE(screens[0] == screens[1]) << "the screens differ";
      if (dump != nullptr) {
        std::ofstream out(std::string(dump) + "/" + corpus + "-" + search.name + ".txt", std::ios::binary);
        out << screens[0];
      }
    }
  }
}

// The title of a reference is the plain text between "Eti=1" and the next
// "Eti", gathered once even when a sentence end falls inside it.
TEST_F(SearchDriverTest, TitleAcrossASentenceEndIsTakenOnce) {
  writeText({"<Epg=1><Erf=01100><PARS=I><Eti=1>De bello. Gallico. Liber primus<Eti=0>",
             "Puer{puer/202111} rosam{rosa/201213} amat{amo/1100103111}. Vir{vir/202111} rosam{rosa/201213}."});
  run(3, "O" + wordList("rosa") + noMoreSelections + "<F3>");
  EXPECT_TRUE(zoneRowsAre(3, {"1 -  DE BELLO. GALLICO. LIBER PRIMUS page 1", "     Liber primus", "     Puer rosam amat.",
                              "2 -  DE BELLO. GALLICO. LIBER PRIMUS page 1", "     Vir rosam.", ""}));
}

// A search that stopped inside a title leaves nothing of it to the next one:
// the next search gathers a title only after an "Eti=1" of its own.
TEST_F(SearchDriverTest, TitleLeftOpenDoesNotReachTheNextSearch) {
  writeText({"<Epg=1><Erf=01100><PARS=I>Puer{puer/202111} rosam{rosa/201213} amat{amo/1100103111}. <Eti=1>Liber primus.",
             "<Epg=2>Pars secunda.<Eti=0>"});
  run(3, "N1<Enter>1<Enter>" + wordList("rosa") + noMoreSelections + "<F3>");
  EXPECT_TRUE(zoneRowsAre(3, {"1 -   page 1", "     Puer rosam amat.", ""}));
  run(3, "O" + wordList("rosa") + noMoreSelections + "<F3>");
  EXPECT_TRUE(zoneRowsAre(3, {"1 -   page 1", "     Puer rosam amat.", ""}));
}

// A reference counts the line ends before its sentence's first word, and
// the tags of the whole sentence, but not the line ends among them: a line or
// page tag after the first word gives its own line. The next sentence, on the
// same text line, gets the same reference, on the screen as in the export.
TEST_F(SearchDriverTest, ReferenceCountsTheLineEndsBeforeTheSentenceAndTheTagsInIt) {
  struct Case {
    const char* name;
    std::vector<std::string> before;  // the text lines before "Dux ... videt."
    const char* tag;                  // after "Dux"
    const char* page;                 // of that sentence and of the next one
    const char* line;
  };
  const Case cases[] = {
      {"line ends alone", {"", ""}, "", "1", "3"},
      {"line tag before the first word", {"", "<Elg=7>"}, "", "1", "7"},
      {"line tag after the first word", {"", ""}, "<Elg=20>", "1", "20"},
      {"page tag after the first word", {""}, "<Epg=2>", "2", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshRun();
    std::vector<std::string> text = {"<Epg=1><Erf=0011><PARS=I>Puer{puer/202111} rosam{rosa/201213} amat{amo/1100103111}."};
    text.insert(text.end(), c.before.begin(), c.before.end());
    text.back() += std::string("Dux{dux/203111} ") + c.tag +
                   "rosam{rosa/201213} videt{video/1200103111}. Vir{vir/202111} rosam{rosa/201213}.";
    writeText(text);
    run(3, "O" + wordList("rosa") + noMoreSelections + "<F8><Esc><F3>");
    const std::string reference = std::string("page ") + c.page + " ligne " + c.line;
    EXPECT_TRUE(zoneRowsAre(5, {"2 -  " + reference, "     Dux rosam videt.", "3 -  " + reference, "     Vir rosam."}));
    const CsvDocument doc = exported(exportState().lastFile);
    ASSERT_EQ(doc.records.size(), 4u);
    for (std::size_t r : {2u, 3u}) {
      EXPECT_EQ(doc.records[r][2], c.page);
      EXPECT_EQ(doc.records[r][3], c.line);
    }
  }
}

}  // namespace
