// The help menu of the result viewer and the corpus translation and
// vocabulary it shows.
#include "info/help_menu.h"

#include <filesystem>
#include <string>
#include <vector>

#include "info/info_fixture.h"
#include "info/notes.h"
#include "output/report.h"
#include "output/viewer.h"

namespace {

class HelpMenuTest : public InfoTest {
 protected:
  void SetUp() override {
    InfoTest::SetUp();
    programState().menuChoice = 3;
  }

  // Cells 59..80 of a row of wait screen n.
  std::string helpCells(std::size_t n, int row) const {
    const std::string text = waitScreen(n).at(static_cast<std::size_t>(row - 1));
    std::size_t i = 0;
    for (int col = 1; col < 59; ++col) decodeUtf8(text, i);
    return text.substr(i);
  }
};

TEST_F(HelpMenuTest, TheLinesFollowTheCorpusFilesAndTheAnswersKeepTheirNumbers) {
  struct Case {
    bool translation, vocabulary;
    std::vector<std::string> labels;
    std::vector<int> answers;
  };
  const Case cases[] = {
      {true, true, {"civilisation", "traduction", "vocabulaire", "corpus", "logiciel"}, {1, 2, 3, 4, 5}},
      {false, true, {"civilisation", "vocabulaire", "corpus", "logiciel"}, {1, 3, 4, 5}},
      {true, false, {"civilisation", "traduction", "corpus", "logiciel"}, {1, 2, 4, 5}},
      {false, false, {"civilisation", "corpus", "logiciel"}, {1, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.translation) + std::to_string(c.vocabulary));
    std::filesystem::remove(path("CORP.TRA"));
    std::filesystem::remove(path("CORP.VOC"));
    if (c.translation) writeFile("CORP.TRA", "<Epg=1>t\r\n");
    if (c.vocabulary) writeFile("CORP.VOC", "<Epg=1>v\r\n");
    for (std::size_t line = 0; line < c.answers.size(); ++line) {
      std::string script;
      for (std::size_t k = 0; k < line; ++k) script += "<Down>";
      const std::size_t seen = waitScreenCount();
      keys(script + (line == 1 ? "<C-S>" : "<Enter>"));
      EXPECT_EQ(helpMenu(), c.answers[line]) << "line " << line + 1;
      // The labels, five blanks in, in the window "aide" moved to column 59.
      for (std::size_t k = 0; k < c.labels.size(); ++k) {
        const std::string expected = "│" + std::string(k == 0 ? "   ► " : "     ") + c.labels[k] +
                                     std::string(15 - c.labels[k].size(), ' ') + "│";
        EXPECT_EQ(helpCells(seen, static_cast<int>(k) + 3), expected);
      }
    }
  }
}

TEST_F(HelpMenuTest, LeavingGivesNoneAndTheScreenComesBack) {
  for (int row = 1; row <= 21; ++row) {
    Screen_GotoXY(1, row);
    Screen_Write(std::string(78, static_cast<char>('a' + row % 26)));
  }
  const std::string before = Screen_DumpText();
  keys("<Down><Esc><F3>");
  EXPECT_EQ(helpMenu(), helpNone);
  EXPECT_EQ(helpMenu(), helpNone);
  EXPECT_EQ(Screen_DumpText(), before);
  EXPECT_EQ(Window_CurrentName(), "console");
  EXPECT_TRUE(inZone2());
  // The window: a frame from column 59 to 80, rows 2 to 8.
  EXPECT_EQ(helpCells(0, 2), "┌────────────────────┐");
  EXPECT_EQ(helpCells(0, 8), "└────────────────────┘");
}

// The translation and the vocabulary open in the half window, every page.
TEST_F(HelpMenuTest, TranslationAndVocabularyShowEveryPage) {
  writeFile("CORP.TRA", "<Epg=1>traduction un\r\n<Epg=2>traduction deux\r\n<Epg=900>loin\r\n");
  writeFile("CORP.VOC", "<Epg=1>- A -\r\na, ab (prep.)\r\n");
  keys("<F3><F3>");
  showTranslation();
  showVocabulary();
  ASSERT_EQ(waitScreenCount(), 2u);
  EXPECT_TRUE(waitRow(0, 15) == shown("traduction un") && waitRow(0, 16) == shown("traduction deux") &&
              waitRow(0, 17) == shown("loin"))
      << waitRow(0, 15) << "\n" << waitRow(0, 17);
  EXPECT_EQ(waitRow(1, 15), shown("- A -"));
  EXPECT_EQ(waitRow(1, 16), shown("a, ab (prep.)"));

  // While the text is read the translation opens at the page on the screen;
  // Up reaches the pages before it. Without a page it opens at its first page.
  keys("<Up><F3>");
  showTranslation(2);
  EXPECT_EQ(waitRow(2, 15), shown("traduction deux"));
  EXPECT_EQ(waitRow(3, 15), shown("traduction un"));
  keys("<F3>");
  showTranslation(0);
  EXPECT_EQ(waitRow(4, 15), shown("traduction un"));
}

// F1 in the result viewer runs the help menu; "logiciel" shows the page of
// DIDI.INF numbered like the running entry, in the half window.
TEST_F(HelpMenuTest, TheResultViewerRunsTheHelpMenu) {
  std::string didi;
  for (int page = 1; page <= 11; ++page) didi += "<Epg=" + std::to_string(page) + ">page " + std::to_string(page) + "\r\n";
  writeFile("DIDI.INF", didi);
  writeFile("SERMOTA.LEX", "forum/1\r\n");
  writeFile("SERMOTA.CIV", "<Epg=1>FORUM\r\n");
  loadLexicon();
  reportHooks().help = &viewerHelp;
  Screen_GotoXY(1, 1);
  Screen_Write("ligne de resultat");
  keys("<F1><Down><Down><Enter><F3><Enter><Enter><Esc><Esc><Esc><Esc>");
  Viewer_Run();
  ASSERT_EQ(waitScreenCount(), 11u);
  EXPECT_NE(helpCells(1, 3).find("civilisation"), std::string::npos);
  // The menu is up with the key bar "F3 RETOUR".
  EXPECT_NE(waitRow(1, 25).find("F3 RETOUR"), std::string::npos) << waitRow(1, 25);
  EXPECT_EQ(waitRow(4, 15), shown("page 3"));
  EXPECT_EQ(waitRow(4, 16), inFrame(""));
  EXPECT_EQ(waitRow(4, 3), inFrame("ligne de resultat"));
  // civilisation: the browser, then the note in the half window.
  EXPECT_NE(waitScreen(6)[2].find("forum"), std::string::npos);
  EXPECT_EQ(waitRow(7, 15), shown("FORUM"));
  EXPECT_TRUE(programState().backToMenu);  // Esc in the viewer itself
}

}  // namespace
