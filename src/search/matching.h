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

struct MatchState {
  std::int32_t wordIndex = 0;  // index of the current word in the sentence, from 1; 0 before the first
  // hitTable[k], k in 1..1000: 0 or the selection (1..3) whose colour word k takes.
  std::array<std::uint8_t, hitTableSize + 1> hitTable{};
  std::array<bool, maxSelections + 1> matched{};  // [1..3]: the selection accepted a word of the sentence
  bool sentenceSelected = false;                  // computed by decideSentence
  BString<255> linkList;                          // the analysis after its first "@"
  std::int32_t highestHit = 0;                    // highest hitTable entry set in the sentence
};

MatchState& matchState();
// Everything back to empty (the search driver calls it before a search,
// tests between cases).
void resetMatching();

// Takes the word that the state machine has just completed (key, analysis and
// group flag of machineState()) and the selections of selectionState():
// counts it, tests it unless it is never selected (currentPart 0, a key of
// only E0h or E1h, an analysis beginning "1A"), marks it and its linked words
// with the first selection that accepts it, moves the index back inside a
// "{{" group, and empties key, analysis and linkList.
void matchWord();
// A word of the list names the key: the same bytes, or, for a word ending
// with "*", a key that begins with what precedes the star.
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
