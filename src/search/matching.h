// The matching engine: decides word by word whether an annotated word
// satisfies one of the selections of the search, records which words of the
// current sentence are highlighted and in which selection's colour, and
// decides at the end of a sentence whether the sentence is selected.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/bstring.h"
#include "search/criteria.h"

inline constexpr int hitTableSize = 1000;  // words of a sentence that can be highlighted

// A selection made ready for the scan: the analysis codes each ticked
// grammatical criterion accepts at its position, as a table of bytes.
struct CompiledSelection {
  int selection = 0;  // its number, whose word list it reads
  bool anyTicked = false;
  bool wordList = false;  // criterion 1: the key is one of the selection's words
  int categories = 0;     // ticked criteria 2..11, in category[0 .. categories - 1]
  struct Category {
    std::size_t position = 0;              // 1-based analysis position
    std::array<bool, 256> accepts{};       // the codes ticked for it
  };
  std::array<Category, criterionMax> category{};
  bool verbsOnly = false;  // conjugation ticked: the first code must be that of a verb
  // Part of speech ticked: subtypes[d] holds the subtype codes chosen for
  // the part of speech of digit d (none chosen: any subtype).
  bool partOfSpeech = false;
  std::array<std::array<bool, 256>, 10> subtypes{};
  std::array<bool, 10> subtypeChosen{};
};

struct MatchState {
  std::int32_t wordIndex = 0;  // index of the current word in the sentence, from 1; 0 before the first
  // hitTable[k], k in 1..1000: 0 or the selection (1..3) whose colour word k takes.
  std::array<std::uint8_t, hitTableSize + 1> hitTable{};
  std::array<bool, maxSelections + 1> matched{};  // [1..3]: the selection accepted a word of the sentence
  bool sentenceSelected = false;                  // computed by decideSentence
  std::int32_t highestHit = 0;                    // highest hitTable entry set in the sentence
  // The selections as compileSelections left them; matchWordAt tests them
  // when ready, otherwise the selections themselves.
  std::array<CompiledSelection, maxSelections + 1> compiled{};
  bool compiledReady = false;
  int compiledCount = 0;  // selections compiled, 1..compiledCount
};

// A cheap test before matchWordAt: true when, the selections being compiled,
// each of them fails on its first category for an analysis (a code missing
// or not ticked there); such a word is only counted (countUnmatchedWord).
inline bool noSelectionAccepts(const MatchState& m, std::string_view analysis) {
  if (!m.compiledReady) return false;
  for (int s = 1; s <= m.compiledCount; ++s) {
    const CompiledSelection& c = m.compiled[static_cast<std::size_t>(s)];
    if (c.categories == 0) {
      if (c.anyTicked) return false;  // a word list alone: the key decides
      continue;
    }
    const std::size_t p = c.category[0].position;
    // A "@" before position p shortens the codes below p: a failure too.
    if (p <= analysis.size() && c.category[0].accepts[static_cast<std::uint8_t>(analysis[p - 1])]) return false;
  }
  return true;
}
// What matchWordAt does with a word that no selection accepts.
inline void countUnmatchedWord(MatchState& m, bool groupFlag) {
  ++m.wordIndex;
  if (groupFlag) --m.wordIndex;
}

MatchState& matchState();
// Everything back to empty (the search driver calls it before a search,
// tests between cases).
void resetMatching();

// Takes the word that the state machine has just completed (key, analysis and
// group flag of machineState()) through matchWordAt, then empties key and
// analysis.
void matchWord();
// Takes one word given in place (key and analysis at most 255 characters):
// counts it, tests it unless it is never selected (currentPart 0, a key of
// only E0h or E1h, an analysis beginning "1A"), marks it and the words its
// links (the analysis after its first "@") name with the first selection
// that accepts it, and moves the index back inside a "{{" group (groupFlag).
void matchWordAt(std::string_view key, std::string_view analysis, bool groupFlag);
// Makes the selections of selectionState() ready for the scan; they must not
// change until the next resetMatching.
void compileSelections();
// selectionAccepts for a compiled selection.
bool compiledAccepts(const CompiledSelection& selection, std::string_view key, std::string_view codes);
// A word of the list names the key: the same bytes, or, for a word ending
// with "*", a key that begins with what precedes the star; u and v, i and j
// stand for each other on both sides (case is kept).
bool sameWord(std::string_view listed, std::string_view key);
// Every ticked criterion of the selection holds for the word: its key is one
// of the words (sameWord), and each analysis position of a ticked
// grammatical criterion holds one of its codes (conjugation only for verbs;
// the subtype codes of the word's part of speech, when some were chosen).
// codes is the analysis without its linked-word list. A selection with no
// ticked criterion accepts nothing.
bool selectionAccepts(const Selection& selection, std::string_view key, std::string_view codes);
// sentenceSelected := no selection: false; with cooccurrence: every
// selection matched; otherwise: any selection matched. Also returns it.
bool decideSentence();
// Clears the hit table of the sentence (links beyond its words included),
// wordIndex := 0, sentenceSelected := false, matched all false.
void resetSentence();
// The selection (0..3) whose colour word k of the sentence takes; 0 outside 1..1000.
int hitOf(std::int32_t k);
