// Repositioning the block reader: positionAtPage places the reading of the
// annotated text at the tag of a page, with the page tables when the corpus
// has them, and brings the reference state to what it is there;
// goBackEntries moves the reading of an index file back by records, for the
// result viewer's backward scrolling.
#pragma once

#include <cstdint>

// goBackEntries reads where the index listing started from indexState() of
// indexes/index_files.h, an inline record that needs no link to the indexes.

struct PositioningState {
  // Position in textBuffer of the "<" of the last tag met; after a
  // successful positionAtPage, the "<" of the page tag where reading begins
  // (textPos is left there too).
  std::int64_t pageTagPos = 1;
  // positionAtPage reached a page tag whose page is at least the requested one.
  bool pageFound = false;
};

PositioningState& positioningState();
// Back to the values above (tests call it between cases).
void resetPositioning();

// Places the reading of the open annotated text at the tag of page p (or of
// the first page above p that has one). On return pageFound tells success;
// stopRequested set means the text ended first; opOk false a failed read or
// seek. currentPart := 1, lastHeadedPart := 0, and the descriptor in force at
// the page is applied. p <= 1 reads the first block and starts at its first
// character.
void positionAtPage(std::int32_t p);

// Moves the reading of the open index file back over records: walks back
// from textPos - 1 and stops on the (n - 1)-th "*" met, re-reading earlier
// blocks as needed, and leaves textPos on it; the scanner resumes at
// textPos + 1. With textPos on the "*" of the last record shown (R - 1),
// reading resumes with record R - (n - 1); with textPos on the first byte
// of record R, with R - (n - 2). The walk never goes before the first record
// of the listing in progress (indexState().extractFirstBlock and
// extractFirstPos, which the index code sets when a listing starts):
// reaching it leaves textPos just before that record (0 for a listing from
// the start of its file). n <= 1 leaves textPos where it is. opOk false
// means a failed read or seek.
void goBackEntries(std::int64_t n);
