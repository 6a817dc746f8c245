// The report writer shared by every report of the program: it places text on
// the current output line, finishes lines, counts the rows of the page,
// builds column titles, shows the one-line status texts and hands control to
// the result viewer whenever a page is full or the report has ended. In print
// mode the same calls send the lines to the printer and close pages with form
// feeds.
//
// Two ways of writing a line:
// - stored lines (search results and contexts, entries 2 and 3): Out_NewLine,
//   any number of Out_Text (the caller sets the text colour before each
//   piece), Out_EndLine, which shows the line and starts the next one. Every
//   line is kept in a doubly linked list of ResultLine so that the viewer can
//   scroll back over it; the search frees the list with Out_FreeLines.
// - direct lines (every other report): Out_Line with a whole line (usually
//   reportState().lineText), or Out_Cell for word/count entries three to a
//   line. Nothing is kept.
//
// A report sets lineOnPage to 1, clears endReached and reportDone, and calls
// Out_Begin before its first line. Once backToMenu is set no line is written,
// printed or counted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bstring.h"

inline constexpr int resultLineWidth = 78;
// Heap a stored line costs, as the memory reserve counts it.
inline constexpr std::int64_t resultLineCost = 165;
// Heap that must remain after the last stored line for memoryOk to hold.
inline constexpr std::int64_t resultMemoryReserve = 3000;
// Heap set aside for the stored lines of one search unless a test changes it:
// about 400 000 lines.
inline constexpr std::int64_t defaultResultMemory = 64LL * 1024 * 1024;

// One stored result line: its characters and a colour per character.
struct ResultLine {
  ResultLine* prev = nullptr;  // none for the first line
  ResultLine* next = nullptr;  // none for the last line
  BString<resultLineWidth> text;
  std::array<std::uint8_t, resultLineWidth> attr{};  // attr[i] is the colour of text[i]
};

// The state of the one report in progress.
struct ReportState {
  // Line under construction for direct lines and table rows; in print mode the
  // stored-line calls build into it instead of a ResultLine.
  BString<255> lineText;
  // Characters appended to the current stored line, including those cut off
  // beyond column 78.
  std::int64_t column = 0;
  // 1-based row of the next line on the current screen page or printed page.
  std::int32_t lineOnPage = 1;
  // Lines produced so far by the current report (counted by Out_Line).
  std::int64_t lineCount = 0;
  // The budget of stored lines still leaves the reserve after the last one.
  bool memoryOk = true;
  // Column titles of the current report.
  BString<resultLineWidth> headerLine;
  // Cells used on the current three-column line, 0..3; the report sets it to
  // 0 before its first entry.
  std::int32_t cellNo = 0;
  // Set by a report of entries 4..10 once it has produced its last line.
  bool reportDone = false;
  // Page of the last page line written (Out_PageMark): the last page reached.
  std::int32_t lastPageReached = 0;

  // The stored lines of a search (entries 2 and 3).
  ResultLine* resultsFirst = nullptr;
  ResultLine* resultsLast = nullptr;
  ResultLine* currentLine = nullptr;  // the line being filled
  ResultLine* topShown = nullptr;     // line on the first row of the screen page
  ResultLine* bottomShown = nullptr;  // line on the last row drawn

  // Heap the stored lines may take, and what they take now.
  std::int64_t resultMemory = defaultResultMemory;
  std::int64_t resultMemoryUsed = 0;
};

ReportState& reportState();
// Frees the stored lines and puts every field back to its initial value.
void resetReport();

// What the report writer and the viewer need from the subsystems above them.
// Every hook is a plain function pointer; a null hook means "not available"
// and gives the behaviour described beside it. The lead sets them at start-up
// (captureless lambdas convert to these pointers).
struct ReportHooks {
  // The display cleaning applied by Out_Text to every piece before it is
  // appended (capitals mode, capital after a sentence end, markup removal).
  // Null: pieces are appended as they are.
  std::string (*cleanForDisplay)(std::string_view piece) = nullptr;

  // Repositions the source of a direct-line listing `entries` entries before
  // the entry that followed the current page (the viewer's Up and PgUp).
  // Null: the listing cannot go back and those keys are ignored.
  void (*goBackEntries)(std::int64_t entries) = nullptr;

  // F1 in the viewer. helpMenu gives 0 (left), 1 civilisation, 2 translation,
  // 3 vocabulary, 4 corpus, 5 software; null: F1 is ignored.
  int (*helpMenu)() = nullptr;
  // Resets the position counters of the civilisation notes (may be null).
  void (*resetNotePositions)() = nullptr;
  // The civilisation lexicon was loaded (null: false).
  bool (*civilisationAvailable)() = nullptr;
  void (*browseNotions)() = nullptr;
  // Show the translation and the vocabulary of the corpus; the viewer saves
  // and restores the screen around them.
  void (*showTranslation)() = nullptr;
  void (*showVocabulary)() = nullptr;
  // Shows pages firstPage..lastPage of an information file (a full name:
  // dataDir is already in front of it).
  void (*showInfoFile)(std::string_view fileName, std::int32_t firstPage, std::int32_t lastPage) = nullptr;

  // Shared values of the upper subsystems, read when needed (null: 0 / empty).
  // The entry of the specificities menu in force: 1 = specific words shown
  // in the hierarchical index (two rows per entry), 2 = lists of each part.
  std::int32_t (*specChoice)() = nullptr;
  // The page display: the page just entered, the first and last page of the
  // requested range, and the reference text of the page line (its number).
  std::int32_t (*currentPage)() = nullptr;
  std::int32_t (*firstPage)() = nullptr;
  std::int32_t (*lastPage)() = nullptr;
  std::string (*pageReference)() = nullptr;
};

ReportHooks& reportHooks();
// Every hook back to null (tests).
void resetReportHooks();

// Stored lines. Starts a new stored line (print mode: empties lineText) and
// places the 5-space left margin. The line's record comes from the budget of
// ReportState::resultMemory; memoryOk tells whether the reserve remains.
void Out_NewLine();
// Appends a piece in the current text colour, after the display cleaning; in
// print mode between printMarkOn and printMarkOff, into lineText. The stored
// text is cut at 78 characters; column counts every character.
void Out_Text(std::string_view text);
// Finishes the current stored line: shows it (prints it) and advances one
// row, then starts the next line unless the report stops. In the contexts
// (entry 3) a line without a letter or digit is neither shown nor counted and
// its record is reused. Once backToMenu is set nothing is shown. Sets
// stopRequested when memory ran short.
void Out_EndLine();
// Replaces the line under construction (print mode: lineText) with text, every
// character in attr; column becomes its length. For lines that do not start
// with the margin: the reference line of a context, the page line.
void Out_SetLine(std::string_view text, std::uint8_t attr);
// Draws the characters of the line at the cursor, each in its own colour;
// stays on the row.
void Out_ShowLine(const ResultLine& line);
// Frees every stored line and sets the five line references to none.
void Out_FreeLines();

// Direct lines. Writes a whole line (screen or printer), advances one row and
// adds 1 to lineCount.
void Out_Line(std::string_view text);
// Ends n rows: page accounting, column titles on new printed pages, and the
// viewer at a full page or at the end of the report.
void Out_Advance(std::int64_t n);
// Places one word/count entry (word, with its count already in lineText) in
// the three cells of 26 characters of a line; an entry longer than 24
// characters takes two cells.
void Out_Cell(std::string_view word);
// Builds headerLine: the part labels and TOTAL (or TOT) of a per-part table,
// or the titles of the lists of specific words.
void Out_ColumnHeader();
// The page line of the text display, written when a page tag is met; sets
// stopRequested beyond the last page of the range.
void Out_PageMark();

// Status texts on row 23 of the whole screen, from column 2, centred in
// centreWidth between two frames of seven stars; an empty text blanks it.
// The row is blanked up to column 77 around the text; the current zone and the
// cursor stay as they were.
void Out_Status(std::string_view text);
// As Out_Status; a non-empty text also sets endReached.
void Out_Message(std::string_view text);
// "Recherche en cours" (not in print mode) and a cleared key bar; the cursor
// stays where it was.
void Out_Searching();
// Clears row 25.
void Out_ClearKeys();

// Kinds of Out_End besides the main-menu entries 2..10.
inline constexpr int endKindNoMemory = 100;
// Starts a report: clears the current zone, or starts a print job.
void Out_Begin();
// Ends a report: the end message of its kind, or the end of the print job.
void Out_End(int kind);
