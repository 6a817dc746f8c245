// The corpus menu "CHOIX DU CORPUS" as the user sees it, for 2 and 16
// corpora, and the silent choice of the only corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"
#include "support/headless.h"

namespace {

const char* const prompt = " Choisissez avec les touches ↑ et ↓, puis validez avec <┘ ";

// The screen of the corpus menu for these titles, the marker on line `marker`.
std::vector<std::string> choiceScreen(const std::string& headerTitle, const std::vector<std::string>& titles,
                                      int marker) {
  const int count = static_cast<int>(titles.size());
  const int top = (26 - count) / 2;
  std::vector<std::string> rows(25, std::string(Row()));
  auto row = [&](int r) -> std::string& { return rows[static_cast<std::size_t>(r - 1)]; };
  row(1) = Row().put(2, headerTitle).put(65, "CHOIX DU CORPUS");
  row(top - 2) = Row().put(8, "╔" + repeat("═", 63) + "╗");
  for (int r = top - 1; r <= count + top + 2; ++r) {
    Row line;
    line.put(8, "║").put(72, "║");
    const int i = r - top + 1;
    if (i >= 1 && i <= count) line.put(20, titles[static_cast<std::size_t>(i - 1)]);
    if (i == count + 1) line.put(20, "Retour au Dos");
    if (i == marker) line.put(10, "►");
    if (r == count + top + 2) line.put(12, prompt);
    row(r) = line;
  }
  row(count + top + 3) = Row().put(8, "╚" + repeat("═", 63) + "╝");
  return rows;
}

class CorpusChoiceTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    Screen_SetAttr(programState().screenColours.normalAttr);
    programState().headerTitle = "SERMOTA";
  }

  // Writes a catalogue of n corpora BASE1.., "Titre du corpus 1".. and reads it.
  void catalogueOf(int n) {
    std::string file;
    for (int i = 1; i <= n; ++i) file += "BASE" + std::to_string(i) + "\r\nTitre du corpus " + std::to_string(i) + "\r\n";
    writeFile("CATAL.DAT", file);
    readCatalogue();
    ASSERT_TRUE(programState().opOk);
  }

  static std::vector<std::string> titles(int n) {
    std::vector<std::string> out;
    for (int i = 1; i <= n; ++i) out.push_back("Titre du corpus " + std::to_string(i));
    return out;
  }

  static const std::vector<std::string>& waitScreens() {
    return static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
  }

  // Compares a screen on which the program waited for a key (25 lines
  // ending with '\n') with the expected rows; lists the rows that differ.
  static ::testing::AssertionResult waitScreenIs(const std::string& dump, const std::vector<std::string>& expected) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    for (std::size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1)
      rows.push_back(dump.substr(start, end - start));
    rows.resize(expected.size());
    std::string diff;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      if (rows[k] != expected[k])
        diff += "row " + std::to_string(k + 1) + "\n  expected: |" + expected[k] + "|\n  actual:   |" + rows[k] + "|\n";
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen differs:\n" << diff;
  }
};

TEST_F(CorpusChoiceTest, TwoCorpora) {
  catalogueOf(2);
  addKeys("<Down><Enter>");
  chooseCorpus();
  const ProgramState& s = programState();
  EXPECT_TRUE(s.opOk);
  EXPECT_EQ(s.corpusIndex, 2);
  EXPECT_EQ(s.corpusBase, "BASE2");
  EXPECT_EQ(s.headerTitle, "Titre du corpus 2");
  EXPECT_EQ(s.clearToRow, 25);
  // The box from row 10 to row 17, titles on rows 12 and 13, the exit line on
  // row 14, the prompt on row 16.
  ASSERT_FALSE(waitScreens().empty());
  EXPECT_TRUE(waitScreenIs(waitScreens().front(), choiceScreen("SERMOTA", titles(2), 1)));
  EXPECT_TRUE(screenIs(choiceScreen("SERMOTA", titles(2), 2)));
  EXPECT_EQ(attrAt(2, 1), s.screenColours.keyAttr);
  EXPECT_EQ(attrAt(8, 10), s.screenColours.frameAttr);
  EXPECT_EQ(attrAt(20, 13), s.screenColours.barAttr);
  EXPECT_EQ(attrAt(20, 12), s.screenColours.normalAttr);
}

TEST_F(CorpusChoiceTest, SixteenOfSeventeenCorpora) {
  catalogueOf(17);
  ASSERT_EQ(programState().corpusCount, 16);
  addKeys("<Up><Up><Enter>");
  chooseCorpus();
  EXPECT_TRUE(programState().opOk);
  EXPECT_EQ(programState().corpusIndex, 16);
  EXPECT_EQ(programState().corpusBase, "BASE16");
  // The box from row 3 to row 24, the prompt on row 23.
  EXPECT_TRUE(screenIs(choiceScreen("SERMOTA", titles(16), 16)));
  EXPECT_TRUE(screenRowsAre(21, {Row().put(8, "║").put(20, "Retour au Dos").put(72, "║")}));
}

TEST_F(CorpusChoiceTest, ExitLine) {
  catalogueOf(2);
  programState().corpusBase = "AVANT";
  addKeys("<Up><Enter>");  // from line 1 up to the last line
  chooseCorpus();
  EXPECT_FALSE(programState().opOk);
  EXPECT_EQ(programState().corpusBase, "AVANT");
  EXPECT_EQ(programState().headerTitle, "SERMOTA");
}

TEST_F(CorpusChoiceTest, AChangeOfCorpusStartsOnTheCurrentOneAndSwitchesTheTitle) {
  catalogueOf(3);
  addKeys("<Enter>");
  chooseCorpus();
  EXPECT_EQ(programState().headerTitle, "Titre du corpus 1");
  addKeys("<Down><Down><Enter>");
  chooseCorpus();
  EXPECT_EQ(programState().corpusIndex, 3);
  EXPECT_EQ(programState().headerTitle, "Titre du corpus 3");
  addKeys("<Enter>");
  chooseCorpus();
  EXPECT_EQ(programState().corpusIndex, 3);  // the bar opened on the corpus in use
  EXPECT_TRUE(waitScreenIs(waitScreens().back(), choiceScreen("Titre du corpus 3", titles(3), 3)));
}

TEST_F(CorpusChoiceTest, OneCorpusOrNoneIsTakenSilently) {
  for (int n : {1, 0}) {
    SCOPED_TRACE(n);
    resetVideoState();
    programState().corpusIndex = 5;
    if (n == 1) {
      catalogueOf(1);
    } else {
      programState().corpusCount = 0;
      programState().catalogue[1] = CatalogueEntry{};
    }
    chooseCorpus();
    EXPECT_TRUE(programState().opOk);
    EXPECT_EQ(programState().corpusIndex, 1);
    EXPECT_EQ(programState().corpusBase.str(), n == 1 ? "BASE1" : "");
    EXPECT_EQ(programState().headerTitle.str(), n == 1 ? "Titre du corpus 1" : "");
    EXPECT_TRUE(screenIs({}));
    EXPECT_TRUE(waitScreens().empty());
  }
}

}  // namespace
