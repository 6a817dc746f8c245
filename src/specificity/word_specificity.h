// The specificity table of a word or group of words typed by the user: its
// counts in each part (typed as well) against the sizes of the parts, with,
// part by part, the observed and expected frequency, the direction of the
// deviation, its probability and the verdict at the 5 % level.
#pragma once

#include <cstdint>
#include <string>

#include "output/report.h"
#include "specificity/specificity.h"

// The reports of the specificities menu other than the hierarchical index:
// the lists of each part and the table of a word.
inline constexpr ReportKind specificWordsReport{
    .repeatsHeader = true, .printsHeaderTitle = true, .endText = "Fin de l'index"};

// State of one study (one word per visit).
struct WordSpecState {
  std::string word;     // the word or group typed, at most 25 characters
  SpecCounts counts;    // T, t of each part, the typed counts and their sum
  SpecResults results;  // results of the part computed last
  bool aberrant = false;  // a count above its part's size, or a sum above the corpus
};

WordSpecState& wordSpecState();
void resetWordSpec();

// The characters the word input accepts.
bool isWordInputChar(std::uint8_t ch);

// Third choice of the specificities menu: dialogue, then the table.
void Spec_WordTable();
// Asks for the word; leaves it in wordSpecState().word.
void Spec_AskWord();
// Asks for the count of each part; fills partFreq and total, and sets
// aberrant when a count exceeds its part's size, the sum exceeds the corpus,
// or the occurrences outside a part exceed the rest of the corpus.
void Spec_AskCounts();
// For each part, the computation and at once its row; then the rule and the
// total line.
void Spec_TableRows();

// Lines of the table, each with its one-space margin.
std::string specTableTopRule();
std::string specTableRule();
std::string specTableBottomRule();
// The titles line (the report's column header), with partWordCaps as heading.
std::string specTableTitles();
// The row of part p from the results just computed for it.
std::string specTableRow(int p, const SpecResults& results, std::int64_t count);
std::string specTableTotal(std::int64_t total);
// The part heading: partWordCaps centred in 12 characters.
std::string specPartHeading();
