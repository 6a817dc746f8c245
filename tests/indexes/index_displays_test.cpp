// The five index listings as the user sees them: golden pages on the mini
// corpus, the frequency bounds and the passes they make, the words common to
// all parts, the listings of one part with their part list, and going back
// a page through a listing that spans two blocks.
#include <filesystem>
#include <string>
#include <vector>

#include "index_fixture.h"
#include "indexes/frequency_table.h"
#include "output/export.h"
#include "platform/printer_port.h"
#include "support/csv_reader.h"

namespace {

using Rows = std::vector<std::string>;

const std::string endOfExtract = "           * * * * * * * Fin de l'extrait de l'index * * * * * * *";
const std::string endOfIndex = "                 * * * * * * * Fin de l'index * * * * * * *";

// Characters of a UTF-8 text.
std::size_t charCount(const std::string& utf8) {
  std::size_t chars = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  return chars;
}

// Rows of zone 2 (screen columns 2..79) as they appear inside the frame.
std::string framed(const std::string& inside) {
  return "│" + inside + std::string(78 - std::min<std::size_t>(charCount(inside), 78), ' ') + "│";
}

Rows framedRows(const Rows& inside) {
  Rows out;
  for (const std::string& r : inside) out.push_back(framed(r));
  return out;
}

// The zone rows of the last screen on which the program waited, trimmed.
Rows lastWaitZoneRows(int first, int last) {
  const auto& screens = static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
  Rows out;
  if (screens.empty()) return out;
  std::istringstream in(screens.back());
  std::vector<std::string> all;
  for (std::string row; std::getline(in, row);) all.push_back(row);
  for (int r = first; r <= last && r <= static_cast<int>(all.size()); ++r) {
    std::string row = all[static_cast<std::size_t>(r - 1)];
    // Drop the frame's left bar and the right bar, then trailing blanks.
    const std::string bar = "│";
    if (row.compare(0, bar.size(), bar) == 0) row.erase(0, bar.size());
    const std::size_t right = row.rfind(bar);
    if (right != std::string::npos) row.erase(right);
    row.erase(row.find_last_not_of(' ') + 1);
    out.push_back(row);
  }
  return out;
}

// Non-blank zone rows of the last wait, from screen row first to the status row.
Rows shownLines(int first) {
  Rows out;
  for (const std::string& r : lastWaitZoneRows(first, 23))
    if (!r.empty()) out.push_back(r);
  return out;
}

std::string fullLine(std::string word, std::initializer_list<int> numbers, int width = 17) {
  word += std::string(25 - std::min<std::size_t>(charCount(word), 25), ' ');
  for (const int n : numbers) {
    const std::string digits = std::to_string(n);
    word += std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
  }
  return word;
}

TEST_F(IndexTest, AlphabeticalIndexOfTheWholeCorpusPage) {
  useMini();
  runEntry(4, Index_Alphabetical, "O<F3>");
  ASSERT_EQ(backend().waitScreens().size(), 2u);
  EXPECT_EQ(waitRows(1, 2, 25),
            (Rows{"┌──────────────────────────────────────────────────────────────────────────────┐",
                  framed("                                   Livre I         Livre II            TOTAL"),
                  framed(""),
                  framed(fullLine("arma", {3, 0, 3})),
                  framed(fullLine("cano", {1, 0, 1})),
                  framed(fullLine("débeo", {0, 1, 1})),
                  framed(fullLine("et", {2, 2, 4})),
                  framed(fullLine("IIII", {0, 1, 1})),
                  framed(fullLine("-que", {1, 0, 1})),
                  framed(fullLine("res publica", {2, 0, 2})),
                  framed(fullLine("Roma", {2, 0, 2})),
                  framed(fullLine("roma", {0, 4, 4})),
                  framed(fullLine("urbs", {1, 0, 1})),
                  framed(fullLine("vir", {1, 0, 1})),
                  framed(fullLine("3", {0, 1, 1})),
                  framed(""), framed(""), framed(""), framed(""), framed(""), framed(""),
                  framed(endOfExtract),
                  "└──────────────────────────────────────────────────────────────────────────────┘",
                  " F1 AIDE   Flèches DEPLACEMENT                             F8 EXPORT    F3 MENU"}));
  EXPECT_TRUE(programState().backToMenu);
}

// A printer failing in the middle of a listing: its message alone, no DOS
// error about the index file the interruption has closed.
TEST_F(IndexTest, PrinterFailureEndsTheListingWithItsMessageAlone) {
  struct Case {
    const char* name;
    int entry;
    void (*function)();
    const char* keys;
  };
  const Case cases[] = {
      {"alphabetical", 4, Index_Alphabetical, "O<F3>"},
      {"hierarchical", 5, Index_Hierarchical, "O<F3>"},
      {"part alphabetical", 7, Index_PartAlphabetical, "<Enter>N<F3>"},
  };
  useMini();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetReport();
    resetPrinter();
    Port_SetDestinationOverride(path("printed.txt"));
    Port_SetByteLimit(60);
    ProgramState& s = programState();
    s.printMode = true;
    s.printerOn = true;
    s.opOk = true;
    runEntry(c.entry, c.function, c.keys);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_TRUE(s.opOk);
    EXPECT_FALSE(s.printerOn);
    EXPECT_NE(backend().waitScreens().back().find("Impression interrompue !"), std::string::npos);
    s.printMode = false;
  }
  resetPrinterPort();
}

TEST_F(IndexTest, AlphabeticalIndexFromATypedWord) {
  useMini();
  runEntry(4, Index_Alphabetical, "Nroma<Enter><F3>");
  EXPECT_EQ(shownLines(5), (Rows{fullLine("roma", {0, 4, 4}), fullLine("urbs", {1, 0, 1}), fullLine("vir", {1, 0, 1}),
                                 fullLine("3", {0, 1, 1}), endOfExtract}));
  // A word after every word of the index: the message, and no listing.
  resetReport();
  runEntry(4, Index_Alphabetical, "N@<Enter><F3>");
  EXPECT_NE(lastWaitZoneRows(23, 23)[0].find("* Mot au-delà de la fin de l'index *"), std::string::npos);
  EXPECT_TRUE(programState().backToMenu);
}

// The alphabetical index writes each page over the one before; a file with
// bytes after its last "*" ends on its last page without a word of the page
// before left under the last line.
TEST_F(IndexTest, LastPageOfTheAlphabeticalIndexKeepsNothingOfThePageBefore) {
  setParts({{"Premier livre", "Livre I", "Liv=1"}, {"Second livre", "Livre II", "Liv=2"}});
  std::string records;
  for (int i = 1; i <= 20; ++i) records += "w" + std::to_string(100 + i) + " 1/0/*";
  struct Case {
    const char* name;
    const char* after;
  };
  for (const Case& c : {Case{"nothing", ""}, Case{"a final line end", "\r\n"}, Case{"a record cut short", "w121 1/"}}) {
    SCOPED_TRACE(c.name);
    startHeadless();
    resetReport();
    resetViewer();
    drawWorkFrame();
    writeFile("CORP.ALP", records + c.after);
    runEntry(4, Index_Alphabetical, "O<F2><F3>");
    EXPECT_EQ(shownLines(5), (Rows{fullLine("w119", {1, 0, 1}), fullLine("w120", {1, 0, 1}), endOfExtract}));
  }
}

TEST_F(IndexTest, AlphabeticalIndexOfAOnePartCorpusInThreeColumns) {
  setParts({{"Tout", "Tout", "P=1"}});
  writeFile("CORP.ALP", "alpha 3/*beta 1/*gamma 12/*res+publica 2/*");
  writeFile("CORP.MOT", std::string(32, '\0'));
  runEntry(4, Index_Alphabetical, "O<F3>");
  // No column header; the last entry starts a line of its own, which is
  // ended at the end of the file; words are shown as written.
  EXPECT_EQ(lastWaitZoneRows(3, 5),
            (Rows{"alpha                  3  beta                   1  gamma                 12",
                  "res+publica            2", ""}));
  EXPECT_EQ(lastWaitZoneRows(23, 23)[0], endOfExtract);
}

TEST_F(IndexTest, HierarchicalIndexBoundsChooseThePasses) {
  struct Case {
    const char* name;
    const char* keys;  // answers to the bounds dialogue, then the viewer's stop key
    Rows words;        // first column of the lines listed, in order
  };
  const Case cases[] = {
      {"whole index", "O<F3>",
       {"et", "roma", "arma", "res publica", "Roma", "cano", "débeo", "IIII", "-que", "urbs", "vir", "3"}},
      {"4 to 3: the HIE file only", "N4<Enter>3<Enter><F3>", {"et", "roma", "arma"}},
      {"3 to 1", "N3<Enter>1<Enter><F3>",
       {"arma", "res publica", "Roma", "cano", "débeo", "IIII", "-que", "urbs", "vir", "3"}},
      {"2 to 2", "N2<Enter>2<Enter><F3>", {"res publica", "Roma"}},
      {"lower bound above the upper", "N1<Enter>3<Enter><F3>", {}},
      {"upper bound 0 is asked again", "N0<Enter>9<Enter>4<Enter><F3>", {"et", "roma"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useMini();
    resetReport();
    resetCorpusTables();
    runEntry(5, Index_Hierarchical, c.keys);
    Rows words;
    Rows lines = shownLines(5);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), endOfExtract);
    lines.pop_back();
    for (const std::string& l : lines) {
      std::string w = l.substr(0, l.find("  "));
      words.push_back(w);
    }
    EXPECT_EQ(words, c.words);
    EXPECT_TRUE(programState().backToMenu);
    EXPECT_EQ(keysLeft(), 0u);
  }
}

// F8 in a listing writes every entry of the listing, in the order shown and
// with the same choices (start word, bounds, part, original forms), as one
// row per word: its total, its frequency in each part, and in the index with
// the specific words the mark of each part.
TEST_F(IndexTest, ExportKeyWritesEveryEntryOfTheListing) {
  struct Case {
    const char* what;
    int entry;
    void (*run)();
    const char* keys;  // up to the viewer, where F8 is pressed
    const char* file;
    Rows words;        // first column of the rows, in order
    std::vector<std::string> someRow;  // one whole row
  };
  const Case cases[] = {
      {"alphabetical from a word", 4, Index_Alphabetical, "Nres<Enter>", "CORP-index-alphabetique-20261225-1430.csv",
       {"res publica", "Roma", "roma", "urbs", "vir", "3"}, {"res publica", "2", "2", "0"}},
      {"hierarchical, 3 to 1", 5, Index_Hierarchical, "N3<Enter>1<Enter>",
       "CORP-index-hierarchique-20261225-1430.csv",
       {"arma", "res publica", "Roma", "cano", "débeo", "IIII", "-que", "urbs", "vir", "3"}, {"arma", "3", "3", "0"}},
      {"common words", 6, Index_Common, "", "CORP-mots-communs-20261225-1430.csv", {"et"}, {"et", "4", "2", "2"}},
      {"original forms of part 2", 7, Index_PartAlphabetical, "<Down><Enter>O",
       "CORP-formes-originales-partie-2-20261225-1430.csv", {"débeo", "IIII", "roma", "3"}, {"roma", "4", "0", "4"}},
      {"hierarchical of part 2", 8, Index_PartHierarchical, "<Down><Enter>O",
       "CORP-index-hierarchique-partie-2-20261225-1430.csv", {"roma", "et", "débeo", "IIII", "3"},
       {"et", "4", "2", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useMini();
    resetReport();
    resetCorpusTables();
    resetExport();
    std::tm t{};
    t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 25, t.tm_hour = 14, t.tm_min = 30;
    exportState().fixedTime = t;
    programState().startDir = path("");
    std::string keys = std::string(c.keys) + "<F8><Esc><F3>";
    if (c.entry == 7) keys += "<Down><Enter>";  // the part list comes back, on part 2: its last line
    runEntry(c.entry, c.run, keys);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(exportState().lastFile, path(c.file));
    const CsvDocument doc = readCsv(fileBytes(path(c.file)));
    ASSERT_FALSE(doc.records.empty());
    EXPECT_EQ(doc.records[0], (std::vector<std::string>{"mot", "total", "Livre I", "Livre II"}));
    Rows words;
    bool found = false;
    for (std::size_t r = 1; r < doc.records.size(); ++r) {
      words.push_back(doc.records[r][0]);
      found = found || doc.records[r] == c.someRow;
    }
    EXPECT_EQ(words, c.words);
    EXPECT_TRUE(found);
  }
  // The specific words under each word: the marks as the file writes them.
  useMini();
  resetReport();
  resetExport();
  programState().startDir = path("");
  runEntry(10, Index_Hierarchical, "<F8><Esc><F3>");
  const CsvDocument marks = readCsv(fileBytes(exportState().lastFile));
  ASSERT_EQ(marks.records.size(), 4u);  // et, roma, arma: the words the listing shows
  EXPECT_EQ(marks.records[0], (std::vector<std::string>{"mot", "total", "Livre I", "Livre II", "spécificité Livre I",
                                                         "spécificité Livre II"}));
  EXPECT_EQ(marks.records[2][0], "roma");
  EXPECT_EQ(marks.records[2][4].substr(0, 1), "-");
  EXPECT_EQ(marks.records[2][5].substr(0, 1), "+");
}

// The frequency table as shown, without its rules.
TEST_F(IndexTest, ExportOfTheFrequencyTable) {
  useMini();
  resetExport();
  programState().startDir = path("");
  runEntry(9, Freq_Table, "<F8><Esc><F3>");
  EXPECT_EQ(readCsv(fileBytes(exportState().lastFile)).records,
            (std::vector<std::vector<std::string>>{{"PARTIE", "MOTS", "OCCURRENCES"},
                                                   {"Livre I", "8", "13"},
                                                   {"Livre II", "5", "9"},
                                                   {"TOTAL", "12", "22"}}));
}

TEST_F(IndexTest, HierarchicalIndexWithALowerBoundOfThreeNeverReadsTheAlphabeticalIndex) {
  useMini();
  std::filesystem::remove(path("CORP.ALP"));
  runEntry(5, Index_Hierarchical, "N9<Enter>3<Enter><F3>");
  EXPECT_EQ(shownLines(5), (Rows{fullLine("et", {2, 2, 4}), fullLine("roma", {0, 4, 4}), fullLine("arma", {3, 0, 3}),
                                 endOfExtract}));
}

TEST_F(IndexTest, SpecificWordsShownUnderEachWordOfTheHierarchicalIndex) {
  useMini();
  runEntry(10, Index_Hierarchical, "<F3>");
  const std::string noMarks(25, ' ');
  EXPECT_EQ(lastWaitZoneRows(5, 11),
            (Rows{fullLine("et", {2, 2, 4}), "", fullLine("roma", {0, 4, 4}),
                  noMarks + "                -                +", fullLine("arma", {3, 0, 3}), "", ""}));
  EXPECT_EQ(lastWaitZoneRows(23, 23)[0], endOfIndex);
}

TEST_F(IndexTest, CommonWordsFromTheCommonFileOrFromTheAlphabeticalIndex) {
  for (const bool withCommonFile : {true, false}) {
    SCOPED_TRACE(withCommonFile ? "FCO" : "ALP");
    useMini();
    resetReport();
    if (!withCommonFile) std::filesystem::remove(path("CORP.FCO"));
    runEntry(6, Index_Common, "<F3>");
    EXPECT_EQ(lastWaitZoneRows(3, 6),
              (Rows{"                                   Livre I         Livre II            TOTAL", "",
                    fullLine("et", {2, 2, 4}), ""}));
    EXPECT_EQ(lastWaitZoneRows(23, 23)[0], endOfExtract);
  }
}

TEST_F(IndexTest, ListingsOfOnePartNeedSeveralParts) {
  setParts({{"Tout", "Tout", "P=1"}});
  for (auto* entry : {Index_Common, Index_PartAlphabetical, Index_PartHierarchical}) {
    const std::size_t before = backend().waitScreens().size();
    runEntry(6, entry, "<Esc>");
    ASSERT_EQ(backend().waitScreens().size(), before + 1);
    EXPECT_NE(backend().waitScreens().back().find("le corpus ne comporte qu'une seule"), std::string::npos);
    EXPECT_TRUE(programState().backToMenu);
  }
}

TEST_F(IndexTest, AlphabeticalIndexOfAPartComesBackToThePartList) {
  useMini();
  // Part 2, all its words; the stop key of the viewer; the part list again,
  // on part 2, from which the last line goes back.
  runEntry(7, Index_PartAlphabetical, "<Down><Enter><Enter><F3><Down><Enter>");
  const auto& screens = backend().waitScreens();
  ASSERT_EQ(screens.size(), 6u);
  EXPECT_EQ(waitRows(3, 3, 10),
            framedRows({"                      INDEX ALPHABETIQUE DE LA PARTIE 2", "",
                        "                                Second livre", "",
                        "débeo                  1  et                     2  IIII                   1",
                        "roma                   4  3                      1", "", ""}));
  EXPECT_EQ(waitRows(4, 3, 6), framedRows({"            1  Premier livre", "       ►    2  Second livre",
                                           "            3  Retour au menu précédent", ""}));
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(IndexTest, OriginalFormsOfAPartAreTheWordsFoundNowhereElse) {
  struct Case {
    const char* keys;
    Rows rows;
  };
  const Case cases[] = {
      {"<Enter>O<F3><Down><Down><Enter>",
       {"arma                   3  cano                   1  -que                   1",
        "res+publica            2  Roma                   2  urbs                   1",
        "vir                    1"}},
      {"<Down><Enter>O<F3><Down><Enter>",
       {"débeo                  1  IIII                   1  roma                   4", "3                      1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    useMini();
    resetReport();
    const std::size_t before = backend().waitScreens().size();
    runEntry(7, Index_PartAlphabetical, c.keys);
    const auto& screens = backend().waitScreens();
    std::size_t shown = before;
    while (shown < screens.size() && screens[shown].find("FORMES ORIGINALES DE LA PARTIE") == std::string::npos) ++shown;
    ASSERT_LT(shown, screens.size());
    const Rows rows = rowsOf(screens[shown]);
    Rows cells;
    for (int r = 7; r < 7 + static_cast<int>(c.rows.size()); ++r) {
      std::string row = rows[static_cast<std::size_t>(r - 1)];
      row = row.substr(std::string("│").size());
      row.erase(row.rfind("│"));
      row.erase(row.find_last_not_of(' ') + 1);
      cells.push_back(row);
    }
    EXPECT_EQ(cells, c.rows);
  }
}

TEST_F(IndexTest, HierarchicalIndexOfAPart) {
  useMini();
  runEntry(8, Index_PartHierarchical, "<Down><Enter>O<F3>");
  EXPECT_EQ(lastWaitZoneRows(3, 9),
            (Rows{"                      INDEX HIERARCHIQUE DE LA PARTIE 2", "",
                  "                                Second livre", "",
                  "roma                   4  et                     2  débeo                  1",
                  "IIII                   1  3                      1", ""}));
  EXPECT_EQ(lastWaitZoneRows(23, 23)[0], endOfIndex);
  // The stop key of the viewer ends the entry.
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(IndexTest, HierarchicalIndexOfPartTwelveReadsItsOwnFile) {
  std::vector<std::vector<std::string>> parts;
  for (int p = 1; p <= 12; ++p) parts.push_back({"Partie " + std::to_string(p), "P" + std::to_string(p), "P=" + std::to_string(p)});
  setParts(parts);
  std::string fields1, fields12, sta;
  for (int p = 1; p <= 12; ++p) {
    fields1 += p == 1 ? "4/" : (p == 12 ? "1/" : "0/");
    fields12 += p == 12 ? "3/" : "0/";
    sta += p == 1 ? "4/1/4/*" : (p == 12 ? "4/2/3/*" : "0/0/0/*");
  }
  writeFile("CORP.ALP", "unus " + fields1 + "*duo " + fields12 + "*");
  writeFile("CORP.H1", "unus 4*");
  writeFile("CORP.H12", "duo 3*");
  writeFile("CORP.STA", sta + "8/2/5/*");
  // Part 12 is the twelfth line of the part list.
  runEntry(8, Index_PartHierarchical, "<Up><Up><Enter>O<F3>");
  EXPECT_EQ(lastWaitZoneRows(3, 7), (Rows{"                     INDEX HIERARCHIQUE DE LA PARTIE 12", "",
                                          "                                  Partie 12", "",
                                          "duo                    3  unus                   1"}));
}

// A two-part index of 4000 short records, two blocks long, with its block
// directory, for the viewer's way back.
class GoingBackTest : public IndexTest {
 protected:
  void SetUp() override {
    IndexTest::SetUp();
    setParts({{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}});
    std::string alp, mot;
    std::int64_t nextBlock = 0;
    for (int i = 0; i < 4000; ++i) {
      char word[16];
      std::snprintf(word, sizeof word, "w%05d", i);
      words_.emplace_back(word);
      const auto start = static_cast<std::int64_t>(alp.size());
      if (start >= nextBlock) {
        std::string record(32, '\0');
        record[0] = static_cast<char>(std::string(word).size());
        record.replace(1, std::string(word).size(), word);
        const std::string pos = std::to_string(start - nextBlock + 1);
        record[26] = static_cast<char>(pos.size());
        record.replace(27, pos.size(), pos);
        mot += record;
        nextBlock += textBlockSize;
        firstOfBlock_.push_back(i);
      }
      alp += std::string(word) + " " + std::to_string(i % 3) + "/1/*";
    }
    writeFile("CORP.ALP", alp);
    writeFile("CORP.MOT", mot);
  }

  // The first column of the lines of the screen of wait n.
  Rows pageWords(std::size_t n) const {
    Rows out;
    for (const std::string& row : waitRows(n, 5, 22)) {
      const std::size_t w = row.find('w');
      out.push_back(w == std::string::npos ? std::string() : row.substr(w, 6));
    }
    return out;
  }

  Rows wordsFrom(int first, int count) const {
    return {words_.begin() + first, words_.begin() + first + count};
  }

  std::vector<std::string> words_;
  std::vector<int> firstOfBlock_;
};

TEST_F(GoingBackTest, PageUpRereadsThePreviousPageAcrossTheBlockEdge) {
  ASSERT_GE(firstOfBlock_.size(), 2u);
  const int start = firstOfBlock_[1] - 10;  // page 1 straddles the block edge
  runEntry(4, Index_Alphabetical, "N" + words_[static_cast<std::size_t>(start)] + "<Enter><PgDn><PgDn><PgUp><PgUp><F3>");
  ASSERT_EQ(keysLeft(), 0u);
  // The last five waits are the viewer's.
  const std::size_t first = backend().waitScreens().size() - 5;
  EXPECT_EQ(pageWords(first), wordsFrom(start, 18));
  EXPECT_EQ(pageWords(first + 1), wordsFrom(start + 18, 18));
  EXPECT_EQ(pageWords(first + 2), wordsFrom(start + 36, 18));
  EXPECT_EQ(pageWords(first + 3), wordsFrom(start + 18, 18));
  EXPECT_EQ(pageWords(first + 4), wordsFrom(start, 18));
}

TEST_F(GoingBackTest, GoingBackStopsAtTheWordTheListingStartedFrom) {
  const int start = firstOfBlock_[1] + 3;  // the listing starts inside block 2
  runEntry(4, Index_Alphabetical,
           "N" + words_[static_cast<std::size_t>(start)] + "<Enter><PgDn><Up><Up><Up><PgUp><PgUp><F3>");
  ASSERT_EQ(keysLeft(), 0u);
  const std::size_t first = backend().waitScreens().size() - 7;
  // Page 1, page 2, then three lines back one at a time.
  EXPECT_EQ(pageWords(first), wordsFrom(start, 18));
  EXPECT_EQ(pageWords(first + 1), wordsFrom(start + 18, 18));
  EXPECT_EQ(pageWords(first + 2), wordsFrom(start + 17, 18));
  EXPECT_EQ(pageWords(first + 3), wordsFrom(start + 16, 18));
  EXPECT_EQ(pageWords(first + 4), wordsFrom(start + 15, 18));
  // A page back, and once more: never before the word typed.
  EXPECT_EQ(pageWords(first + 5), wordsFrom(start, 18));
  EXPECT_EQ(pageWords(first + 6), wordsFrom(start, 18));
}

}  // namespace

// Print mode: once a listing has reached the printer, the keys that move
// through a report on the screen have nothing to move; the print job stays
// as it ended and printing stays on for the next report.
TEST_F(IndexTest, KeysAfterAPrintedListingDoNotPrintAgain) {
  setParts({{"Premier livre", "Livre I", "Liv=1"}, {"Second livre", "Livre II", "Liv=2"}});
  std::string alp;
  for (int i = 100; i < 190; ++i) alp += "w" + std::to_string(i) + " 1/2/*";
  writeFile("CORP.ALP", alp);
  ProgramState& s = programState();
  s.startDir = dir_ + "/";
  s.printMode = true;
  s.printerOn = true;
  s.headerTitle = "Corpus";
  s.pageTitle = "Index";
  runEntry(4, Index_Alphabetical, "O<F3>");
  const std::string printedOnce = fileBytes(path("LPT1.txt"));
  ASSERT_NE(printedOnce.find("w189"), std::string::npos);
  // The keys that move leave the entry as F3 does; F1 is not offered.
  for (const char* keys : {"<Up>", "<PgUp>", "<Down>", "<PgDn>", "<F2>", "<F1><F3>"}) {
    SCOPED_TRACE(keys);
    s.backToMenu = s.stopRequested = false;
    runEntry(4, Index_Alphabetical, "O" + std::string(keys));
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_TRUE(s.backToMenu);
    EXPECT_TRUE(s.printerOn);
    const auto& screens = backend().waitScreens();
    ASSERT_FALSE(screens.empty());
    const std::string& last = screens.back();
    EXPECT_EQ(last.find("Impression interrompue"), std::string::npos) << last;
    EXPECT_EQ(last.find("Flèches"), std::string::npos) << last;
    EXPECT_NE(last.find("F3 MENU"), std::string::npos) << last;
    // Each run appends one whole job to the printer file, nothing more.
    const std::string printed = fileBytes(path("LPT1.txt"));
    EXPECT_EQ(printed.size() % printedOnce.size(), 0u);
    EXPECT_EQ(printed.substr(printed.size() - printedOnce.size()), printedOnce);
  }
}

// A report that starts while printing is off after a failure says so rather
// than printing nothing without a word.
TEST_F(IndexTest, ReportStartedAfterAPrinterFailureSaysPrintingStopped) {
  useMini();
  ProgramState& s = programState();
  s.startDir = dir_ + "/";
  s.printMode = true;
  s.printerOn = false;
  runEntry(4, Index_Alphabetical, "O<F3>");
  EXPECT_EQ(keysLeft(), 0u);
  const auto& screens = backend().waitScreens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens.back().find("Impression interrompue !"), std::string::npos) << screens.back();
  EXPECT_TRUE(s.backToMenu);
  EXPECT_FALSE(std::filesystem::exists(path("LPT1.txt")));
}
