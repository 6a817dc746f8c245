// The matching engine: selections against words, highlights of linked and
// grouped words, and the sentence decision.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "shell/program_state.h"

namespace {

class MatchingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    resetReference();
    resetMachine();
    resetMatching();
    resetSelections();
    ProgramState& s = programState();
    s.partKey = "ORAT";
    s.partCount = 1;
    s.partTable[1] = {"Oratio", "I", "I"};
    s.menuChoice = 3;
  }

  // Ticks criterion k of selection s with codes.
  static Selection& tick(int s, int k, const char* codes = "") {
    Selection& sel = selectionRecord(s);
    sel.criterionTicked[static_cast<std::size_t>(k)] = true;
    sel.criterionCodes[static_cast<std::size_t>(k)] = codes;
    ++sel.criterionCount;
    selectionState().selectionCount = std::max(selectionState().selectionCount, s);
    return sel;
  }

  struct Sentence {
    bool selected;
    std::string hits;  // hitTable[1..words] as digits
  };

  // Scans text as the search does and gives, for each sentence, its
  // decision and the highlight of each word index.
  static std::vector<Sentence> scan(std::string_view text) {
    std::vector<Sentence> out;
    std::uint8_t previous = ' ';
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto ch = static_cast<std::uint8_t>(text[i]);
      const int next = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : -1;
      bool taken = false;
      switch (stepMachine(ch, previous, next, taken)) {
        case MachineEvent::tagComplete:
          selectPart();
          applyContextTag();
          break;
        case MachineEvent::wordComplete:
          matchWord();
          break;
        case MachineEvent::sentenceEnd: {
          Sentence s{decideSentence(), {}};
          for (std::int32_t k = 1; k <= matchState().wordIndex; ++k) s.hits += static_cast<char>('0' + hitOf(k));
          out.push_back(s);
          resetSentence();
          break;
        }
        default:
          break;
      }
      previous = ch;
      if (taken) previous = static_cast<std::uint8_t>(text[++i]);
    }
    return out;
  }
};

TEST_F(MatchingTest, EachCriterionKind) {
  struct Case {
    int criterion;
    const char* codes;     // criterionCodes of the criterion
    const char* subtypes;  // subtypeCodes[4] (pronouns), for criterion 2
    const char* key;
    const char* analysis;  // without links
    bool accepted;
  };
  const Case cases[] = {
      {criterionPartOfSpeech, "4", "3", "qui", "43", true},     // relative pronoun
      {criterionPartOfSpeech, "4", "3", "ego", "47", false},    // personal pronoun
      {criterionPartOfSpeech, "4", "3", "x", "4", false},       // no position 2
      {criterionPartOfSpeech, "4", "", "ego", "47", true},      // no subtype: every pronoun
      {criterionPartOfSpeech, "4", "", "x", "4", true},
      {criterionPartOfSpeech, "14", "3", "amo", "11", true},    // verbs have no subtype
      {criterionPartOfSpeech, "4", "3", "rosa", "21", false},
      {criterionConjugation, "1", "", "amo", "11", true},
      {criterionConjugation, "1", "", "rosa", "21", false},     // a noun never passes, whatever its second code
      {criterionConjugation, "1", "", "rosa", "2", false},
      {criterionCase, "6", "", "ad", "7", false},               // position beyond a short analysis
      {criterionCase, "6", "", "rosa", "211216", true},
      {criterionCase, "36", "", "rosam", "211213", true},
      {criterionTense, "5", "", "amavi", "1110101115", true},
      {criterionTense, "5", "", "amo", "1110101111", false},
      {criterionMood, "3", "", "amem", "1100101131", true},
      {criterionMood, "3", "", "amo", "1100101111", false},
  };
  for (const Case& c : cases) {
    resetSelections();
    Selection& sel = tick(1, c.criterion, c.codes);
    sel.subtypeCodes[4] = c.subtypes;
    EXPECT_EQ(selectionAccepts(sel, c.key, c.analysis), c.accepted)
        << "criterion " << c.criterion << " codes " << c.codes << " analysis " << c.analysis;
  }
}

// The selections made ready for the scan accept exactly the words the
// selections themselves accept: random selections of every criterion kind
// (empty code sets, subtypes, word lists) against random keys and analyses,
// short ones and those with a NUL byte included.
TEST_F(MatchingTest, CompiledSelectionsAcceptWhatTheSelectionsAccept) {
  std::mt19937 random(3);
  const std::string codeChars("0123456789AB\0", 13);
  const auto someCodes = [&](std::size_t most) {
    std::string codes;
    for (std::size_t n = random() % (most + 1); n > 0; --n) codes += codeChars[random() % codeChars.size()];
    return codes;
  };
  const char* const keys[] = {"rosa", "Rosa", "amo", "", "qui", "ros*", "*"};
  for (int round = 0; round < 400; ++round) {
    resetSelections();
    resetMatching();
    for (int s = 1; s <= maxSelections; ++s) {
      Selection& sel = selectionRecord(s);
      for (int k = 1; k <= criterionMax; ++k) {
        if (random() % 4 != 0) continue;
        sel.criterionTicked[static_cast<std::size_t>(k)] = true;
        sel.criterionCodes[static_cast<std::size_t>(k)] = someCodes(3);
      }
      for (std::size_t d = 0; d < 10; ++d)
        if (random() % 3 == 0) sel.subtypeCodes[d] = someCodes(2);
      sel.wordCount = static_cast<std::uint8_t>(random() % 3);
      for (int w = 1; w <= sel.wordCount; ++w) sel.words[static_cast<std::size_t>(w)] = keys[random() % 7];
    }
    selectionState().selectionCount = maxSelections;
    compileSelections();
    for (int word = 0; word < 50; ++word) {
      const std::string key = keys[random() % 5];
      const std::string codes = someCodes(11);
      for (int s = 1; s <= maxSelections; ++s) {
        const bool accepts = selectionAccepts(selectionRecord(s), key, codes);
        ASSERT_EQ(compiledAccepts(matchState().compiled[static_cast<std::size_t>(s)], key, codes), accepts)
            << "round " << round << " selection " << s << " key " << key << " codes " << codes;
      }
      // The cheap test never turns away a word that a selection accepts,
      // with or without links after the codes.
      for (const std::string& analysis : {codes, codes + "@1", "@" + codes})
        if (noSelectionAccepts(matchState(), analysis)) {
          for (int s = 1; s <= maxSelections; ++s) {
            const std::string_view shown = std::string_view(analysis).substr(0, analysis.find('@'));
            ASSERT_FALSE(selectionAccepts(selectionRecord(s), key, shown)) << analysis;
          }
        }
    }
  }
}

TEST_F(MatchingTest, WordListComparesTheKeyExactlyAndAllCriteriaMustHold) {
  Selection& sel = tick(1, criterionWords);
  sel.words[1] = "Roma";
  sel.words[2] = "res publica";
  sel.wordCount = 2;
  EXPECT_TRUE(selectionAccepts(sel, "Roma", "2"));
  EXPECT_FALSE(selectionAccepts(sel, "roma", "2"));      // case counts
  EXPECT_FALSE(selectionAccepts(sel, "Roma ", "2"));     // no trimming
  EXPECT_TRUE(selectionAccepts(sel, "res publica", ""));
  sel.words[3] = "urbs";  // beyond wordCount: not in the list
  EXPECT_FALSE(selectionAccepts(sel, "urbs", "2"));
  tick(1, criterionCase, "1");
  EXPECT_TRUE(selectionAccepts(sel, "Roma", "211211"));
  EXPECT_FALSE(selectionAccepts(sel, "Roma", "211216"));
  // A selection with nothing ticked accepts nothing.
  EXPECT_FALSE(selectionAccepts(Selection{}, "Roma", "211211"));
}

TEST_F(MatchingTest, WordListFoldsUAndVIAndJOnBothSides) {
  Selection& sel = tick(1, criterionWords);
  sel.words[1] = "divido";
  sel.words[2] = "Iuppiter";
  sel.wordCount = 2;
  struct Case {
    const char* key;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"diuido", true}, {"divido", true}, {"diuidi", false}, {"Juppiter", true}, {"Iuppiter", true},
      {"IUPPITER", false},  // case still counts
      {"juppiter", false}, {"diuid", false},
  };
  for (const Case& c : cases) EXPECT_EQ(selectionAccepts(sel, c.key, "1"), c.accepted) << c.key;
  sel.words[1] = "uiuo";  // the list written with u finds the key written with v
  EXPECT_TRUE(selectionAccepts(sel, "vivo", "1"));
  sel.words[1] = "diu*";  // a prefix folds too
  EXPECT_TRUE(selectionAccepts(sel, "divido", "1"));
}

// A list word ending with "*" stands for every key that begins with what
// precedes it; the star alone, or inside a word, is an ordinary character.
TEST_F(MatchingTest, WordListPrefixWithAStar) {
  struct Case {
    const char* listed;
    const char* key;
    bool same;
  };
  const Case cases[] = {
      {"fat*", "fatum", true},   {"fat*", "fatalis", true}, {"fat*", "fat", true},
      {"fat*", "Fatum", false},  {"fat*", "infatuo", false}, {"fat*", "fa", false},
      {"*", "*", true},          {"*", "fatum", false},      {"f*m", "f*m", true},
      {"f*m", "fatum", false},   {"fatum", "fatu", false},   {"res p*", "res publica", true},
  };
  for (const Case& c : cases) EXPECT_EQ(sameWord(c.listed, c.key), c.same) << c.listed << " / " << c.key;
  Selection& sel = tick(1, criterionWords);
  sel.words[1] = "fat*";
  sel.wordCount = 1;
  tick(1, criterionCase, "1");
  EXPECT_TRUE(selectionAccepts(sel, "fatum", "211211"));
  EXPECT_FALSE(selectionAccepts(sel, "fatum", "211216"));  // the other criteria still hold
}

TEST_F(MatchingTest, GroupWordsShareOneIndexAndLinksMarkOtherWords) {
  tick(1, criterionWords);
  selectionRecord(1).words[1] = "b";
  selectionRecord(1).words[2] = "amatus";
  selectionRecord(1).wordCount = 2;
  const std::vector<Sentence> s = scan(
      "a{{b/2} d{e/2}} f{g/2}. "
      // A participle linked to its auxiliary, never selected by itself.
      "amatus{amatus/1100102153@1} est{sum/1A00103111}. "
      // The group's other word selects it too.
      "x{{y/2} z{b/2}} w{v/2}.");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].hits, "10");
  EXPECT_TRUE(s[0].selected);
  EXPECT_EQ(s[1].hits, "11");
  EXPECT_EQ(s[2].hits, "10");
}

TEST_F(MatchingTest, AuxiliaryAndLinksOutOfRangeOrGarbledAreIgnored) {
  tick(1, criterionPartOfSpeech, "1");
  const std::vector<Sentence> s = scan(
      "est{sum/1A00103111}. "
      "a{a/2} b{b/1100102153@x@-1@5@-9@+1} c{c/2} d{d/2} e{e/2} f{f/2} g{g/2}.");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].hits, "0");
  EXPECT_FALSE(s[0].selected);
  EXPECT_EQ(s[1].hits, "1110001");  // -1, +1 and 5 mark; x and -9 do not
}

TEST_F(MatchingTest, FirstAcceptingSelectionWinsAndLaterAcceptanceReplacesALink) {
  tick(1, criterionPartOfSpeech, "1");
  tick(2, criterionCase, "6");
  const std::vector<Sentence> s = scan(
      // A participle in the ablative: selection 1 only.
      "amato{amatus/1100102156}. "
      // A verb linking forward to an ablative noun: the noun's own selection replaces the link.
      "a{a/1100103111@1} b{b/201116}. "
      // Linked backwards onto a word already accepted by selection 2.
      "c{c/201116} d{d/1100103111@-1}.");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].hits, "1");
  EXPECT_EQ(s[1].hits, "12");
  EXPECT_EQ(s[2].hits, "11");
}

TEST_F(MatchingTest, SentenceDecisionWithAndWithoutCooccurrence) {
  tick(1, criterionPartOfSpeech, "1");
  tick(2, criterionPartOfSpeech, "2");
  const char* text = "a{a/11}. b{b/2} c{c/11}. d{d/7}.";
  std::vector<Sentence> s = scan(text);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_TRUE(s[0].selected);
  EXPECT_TRUE(s[1].selected);
  EXPECT_FALSE(s[2].selected);
  selectionState().cooccurrence = true;
  s = scan(text);
  EXPECT_FALSE(s[0].selected);  // only selection 1's words
  EXPECT_TRUE(s[1].selected);
  // A counted selection without criteria: nothing can co-occur with it.
  selectionState().selectionCount = 3;
  s = scan(text);
  EXPECT_FALSE(s[1].selected);
  // No selection at all.
  selectionState().selectionCount = 0;
  EXPECT_FALSE(scan(text)[0].selected);
}

TEST_F(MatchingTest, UnknownPartStopsSelectionUntilAKnownPartTag) {
  tick(1, criterionPartOfSpeech, "2");
  const std::vector<Sentence> s = scan("a{a/2}. <ORAT=IX>b{b/2}. c{c/2}. <ORAT=I>d{d/2}.");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0].hits, "1");
  EXPECT_EQ(s[1].hits, "0");
  EXPECT_EQ(s[2].hits, "0");
  EXPECT_FALSE(s[2].selected);
  EXPECT_EQ(s[3].hits, "1");
}

TEST_F(MatchingTest, NeverSelectedKeysAndTheHitTableLimit) {
  tick(1, criterionPartOfSpeech, "2");
  // A key of only E0h or E1h is never selected; E1h after other characters
  // is an ordinary separator.
  std::string text = "\xE0{\xE0" "2} y{\xE1" "2} z{a\xE1" "2}.";
  std::vector<Sentence> s = scan(text);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].hits, "001");
  // Beyond the 1000th word nothing is highlighted, but the word still counts.
  text.clear();
  for (int i = 0; i < 1001; ++i) text += "w{w/7} ";
  text += "n{n/2} m{m/7@-1}.";
  s = scan(text);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].selected);
  EXPECT_EQ(s[0].hits.size(), 1003u);
  EXPECT_EQ(s[0].hits.find('1'), std::string::npos);
  // resetSentence also cleared what a link set beyond the sentence's words.
  resetSentence();
  tick(1, criterionPartOfSpeech, "1");
  scan("a{a/11@7}.");
  for (int k = 1; k <= hitTableSize; ++k) ASSERT_EQ(hitOf(k), 0) << k;
}

}  // namespace
