// The criteria vocabulary and the compatibility rules of a selection.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "search/criteria.h"

namespace {

// One row of the compatibility table: the state of the part-of-speech criterion, the criterion
// then asked for, and whether it may be combined with it.
struct CompatibilityCase {
  const char* partsOfSpeech;  // criterionCodes[2]
  bool partOfSpeechTicked;
  int criterion;
  bool allowed;
};

// One unsuitable part of speech is enough to refuse a criterion, however many suitable ones stand
// beside it. Conjugation passes with "1" but not with "12"; declension passes with "125" but not
// with "154", where the 4 spoils it.
TEST(CriteriaCompatibility, ConjugationAndDeclensionAgainstPartsOfSpeech) {
  const CompatibilityCase cases[] = {
      {"", false, criterionConjugation, true},
      {"", true, criterionConjugation, true},
      {"1", true, criterionConjugation, true},
      {"2", true, criterionConjugation, false},
      {"12", true, criterionConjugation, false},
      {"9", true, criterionConjugation, false},
      {"15", true, criterionDeclension, true},   // verbe and adjectif
      {"125", true, criterionDeclension, true},  // with nom as well
      {"154", true, criterionDeclension, false}, // pronom among them
      {"3", true, criterionDeclension, false},
      {"7", true, criterionDeclension, false},
      {"2345", true, criterionGender, true},     // no other criterion is compared
      {"8", true, criterionTense, true},
      // The codes of a part of speech that was unticked again no longer count.
      {"2", false, criterionConjugation, true},
      {"4", false, criterionDeclension, true},
  };
  for (const CompatibilityCase& c : cases) {
    // A fresh selection for each row, so that no tick or code carries over from the row before.
    Selection s;
    s.criterionCodes[criterionPartOfSpeech] = c.partsOfSpeech;
    s.criterionTicked[criterionPartOfSpeech] = c.partOfSpeechTicked;
    EXPECT_EQ(criterionAllowed(s, c.criterion), c.allowed)
        << "parts of speech \"" << c.partsOfSpeech << "\" ticked " << c.partOfSpeechTicked << ", criterion "
        << c.criterion;
  }
}

// A row serves either kind of list: a nonzero criterion picks that criterion's values and leaves
// partOfSpeech unused, while 0 makes partOfSpeech pick a subtype list.
struct ValueCase {
  int criterion;      // 2..11, or 0 for a subtype list
  char partOfSpeech;  // for subtype lists
  // Counted from 1, as lines of the list are.
  int item;
  const char* label;  // UTF-8
  char code;
};

// The subtype pointer is dereferenced unchecked, so a row with criterion 0 must name a part of
// speech that has subtypes; for a verb or a noun the pointer is null.
const ValueList& listOf(const ValueCase& c) {
  return c.criterion != 0 ? criterionValues(c.criterion) : *subtypeValues(c.partOfSpeech);
}

// A code cannot be computed from its line number, because some lists skip codes and lines past 9
// go on with letters. The fourth mood has code '5', the tenth conjugation 'A'.
TEST(CriteriaVocabulary, ItemsStandForTheirCodeCharacters) {
  const ValueCase cases[] = {
      {criterionPartOfSpeech, 0, 1, "verbe", '1'},
      {criterionPartOfSpeech, 0, 9, "interjection", '9'},
      {criterionConjugation, 0, 10, "sum auxiliaire", 'A'},
      {criterionConjugation, 0, 12, "verbe défectif", 'C'},
      {criterionDeclension, 0, 6, "déclinaisons irrégulières", '6'},
      {criterionCase, 0, 7, "locatif", '7'},
      {criterionPerson, 0, 6, "3ème personne du plur.", '6'},
      {criterionVoice, 0, 3, "déponent", '3'},
      {criterionMood, 0, 4, "participe", '5'},  // moods have no code 4
      {criterionMood, 0, 8, "infinitif", '9'},
      {criterionTense, 0, 3, "futur", '4'},     // tenses have no 3 and no 7
      {criterionTense, 0, 6, "futur antérieur", '8'},
      {0, posDeterminer, 5, "adjectif interrogatif indirect", 'B'},
      {0, posDeterminer, 8, "adjectif numéral cardinal", '7'},
      {0, posPronoun, 5, "pronom interrogatif indirect", 'B'},
      {0, posPronoun, 6, "pronom exclamatif", '5'},
      {0, posAdverb, 5, "interrogatif indirect", 'B'},
      {0, posAdverb, 8, "de négation", '7'},
      {0, posAdjective, 2, "             comparatif", '2'},
      {0, posAdjective, 6, "                superlatif", '6'},
      {0, posConjunction, 2, "subordination", '2'},
  };
  for (const ValueCase& c : cases) {
    const ValueList& list = listOf(c);
    // Must stop the test rather than just record a failure, since the next line indexes labels
    // with this item.
    ASSERT_LE(c.item, list.count()) << c.label;
    // Items count from 1 and labels from 0. The expected text is converted first because the
    // labels are held in code page 437.
    EXPECT_EQ(list.labels[static_cast<std::size_t>(c.item - 1)], cp437(c.label));
    EXPECT_EQ(list.code(c.item), c.code) << c.label;
    // The way back from code to item must undo the line above: mood item 4 gives '5', and '5'
    // gives 4 again.
    EXPECT_EQ(list.itemOf(c.code), c.item) << c.label;
  }
}

TEST(CriteriaVocabulary, ListSizesAndPartsOfSpeechWithoutSubtypes) {
  // Indexed by criterion number; 0 and 1 have no value list and must give an empty one, not fail.
  const int counts[criterionMax + 1] = {0, 0, 9, 12, 6, 3, 2, 7, 6, 3, 8, 6};
  for (int k = 0; k <= criterionMax; ++k) EXPECT_EQ(criterionValues(k).count(), counts[k]) << "criterion " << k;
  // A null pointer, not an empty list, says that there are no subtypes, so callers have to test
  // for it.
  for (char pos : {posVerb, posNoun, posPreposition, posInterjection})
    EXPECT_EQ(subtypeValues(pos), nullptr) << pos;
  for (char pos : {posDeterminer, posPronoun, posAdjective, posAdverb, posConjunction})
    EXPECT_NE(subtypeValues(pos), nullptr) << pos;

  // Every conjugation ticked fills the 12 characters of a code string exactly.
  const ValueList& conjugations = criterionValues(criterionConjugation);
  BString<12> codes;
  // Appending in list order also checks the order: items 1 to 9 give the digits, 10 to 12 give A,
  // B and C.
  for (int i = 1; i <= conjugations.count(); ++i) codes += std::string(1, conjugations.code(i));
  EXPECT_EQ(codes.str(), "123456789ABC");
}

TEST(CriteriaVocabulary, MenuLabels) {
  EXPECT_EQ(criteriaMenuLabel(1, 1), cp437("Pas de sélection"));
  EXPECT_EQ(criteriaMenuLabel(1, 2), cp437("Pas de 2e sélection"));
  EXPECT_EQ(criteriaMenuLabel(1, 3), cp437("Pas de 3e sélection"));
  EXPECT_EQ(criteriaMenuLabel(2), "un ou plusieurs mots");
  EXPECT_EQ(criteriaMenuLabel(5), cp437("déclinaison"));
  EXPECT_EQ(criteriaMenuLabel(12), "temps");
  EXPECT_EQ(criteriaMenuLabel(13), cp437("Fin de la sélection"));
}

// Dirties the second selection, so a reset that reached only the first would be caught.
TEST(CriteriaState, ResetEmptiesEverySelection) {
  // This reference is read again after the reset, which therefore has to clear the shared state in
  // place.
  SelectionState& st = selectionState();
  st.selectionCount = 2;
  st.cooccurrence = true;
  Selection& s = selectionRecord(2);
  s.criterionTicked[criterionCase] = true;
  s.criterionCodes[criterionCase] = "6";
  // Words count from 1, so this entry with a wordCount of 1 is the whole list.
  s.words[1] = "amo";
  s.wordCount = 1;
  resetSelections();
  EXPECT_EQ(st.selectionCount, 0);
  EXPECT_FALSE(st.cooccurrence);
  EXPECT_FALSE(selectionRecord(2).criterionTicked[criterionCase]);
  EXPECT_TRUE(selectionRecord(2).criterionCodes[criterionCase].empty());
  EXPECT_TRUE(selectionRecord(2).words[1].empty());
}

}  // namespace
