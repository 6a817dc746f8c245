// The search driver of main-menu entries 2 "Recherche dans les textes" (the
// whole text of a page range, the hits highlighted in the colour of their
// selection) and 3 "Contextes de phrase" (only the sentences that qualify,
// each after its numbered reference line). It asks for the page range, opens
// the corpus text at the first page, runs the selection dialogue, then reads
// the text block by block: the scan feeds every annotated word to the
// matching engine and, at each sentence end, the display pass shows the
// sentence through the stored-line report writer, the viewer taking over at
// every full page.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "output/report.h"
#include "platform/bstring.h"

// The two reports of the search: the whole text, and the contexts, whose
// lines without a letter or digit are dropped and whose print job starts with
// both titles.
inline constexpr ReportKind textDisplayReport{.storedLines = true, .endText = "Fin du texte"};
inline constexpr ReportKind contextsReport{.storedLines = true,
                                           .dropsBlankLines = true,
                                           .repeatsHeader = true,
                                           .printsHeaderTitle = true,
                                           .printsPageTitle = true,
                                           .endText = "Fin de la recherche"};

// What the scan keeps of the current sentence so that, in the contexts, a
// sentence that does not qualify need not be walked again: what its walk
// would change is replayed from it (the line feeds and tags of its plain
// text, in order), and the lengths between its annotations bound the
// visible words, which the walk breaks into lines.
struct SentenceTrace {
  struct Tag {
    std::string_view name;   // views into the block, which holds the sentence whole
    std::string_view value;
    std::int32_t lineFeedsBefore = 0;  // line feeds since the tag before it
  };
  std::vector<Tag> tags;
  std::int32_t lineFeeds = 0;  // line feeds since the last tag
  // Every byte of the sentence was read in place, and a pass that skips the
  // annotations would see the same plain text; false: walk it again.
  bool regular = true;
  // Position after the last annotation not bound by "_" to the next word
  // (or the sentence's first position), the bytes between the two such
  // annotations before it, and the largest sum of two neighbouring stretches.
  std::int64_t barrierEnd = 1;
  std::int64_t previousStretch = 0;
  std::int64_t widestPair = 0;
};

// The state of one run of entry 2 or 3; dropped at its end.
struct SearchDriverState {
  // Highlight attribute of selections 1..3 (index 0 unused).
  std::array<std::uint8_t, 4> markColour{};
  // Printer marks of selections 1..3, copied when the search starts.
  std::array<BString<10>, 4> markOn{};
  std::array<BString<10>, 4> markOff{};
  // Index in textBuffer of the first character of the current sentence and of
  // its sentence end (sentenceEnd < sentenceStart: nothing yet).
  std::int64_t sentenceStart = 1;
  std::int64_t sentenceEnd = 0;
  // The scan position in textBuffer (1-based).
  std::int64_t scanPos = 1;
  // Last character read by the scanner; a space at the start.
  std::uint8_t previousChar = ' ';
  // Display pass: visible characters gathered since the last break, the run
  // of spaces and closing punctuation after a visible word, and the visible
  // forms of words bound by "_" not shown yet.
  BString<255> plainWord;
  BString<255> pendingPunct;
  BString<255> chain1;
  BString<255> chain2;
  // The sentence being shown is written: always in entry 2, when it
  // qualifies in entry 3.
  bool sentenceShown = false;
  // The corpus text is open in the block reader and must be closed.
  bool textOpen = false;
  // The current sentence as the scan read it.
  SentenceTrace trace;
  // Tests: the display pass also walks the contexts' sentences that do not
  // qualify, instead of replaying what the scan kept of them (kept when a
  // search starts), and the number of sentences replayed.
  bool walkEverySentence = false;
  std::int64_t sentencesReplayed = 0;
  // What the search has shown so far: sentences with a highlighted word,
  // and highlighted words; the sentence being shown has one already.
  std::int64_t contextsFound = 0;
  std::int64_t wordsFound = 0;
  bool sentenceCounted = false;
};

SearchDriverState& searchDriver();
// Back to the initial values (tests).
void resetSearchDriver();

// Main-menu entries 2 and 3, told apart by menuChoice; the report describes
// itself before the first question.
void runTextSearch();

// The end text of the search (code page 437): "Fin de la recherche" (or
// "Fin du texte") followed by the contexts and the highlighted words shown,
// "Aucun mot ne répond aux critères." when a search with selections found
// nothing, and the bare end text of a text display without selection.
std::string Search_EndText();

// Steps of the search, for the tests.
//
// "Voulez-vous la totalité du corpus": Yes gives every page (first page 1,
// no last page); F3 or Esc leave pages 1..1000 and set backToMenu; No shows
// the table of contents and reads the first and the last page, again while
// the last is lower than the first.
void askPageRange();
// The reference state a search starts from: part 1, no heading written, the
// corpus's default descriptor.
void startReferences();
// Opens <dataDir><corpusBase>.TLM with the block reader and positions it at
// firstPage. True when reading can start; false when the file is missing
// (reported), could not be opened (opOk false) or the page does not exist
// ("Cette page n'existe pas.", backToMenu set).
bool openTextAtFirstPage();
// The report and reading state at the page tag where positioning left the
// text: no stored line, the first line begun, the references and the counts
// of the search at their start; the work frame is drawn and the report
// begun, unless the report is written for an export.
void startScan();
// The scanning loop from the position left by page positioning, then the
// closing status text and the viewer until the user leaves (not when the
// report is written for an export).
void scanText();
// The display pass over sentenceStart..sentenceEnd.
void showSentence();

