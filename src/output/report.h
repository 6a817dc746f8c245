// The report writer shared by every report of the program: it places text on
// the current output line, finishes lines, counts the rows of the page,
// builds column titles, shows the one-line status texts and hands control to
// the result viewer whenever a page is full or the report has ended. In print
// mode the same calls send the lines to the printer and close pages with form
// feeds.
//
// A report first describes itself (Out_Describe): its kind says how its lines
// are written, printed, paged and ended, its source what the writer and the
// viewer ask of it.
//
// Two ways of writing a line:
// - stored lines (search results and contexts): Out_NewLine,
//   any number of Out_Text (the caller sets the text colour before each
//   piece), Out_EndLine, which shows the line and starts the next one. Every
//   line is kept in a doubly linked list of ResultLine so that the viewer can
//   scroll back over it; the search frees the list with Out_FreeLines.
// - direct lines (every other report): Out_Line with a whole line (usually
//   reportState().lineText), or Out_Cell for word/count entries three to a
//   line. Nothing is kept.
//
// A report sets lineOnPage to 1, clears endReached and reportDone, and calls
// Out_Begin before its first line (again for each part it shows or prints).
// Once backToMenu is set no line is written, printed or counted.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bstring.h"

struct ExportTable;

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

// What a report is, chosen by the subsystem that runs it (Out_Describe)
// before its first line and before any viewer of the entry.
struct ReportKind {
  // Lines are kept (ResultLine) so that the viewer scrolls over them; direct
  // lines are not, and the viewer asks the source to go back instead.
  bool storedLines = false;
  // A stored line without a letter or digit is neither shown nor counted.
  bool dropsBlankLines = false;
  // Printed pages after the first start with the column titles (headerLine)
  // when the corpus has more than one part.
  bool repeatsHeader = false;
  // A print job starts with headerTitle, and then with pageTitle.
  bool printsHeaderTitle = false;
  bool printsPageTitle = false;
  // Screen rows one entry takes (the viewer's Down and the going back count
  // in entries).
  int rowsPerEntry = 1;
  // The next page is written over the page shown rather than on a cleared zone.
  bool overwritesPage = false;
  // Shown by Out_End on the screen; empty blanks the status row.
  std::string_view endText;
};

// What the running report supplies to the writer and the viewer. A null
// function gives the behaviour described beside it.
struct ReportSource {
  // The display cleaning Out_Text applies to every piece before appending it.
  // Null: pieces are appended as they are.
  std::string (*cleanForDisplay)(std::string_view piece) = nullptr;
  // Repositions a direct-line report `entries` entries before the entry that
  // followed the current page (the viewer's Up and PgUp). Null: the report
  // cannot go back and those keys are ignored.
  void (*goBackEntries)(std::int64_t entries) = nullptr;
  // The report has produced its last entry: the row that ends next shows the
  // end text and hands over to the viewer. Null: never.
  bool (*atEnd)() = nullptr;
  // The page of the text on the screen, for the help key (0: none).
  std::int32_t (*pageOnScreen)() = nullptr;
  // The end text when it tells what the report found (code page 437). Null:
  // the kind's endText.
  std::string (*endText)() = nullptr;
  // Walks every entry of the report, from its first to its last, into the
  // table (output/export.h), leaving the report in progress, the screen and
  // the reading where they were. False when a file operation failed (its
  // code kept for the message). Null: the report cannot be exported.
  bool (*exportRows)(ExportTable& table) = nullptr;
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
  // Set by a direct-line report once it has produced its last line.
  bool reportDone = false;
  // Page of the last page line written (Out_PageMark): the last page reached.
  std::int32_t lastPageReached = 0;

  // The stored lines of a report that keeps them.
  ResultLine* resultsFirst = nullptr;
  ResultLine* resultsLast = nullptr;
  ResultLine* currentLine = nullptr;  // the line being filled
  ResultLine* topShown = nullptr;     // line on the first row of the screen page
  ResultLine* bottomShown = nullptr;  // line on the last row drawn

  // What the report in progress is and what its source supplies.
  ReportKind kind;
  ReportSource source;

  // Heap the stored lines may take, and what they take now.
  std::int64_t resultMemory = defaultResultMemory;
  std::int64_t resultMemoryUsed = 0;

  // The report is being written again for an export: nothing is drawn,
  // stored or printed, no page is handed to the viewer and no status text is
  // shown. The lines are built in captureLine alone, as on the screen (so
  // that the columns, and what depends on them, are the same), and every
  // piece appended by Out_Text gathers in captureText, a line end counting
  // as one space.
  bool capture = false;
  ResultLine captureLine;
  std::string captureText;
};

ReportState& reportState();
// Frees the stored lines and puts every field back to its initial value.
void resetReport();

// The one upcall of the viewer: F1 opens the help over the report, given the
// page on the screen (ReportSource::pageOnScreen, 0 when none). Null: F1 is
// ignored.
struct ReportHooks {
  void (*help)(std::int32_t pageOnScreen) = nullptr;
};

ReportHooks& reportHooks();
// The hook back to null (tests).
void resetReportHooks();

// Sets the kind and the source of the report that begins; they hold until
// the next report describes itself.
void Out_Describe(const ReportKind& kind, const ReportSource& source = {});

// Stored lines. Starts a new stored line (print mode: empties lineText) and
// places the 5-space left margin. The line's record comes from the budget of
// ReportState::resultMemory; memoryOk tells whether the reserve remains.
void Out_NewLine();
// Appends a piece in the current text colour, after the display cleaning; in
// print mode between printMarkOn and printMarkOff, into lineText. The stored
// text is cut at 78 characters; column counts every character.
void Out_Text(std::string_view text);
// Finishes the current stored line: shows it (prints it) and advances one
// row, then starts the next line unless the report stops. A report that drops
// blank lines neither shows nor counts a line without a letter or digit, and
// reuses its record. Once backToMenu is set nothing is shown. Sets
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
// Builds headerLine: the part labels and TOTAL (or TOT) of a per-part table.
void Out_ColumnHeader();
// The page line of the text display, written when the tag of page `page` is
// met in the range firstPage..lastPage, ending with reference (the page's own
// number text); sets stopRequested beyond the last page of the range.
void Out_PageMark(std::int32_t page, std::int32_t firstPage, std::int32_t lastPage, std::string_view reference);

// Status texts on row 23 of the whole screen, from column 2, centred in
// centreWidth between two frames of seven stars (fewer for a text too long
// for seven to fit in 78 characters); an empty text blanks it.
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

// Starts a report: clears the current zone, or starts a print job with the
// titles its kind prints.
void Out_Begin();
// Ends a report: the end of the print job, or on the screen the end text of
// its kind ("Pas assez de mémoire" once the stored lines used up the memory).
void Out_End();
