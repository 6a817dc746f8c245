// The word list of a selection: up to 40 words that the key of a text word
// must equal, shown and edited in a two-column grid, and kept between runs in
// the file LISTE<selection><corpus letter>.DAT of the start directory.
#pragma once

#include <string>
#include <vector>

#include "format/text.h"  // CharSet
#include "search/criteria.h"

// Characters a typed word may hold: space, # $ % & ' * + - @ _ `, digits,
// letters, and the code-page-437 letters 80h-A5h and E0h-EBh.
const CharSet& wordEditingSet();

// startDir + "LISTE" + s + the corpus letter (64 + corpusIndex) + ".DAT".
// Only the selection number and the corpus index shape the name.
std::string wordListFileName(int s);

// The word-list dialogue of selection s (1..3): offers the saved list, lets
// the user edit the grid, compacts it and offers to keep it on disk. On return
// words and wordCount of the selection hold the list (possibly empty), or
// backToMenu is set.
void editWordList(int s);

// Pieces of the dialogue, for tests.
//
// Reads the list file into the selection: non-empty lines, cut to 25
// characters, at most 40. False (error code left for File_ReportError) when
// the file cannot be read; the words read so far stay.
bool loadWordList(const std::string& fileName, Selection& selection);
// Writes words 1..wordCount, one per line, to a temporary file beside
// fileName and renames it into place once complete, so that a failed write
// leaves the old list whole. False on any failure (error code kept).
bool saveWordList(const std::string& fileName, const Selection& selection);
// The words 1..wordCount of the list that name no word of the corpus's
// alphabetical index (sameWord), in list order; none when the index is
// missing or cannot be read.
std::vector<std::string> absentWords(const Selection& selection);
// The words of absentWords as they are said: "Mot absent du corpus : fatus",
// "Mots absents du corpus : a, b"; empty when every word is present.
std::string absentWordsText(const Selection& selection);
// Moves the non-empty entries up in order, sets wordCount, and turns + into
// a space, = into a hyphen and ` into an apostrophe.
void compactWordList(Selection& selection);
// The grid: entry i at column 15 (i <= 20) or 41, row 3 + i (or 3 + i - 20),
// padded to 25 characters; + = ` are turned into space, hyphen, apostrophe in
// the stored entry first.
void showWordList(Selection& selection);
// The grid editor; ends on Enter (wordCount counted) or with backToMenu set.
void editWordGrid(Selection& selection);
