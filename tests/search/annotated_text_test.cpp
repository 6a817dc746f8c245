// The annotated text: tags and the reference state,
// reference lines, and the cleaning of displayed pieces.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/printer_port.h"
#include "search/annotated_text.h"
#include "search/search_driver.h"
#include "shell/program_state.h"
#include "support/headless.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

class AnnotatedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadless();
    resetProgramState();
    resetZones();
    resetWindows();
    Window_Init();
    resetReport();
    resetReportHooks();
    resetPrinter();
    resetViewer();
    resetReference();
    resetPageRange();
    resetMachine();
    ProgramState& s = programState();
    s.partKey = "ORAT";
    s.partCount = 2;
    s.partTable[1] = {cp437("Première Catilinaire"), "Cat. I", "I"};
    s.partTable[2] = {cp437("Deuxième Catilinaire"), "Cat. II", "II"};
    s.menuChoice = 3;
  }
  void TearDown() override { resetReport(); }
};

TEST_F(AnnotatedTextTest, DescriptorsSetTheReferenceFlags) {
  struct Case {
    const char* value;
    bool part, headings, title, page, line, verse, paragraph;
  };
  const Case cases[] = {
      {"10020", true, false, false, false, true, true, false},
      {"11111", true, false, true, true, true, false, true},
      {"1111", true, false, true, true, true, false, false},
      {"20111", true, true, false, true, true, false, true},
      {"0011", false, false, false, true, true, false, false},
      {"00000", false, false, false, false, false, false, false},
      {"111111", true, false, true, true, true, false, false},  // paragraph only with exactly 5
      {"", false, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    applyNamedTag("Erf", c.value);
    const ReferenceState& r = referenceState();
    EXPECT_EQ(r.flags.showPart, c.part) << c.value;
    EXPECT_EQ(r.flags.partHeadings, c.headings) << c.value;
    EXPECT_EQ(r.flags.showTitle, c.title) << c.value;
    EXPECT_EQ(r.flags.showPage, c.page) << c.value;
    EXPECT_EQ(r.flags.showLine, c.line) << c.value;
    EXPECT_EQ(r.flags.verseNumbering, c.verse) << c.value;
    EXPECT_EQ(r.flags.showParagraph, c.paragraph) << c.value;
  }
}

TEST_F(AnnotatedTextTest, ReferenceTextFollowsTheFlags) {
  ReferenceState& r = referenceState();
  applyNamedTag("ORAT", "II");
  applyNamedTag("Epg", "12");
  applyNamedTag("Elg", "7");
  applyNamedTag("Epr", "4");
  r.titleText = cp437("  Épître aux+Romains");
  struct Case {
    const char* descriptor;
    std::int32_t hit;
    const char* expected;  // UTF-8
  };
  const Case cases[] = {
      {"10020", 3, "3 - Deuxième Catilinaire vers 7"},
      {"11111", 4, "4 - Deuxième Catilinaire EPITRE AUX ROMAINS page 12 ligne 7 § 4"},
      {"1111", 5, "5 - Deuxième Catilinaire EPITRE AUX ROMAINS page 12 ligne 7"},
      {"00000", 7, "7 - "},
      {"0011", 8, "8 -  page 12 ligne 7"},
  };
  for (const Case& c : cases) {
    applyNamedTag("Erf", c.descriptor);
    EXPECT_EQ(cp437ToUtf8(referenceText(c.hit)), c.expected) << c.descriptor;
  }
  // At most 78 characters.
  r.partNameText = std::string(78, 'p');
  applyNamedTag("Erf", "10000");
  EXPECT_EQ(referenceText(1), "1 - " + std::string(74, 'p'));
}

TEST_F(AnnotatedTextTest, PageLineAndTitleTagsDriveTheLineCounter) {
  ReferenceState& r = referenceState();
  applyNamedTag("Erf", "0011");  // page and line
  r.lineNumber = 9;
  applyNamedTag("Epg", "4");
  EXPECT_EQ(r.currentPage, 4);
  EXPECT_EQ(r.pageText, " page 4");
  EXPECT_EQ(r.lineNumber, 1);
  applyNamedTag("Elg", " 15");
  EXPECT_EQ(r.lineNumber, 15);
  applyNamedTag("Eti", "1");  // no title in the references: the counter stays
  EXPECT_EQ(r.lineNumber, 15);

  applyNamedTag("Erf", "0111");  // title, page and line
  applyNamedTag("Epg", "5");
  EXPECT_EQ(r.lineNumber, 15);  // the title restarts it, not the page
  applyNamedTag("Eti", "0");
  EXPECT_EQ(r.lineNumber, 1);

  // The title is the plain text between "Eti=1" and the next "Eti".
  r.titleText = "old";
  applyNamedTag("Eti", "1");
  for (const char c : std::string_view("De\r\nOfficiis")) noteTitleChar(static_cast<std::uint8_t>(c));
  applyNamedTag("Eti", "2");
  noteTitleChar('x');
  EXPECT_EQ(r.titleText, "De Officiis");

  // The contexts form leaves currentPage alone and never stops the reading.
  pageRange().lastPage = 5;
  machineState().tagName = "Epg";
  machineState().tagValue = "9";
  applyContextTag();
  EXPECT_EQ(r.pageText, " page 9");
  EXPECT_EQ(r.currentPage, 5);
  EXPECT_FALSE(programState().stopRequested);
  EXPECT_TRUE(machineState().tagName.empty());
  EXPECT_TRUE(machineState().tagValue.empty());
  applyNamedTag("Epg", "6");  // the full form stops past the last page
  EXPECT_TRUE(programState().stopRequested);
}

TEST_F(AnnotatedTextTest, UpperCaseTagsCountOnlyInThePageDisplay) {
  ReferenceState& r = referenceState();
  applyNamedTag("LX", "R");
  EXPECT_FALSE(r.upperCaseMode);
  programState().menuChoice = 2;
  Out_Describe(textDisplayReport, Search_ReportSource());
  applyNamedTag("Lcap", "Rom");
  EXPECT_TRUE(r.upperCaseMode);
  applyNamedTag("L", "N");
  EXPECT_FALSE(r.upperCaseMode);
  applyNamedTag("L", "I");
  EXPECT_TRUE(r.upperCaseMode);
  applyNamedTag("Exy", "R");  // other names are ignored
  EXPECT_TRUE(r.upperCaseMode);
  EXPECT_EQ(cleanForDisplay(cp437("été, cogito")), "ETE, COGITO");
}

// The help's translation opens at the page on the screen: the page just
// entered, or, once the reader has met the tag of the page after the range,
// the last page of the range.
TEST_F(AnnotatedTextTest, PageOnScreenStaysInsideTheRange) {
  const struct {
    std::int32_t current, last, shown;
  } cases[] = {{2, 5, 2}, {5, 5, 5}, {900, 2, 2}};
  for (const auto& c : cases) {
    referenceState().currentPage = c.current;
    pageRange().lastPage = c.last;
    EXPECT_EQ(Search_ReportSource().pageOnScreen(), c.shown) << c.current << " " << c.last;
  }
}

TEST_F(AnnotatedTextTest, PartTagsSelectThePartOrNone) {
  ReferenceState& r = referenceState();
  applyNamedTag("ORAT", "II");
  EXPECT_EQ(r.currentPart, 2);
  EXPECT_EQ(cp437ToUtf8(r.partNameText.view()), "Deuxième Catilinaire");
  applyNamedTag("ORAT", "IX");
  EXPECT_EQ(r.currentPart, 0);
  applyNamedTag("ORATIO", "I");  // another name changes nothing
  EXPECT_EQ(r.currentPart, 0);
  applyNamedTag("ORAT", "I");
  EXPECT_EQ(r.currentPart, 1);
  EXPECT_EQ(r.lastHeadedPart, 0);  // headings only in the page display
}

TEST_F(AnnotatedTextTest, PageDisplayWritesEachPartHeadingOnceAsAStoredLine) {
  ProgramState& s = programState();
  s.menuChoice = 2;
  Out_Describe(textDisplayReport, Search_ReportSource());
  selectZone(2);
  applyNamedTag("Erf", "20011");
  Out_Begin();
  Out_NewLine();
  Out_Text("Finis.");  // text already on the line goes on its own line first
  applyNamedTag("ORAT", "I");
  applyNamedTag("ORAT", "I");
  applyNamedTag("ORAT", "II");
  EXPECT_EQ(referenceState().lastHeadedPart, 2);
  std::vector<std::string> stored;
  for (const ResultLine* l = reportState().resultsFirst; l != nullptr; l = l->next) stored.push_back(l->text.str());
  const std::vector<std::string> expected = {"     Finis.", centre(cp437("Première Catilinaire"), 77),
                                             centre(cp437("Deuxième Catilinaire"), 77), "     "};
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(screenRow(4), " " + cp437ToUtf8(centre(cp437("Première Catilinaire"), 77)));
  applyNamedTag("Erf", "10011");  // without headings: none
  applyNamedTag("ORAT", "I");
  EXPECT_EQ(reportState().resultsLast, reportState().resultsFirst->next->next->next);
  // With no stored line started, the heading is a direct line.
  resetReport();
  referenceState().lastHeadedPart = 0;
  applyNamedTag("Erf", "20011");
  applyNamedTag("ORAT", "II");
  EXPECT_EQ(reportState().lineCount, 1);
}

TEST_F(AnnotatedTextTest, ReferenceLineReplacesTheCurrentLineInFrameColour) {
  ProgramState& s = programState();
  selectZone(2);
  referenceState().hitNumber = 6;
  applyNamedTag("Erf", "0010");
  applyNamedTag("Epg", "3");
  Out_Begin();
  Out_NewLine();
  buildReference();
  EXPECT_EQ(referenceState().hitNumber, 7);
  const ResultLine* line = reportState().resultsFirst;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, "7 -  page 3");
  EXPECT_EQ(line->attr[0], s.screenColours.frameAttr);
  EXPECT_EQ(line->attr[10], s.screenColours.frameAttr);
  EXPECT_EQ(line->attr[11], s.screenColours.normalAttr);
  EXPECT_EQ(screenRow(3), " 7 -  page 3");
  ASSERT_NE(line->next, nullptr);  // the next line has been started

  // Print mode: the line under construction, between selection 1's marks.
  const std::string printed =
      (std::filesystem::temp_directory_path() / ("sermota-ref-" + std::to_string(::getpid()))).string();
  std::filesystem::remove(printed);
  Port_SetDestinationOverride(printed);
  ASSERT_TRUE(Printer_Open(1));
  printerState().selectionMarks[1] = {"<<", ">>"};
  s.printMode = true;
  s.printerOn = true;
  Out_NewLine();
  Out_Text("lost");
  applyNamedTag("Erf", "0000");
  buildReference();
  Printer_Close();
  Port_SetDestinationOverride("");
  std::ostringstream bytesRead;
  bytesRead << std::ifstream(printed, std::ios::binary).rdbuf();
  const std::string bytes = bytesRead.str();
  std::filesystem::remove(printed);
  EXPECT_EQ(bytes.substr(0, 8), "<<8 - >>");
  EXPECT_EQ(bytes.find("lost"), std::string::npos);
}

TEST_F(AnnotatedTextTest, MarkupIsReplacedOrRemoved) {
  const std::pair<const char*, const char*> cases[] = {
      {"res+publica", "res publica"}, {"semi=vir", "semi-vir"}, {"l`homme", "l'homme"},
      {"*a\\b|c_d^e<f", "abcdef"},   {"++==", "  --"},        {"**", ""},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    removeMarkup(text);
    EXPECT_EQ(text, out) << in;
  }
  std::string index = "res_publica+x*|";
  removeIndexMarkup(index);
  EXPECT_EQ(index, "res_publica x");
}

TEST_F(AnnotatedTextTest, CapitalsFollowSentenceEndsAcrossPieces) {
  ReferenceState& r = referenceState();
  struct Case {
    const char* piece;   // UTF-8
    bool pendingBefore;  // capitalizeNext on entry
    const char* shown;   // UTF-8, after cleanForDisplay
    bool pendingAfter;
  };
  const Case cases[] = {
      {"quo usque", true, "Quo usque", false},
      {"fin.", false, "fin.", true},
      {"3 rem", true, "3 Rem", false},          // a digit is skipped
      {"x^. y", false, "x. y", false},          // "^" escapes the stop and disappears
      {"y^. y", false, "y. y", false},
      {". y", false, ". Y", false},             // a "^" ending the previous piece escapes nothing
      {"a*b \\c", false, "aB C", false},       // * and \ force a capital, then disappear
      {"é? è! ¿ à", false, "é? E! ¿ A", false},
      {" , ", true, " , ", true},               // no letter: still pending
  };
  for (const Case& c : cases) {
    r.capitalizeNext = c.pendingBefore;
    EXPECT_EQ(cp437ToUtf8(cleanForDisplay(cp437(c.piece))), c.shown) << c.piece;
    EXPECT_EQ(r.capitalizeNext, c.pendingAfter) << c.piece;
  }
}

}  // namespace
