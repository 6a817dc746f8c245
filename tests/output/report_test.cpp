// The report writer on the screen: stored lines, direct lines, the
// three-column cells, column titles, page lines and status texts.
#include <string>
#include <vector>

#include "output_fixture.h"

namespace {

// One cell as Out_Cell lays it out: the word, then the count ending at the
// width of one or two cells.
std::string cell(const std::string& word, const std::string& count, int width = 24) {
  // The padding is computed in size_t, so word and count together must not exceed width: one
  // character too many would wrap to a huge length instead of giving zero blanks. "alpha" with
  // "12" gets 24 - 5 - 2 = 17 blanks.
  return word + std::string(static_cast<std::size_t>(width) - word.size() - count.size(), ' ') + count;
}

// The count is text, because the writer takes it as a finished string through lineText.
struct Entry {
  std::string word;
  std::string count;
};

// The expected rows leave out the screen column to the left of the zone; the test adds it with
// zoneRow.
struct CellCase {
  const char* name;
  std::vector<Entry> entries;
  std::vector<std::string> rows;  // zone rows from row 1
};

// Cases print as their names in test listings.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

const std::string longWord = "abcdefghijklmnopqrstuvw";  // 23 characters: with a count of 2, one too many

class OutCellTest : public OutputTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(OutCellTest, LaysEntriesOutInThreeCells) {
  Out_Describe(listingKind);
  Out_Begin();
  for (const Entry& e : GetParam().entries) {
    // Out_Cell receives only the word and finds the count in lineText, so the count has to be set
    // before each call.
    reportState().lineText = e.count;
    Out_Cell(e.word);
  }
  std::vector<std::string> expected;
  for (const std::string& row : GetParam().rows) expected.push_back(zoneRow(row));
  // The closing empty row checks that the last entry did not spill onto a further line.
  expected.push_back("");
  EXPECT_TRUE(screenRowsAre(3, expected));
}

// Three cells of 24 with two blanks between them make a 76-column line, and a double cell is 24 +
// 2 + 24 = 50 wide. An entry needing 25 characters takes a double cell, so it fits on the current
// line only when at most one cell is filled there; otherwise it opens the next line and leaves the
// third cell blank.
INSTANTIATE_TEST_SUITE_P(
    Cells, OutCellTest,
    ::testing::Values(
        CellCase{"ThreeFillALineTheFourthStartsTheNext",
                 {{"alpha", "12"}, {"beta", "3"}, {"gamma", "456"}, {"delta", "7"}},
                 {cell("alpha", "12") + "  " + cell("beta", "3") + "  " + cell("gamma", "456"),
                  cell("delta", "7")}},
        CellCase{"LongEntryTakesTwoCellsOnAFreshLine",
                 {{longWord, "10"}, {"c", "3"}},
                 {cell(longWord, "10", 50) + "  " + cell("c", "3")}},
        CellCase{"LongEntryAfterTwoCellsStartsTheNextLineAndAShortOneCompletesIt",
                 {{"a", "1"}, {"b", "2"}, {longWord, "10"}, {"c", "3"}, {"d", "4"}},
                 {cell("a", "1") + "  " + cell("b", "2"), cell(longWord, "10", 50) + "  " + cell("c", "3"),
                  cell("d", "4")}},
        CellCase{"LongEntryAfterThreeCellsStartsTheNextLine",
                 {{"a", "1"}, {"b", "2"}, {"c", "3"}, {longWord, "10"}},
                 {cell("a", "1") + "  " + cell("b", "2") + "  " + cell("c", "3"), cell(longWord, "10", 50)}},
        CellCase{"LongEntryAfterOneCellFillsTheLastTwo",
                 {{"a", "1"}, {longWord, "10"}, {"b", "2"}},
                 {cell("a", "1") + "  " + cell(longWord, "10", 50), cell("b", "2")}}),
    [](const auto& c) { return std::string(c.param.name); });

// The number of parts is not given separately: the test derives it from the number of labels.
struct HeaderCase {
  const char* name;
  int width;
  std::vector<std::string> labels;
  std::string expected;
};

// Cases print as their names in test listings.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ColumnHeaderTest : public OutputTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ColumnHeaderTest, BuildsPartColumnsAndTotal) {
  ProgramState& ps = programState();
  ps.partColumnWidth = GetParam().width;
  ps.partCount = static_cast<int>(GetParam().labels.size());
  // partTable is filled from index 1, while the labels are counted from 0.
  for (int i = 0; i < ps.partCount; ++i) ps.partTable[static_cast<std::size_t>(i + 1)].partLabel = GetParam().labels[static_cast<std::size_t>(i)];
  Out_ColumnHeader();
  // Every header starts with 25 blanks, so the first part column begins at the 26th character
  // whatever the column width.
  EXPECT_EQ(reportState().headerLine.str(), std::string(25, ' ') + GetParam().expected);
}

// Labels are right-aligned and keep at least one leading blank, so width 6 leaves five letters:
// VIRGILE becomes VIRGI. In the last case 25 blanks and eight columns of 6 reach 73, and the five
// characters left hold only the start of P9; the later parts and the total are lost.
INSTANTIATE_TEST_SUITE_P(
    Headers, ColumnHeaderTest,
    ::testing::Values(HeaderCase{"WidthFiveEndsWithTot", 5, {"CAT1", "CAT2"}, " CAT1 CAT2  TOT"},
                      HeaderCase{"WidthSixEndsWithTotal", 6, {"CAT1", "CAT2"}, "  CAT1  CAT2 TOTAL"},
                      HeaderCase{"LabelLongerThanWidthLessOneIsCut", 6, {"VIRGILE", "OV"}, " VIRGI    OV TOTAL"},
                      // Twelve parts of 6 columns pass 78 characters: the line is cut there.
                      HeaderCase{"CutAt78",
                                 6,
                                 {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "P11", "P12"},
                                 "    P1    P2    P3    P4    P5    P6    P7    P8    P"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(OutputTest, StatusTextIsCentredBetweenStarsAndEmptyBlanksIt) {
  const std::string framed = " * * * * * * * Fin du texte * * * * * * * ";  // 42 characters
  // A position away from the start of the zone, so that a cursor which was moved and not put back
  // would be noticed.
  Screen_GotoXY(7, 4);
  Out_Status("Fin du texte");
  // One blank stands for the screen column outside the zone and (77 - 42) / 2 = 17 for the
  // centring; the frame then adds its own leading blank. Its trailing blank is missing here
  // because screenRow gives the row without blanks at the end.
  EXPECT_EQ(screenRow(23), std::string(1 + (77 - 42) / 2, ' ') + " * * * * * * * Fin du texte * * * * * * *");
  // The zone and the cursor are where the caller left them.
  EXPECT_EQ(currentZone(), 2);
  EXPECT_EQ(Screen_WhereX(), 7);
  EXPECT_EQ(Screen_WhereY(), 4);

  Out_Status("");
  EXPECT_EQ(screenRow(23), "");
  EXPECT_FALSE(programState().endReached);
  // Out_Status only writes the row, whereas Out_Message also records that the report has reached
  // its end.
  Out_Message("Fin de l'index");
  EXPECT_TRUE(programState().endReached);
}

// The line begins with a five-blank indent, so 5 + 70 + 10 = 85 columns are counted, but the
// record keeps only three of the ten b's. Attributes are stored per character from index 0: 4 is
// the last blank of the indent, 5 to 74 are the a's and 75 to 77 the b's.
TEST_F(OutputTest, StoredLineIsCutAt78WhileColumnCountsEverything) {
  Out_Describe(contextsKind);
  Out_Begin();
  Out_NewLine();
  Screen_SetAttr(0x71);
  Out_Text(std::string(70, 'a'));
  Screen_SetAttr(0x74);
  Out_Text(std::string(10, 'b'));
  EXPECT_EQ(reportState().column, 85);
  const ResultLine& line = *reportState().currentLine;
  EXPECT_EQ(line.text.str(), std::string(5, ' ') + std::string(70, 'a') + "bbb");
  EXPECT_EQ(line.attr[4], 0x70);
  EXPECT_EQ(line.attr[5], 0x71);
  EXPECT_EQ(line.attr[74], 0x71);
  EXPECT_EQ(line.attr[75], 0x74);
  EXPECT_EQ(line.attr[77], 0x74);

  Screen_SetAttr(0x70);
  Out_EndLine();
  Out_Text("second");
  Out_EndLine();
  // A full-width line ends its row once: the next line is on the next row.
  EXPECT_TRUE(screenRowsAre(3, {zoneRow(line.text.str()), zoneRow("     second"), ""}));
  // Index i of the record appears at screen column i + 2, so columns 76 to 79 show the last a and
  // the three b's that were kept.
  EXPECT_EQ(attrsOf(76, 3, 4), "71 74 74 74");
  EXPECT_EQ(reportState().lineOnPage, 3);
}

struct ContextsLineCase {
  const char* name;
  const ReportKind* kind;
  std::string text;  // code page 437
  bool shown;
};

// Cases print as their names in test listings.
void PrintTo(const ContextsLineCase& c, std::ostream* os) { *os << c.name; }

class ContextsLineTest : public OutputTest, public ::testing::WithParamInterface<ContextsLineCase> {};

// Out_EndLine decides whether the line stays. A kept line leaves its own record plus the one begun
// for the next line, so first and last differ; a dropped one leaves a single record, reset to the
// indent.
TEST_P(ContextsLineTest, LineWithoutLetterOrDigitIsDroppedInContexts) {
  Out_Describe(*GetParam().kind);
  Out_Begin();
  Out_NewLine();
  Out_Text(GetParam().text);
  Out_EndLine();
  const ReportState& r = reportState();
  if (GetParam().shown) {
    EXPECT_EQ(r.lineOnPage, 2);
    EXPECT_NE(r.resultsFirst, r.resultsLast);
    // The margin column and the indent precede the text, and blanks at the end are removed to
    // match what screenRow returns.
    std::string expected = " " + cp437ToUtf8("     " + GetParam().text);
    while (expected.back() == ' ') expected.pop_back();
    EXPECT_EQ(screenRow(3), expected);
  } else {
    // Neither shown nor counted, and its record is used again for the next line.
    EXPECT_EQ(r.lineOnPage, 1);
    EXPECT_EQ(r.resultsFirst, r.resultsLast);
    EXPECT_EQ(r.currentLine->text.str(), "     ");
    EXPECT_EQ(r.column, 5);
    EXPECT_EQ(screenRow(3), "");
  }
}

// The bytes are code page 437: C4h and B3h are box lines, 82h is é and E0h is α, so the letter
// test has to look beyond ASCII. The last case is kept because textKind does not set
// dropsBlankLines.
INSTANTIATE_TEST_SUITE_P(
    Lines, ContextsLineTest,
    ::testing::Values(ContextsLineCase{"PunctuationOnly", &contextsKind, " , ; . ! -- ", false},
                      ContextsLineCase{"BoxCharactersAreNotLetters", &contextsKind, "\xC4\xC4 \xB3", false},
                      ContextsLineCase{"DigitCounts", &contextsKind, " 7 .", true},
                      ContextsLineCase{"AccentedLetterCounts", &contextsKind, " \x82 .", true},
                      ContextsLineCase{"GreekLetterCounts", &contextsKind, " \xE0", true},
                      ContextsLineCase{"TextDisplayKeepsPunctuation", &textKind, " , ; .", true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(OutputTest, LineIsNeitherWrittenNorCountedOnceBackToMenuIsSet) {
  Out_Describe(listingKind);
  Out_Line("first");
  programState().backToMenu = true;
  Out_Line("second");
  EXPECT_EQ(reportState().lineCount, 1);
  EXPECT_EQ(reportState().lineOnPage, 2);
  EXPECT_TRUE(screenRowsAre(3, {zoneRow("first"), ""}));
}

TEST_F(OutputTest, ShorterDirectLineLeavesNothingOfTheOneItReplaces) {
  Out_Line("a long line of an earlier page");
  // Back to the first row of the zone, screen row 3, so that the second line is written over the
  // first.
  Screen_GotoXY(1, 1);
  Out_Line("short");
  EXPECT_EQ(screenRow(3), " short");
}

TEST_F(OutputTest, DisplayCleaningAppliesToEveryPiece) {
  // The hook receives the piece given to Out_Text and returns a new string; the record holds the
  // cleaned text, not the original.
  ReportSource source;
  source.cleanForDisplay = [](std::string_view piece) {
    std::string out(piece);
    for (char& c : out)
      if (c == '+') c = ' ';
    return out;
  };
  Out_Describe(textKind, source);
  Out_Begin();
  Out_NewLine();
  Out_Text("Gallia+est");
  EXPECT_EQ(reportState().currentLine->text.str(), "     Gallia est");
}

struct PageMarkCase {
  const char* name;
  std::int32_t page;
  std::string reference;
  std::string row;  // empty: nothing is written and the report stops
};

// Cases print as their names in test listings.
void PrintTo(const PageMarkCase& c, std::ostream* os) { *os << c.name; }

class PageMarkTest : public OutputTest, public ::testing::WithParamInterface<PageMarkCase> {};

// Pages 3 and 5 are the first and last of the display. The page reached is recorded even when it
// lies beyond the last one, where the stop request replaces the page line.
TEST_P(PageMarkTest, WritesThePageLineOfTheTextDisplay) {
  Out_Describe(textKind);
  Out_Begin();
  Out_NewLine();
  Out_PageMark(GetParam().page, 3, 5, GetParam().reference);
  EXPECT_EQ(reportState().lastPageReached, GetParam().page);
  if (GetParam().row.empty()) {
    EXPECT_TRUE(programState().stopRequested);
    EXPECT_EQ(screenRow(3), "");
  } else {
    EXPECT_FALSE(programState().stopRequested);
    EXPECT_EQ(screenRow(3), " " + GetParam().row);
    EXPECT_EQ(reportState().currentLine->text.str(), "     ");  // the next line has begun
  }
}

// A leading blank and 33 pairs make 67 characters; after the five-blank indent the reference
// starts at the 73rd.
std::string dots() {
  std::string d = " ";
  for (int i = 0; i < 33; ++i) d += ". ";
  return d;
}

// The first page has blanks where the later ones have dots, and a one-digit reference is padded to
// two characters.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageMarkTest,
    ::testing::Values(PageMarkCase{"FirstPageRightAligned", 3, "3", std::string(73, ' ') + " 3"},
                      PageMarkCase{"LaterPageDotted", 4, "4", "     " + dots() + " 4"},
                      PageMarkCase{"LongReferenceCutAt78", 5, "12345", ("     " + dots() + "12345").substr(0, 78)},
                      PageMarkCase{"BeyondTheLastPageStops", 6, "6", ""}),
    [](const auto& c) { return std::string(c.param.name); });

// The pending text is ended as a line of its own first, and the page line goes on the row below.
TEST_F(OutputTest, PageLineDoesNotSwallowTextAlreadyOnTheLine) {
  Out_Describe(textKind);
  Out_Begin();
  Out_NewLine();
  Out_Text("arma virumque");
  Out_PageMark(4, 3, 5, "4");
  EXPECT_EQ(screenRow(3), "      arma virumque");
  EXPECT_EQ(screenRow(4), "      " + dots() + " 4");
}

TEST_F(OutputTest, EndMessageOfTheKind) {
  const struct {
    const char* name;
    std::string_view endText;
    bool outOfMemory;
    std::string shown;
  } cases[] = {{"Text", "Fin du texte", false, "Fin du texte"},
               {"Listing", "Fin de l'index", false, "Fin de l'index"},
               {"OutOfMemory", "Fin de la recherche", true, "Pas assez de mémoire"},
               {"NoEndText", "", false, ""}};
  // Running out of memory takes precedence over the end text of the kind. The case without a text
  // comes after three that wrote the row, so it also checks that the old message is gone; the end
  // is recorded all the same.
  for (const auto& c : cases) {
    ReportKind kind;
    kind.endText = c.endText;
    Out_Describe(kind);
    programState().endReached = false;
    reportState().memoryOk = !c.outOfMemory;
    Out_End();
    EXPECT_TRUE(programState().endReached) << c.name;
    const std::string row = screenRow(23);
    if (c.shown.empty())
      EXPECT_EQ(row, "") << c.name;
    else
      EXPECT_NE(row.find(" * * * * * * * " + c.shown + " * * * * * * *"), std::string::npos) << c.name << ": " << row;
  }
}

// Kept outside the test so that the atEnd hook, which captures nothing, can read it and the test
// can end the source between two lines.
bool sourceAtEnd = false;

// A direct-line report ends on the row after its source says it has given
// its last entry: the end text of its kind, then the viewer; an entry of two
// rows counts its second row there.
TEST_F(OutputTest, RowAfterTheSourceEndsShowsTheEndTextThenTheViewer) {
  // Both cases write two lines from row 1, which gives lineOnPage 3 and lineCount 2. With two rows
  // per entry, reaching the end adds one to each, giving 4 and 3.
  ReportSource source;
  source.atEnd = [] { return sourceAtEnd; };
  const struct {
    const char* name;
    int rowsPerEntry;
    std::int32_t lineOnPage;
    std::int64_t lineCount;
  } cases[] = {{"OneRowPerEntry", 1, 3, 2}, {"TwoRowsPerEntry", 2, 4, 3}};
  for (const auto& c : cases) {
    resetReport();
    ProgramState& ps = programState();
    // The F3 of the previous case left backToMenu set, and Out_Line writes nothing while it is.
    ps.endReached = ps.backToMenu = ps.stopRequested = false;
    Out_Status("");
    ReportKind kind = listingKind;
    kind.rowsPerEntry = c.rowsPerEntry;
    Out_Describe(kind, source);
    sourceAtEnd = false;
    Out_Line("premier");
    EXPECT_EQ(screenRow(23), "") << c.name;
    sourceAtEnd = true;
    // The key must be waiting beforehand, because the viewer runs inside the next Out_Line call.
    addKeys("<F3>");
    Out_Line("dernier");
    EXPECT_NE(screenRow(23).find("Fin de l'extrait de l'index"), std::string::npos) << c.name;
    EXPECT_EQ(keysLeft(), 0u) << c.name;  // the viewer took the key
    EXPECT_TRUE(ps.backToMenu) << c.name;
    EXPECT_EQ(reportState().lineOnPage, c.lineOnPage) << c.name;
    EXPECT_EQ(reportState().lineCount, c.lineCount) << c.name;
  }
  // Without a source that ends, a row only ends the page when it is full.
  resetReport();
  programState().backToMenu = false;
  Out_Status("");
  Out_Describe(listingKind);
  Out_Line("seul");
  EXPECT_EQ(screenRow(23), "");
  EXPECT_EQ(reportState().lineOnPage, 2);
}

TEST_F(OutputTest, SearchingStatusLeavesTheCursorAndClearsTheKeyBar) {
  // Puts something on row 25, so that finding it empty afterwards proves that it was cleared.
  showF3Bar("MENU");
  Screen_GotoXY(9, 5);
  Out_Searching();
  EXPECT_NE(screenRow(23).find("Recherche en cours"), std::string::npos);
  EXPECT_EQ(screenRow(25), "");
  EXPECT_EQ(Screen_WhereX(), 9);
  EXPECT_EQ(Screen_WhereY(), 5);
}

}  // namespace
