// Grammatical criteria of a search: the vocabulary of values with the code
// characters they stand for in the analysis field of an annotated word, the
// three Selection records the user composes, their compatibility rules, and
// the dialogue that builds them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bstring.h"

inline constexpr int criterionMax = 11;   // criteria 1..11
inline constexpr int maxSelections = 3;   // selections 1..3
inline constexpr int maxWords = 40;       // words of criterion 1
inline constexpr int wordLength = 25;     // characters of one word
inline constexpr int criteriaMenuLines = 13;

// Criterion numbers (criterion k >= 2 looks at analysis position k - 1).
inline constexpr int criterionWords = 1;
inline constexpr int criterionPartOfSpeech = 2;
inline constexpr int criterionConjugation = 3;
inline constexpr int criterionDeclension = 4;
inline constexpr int criterionGender = 5;
inline constexpr int criterionNumber = 6;
inline constexpr int criterionCase = 7;
inline constexpr int criterionPerson = 8;
inline constexpr int criterionVoice = 9;
inline constexpr int criterionMood = 10;
inline constexpr int criterionTense = 11;

// Analysis position (1-based) that criterion k (2..11) tests.
constexpr int analysisPosition(int criterion) { return criterion - 1; }

// Code strings: item i of a list stands for the character at position i + 1
// (1-based) of its code string, i.e. codeString[i] counted from 0.
inline constexpr std::string_view hexCodeString = "0123456789ABCDEF";
inline constexpr std::string_view pronounSubtypeCodeString = "01234B567";  // determiners, pronouns, adverbs
inline constexpr std::string_view moodCodeString = "012356789";
inline constexpr std::string_view tenseCodeString = "0124568";

// Part-of-speech codes (analysis position 1).
inline constexpr char posVerb = '1';
inline constexpr char posNoun = '2';
inline constexpr char posDeterminer = '3';
inline constexpr char posPronoun = '4';
inline constexpr char posAdjective = '5';
inline constexpr char posAdverb = '6';
inline constexpr char posPreposition = '7';
inline constexpr char posConjunction = '8';
inline constexpr char posInterjection = '9';

// One list of values: labels in code page 437 (item i is labels[i - 1]) and
// the code string that gives each item its code character.
struct ValueList {
  std::vector<std::string> labels;
  std::string_view codeString;

  int count() const { return static_cast<int>(labels.size()); }
  // Code character of item i (1-based).
  char code(int item) const { return codeString[static_cast<std::size_t>(item)]; }
  // Item (1-based) whose code is c, 0 when none.
  int itemOf(char c) const;
};

// The values of criterion k = 2..11 (part of speech, conjugation, ...);
// an empty list for any other k.
const ValueList& criterionValues(int criterion);
// The subtypes of the part of speech with that code (3, 4, 5, 6, 8); null
// for a part of speech without subtypes.
const ValueList* subtypeValues(char partOfSpeechCode);
// The analysis codes of a word in words, their labels joined by ", " in the
// order of the positions ("nom, 1ère déclinaison, féminin, singulier,
// ablatif"); a code that is no value of its position (0, a letter) is left
// out, and so is the linked-word list after "@". Code page 437.
std::string analysisInWords(std::string_view codes);
// Label (code page 437) of criteria-menu line 2..13: "un ou plusieurs mots"
// ... "temps", "Fin de la sélection"; line 1 gives the "Pas de sélection"
// text of selection s (1..3).
std::string criteriaMenuLabel(int line, int selection = 1);

// One selection: a conjunction of criteria. Arrays are indexed from 1; entry 0
// is never used.
struct Selection {
  std::array<bool, criterionMax + 1> criterionTicked{};
  // k = 2..11: the codes chosen for criterion k, in the order they were ticked.
  std::array<BString<12>, criterionMax + 1> criterionCodes{};
  // Indexed by the digit of a part-of-speech code (3, 4, 5, 6, 8 are used):
  // the subtype codes chosen for it.
  std::array<BString<12>, criterionMax + 1> subtypeCodes{};
  std::uint8_t criterionCount = 0;  // ticked criteria
  std::uint8_t wordCount = 0;       // words held in words[1..wordCount]
  std::array<BString<wordLength>, maxWords + 1> words{};
};

// The selections of the search in progress.
struct SelectionState {
  std::array<Selection, maxSelections + 1> selections{};  // [1..3]
  int selectionCount = 0;   // 0..3 selections made
  bool cooccurrence = false;  // in contexts, every selection must be in the sentence
};

SelectionState& selectionState();
// Three empty selections, none counted, no co-occurrence.
void resetSelections();
// Selection s (1..3).
Selection& selectionRecord(int s);
// Selection s emptied: no criterion ticked, no code, no word.
void clearSelection(Selection& selection);

// Compatibility rules. Some criteria make sense only for some parts of
// speech: conjugation only for verbs, declension only for verbs, nouns and
// adjectives. The refusal set of a criterion is the part-of-speech codes that
// rule it out ("23456789" for conjugation, "346789" for declension, empty for
// every other criterion).
std::string_view refusalSet(int criterion);
// True when any character of refusalSet occurs in the selection's chosen
// parts of speech (criterionCodes[2] while criterion 2 is ticked; the codes
// of an unticked part of speech are ignored here as in matching).
bool conflictsWithPartOfSpeech(const Selection& selection, std::string_view refusalSet);
// Criterion k may be ticked now: its refusal set does not meet the chosen
// parts of speech.
bool criterionAllowed(const Selection& selection, int criterion);

// The selection dialogue of the search entries: the user composes up to three
// selections in window "menu1" (values in "menu2", subtypes in "menu3",
// refusals in "message"); with two or more selections during the contexts
// entry (menuChoice 3) it asks whether they must co-occur. Leaves
// selectionCount, the selections and cooccurrence filled; backToMenu set on
// return means the user left and no search follows.
void chooseSelections();
// The same dialogue, under the name the search driver may prefer.
inline void selectionDialogue() { chooseSelections(); }

// Pieces of the dialogue, for the driver and tests.
//
// One pass over a value list in the current window: draws the lines (" *"
// before ticked items, then "Retour"), lets the user pick a line starting on
// `start`, and toggles the picked item's code in target (unticked tells
// whether it was taken out). Returns the line picked (count + 1 for
// "Retour"), 0 for Esc/F3 (stopRequested and backToMenu set).
int toggleValue(const ValueList& list, BString<12>& target, int start, bool& unticked);
// Opens the window, repeats toggleValue until "Retour" or Esc/F3, closes it.
void chooseValues(std::string_view windowName, const ValueList& list, BString<12>& target);
// The part-of-speech list in "menu2", with the subtype list of a part of
// speech just ticked in "menu3", for selection s.
void choosePartOfSpeech(Selection& selection);
