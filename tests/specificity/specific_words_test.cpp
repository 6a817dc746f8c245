// The lists of specific words of a part: the probabilities of the marks,
// their order, the lists read from an index file made by the preparation
// tool, and the specificities menu's refusals.
#include "output/export.h"
#include "specificity/specific_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "indexes/index_displays.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/printer_port.h"
#include "prep_tool.h"
#include "specificity/word_specificity.h"

namespace {

MarkProbability parsed(std::string_view text) {
  MarkProbability p;
  EXPECT_TRUE(parseMarkProbability(text, p)) << text;
  return p;
}

TEST(MarkProbability, ReadAndShownInEightCharacters) {
  struct Case {
    const char* text;
    const char* shown;  // nullptr: not a probability
  };
  const Case cases[] = {
      {"1.7225E-02", " 1.7E-02"},
      {"0.0003", " 3.0E-04"},
      {"3.0E-04", " 3.0E-04"},
      {"+1.25e-3", " 1.3E-03"},  // rounded half up on the written digits
      {"9.96E-03", " 1.0E-02"},  // the carry moves the exponent
      {"1", " 1.0E+00"},
      {"0", " 0.0E+00"},
      {"0.000E+00", " 0.0E+00"},
      {"1.2345E-400", " 1.2E-400"},  // beyond the double range
      {"5.E-1", " 5.0E-01"},
      {"", nullptr},
      {"abc", nullptr},
      {"1.5E", nullptr},
      {"1.5E-03x", nullptr},
      {"-1.0E-02", nullptr},
      {".", nullptr},
  };
  for (const Case& c : cases) {
    MarkProbability p;
    const bool ok = parseMarkProbability(c.text, p);
    EXPECT_EQ(ok, c.shown != nullptr) << c.text;
    if (ok && c.shown) {
      EXPECT_EQ(formatMarkProbability(p), c.shown) << c.text;
    }
  }
}

TEST(MarkProbability, OrderedExactlyEvenBelowTheDoubleRange) {
  // Increasing values; neighbours on one line of the list are equal.
  const std::vector<std::vector<const char*>> ascending = {
      {"0", "0.0E+00"},
      {"9.9E-401"},
      {"1.2E-400", "0.12E-399", "12E-401"},
      {"2.5E-309"},
      {"1E-308"},
      {"1.7225E-02", "0.017225", "1.72250E-02"},
      {"1.7226E-02"},
      {"0.5"},
      {"1"},
  };
  for (std::size_t a = 0; a < ascending.size(); ++a)
    for (std::size_t b = 0; b < ascending.size(); ++b)
      for (const char* x : ascending[a])
        for (const char* y : ascending[b]) {
          const int expected = a < b ? -1 : (a > b ? 1 : 0);
          EXPECT_EQ(compareMarkProbability(parsed(x), parsed(y)), expected) << x << " vs " << y;
        }
}

// An HIE file of two parts, written by hand: marks of both signs, a tie,
// probabilities beyond the double range, a field without mark and a mark
// that is not a number.
const std::string handHie =
    "zeta 12 +3.0E-04/1/*"
    "eta 2 -1.0E-02/7 +2.0E-03/*"
    "theta 5 +3.0E-04/0/*"
    "iota 4 +1.2E-400/0/*"
    "kappa 3 +9.9E-401/0/*"
    "lambda 9/1/*"
    "mu 6 +abc/0/*";

std::vector<std::string> listOf(const std::string& bytes, int part, char sign, std::size_t cut) {
  HieListScanner scanner;
  HieList_Start(scanner, part, sign);
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  HieList_Feed(scanner, data, static_cast<std::int64_t>(cut));
  HieList_Feed(scanner, data + cut, static_cast<std::int64_t>(bytes.size() - cut));
  sortSpecificWords(scanner.words);
  std::vector<std::string> lines;
  for (const SpecificWord& w : scanner.words) lines.push_back(specificWordLine(w));
  return lines;
}

std::string line(const char* word, int total, int inPart, const char* probability) {
  std::ostringstream s;
  s << word << std::string(25 - std::string(word).size(), ' ');
  const std::string t = std::to_string(total), f = std::to_string(inPart);
  s << std::string(13 - t.size(), ' ') << t << std::string(15 - f.size(), ' ') << f;
  s << std::string(15 - std::string(probability).size(), ' ') << probability;
  return s.str();
}

TEST(SpecificWordLists, SortedBySignificanceWhereverTheBlocksSplitTheFile) {
  struct Case {
    int part;
    char sign;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1,
       '+',
       {line("kappa", 3, 3, " 9.9E-401"), line("iota", 4, 4, " 1.2E-400"), line("zeta", 13, 12, " 3.0E-04"),
        line("theta", 5, 5, " 3.0E-04")}},
      {1, '-', {line("eta", 9, 2, " 1.0E-02")}},
      {2, '+', {line("eta", 9, 7, " 2.0E-03")}},
      {2, '-', {}},
  };
  for (const Case& c : cases)
    for (std::size_t cut = 0; cut <= handHie.size(); ++cut)
      ASSERT_EQ(listOf(handHie, c.part, c.sign, cut), c.lines)
          << "part " << c.part << " sign " << c.sign << " cut at " << cut;
  EXPECT_EQ(line("zeta", 13, 12, " 3.0E-04").size(), 68u);
}

// Records read in place inside a block and records that straddle blocks
// give what the byte-by-byte record parser gives, also for records that the
// preparation tool never writes: spaces around and inside marks, fields that
// are not numbers, more than 12 fields, texts beyond what a record keeps, no
// space, an empty word.
TEST(SpecificWordLists, RecordsReadInPlaceAsTheRecordParserReadsThem) {
  const std::string odd =
      "alpha 12  +3.0E-04/1/*"
      "beta 12 + 3.0E-04/1 -2E-1/*"
      "gamma x1 +1E-3/2 +5E-2/*"
      "delta 1/2/3/4/5/6/7/8/9/10/11/12 +1E-2/13 +1E-3/*"
      "epsilon 5 +1.234567890123456789012E-3/1/*"
      "zeta*"
      "eta  7 +2E-2/3/*"
      "theta 1234567890123456789012 +5E-1/1/*"
      "iota 3 +4E-3 x/1/*"
      "/kappa 4 -1E-5/2  -3E-1  /*"
      " 8 +1E-1/2/*"
      "lambdalambdalambdalambdalambda 2 +1E-9/0/*"
      "mu 6 +7E-3/";
  // The reference: the record parser fed one byte at a time.
  const auto expected = [&](int part, char sign) {
    IndexParser parser;
    IndexParser_Start(parser, 4);
    std::vector<std::string> lines;
    for (const char c : odd) {
      if (!IndexParser_Feed(parser, static_cast<std::uint8_t>(c))) continue;
      const IndexRecord& r = parser.record;
      if (part > r.fieldCount) continue;
      const std::string_view mark = r.mark[static_cast<std::size_t>(part)].view();
      SpecificWord w;
      if (mark.empty() || mark[0] != sign || !parseMarkProbability(mark.substr(1), w.probability)) continue;
      w.word = r.word.view();
      w.total = r.total;
      w.partFrequency = r.partFreq[static_cast<std::size_t>(part)];
      lines.push_back(specificWordLine(w));
    }
    return lines;
  };
  for (const int part : {1, 2, 12, 13}) {
    for (const char sign : {'+', '-'}) {
      std::vector<std::string> want = expected(part, sign);
      for (std::size_t first = 0; first <= odd.size(); first += 3) {
        for (std::size_t second = first; second <= odd.size(); second += 7) {
          HieListScanner scanner;
          HieList_Start(scanner, part, sign);
          const auto* data = reinterpret_cast<const std::uint8_t*>(odd.data());
          HieList_Feed(scanner, data, static_cast<std::int64_t>(first));
          HieList_Feed(scanner, data + first, static_cast<std::int64_t>(second - first));
          HieList_Feed(scanner, data + second, static_cast<std::int64_t>(odd.size() - second));
          std::vector<std::string> got;
          for (const SpecificWord& w : scanner.words) got.push_back(specificWordLine(w));
          ASSERT_EQ(got, want) << "part " << part << " sign " << sign << " blocks cut at " << first << " and "
                               << second;
        }
      }
    }
  }
  // alpha, beta, gamma, epsilon, theta, the empty word and lambda...; not
  // eta (its mark begins with 7), iota (+4E-3x) nor the unfinished mu.
  EXPECT_EQ(expected(1, '+').size(), 7u);
}

// A corpus of two parts made by the preparation tool: part 1 of 20
// occurrences, part 2 of 40.
class SpecificWordsTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    backend = &startHeadless();
    resetZones();
    resetWindows();
    Window_Init();
    resetReport();
    resetReportHooks();
    resetViewer();
    resetPrinter();
    resetPrinterPort();
    resetIndexState();
    resetListing();
    resetSpecMenu();
    resetWordSpec();
    ProgramState& s = programState();
    s.partWord = "partie";
    s.partWordCaps = " PARTIE ";
    s.ofThePartCaps = "DE LA PARTIE ";
    s.thePart = "la partie";
    s.backLabel = cp437("Retour au menu précédent");
    s.menuChoice = 10;
    s.partCount = 2;
    s.partColumnWidth = 17;
    s.partTable[1].partName = "Premier livre";
    s.partTable[1].partLabel = "Livre I";
    s.partTable[2].partName = "Second livre";
    s.partTable[2].partLabel = "Livre II";
  }

  void buildCorpus() {
    auto words = [](const std::vector<std::pair<std::string, int>>& counts) {
      std::string text;
      int n = 0;
      for (const auto& [w, k] : counts)
        for (int i = 0; i < k; ++i) {
          text += w + "{" + w + "/8100000000}";
          text += ++n % 10 == 0 ? ".\r\n" : " ";
        }
      return text;
    };
    std::vector<std::pair<std::string, int>> part2 = {{"beta", 1}, {"gamma", 9}};
    for (int i = 0; i < 30; ++i) part2.push_back({std::string("x") + static_cast<char>('a' + i % 26) +
                                                      static_cast<char>('a' + i / 26), 1});
    const std::string tlm = "<Erf=1011><Liv=1><Epg=1><Elg=1>" +
                            words({{"alpha", 6}, {"beta", 5}, {"delta", 4}, {"epsilon", 4}, {"solus", 1}}) +
                            "<Liv=2><Epg=2>" + words(part2);
    writeFile("CORP.TLM", tlm);
    writeFile("CORP.PAR", "Premier livre/Livre I/Liv=1\r\nSecond livre/Livre II/Liv=2\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(Prep_Build(path("CORP"), PrepOptions{}, out, err), prepExitOk) << err.str();
  }

  // The screens on which the program waited for a key.
  const std::vector<std::string>& screens() const { return backend->waitScreens(); }

  HeadlessBackend* backend = nullptr;
};

std::string rowOf(const std::string& screen, int row) {
  std::istringstream in(screen);
  std::string text;
  for (int r = 1; r <= row && std::getline(in, text); ++r) {
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A row of the work frame: its two bars around 78 columns of text.
std::string framed(const std::string& inner) {
  std::size_t chars = 0;
  for (unsigned char c : inner)
    if ((c & 0xC0) != 0x80) ++chars;
  return "│" + inner + std::string(chars < 78 ? 78 - chars : 0, ' ') + "│";
}

// The screen of the list whose title holds `title`, as the viewer showed it
// last.
std::string lastScreenWith(const std::vector<std::string>& all, const std::string& title) {
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (it->find(title) != std::string::npos) return *it;
  return {};
}

TEST_F(SpecificWordsTest, PositiveThenNegativeListOfAPart) {
  buildCorpus();
  // Specificities of part 1 against the exact tails of the corpus (T = 60):
  // alpha 6 of 6, delta and epsilon 4 of 4, beta 5 of 6 in part 1, gamma 0 of 9.
  const std::string hie = [&] {
    std::ifstream in(path("CORP.HIE"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }();
  ASSERT_LT(hie.find("delta "), hie.find("epsilon ")) << hie;

  // Entry 10, choice 2, part 1; F2 at the end of the positive list goes on
  // to the negative list; F3 brings the part list back, whose last line
  // returns to the specificities menu; its last line leaves.
  addKeys("<Down><Enter>" "<Enter>" "<F2>" "<F3>" "<Down><Down><Enter>" "<Down><Down><Enter>");
  Spec_Menu();
  EXPECT_EQ(keysLeft(), 0u);
  EXPECT_FALSE(programState().backToMenu);

  const std::string header = std::string(30, ' ') + "fréq. totale  fréq. partie    probabilité";
  const std::string positive = lastScreenWith(screens(), "SPECIFICITES POSITIVES");
  const std::vector<std::string> positiveRows = {
      std::string(20, ' ') + "SPECIFICITES POSITIVES DE LA PARTIE 1",
      "",
      std::string(32, ' ') + "Premier livre",
      "",
      header,
      "",
      line("alpha", 6, 6, " 7.7E-04"),
      line("delta", 4, 4, " 9.9E-03"),
      line("epsilon", 4, 4, " 9.9E-03"),
      line("beta", 6, 5, " 1.3E-02"),
      "",
  };
  for (std::size_t k = 0; k < positiveRows.size(); ++k)
    EXPECT_EQ(rowOf(positive, 3 + static_cast<int>(k)), framed(positiveRows[k])) << "row " << 3 + k;
  EXPECT_EQ(rowOf(positive, 23).find("Fin de l'index"), std::string::npos);

  const std::string negative = lastScreenWith(screens(), "SPECIFICITES NEGATIVES");
  EXPECT_EQ(rowOf(negative, 3), framed(std::string(20, ' ') + "SPECIFICITES NEGATIVES DE LA PARTIE 1"));
  EXPECT_EQ(rowOf(negative, 9), framed(line("gamma", 9, 0, " 1.8E-02")));
  EXPECT_EQ(rowOf(negative, 10), framed(""));
  EXPECT_NE(rowOf(negative, 23).find("Fin de l'index"), std::string::npos) << rowOf(negative, 23);
}

TEST_F(SpecificWordsTest, StopAtTheEndOfThePositiveListSkipsTheNegativeList) {
  buildCorpus();
  // The second part: one positive word, four negative ones. F3 at the end
  // of the positive list skips the negative one and brings the part list
  // back, where part 2 is offered first; then part 2 again, F2, and F3 at
  // the end of the negative list, which brings the part list back once more.
  addKeys("<Down><Enter>" "<Down><Enter>" "<F3>" "<Enter>" "<F2>" "<F3>" "<Down><Enter>" "<Down><Down><Enter>");
  Spec_Menu();
  EXPECT_EQ(keysLeft(), 0u);
  const std::string positive = lastScreenWith(screens(), "SPECIFICITES POSITIVES");
  EXPECT_EQ(rowOf(positive, 9), framed(line("gamma", 9, 9, " 1.8E-02")));
  const std::string negative = lastScreenWith(screens(), "SPECIFICITES NEGATIVES");
  EXPECT_EQ(rowOf(negative, 9), framed(line("alpha", 6, 0, " 7.7E-04")));
  EXPECT_EQ(rowOf(negative, 12), framed(line("beta", 6, 1, " 1.3E-02")));
  // The negative list was reached once only: the first F3 skipped it.
  EXPECT_EQ(std::count_if(screens().begin(), screens().end(),
                          [](const std::string& s) { return s.find("SPECIFICITES NEGATIVES") != std::string::npos; }),
            1);
}

TEST_F(SpecificWordsTest, HierarchicalIndexShowsTheSignsUnderEachWord) {
  buildCorpus();
  // Choice 1, F3 at the end of the index, then the menu's last line.
  addKeys("<Enter>" "<F3>" "<Down><Down><Down><Enter>");
  Spec_Menu();
  EXPECT_EQ(keysLeft(), 0u);
  const std::string index = lastScreenWith(screens(), "Fin de l'index");
  auto columns = [](const char* a, const char* b, const char* c) {
    return std::string(16, ' ') + a + std::string(16, ' ') + b + std::string(16, ' ') + c;
  };
  // gamma, the most frequent word: 0 and 9, under-represented in part 1.
  EXPECT_EQ(rowOf(index, 5), framed("gamma" + std::string(20, ' ') + columns("0", "9", "9")));
  EXPECT_EQ(rowOf(index, 6), framed(std::string(25, ' ') + columns("-", "+", "").substr(0, 34)));
  EXPECT_EQ(rowOf(index, 7).substr(0, 8), "│alpha");
}

TEST_F(SpecificWordsTest, PrintModePrintsBothListsEachOnItsPages) {
  buildCorpus();
  programState().printMode = true;
  Port_SetDestinationOverride(path("printed.txt"));
  // Choice 2, part 1: both lists are printed without a pause; the viewer
  // waits after the negative one.
  addKeys("<Down><Enter>" "<Enter>" "<F3>" "<Down><Down><Enter>" "<Down><Down><Enter>");
  Spec_Menu();
  resetPrinterPort();
  EXPECT_EQ(keysLeft(), 0u);
  std::ifstream in(path("printed.txt"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> pages;
  std::istringstream all(bytes.str());
  for (std::string page; std::getline(all, page, '\f');) pages.push_back(page);
  // Two form feeds, the second one last.
  ASSERT_EQ(pages.size(), 2u) << bytes.str();
  EXPECT_EQ(bytes.str().back(), '\f');
  EXPECT_NE(pages[0].find("SPECIFICITES POSITIVES DE LA PARTIE 1"), std::string::npos);
  EXPECT_NE(pages[0].find(cp437("fréq. totale  fréq. partie    probabilité")), std::string::npos);
  EXPECT_NE(pages[0].find(line("alpha", 6, 6, " 7.7E-04") + "\n\r"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("NEGATIVES"), std::string::npos);
  EXPECT_NE(pages[1].find("SPECIFICITES NEGATIVES DE LA PARTIE 1"), std::string::npos);
  EXPECT_NE(pages[1].find(line("gamma", 9, 0, " 1.8E-02")), std::string::npos) << pages[1];
  EXPECT_FALSE(printerState().deviceOpen);
}

TEST_F(SpecificWordsTest, StopInsideTheNegativeListLeavesTheEntry) {
  // Fifteen words under-represented in part 1, none over-represented: the
  // positive list is empty, the negative one fills a page and goes on.
  std::string hie;
  for (int k = 1; k <= 15; ++k) hie += "w" + std::to_string(k) + " 0 -" + std::to_string(k) + ".0E-05/9/*";
  writeFile("CORP.HIE", hie);
  addKeys("<Down><Enter>" "<Enter>" "<F2>" "<F3>");
  Spec_Menu();
  EXPECT_EQ(keysLeft(), 0u);
  EXPECT_TRUE(programState().backToMenu);
  const std::string positive = lastScreenWith(screens(), "SPECIFICITES POSITIVES");
  EXPECT_EQ(rowOf(positive, 9), framed(""));
  const std::string negative = lastScreenWith(screens(), "SPECIFICITES NEGATIVES");
  EXPECT_EQ(rowOf(negative, 9), framed(line("w1", 9, 0, " 1.0E-05")));
  EXPECT_EQ(rowOf(negative, 22), framed(line("w14", 9, 0, " 1.4E-04")));
  EXPECT_EQ(negative.find("w15 "), std::string::npos);
}

TEST_F(SpecificWordsTest, RefusalsOfTheEntry) {
  struct Case {
    const char* name;
    int parts;
    bool withHie;
    const char* keys;
    std::string message;
  };
  const Case cases[] = {
      {"one part", 1, true, "<F3>", "Traitement impossible : le corpus ne comporte qu'une seule"},
      // The missing file is reported and the menu comes back; its last line leaves.
      {"no HIE file", 2, false, "<Down><Enter><F3><Down><Down><Enter>", "est introuvable."},
      // Shown once by the loading of the table; the word's table is given up
      // and the menu comes back, the entry being over only by its last line.
      {"no statistics table for a word", 2, false, "<Down><Down><Enter><F3><Down><Enter>",
       "CORP.STA est introuvable."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    dir_.clear();
    SetUp();
    if (c.withHie) buildCorpus();
    programState().partCount = c.parts;
    programState().opOk = true;
    addKeys(c.keys);
    Spec_Menu();
    EXPECT_EQ(keysLeft(), 0u);
    const bool shown = std::any_of(screens().begin(), screens().end(),
                                   [&](const std::string& s) { return screenWords(s).find(c.message) != std::string::npos; });
    EXPECT_TRUE(shown) << c.message;
    // Nothing left for the main loop to report a second time.
    EXPECT_TRUE(programState().opOk);
  }
}

// The export of the lists of a part: the positive list then the negative
// one, each in the order shown, every significant digit of the probability kept, even
// beyond the double range.
TEST_F(SpecificWordsTest, ExportOfThePartListsKeepsTheirOrderAndTheWholeProbability) {
  writeFile("CORP.HIE", handHie);
  ProgramState& s = programState();
  s.partCount = 2;
  s.partTable[1].partLabel = "Livre I";
  s.partTable[2].partLabel = "Livre II";
  specMenuState().chosenPart = 1;
  ExportTable table;
  ASSERT_TRUE(Spec_ExportPartLists(table));
  EXPECT_EQ(table.name, "specificites-partie-1");
  EXPECT_EQ(table.header.size(), 6u);
  const std::vector<std::vector<std::string>> expected = {
      {"kappa", "Livre I", "3", "3", "9.9E-401", "+"}, {"iota", "Livre I", "4", "4", "1.2E-400", "+"},
      {"zeta", "Livre I", "13", "12", "3E-04", "+"}, {"theta", "Livre I", "5", "5", "3E-04", "+"},
      {"eta", "Livre I", "9", "2", "1E-02", "-"},
  };
  EXPECT_EQ(table.rows, expected);
}

// The lists of the bundled corpora, read through the block reader and with
// the file cut into two blocks at every byte, against the record parser fed
// every byte of the same HIE file and the probabilities ordered as reals,
// for every part and both signs.
class BundledHieTest : public DataDirTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BundledHieTest, ListsReadInPlaceAgreeWithTheRecordParser) {
  const char* dir = std::getenv("SERMOTA_BUILD_DIR");
  const std::string hieName = std::string(dir == nullptr ? "" : dir) + "/" + GetParam() + ".HIE";
  if (dir == nullptr || !std::filesystem::exists(hieName)) GTEST_SKIP() << hieName << " absent";
  const std::string hie = readFileBytes(hieName);
  programState().partColumnWidth = 4;
  std::int32_t parts = 0;
  std::size_t kept = 0;
  for (int part = 1; part == 1 || part <= parts; ++part) {
    for (const char sign : {'+', '-'}) {
      struct Kept {
        double probability;
        std::string line;
      };
      std::vector<Kept> reference;
      IndexParser parser;
      IndexParser_Start(parser, 4);
      for (const char c : hie) {
        if (!IndexParser_Feed(parser, static_cast<std::uint8_t>(c))) continue;
        const IndexRecord& r = parser.record;
        parts = std::max(parts, r.fieldCount);
        if (part > r.fieldCount) continue;
        const std::string mark(r.mark[static_cast<std::size_t>(part)].view());
        if (mark.empty() || mark[0] != sign) continue;
        SpecificWord w;
        ASSERT_TRUE(parseMarkProbability(mark.substr(1), w.probability)) << mark;
        w.word = r.word.view();
        w.total = r.total;
        w.partFrequency = r.partFreq[static_cast<std::size_t>(part)];
        reference.push_back({std::strtod(mark.c_str() + 1, nullptr), specificWordLine(w)});
      }
      std::stable_sort(reference.begin(), reference.end(),
                       [](const Kept& a, const Kept& b) { return a.probability < b.probability; });
      std::vector<std::string> want;
      for (const Kept& k : reference) want.push_back(k.line);
      std::vector<SpecificWord> words;
      ASSERT_TRUE(Spec_ReadPartWords(hieName, part, sign, words));
      std::vector<std::string> got;
      for (const SpecificWord& w : words) got.push_back(specificWordLine(w));
      EXPECT_EQ(got, want) << GetParam() << " part " << part << " sign " << sign;
      for (std::size_t cut = 0; cut <= hie.size(); ++cut)
        ASSERT_EQ(listOf(hie, part, sign, cut), want) << GetParam() << " part " << part << " sign " << sign
                                                      << " cut at " << cut;
      kept += want.size();
    }
  }
  EXPECT_GT(parts, 1);
  EXPECT_GT(kept, 0u);
}

INSTANTIATE_TEST_SUITE_P(Corpora, BundledHieTest, ::testing::Values("CATILINA", "TEXTELAT"));

}  // namespace
