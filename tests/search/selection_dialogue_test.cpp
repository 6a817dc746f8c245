// The selection dialogue driven by scripted keys: the criteria menu, the
// value and subtype lists, refusals, up to three selections and the
// co-occurrence question.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "search/criteria.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "ui/ui_fixture.h"

namespace {

// The screen of a search entry about to ask for selections: the program's
// windows declared as at start-up, the work frame drawn, zone 2 current, and
// the start directory a fresh folder without any word list.
class SelectionDialogueTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    resetKeyboard();
    resetFileAccess();
    resetSelections();
    makeProgramWindows();
    ProgramState& ps = programState();
    Screen_SetAttr(ps.screenColours.normalAttr);
    Screen_Clear();
    drawWorkFrame();
    ps.menuChoice = 3;
    if (!dir_.empty()) {  // a case of a table starting again
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
      dir_.clear();
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const auto candidate =
          std::filesystem::temp_directory_path() / ("sermota-sel-" + std::to_string(random() % 1000000000u));
      if (std::filesystem::create_directory(candidate)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
    ps.startDir = dir_.string() + "/";
  }
  void TearDown() override {
    resetFileAccess();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Screens on which the dialogue waited for a key, in order.
  static const std::vector<std::string>& waits() {
    return static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
  }
  // Row `row` (1-based) of the screen shown while key number n (from 0) was awaited.
  static std::string waitRow(std::size_t n, int row) {
    const std::string& shown = waits().at(n);
    std::size_t at = 0;
    for (int r = 1; r < row; ++r) at = shown.find('\n', at) + 1;
    return shown.substr(at, shown.find('\n', at) - at);
  }
  // Rows first.. of that screen against expected UTF-8 rows, padded to 80.
  static ::testing::AssertionResult waitRowsAre(std::size_t n, int first, const std::vector<std::string>& expected) {
    if (n >= waits().size()) return ::testing::AssertionFailure() << "no screen " << n;
    std::string diff;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      const int row = first + static_cast<int>(k);
      std::string want = expected[k];
      std::size_t chars = 0;
      for (unsigned char c : want) chars += (c & 0xC0) != 0x80;
      if (chars < 80) want.append(80 - chars, ' ');
      const std::string got = waitRow(n, row);
      if (got != want) diff += "row " + std::to_string(row) + "\n  expected: |" + want + "|\n  actual:   |" + got + "|\n";
    }
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "screen " << n << " differs:\n" << diff;
  }

  std::filesystem::path dir_;
};

// Keys that move a list bar from line `from` to line `to` and pick it.
std::string pick(int from, int to) {
  std::string keys;
  for (int i = from; i < to; ++i) keys += "<Down>";
  for (int i = from; i > to; --i) keys += "<Up>";
  return keys + "<Enter>";
}

// Number of key presses in a key script (a name in angle brackets is one).
std::size_t presses(std::string_view keys) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < keys.size(); ++i, ++n)
    if (keys[i] == '<') i = keys.find('>', i);
  return n;
}

const std::vector<std::string> criteriaMenuRows = {
    "┌──Choix des critères de sélection──┐──────────────────────────────────────────┐",
    "│   ►  Pas de sélection             │                                          │",
    "│      un ou plusieurs mots         │                                          │",
    "│      partie du discours           │                                          │",
    "│      conjugaison                  │                                          │",
    "│      déclinaison                  │                                          │",
    "│      genre                        │                                          │",
    "│      nombre                       │                                          │",
    "│      cas                          │                                          │",
    "│      personne                     │                                          │",
    "│      voix                         │                                          │",
    "│      mode                         │                                          │",
    "│      temps                        │                                          │",
    "│      Fin de la sélection          │                                          │",
    "└───────────────────────────────────┘                                          │",
};

TEST_F(SelectionDialogueTest, CriteriaMenuWithItsInstructionsAndKeyBar) {
  addKeys("<Esc>");
  chooseSelections();
  ASSERT_EQ(waits().size(), 1u);
  EXPECT_TRUE(waitRowsAre(0, 2, criteriaMenuRows));
  EXPECT_TRUE(waitRowsAre(0, 22, {"│  Vous pouvez faire jusqu'à 3 sélections. Dans chacune d'entre elles,         │",
                                  "│  les critères doivent être compatibles entre eux.                            │"}));
  EXPECT_TRUE(waitRowsAre(0, 25, {std::string(71, ' ') + "F3 MENU"}));

  // Esc leaves at once: both flags, nothing counted, the menu gone.
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_EQ(selectionState().selectionCount, 0);
  EXPECT_FALSE(Window_Find("menu1")->isOpen);
  EXPECT_EQ(Window_CurrentName(), "console");
}

TEST_F(SelectionDialogueTest, PartOfSpeechWithItsSubtypeList) {
  // partie du discours, pronom, then "pronom relatif" in the subtype list.
  const std::string keys = pick(1, 3) + pick(1, 4);
  addKeys(keys + pick(1, 3) + pick(3, 9) + pick(4, 10) + pick(3, 13) + pick(1, 1));
  chooseSelections();
  EXPECT_EQ(keysLeft(), 0u);
  // The subtype list over the part-of-speech list, which shows pronom ticked.
  EXPECT_TRUE(waitRowsAre(presses(keys), 3,
                          {"│      Pas de sélection             │                                          │",
                           "│      un ou plusieurs mots         │                                          │",
                           "│ * ►  partie du dis┌───────────────────────────────────┐                      │",
                           "│      conjugaison  │     verbe                         │                      │",
                           "│      déclinaison  │     nom           ┌────────────────────────────────────┐ │",
                           "│      genre        │     déterminant   │   ► pronom possessif               │ │",
                           "│      nombre       │ * ► pronom        │     pronom démonstratif            │ │",
                           "│      cas          │     adjectif      │     pronom relatif                 │ │",
                           "│      personne     │     adverbe       │     pronom interrogatif direct     │ │",
                           "│      voix         │     préposition   │     pronom interrogatif indirect   │ │",
                           "│      mode         │     conjonction   │     pronom exclamatif              │ │",
                           "│      temps        │     interjection  │     pronom indéfini                │ │",
                           "│      Fin de la sél│     Retour        │     pronom personnel               │ │",
                           "└───────────────────│                   │     Retour                         │ │",
                           "│                   │                   │                                    │ │",
                           "│                   │                   │                                    │ │",
                           "│                   └───────────────────│                                    │ │",
                           "│                                       └────────────────────────────────────┘ │"}));
  const SelectionState& st = selectionState();
  EXPECT_EQ(st.selectionCount, 1);  // line 1 of the second selection ends the dialogue
  EXPECT_FALSE(st.cooccurrence);
  const Selection& s = st.selections[1];
  EXPECT_TRUE(s.criterionTicked[criterionPartOfSpeech]);
  EXPECT_EQ(s.criterionCount, 1);
  EXPECT_EQ(s.criterionCodes[criterionPartOfSpeech].str(), "4");
  EXPECT_EQ(s.subtypeCodes[4].str(), "3");
  EXPECT_FALSE(programState().backToMenu);
}


// Conjugation and declension are checked against the parts of speech chosen
// before them: a refusal shows the message window and leaves the criterion
// unticked; an allowed one opens its list.
TEST_F(SelectionDialogueTest, RefusedAndAllowedCriteria) {
  struct Case {
    const char* what;
    std::string partsOfSpeech;  // keys inside the part-of-speech list, ending on its line 10 "Retour"
    int criterionLine;
    bool refused;
  };
  const Case cases[] = {
      {"conjugaison after nom", pick(1, 2) + pick(2, 10), 4, true},
      {"conjugaison after verbe", pick(1, 1) + pick(1, 10), 4, false},
      // adjectif opens its subtype list, left at once by its "Retour" (line 7).
      {"déclinaison after verbe and adjectif", pick(1, 1) + pick(1, 5) + pick(1, 7) + pick(5, 10), 5, false},
      {"déclinaison after pronom", pick(1, 4) + pick(1, 9) + pick(4, 10), 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    const std::string before = pick(1, 3) + c.partsOfSpeech + pick(3, c.criterionLine);
    // A refusal waits for any key; an allowed criterion gets its first value.
    const std::string answer = c.refused ? "x" : "<Enter>" + pick(1, c.criterionLine == 4 ? 13 : 7);
    addKeys(before + answer + pick(c.criterionLine, 13) + pick(1, 1));
    chooseSelections();
    EXPECT_EQ(keysLeft(), 0u);
    const std::size_t shown = presses(before);
    const Selection& s = selectionState().selections[1];
    const auto k = static_cast<std::size_t>(c.criterionLine - 1);
    if (c.refused) {
      EXPECT_TRUE(waitRowsAre(shown, 11,
                              {"│      per┌──────────────────────────────────────────────────┐                 │",
                               "│      voi│ Demande incompatible avec la partie du discours  │                 │",
                               "│      mod│      Appuyez sur une touche pour continuer.      │                 │",
                               "│      tem└──────────────────────────────────────────────────┘                 │"}));
      EXPECT_FALSE(s.criterionTicked[k]);
      EXPECT_TRUE(s.criterionCodes[k].empty());
      EXPECT_EQ(s.criterionCount, 1);
      // Back in the menu, the criterion's line has lost its star.
      const std::string label = c.criterionLine == 4 ? "conjugaison" : "déclinaison";
      EXPECT_EQ(waitRow(shown + 1, 2 + c.criterionLine).rfind("│   ►  " + label, 0), 0u)
          << waitRow(shown + 1, 2 + c.criterionLine);
    } else {
      EXPECT_NE(waitRow(shown, 6).find(c.criterionLine == 4 ? "1ère conjugaison (type amo)" : "1ère déclinaison"),
                std::string::npos)
          << waitRow(shown, 6);
      EXPECT_TRUE(s.criterionTicked[k]);
      EXPECT_EQ(s.criterionCodes[k].str(), "1");
      EXPECT_EQ(s.criterionCount, 2);
    }
  }
}

// Codes of an earlier choice stay with an unticked criterion; a refusal
// unticks it all the same.
TEST_F(SelectionDialogueTest, RefusalUnticksACriterionThatKeptOldCodes) {
  const std::string verbWithConjugation = pick(1, 3) + pick(1, 1) + pick(1, 10) + pick(3, 4) + pick(1, 1) + pick(1, 13);
  const std::string untickBoth = pick(4, 4) + pick(4, 3);
  const std::string nounInstead = pick(3, 3) + pick(1, 1) + pick(1, 2) + pick(2, 10);
  addKeys(verbWithConjugation + untickBoth + nounInstead + pick(3, 4) + "x" + pick(4, 13) + pick(1, 1));
  chooseSelections();
  EXPECT_EQ(keysLeft(), 0u);
  const Selection& s = selectionState().selections[1];
  EXPECT_FALSE(s.criterionTicked[criterionConjugation]);
  EXPECT_EQ(s.criterionCodes[criterionConjugation].str(), "1");  // kept, ignored
  EXPECT_TRUE(s.criterionTicked[criterionPartOfSpeech]);
  EXPECT_EQ(s.criterionCodes[criterionPartOfSpeech].str(), "2");
  EXPECT_EQ(s.criterionCount, 1);
}

TEST_F(SelectionDialogueTest, TwelveConjugationsFillTheListWindow) {
  const std::string before = pick(1, 3) + pick(1, 1) + pick(1, 10) + pick(3, 4);
  std::string all;
  for (int i = 1; i <= 12; ++i) all += pick(i == 1 ? 1 : i - 1, i);
  addKeys(before + all + pick(12, 13) + pick(4, 13) + pick(1, 1));
  chooseSelections();
  EXPECT_EQ(keysLeft(), 0u);
  EXPECT_TRUE(waitRowsAre(presses(before), 5,
                          {"│ *    partie du dis┌───────────────────────────────────┐                      │",
                           "│ * ►  conjugaison  │   ► 1ère conjugaison (type amo)   │                      │",
                           "│      déclinaison  │     2ème conjugaison (type moneo) │                      │",
                           "│      genre        │     3ème conjugaison (type lego)  │                      │",
                           "│      nombre       │     4ème conjugaison (type audio) │                      │",
                           "│      cas          │     3ème mixte (type capio)       │                      │",
                           "│      personne     │     eo et composés                │                      │",
                           "│      voix         │     sum et composés               │                      │",
                           "│      mode         │     volo et composés              │                      │",
                           "│      temps        │     fero et composés              │                      │",
                           "│      Fin de la sél│     sum auxiliaire                │                      │",
                           "└───────────────────│     iri auxiliaire                │                      │",
                           "│                   │     verbe défectif                │                      │",
                           "│                   │     Retour                        │                      │",
                           "│                   └───────────────────────────────────┘                      │"}));
  EXPECT_EQ(selectionState().selections[1].criterionCodes[criterionConjugation].str(), "123456789ABC");
}

// Three selections, each ended with "Fin de la sélection"; no fourth is
// offered, and during the contexts entry the co-occurrence question follows.
TEST_F(SelectionDialogueTest, ThreeSelectionsAndTheCooccurrenceQuestion) {
  struct Case {
    int menuChoice;
    const char* answer;
    bool asked;
    bool cooccurrence;
  };
  const Case cases[] = {{3, "O", true, true}, {3, "n", true, false}, {3, "<Enter>", true, false}, {2, "", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("entry ") + std::to_string(c.menuChoice) + " answer " + c.answer);
    SetUp();
    programState().menuChoice = static_cast<std::uint8_t>(c.menuChoice);
    const std::string selections = pick(1, 6) + pick(1, 1) + pick(1, 4) + pick(6, 13)   // genre: masculin
                                   + pick(1, 7) + pick(1, 2) + pick(2, 3) + pick(7, 13)  // nombre: pluriel
                                   + pick(1, 8) + pick(1, 6) + pick(6, 8) + pick(8, 13); // cas: ablatif
    addKeys(selections + c.answer);
    chooseSelections();
    EXPECT_EQ(keysLeft(), 0u);
    const SelectionState& st = selectionState();
    EXPECT_EQ(st.selectionCount, 3);
    EXPECT_EQ(st.cooccurrence, c.cooccurrence);
    EXPECT_EQ(st.selections[1].criterionCodes[criterionGender].str(), "1");
    EXPECT_EQ(st.selections[2].criterionCodes[criterionNumber].str(), "2");
    EXPECT_EQ(st.selections[3].criterionCodes[criterionCase].str(), "6");
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(st.selections[static_cast<std::size_t>(s)].criterionCount, 1) << s;
    EXPECT_FALSE(programState().backToMenu);
    EXPECT_FALSE(Window_Find("menu1")->isOpen);
    EXPECT_EQ(waits().size(), presses(selections) + (c.asked ? 1 : 0));
    if (c.asked) {
      EXPECT_TRUE(waitRowsAre(presses(selections), 25,
                              {"         Cooccurrence entre les sélections ? (O/N) N                   F3 MENU"}));
    }
    // Each new selection names itself on line 1 of the menu.
    EXPECT_TRUE(waitRowsAre(presses(pick(1, 6) + pick(1, 1) + pick(1, 4) + pick(6, 13)), 3,
                            {"│   ►  Pas de 2e sélection          │                                          │"}));
  }
}

TEST_F(SelectionDialogueTest, EndingSelections) {
  struct Case {
    const char* what;
    std::string keys;
    int count;
    int criteriaOfFirst;
  };
  const Case cases[] = {
      {"line 1 of a fresh second selection", pick(1, 6) + pick(1, 2) + pick(2, 4) + pick(6, 13) + pick(1, 1), 1, 1},
      {"an empty selection ended is counted", pick(1, 13) + pick(1, 1), 1, 0},
      {"line 1 on the first selection", pick(1, 1), 0, 0},
      // Line 1 is no way out of a selection that has criteria: they stay.
      {"line 1 with criteria ticked", pick(1, 6) + pick(1, 3) + pick(3, 4) + pick(6, 1) + pick(1, 13) + pick(1, 1), 1, 1},
      // A value ticked and unticked again leaves nothing: the criterion goes too.
      {"a list left empty", pick(1, 6) + pick(1, 1) + pick(1, 1) + pick(1, 4) + pick(6, 13) + pick(1, 1), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    addKeys(c.keys);
    chooseSelections();
    EXPECT_EQ(keysLeft(), 0u);
    const SelectionState& st = selectionState();
    EXPECT_EQ(st.selectionCount, c.count);
    EXPECT_FALSE(st.cooccurrence);
    EXPECT_EQ(st.selections[1].criterionCount, c.criteriaOfFirst);
    EXPECT_EQ(st.selections[1].criterionTicked[criterionGender], c.criteriaOfFirst == 1);
    EXPECT_FALSE(programState().backToMenu);
    EXPECT_EQ(waitRow(waits().size() - 1, 25).find("Cooccurrence"), std::string::npos);
  }
}

TEST_F(SelectionDialogueTest, LeavingFromAnyListEndsTheDialogue) {
  const std::string cases[] = {
      pick(1, 7) + "<Esc>",                     // a value list
      pick(1, 3) + pick(1, 3) + "<F3>",         // a subtype list
      pick(1, 6) + pick(1, 1) + pick(1, 4) + pick(6, 13) + "<F3>",  // the menu of a second selection
  };
  for (const std::string& keys : cases) {
    SCOPED_TRACE(keys);
    SetUp();
    addKeys(keys);
    chooseSelections();
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_TRUE(programState().backToMenu);
    EXPECT_TRUE(programState().stopRequested);
    for (const char* name : {"menu1", "menu2", "menu3"}) EXPECT_FALSE(Window_Find(name)->isOpen) << name;
    EXPECT_EQ(Window_CurrentName(), "console");
  }
}

// The word criterion hides the menu while the word list has the screen and
// shows it again as it was; a list left empty unticks the criterion.
TEST_F(SelectionDialogueTest, WordCriterionHidesAndRestoresTheMenu) {
  struct Case {
    const char* grid;  // keys in the word list, ending on its keep question
    bool ticked;
    const char* line2;
  };
  const Case cases[] = {
      {"<Enter>N", false, "│   ►  un ou plusieurs mots         │"},
      {"amo<Down>amas<Enter>N", true, "│ * ►  un ou plusieurs mots         │"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grid);
    SetUp();
    const std::string before = pick(1, 2) + c.grid;
    addKeys(before + "<Esc>");
    chooseSelections();
    EXPECT_EQ(keysLeft(), 0u);
    // The menu as it was, over a screen that the word list cleared.
    EXPECT_TRUE(waitRowsAre(presses(before), 2,
                            {"┌──Choix des critères de sélection──┐",
                             "│      Pas de sélection             │",
                             c.line2,
                             "│      partie du discours           │",
                             "│      conjugaison                  │",
                             "│      déclinaison                  │",
                             "│      genre                        │",
                             "│      nombre                       │",
                             "│      cas                          │",
                             "│      personne                     │",
                             "│      voix                         │",
                             "│      mode                         │",
                             "│      temps                        │",
                             "│      Fin de la sélection          │",
                             "└───────────────────────────────────┘"}));
    EXPECT_TRUE(waitRowsAre(presses(before), 22,
                            {"   Vous pouvez faire jusqu'à 3 sélections. Dans chacune d'entre elles,",
                             "   les critères doivent être compatibles entre eux.",
                             "",
                             std::string(71, ' ') + "F3 MENU"}));
    const Selection& s = selectionState().selections[1];
    EXPECT_EQ(s.criterionTicked[criterionWords], c.ticked);
    EXPECT_EQ(s.criterionCount, c.ticked ? 1 : 0);
    EXPECT_EQ(s.wordCount, c.ticked ? 2 : 0);
  }
}

}  // namespace
