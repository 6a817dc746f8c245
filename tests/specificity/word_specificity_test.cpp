// The specificity table of a typed word: the dialogue, the table on the
// screen, the refusals.
#include "output/export.h"
#include "specificity/word_specificity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/printer_port.h"
#include "specificity/specific_words.h"

namespace {

// A corpus whose statistics table gives the parts the sizes asked for; the
// whole corpus is `total` occurrences.
class WordTableTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    resetReport();
    resetReportHooks();
    resetViewer();
    resetPrinter();
    resetSpecMenu();
    resetWordSpec();
    ProgramState& s = programState();
    s.partWord = "partie";
    s.partWordCaps = " PARTIE ";
    s.thePart = "la partie";
    s.backLabel = cp437("Retour au menu précédent");
    s.menuChoice = 10;
    backend = &startHeadless();
    resetZones();
    resetWindows();
    Window_Init();
  }

  void corpus(const std::vector<int>& partSizes, int total) {
    ProgramState& s = programState();
    s.partCount = static_cast<int>(partSizes.size());
    std::string sta;
    for (std::size_t p = 1; p <= 12; ++p) {
      const int size = p <= partSizes.size() ? partSizes[p - 1] : 0;
      sta += std::to_string(size) + "/1/1/*";
      if (p <= partSizes.size()) s.partTable[p].partLabel = p == 1 ? "Livre I" : "L" + std::to_string(p);
    }
    sta += std::to_string(total) + "/1/1/*\r\n";
    writeFile("CORP.STA", sta);
  }

  // Runs the table from the work frame as the specificities menu does, with
  // the keys given; gives the screen on which the viewer waited last.
  std::string run(std::string_view keys) {
    addKeys(keys);
    drawWorkFrame();
    Spec_WordTable();
    EXPECT_EQ(keysLeft(), 0u);
    const auto& screens = backend->waitScreens();
    return screens.empty() ? std::string() : screens.back();
  }

  HeadlessBackend* backend = nullptr;
};

// Rows 1-based of a dumped screen.
std::string rowOf(const std::string& screen, int row) {
  std::size_t at = 0;
  for (int r = 1; r < row && at != std::string::npos; ++r) {
    at = screen.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  const std::size_t end = screen.find('\n', at);
  std::string line = screen.substr(at, end == std::string::npos ? std::string::npos : end - at);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A row of the work frame: its two bars around 78 columns of text.
std::string framed(const std::string& inner) {
  std::size_t chars = 0;
  for (unsigned char c : inner)
    if ((c & 0xC0) != 0x80) ++chars;
  return "│" + inner + std::string(chars < 78 ? 78 - chars : 0, ' ') + "│";
}

// P(X >= f) of the hypergeometric law, summed term by term from lgamma.
double upperTail(double T, double t, double F, double f) {
  auto lnC = [](double n, double k) { return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1); };
  double sum = 0;
  for (double k = f; k <= std::min(F, t); k += 1) sum += std::exp(lnC(F, k) + lnC(T - F, t - k) - lnC(T, t));
  return sum;
}

}  // namespace

TEST_F(WordTableTest, TableOfTwoPartsOnTheScreen) {
  corpus({100, 900}, 1000);
  // Both tails are P(X1 >= 5) with X1 the occurrences in part 1.
  const double p = upperTail(1000, 100, 10, 5);
  ASSERT_NEAR(p, 0.0015214, 5e-8);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%.1E", p);
  ASSERT_STREQ(shown, "1.5E-03");

  const std::string screen = run("amor<Enter>5<Enter>5<Enter><F3>");
  const std::vector<std::string> expected = {
      "",
      std::string(27, ' ') + "SPECIFICITES DE \"amor\"",
      "",
      " ┌────────────┬─────────────┬─────┬─────────────┬─────────────┬─────────────┐",
      " │   PARTIE   │  fréq. obs. │     │ fréq. théor.│   probab.   │ spécificité │",
      " ├────────────┼─────────────┼─────┼─────────────┼─────────────┼─────────────┤",
      " │ Livre I    │       5     │  >  │       1     │   1.5E-03   │   positive  │",
      " │ L2         │       5     │  <  │       9     │   1.5E-03   │   négative  │",
      " ├────────────┼─────────────┼─────┼─────────────┼─────────────┼─────────────┤",
      " │   TOTAL    │      10     │     │             │             │             │",
      " └────────────┴─────────────┴─────┴─────────────┴─────────────┴─────────────┘",
      "",
  };
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(rowOf(screen, 3 + static_cast<int>(k)), framed(expected[k])) << "row " << 3 + k;
  EXPECT_NE(rowOf(screen, 23).find("Fin de l'index"), std::string::npos) << rowOf(screen, 23);
  EXPECT_NE(rowOf(screen, 25).find("F8 EXPORT"), std::string::npos) << rowOf(screen, 25);

  // The export of the table: a row per part with the numbers behind the
  // screen's, the probability to more digits.
  ASSERT_NE(reportState().source.exportRows, nullptr);
  ExportTable table;
  ASSERT_TRUE(reportState().source.exportRows(table));
  EXPECT_EQ(table.name, "specificite-mot");
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_EQ(table.rows[0], (std::vector<std::string>{"amor", "Livre I", "5", "10", "1.00", "1.5214E-03", ">",
                                                      "positive"}));
  EXPECT_EQ(table.rows[1][6], "<");
  EXPECT_EQ(table.rows[1][7], cp437("négative"));
}

TEST_F(WordTableTest, RowsOfEdgeCounts) {
  struct Case {
    const char* name;
    std::vector<int> sizes;
    int total;
    const char* keys;
    std::vector<std::string> rows;  // part rows, then the total line
  };
  const Case cases[] = {
      {"no occurrence: every row equal, no probability",
       {100, 900},
       1000,
       "nihil<Enter>0<Enter>0<Enter><F3>",
       {" │ Livre I    │       0     │  =  │       0     │             │             │",
        " │ L2         │       0     │  =  │       0     │             │             │",
        " ├────────────┼─────────────┼─────┼─────────────┼─────────────┼─────────────┤",
        " │   TOTAL    │       0     │     │             │             │             │"}},
      // ln P(X = 200) is about -138: the probability shows as 0 and earns the label.
      {"probability below the cut",
       {50000, 50000},
       100000,
       "x<Enter>200<Enter>0<Enter><F3>",
       {" │ Livre I    │     200     │  >  │     100     │   0.0E+00   │   positive  │",
        " │ L2         │       0     │  <  │     100     │   0.0E+00   │   négative  │",
        " ├────────────┼─────────────┼─────┼─────────────┼─────────────┼─────────────┤",
        " │   TOTAL    │     200     │     │             │             │             │"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    dir_.clear();
    SetUp();
    corpus(c.sizes, c.total);
    const std::string screen = run(c.keys);
    for (std::size_t k = 0; k < c.rows.size(); ++k)
      EXPECT_EQ(rowOf(screen, 9 + static_cast<int>(k)), framed(c.rows[k])) << "row " << 9 + k;
  }
}

TEST_F(WordTableTest, CountsThatCannotComeFromTheCorpusAreRefused) {
  struct Case {
    const char* name;
    std::vector<int> sizes;
    int total;
    const char* keys;
    bool printMode;
  };
  const Case cases[] = {
      {"count above its part", {100, 900}, 1000, "x<Enter>101<Enter>0<Enter><F3>", false},
      // Each count fits its part, but the parts of this table outgrow the corpus.
      {"sum above the corpus", {100, 100}, 150, "x<Enter>100<Enter>60<Enter><F3>", false},
      {"rest above the rest of the corpus", {100, 100}, 150, "x<Enter>60<Enter>60<Enter><F3>", false},
      // Refused counts print nothing, not even an empty page.
      {"in print mode", {100, 900}, 1000, "x<Enter>101<Enter>0<Enter><F3>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    dir_.clear();
    SetUp();
      corpus(c.sizes, c.total);
    programState().printMode = c.printMode;
    Port_SetDestinationOverride(path("printed.txt"));
    const std::string screen = run(c.keys);
    resetPrinterPort();
    EXPECT_TRUE(wordSpecState().aberrant);
    EXPECT_EQ(screen.find("SPECIFICITES"), std::string::npos);
    EXPECT_EQ(rowOf(screen, 22), framed("     Calcul impossible : valeurs aberrantes. "));
    // Nothing was computed: nothing to export.
    EXPECT_EQ(reportState().source.exportRows, nullptr);
    if (!c.printMode) {
      EXPECT_NE(rowOf(screen, 23).find("Fin de l'index"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(path("printed.txt")));
  }
}

TEST_F(WordTableTest, CountsOfNinePartsAreAskedTwoToARow) {
  corpus({10, 10, 10, 10, 10, 10, 10, 10, 10}, 90);
  run("x<Enter>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter>1<Enter><F3>");
  // The screen on which the ninth count was typed: every prompt in place.
  const auto& screens = backend->waitScreens();
  ASSERT_GE(screens.size(), 2u);
  const std::string& asking = screens[screens.size() - 2];
  EXPECT_EQ(rowOf(asking, 6), framed(" Nombre d'occurrences de ce mot ou de ce groupe de mots"));
  for (int p = 1; p <= 9; ++p) {
    const int row = (p % 2 == 1 ? p + 5 : p + 4) + 2;  // zone row to screen row
    const std::size_t column = p % 2 == 1 ? 3 : 41;   // zone column to screen column
    const std::string label = p == 1 ? "Livre I" : "L" + std::to_string(p);
    const std::string prompt = "dans la partie " + std::to_string(p) + " (" + label + ") ";
    const std::string line = rowOf(asking, row);
    // Columns counted in characters: every character before it is one byte
    // except the frame's bar (three bytes).
    EXPECT_EQ(line.find(prompt), column - 1 + 2) << "part " << p << ": " << line;
  }
}

TEST_F(WordTableTest, ConfirmedStopInTheWordLeavesWithoutTable) {
  corpus({100, 900}, 1000);
  const std::string screen = run("am<F3>O");
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(screen.find("SPECIFICITES"), std::string::npos);
}

TEST_F(WordTableTest, PartHeadingIsCentredInTwelve) {
  struct Case {
    const char* caps;
    const char* heading;
  };
  const Case cases[] = {
      {" PARTIE ", "   PARTIE   "},
      {"LIVRE", "   LIVRE    "},
      {"CHAPITRE_LONG_", "CHAPITRE_LON"},
      {"", "            "},
  };
  for (const Case& c : cases) {
    programState().partWordCaps = c.caps;
    EXPECT_EQ(specPartHeading(), c.heading) << c.caps;
  }
}
