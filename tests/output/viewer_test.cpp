// The result viewer: paging and scrolling over stored lines, the keys that
// leave, direct reports going back through their source, and the part list.
#include <string>
#include <vector>

#include "output_fixture.h"

namespace {

class ViewerTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    Out_Describe(contextsKind);
    programState().pageLength = 20;
  }

  // A search that writes stored lines "ligne 1" .. "ligne n"; the viewer
  // takes over at every full page with the keys given beforehand.
  static void produce(int from, int to) {
    for (int i = from; i <= to && !programState().stopRequested; ++i) {
      Out_Text("ligne " + std::to_string(i));
      Out_EndLine();
    }
  }

  static void startSearch() {
    reportState().lineOnPage = 1;
    Out_Begin();
    Out_NewLine();
  }

  // What the search does at its end: the end message, then the viewer.
  static void endSearch() {
    Out_End();
    Viewer_Run();
  }

  // Zone rows 1..pageLength expected to show lines first..last (then blanks).
  static std::vector<std::string> page(int first, int last, int rows = 20) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) out.push_back(" " + std::string(5, ' ') + "ligne " + std::to_string(i));
    while (static_cast<int>(out.size()) < rows) out.emplace_back();
    return out;
  }

  static std::string textOf(const ResultLine* line) {
    if (line == nullptr) return "(none)";
    std::string t = line->text.str();
    return t.erase(0, t.find_first_not_of(' '));
  }
};

TEST_F(ViewerTest, HandsOverAfterTheTwentiethLineAndPagesOverStoredLines) {
  addKeys("<PgDn>");
  startSearch();
  produce(1, 25);
  // The viewer waited with lines 1..20 on the screen and the status row blank.
  ASSERT_EQ(backend->waitScreens().size(), 1u);
  const std::string& firstWait = backend->waitScreens()[0];
  EXPECT_NE(firstWait.find("ligne 20"), std::string::npos);
  EXPECT_EQ(firstWait.find("ligne 21"), std::string::npos);
  // PgDn found no stored line after 20: the search wrote 21..25 on a fresh page.
  EXPECT_TRUE(screenRowsAre(3, page(21, 25)));

  // With lines 21..25 shown, PgUp redraws lines 1..20.
  addKeys("<PgUp><F3>");
  endSearch();
  EXPECT_TRUE(screenRowsAre(3, page(1, 20)));
  EXPECT_EQ(textOf(reportState().topShown), "ligne 1");
  EXPECT_EQ(textOf(reportState().bottomShown), "ligne 20");
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_TRUE(programState().backToMenu);
}

TEST_F(ViewerTest, PgUpGoesBackOnePageAtATime) {
  addKeys("<PgDn><PgDn>");
  startSearch();
  produce(1, 45);
  EXPECT_TRUE(screenRowsAre(3, page(41, 45)));
  addKeys("<PgUp><F3>");
  endSearch();
  EXPECT_TRUE(screenRowsAre(3, page(21, 40)));
  addKeys("<PgUp><F3>");
  Viewer_Run();
  EXPECT_TRUE(screenRowsAre(3, page(1, 20)));
  // Forward again over the stored lines, without the search.
  addKeys("<PgDn><F3>");
  Viewer_Run();
  EXPECT_TRUE(screenRowsAre(3, page(21, 40)));
  EXPECT_EQ(textOf(reportState().topShown), "ligne 21");
  EXPECT_EQ(textOf(reportState().bottomShown), "ligne 40");
}

TEST_F(ViewerTest, DownAndUpScrollOneStoredLine) {
  addKeys("<PgDn>");
  startSearch();
  produce(1, 25);
  Out_End();
  addKeys("<PgUp><Down><F3>");
  Viewer_Run();
  // Down drew the successor of line 20 on the last row and moved the top on.
  EXPECT_TRUE(screenRowsAre(3, page(2, 21)));
  EXPECT_EQ(screenRow(23), "");
  EXPECT_EQ(textOf(reportState().topShown), "ligne 2");
  EXPECT_EQ(textOf(reportState().bottomShown), "ligne 21");

  addKeys("<Up><F3>");
  Viewer_Run();
  EXPECT_TRUE(screenRowsAre(3, page(1, 20)));
  EXPECT_EQ(screenRow(23), "");
  EXPECT_EQ(textOf(reportState().topShown), "ligne 1");
  EXPECT_EQ(textOf(reportState().bottomShown), "ligne 20");

  // Up on the first line and PgUp on the first page are ignored.
  addKeys("<Up><PgUp><F3>");
  Viewer_Run();
  EXPECT_TRUE(screenRowsAre(3, page(1, 20)));
  EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ViewerTest, DownPastTheStoredLinesAsksTheSearchForOneMoreLine) {
  addKeys("<Down><F3>");
  startSearch();
  produce(1, 21);
  EXPECT_TRUE(screenRowsAre(3, page(2, 21)));
  EXPECT_EQ(textOf(reportState().topShown), "ligne 2");
  EXPECT_FALSE(viewerState().oneMoreLine);
  // The page was full again: the viewer took over once more.
  EXPECT_EQ(backend->waitScreens().size(), 2u);
}

struct LeaveCase {
  const char* name;
  const char* keys;
};

// Cases print as their names in test listings.
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class ViewerLeaveTest : public ViewerTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(ViewerLeaveTest, EscBehavesAsF3) {
  Out_Describe(listingKind);
  Out_Line("une ligne");
  addKeys(GetParam().keys);
  Viewer_Run();
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(keysLeft(), 0u);
  // Leaving leaves the page as it was.
  EXPECT_EQ(screenRow(3), " une ligne");
}

INSTANTIATE_TEST_SUITE_P(Keys, ViewerLeaveTest,
                         ::testing::Values(LeaveCase{"Esc", "x<Esc>"}, LeaveCase{"F3", "x<F3>"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ViewerTest, NextPageIsRefusedOnceTheEndIsReached) {
  Out_Describe(listingKind);
  Out_Line("derniere ligne");
  Out_End();
  addKeys("<F2><PgDn><Down><F3>");
  Viewer_Run();
  EXPECT_EQ(screenRow(3), " derniere ligne");
  EXPECT_NE(screenRow(23).find("Fin de l'extrait de l'index"), std::string::npos);
}

TEST_F(ViewerTest, NextPageOfADirectReportReturnsToTheReportOnACleanPage) {
  Out_Describe(listingKind);
  programState().pageLength = 2;
  addKeys("<F2>");
  Out_Line("un");
  Out_Line("deux");
  EXPECT_EQ(reportState().lineOnPage, 1);
  Out_Line("trois");
  EXPECT_TRUE(screenRowsAre(3, {" trois", "", ""}));
  EXPECT_EQ(reportState().lineCount, 3);
}

std::vector<std::int64_t> wentBack;

TEST_F(ViewerTest, UpAndPgUpOfADirectReportGoBackThroughItsSource) {
  ReportSource source;
  source.goBackEntries = [](std::int64_t n) { wentBack.push_back(n); };
  Out_Describe(listingKind, source);
  programState().arrowsKeyBar = true;
  wentBack.clear();
  ReportState& r = reportState();
  // 45 lines produced, the page full.
  const struct {
    const char* key;
    std::int64_t expected;
  } cases[] = {{"<Up>", 45 - (45 - 21) + 1}, {"<PgUp>", 45 - (45 - 40) + 1}};
  for (const auto& c : cases) {
    r.lineCount = 45;
    r.lineOnPage = 21;
    programState().endReached = true;
    addKeys(c.key);
    Viewer_Run();
    EXPECT_EQ(r.lineOnPage, 1) << c.key;
    EXPECT_FALSE(programState().endReached) << c.key;
  }
  EXPECT_EQ(wentBack, (std::vector<std::int64_t>{cases[0].expected, cases[1].expected}));

  // Without the arrows, or with one page only, nothing goes back.
  programState().arrowsKeyBar = false;
  r.lineCount = 45;
  addKeys("<Up><PgUp><F3>");
  Viewer_Run();
  EXPECT_EQ(wentBack.size(), 2u);
}

TEST_F(ViewerTest, ListsOfSpecificWordsInTheIndexMoveTwoRowsPerEntry) {
  ReportKind twoRows = listingKind;
  twoRows.rowsPerEntry = 2;
  ReportSource source;
  source.goBackEntries = [](std::int64_t n) { wentBack.push_back(n); };
  Out_Describe(twoRows, source);
  programState().arrowsKeyBar = true;
  wentBack.clear();
  ReportState& r = reportState();
  for (int row = 1; row <= 20; ++row) {
    Screen_GotoXY(1, row);
    Screen_Write("rang " + std::to_string(row));
  }
  r.lineCount = 40;
  r.lineOnPage = 21;
  addKeys("<Down>");
  Viewer_Run();
  // Two rows scrolled away, the report writes its next entry on rows 19 and 20.
  EXPECT_TRUE(viewerState().oneMoreLine);
  EXPECT_EQ(r.lineOnPage, 19);
  EXPECT_EQ(screenRow(3), " rang 3");
  EXPECT_EQ(screenRow(20), " rang 20");
  EXPECT_EQ(screenRow(21), "");

  r.lineCount = 40;
  r.lineOnPage = 21;
  addKeys("<Up>");
  Viewer_Run();
  // lineCount: 40 - 21 - 1 = 18; (40 - 18) div 2 + 1 entries back.
  EXPECT_EQ(wentBack, (std::vector<std::int64_t>{12}));
}

TEST_F(ViewerTest, StoredLinesThatRanOutOfMemorySayTheyStopped) {
  programState().pageLength = 2;
  reportState().resultMemory = 4 * resultLineCost + resultMemoryReserve;
  addKeys("<PgDn>");
  startSearch();
  produce(1, 10);
  // Starting a fourth line took the last of the memory: the search stopped after the third.
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_FALSE(reportState().memoryOk);
  EXPECT_TRUE(screenRowsAre(3, page(3, 3, 2)));

  // Back one line: the end message says why the results stopped.
  addKeys("<Up><F3>");
  Viewer_Run();
  EXPECT_TRUE(screenRowsAre(3, page(2, 3, 2)));
  EXPECT_NE(screenRow(23).find("Pas assez de mémoire"), std::string::npos) << screenRow(23);
}

TEST_F(ViewerTest, HelpComesBackToTheSamePageWithTheViewerKeyBar) {
  static std::int32_t helpPage = -1;
  reportHooks().help = [](std::int32_t page) {
    helpPage = page;
    showF3Bar("RETOUR");
    selectZone(1);
    programState().backToMenu = true;
  };
  ReportSource source;
  source.pageOnScreen = [] { return std::int32_t{7}; };
  Out_Describe(listingKind, source);
  programState().menuChoice = 5;  // the key bar offers F1 over a result display
  Out_Line("une ligne");
  addKeys("<F1><F3>");
  Viewer_Run();
  // The help is given the page of the source; the zone of the report comes back.
  EXPECT_EQ(helpPage, 7);
  EXPECT_EQ(currentZone(), 2);
  EXPECT_EQ(screenRow(3), " une ligne");
  EXPECT_NE(screenRow(25).find("F1 AIDE"), std::string::npos) << screenRow(25);
  // The help's backToMenu was forgotten: only F3 ended the viewer.
  EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(ViewerTest, ChoosePartListsThePartsAndAReturnLine) {
  ProgramState& ps = programState();
  ps.partCount = 4;
  const char* names[] = {"", "Catilinaire 1", "Catilinaire 2", "Catilinaire 3", "Catilinaire 4"};
  for (int i = 1; i <= 4; ++i) ps.partTable[static_cast<std::size_t>(i)].partName = names[i];
  viewerState().lastPartChoice = 3;
  addKeys("<Enter>");
  Viewer_ChoosePart(cp437("Retour au menu précédent"));
  EXPECT_TRUE(screenRowsAre(3, {"             1  Catilinaire 1", "             2  Catilinaire 2",
                                "        ►    3  Catilinaire 3", "             4  Catilinaire 4",
                                "             5  Retour au menu précédent"}));
  EXPECT_EQ(viewerState().lastPartChoice, 3);
  EXPECT_FALSE(ps.backToMenu);

  // From the part chosen last, two lines down is the return line.
  Screen_Clear();
  addKeys("<Down><Down><Enter>");
  Viewer_ChoosePart("Retour");
  EXPECT_EQ(screenRow(7), "        ►    5  Retour");
  EXPECT_EQ(viewerState().lastPartChoice, 5);
  EXPECT_TRUE(ps.backToMenu);
}

}  // namespace
