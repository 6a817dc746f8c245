// The export of a search (entries 2 and 3) as a concordance: the search is
// run again over its whole page range with the same selections, the report
// writer capturing the text instead of showing it, and every highlighted
// word gives one row: its context with the reference, the selection, the
// words before it in the sentence, the word as shown, its key, its analysis
// in words, and the words after it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ExportTable;

// What the export gathers while the search runs again.
struct SearchCapture {
  bool on = false;
  ExportTable* table = nullptr;
  // Key and analysis of word k of the sentence, at index k: inside a group,
  // whose words share an index, those of its last word with a form.
  std::vector<std::string> keys;
  std::vector<std::string> analyses;
  std::vector<bool> noted;  // a word of index k has been seen
  // The highlighted words of the sentence: where each stands in the
  // captured text, its selection, its word index, and the key and analysis
  // of the word it shows.
  struct Hit {
    std::size_t begin = 0;
    std::size_t end = 0;
    int selection = 0;
    std::int32_t word = 0;
    std::string key;
    std::string analysis;
  };
  std::vector<Hit> hits;
  // The reference of the sentence, noted before its first visible text.
  bool contextNoted = false;
  std::int32_t number = 0;
  std::string part;
  std::string page;
  std::string line;
  // Sentences with a highlighted word so far: the numbers of the contexts
  // of the text display, which has no references.
  std::int32_t contexts = 0;
};

SearchCapture& searchCapture();

// Hooks of the search driver while capturing.
// Word k of the sentence as the display pass counts it (the index the
// matching engine gave it). A formless word (an annotation right after the
// one of the same form, inside a group) gives its key to the form shown
// for k only when the form's selection accepts it and not the form's own.
void Capture_Word(std::int32_t k, std::string_view key, std::string_view analysis, bool formless);
// The first visible text of the sentence is about to be written (after its
// reference line in the contexts).
void Capture_Context();
// A highlighted word of selection s, word k, was just written from `begin`
// of the captured text.
void Capture_Hit(std::size_t begin, int s, std::int32_t k);
// The sentence has been written: one row per highlighted word.
void Capture_SentenceEnd();

// The columns of the concordance.
std::vector<std::string> Search_ExportHeader();
// The search in progress (its page range and selections) run again from its
// first page into the table; the screen, the report, the reading and the
// search's own state are left as they were. False when the text could not
// be read.
bool Search_ExportRows(ExportTable& table);
// Runs the search of menuChoice (2 or 3) with the selections and the page
// range already set, from nothing on the screen, into the table (the
// command-line export). False when the text is missing or could not be read;
// a first page beyond the text gives an empty table.
bool Search_ExportFromStart(ExportTable& table);
