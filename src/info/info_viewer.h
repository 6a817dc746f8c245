// The paged information files and their viewer. An information file is a
// code-page-437 text whose lines are split into numbered pages by "<Epg=n>"
// tags; the viewer shows the lines of a page range, either in the work area
// (main-menu entry 1) or in the half-screen window "moitié" (zoomed to "info")
// over a result display (every other entry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Shows the pictures of a picture list (picture numbers separated by spaces).
using PictureViewerHook = void (*)(std::string_view pictureList);

// Longest line kept from an information file.
inline constexpr std::size_t infoLineWidth = 78;
// Lines kept from one file at most, so that a huge file cannot take all the
// memory; the rest of a larger range is not loaded.
inline constexpr std::size_t maxInfoLines = 60000;

// State of the information viewer. Only the hook outlives a call of
// showInfoFile; the other fields describe the call in progress (the picture
// viewer reads `zoomed` to know which window to keep).
struct InfoViewerState {
  // The picture viewer, or null while there is none: F7 is then never offered.
  PictureViewerHook showPictures = nullptr;
  std::uint8_t linesPerPage = 20;  // 20 in the work area and in "info", 9 in "moitié"
  bool zoomed = false;             // "info" is in use instead of "moitié"
  bool halfAtTop = false;          // "moitié" has been moved to row 2
  bool infoDone = false;           // the user left, or loading passed the last page
};

InfoViewerState& infoViewerState();
// Back to the start-up values, hook included (tests).
void resetInfoViewer();

// A decimal number as the information files and the lexicon write it: digits
// with blanks around them allowed; anything else gives 0, and a number too
// large for 32 bits stops at 2147483647.
std::int32_t infoNumber(std::string_view text);
// A page tag in a line: when the line holds "<Epg=", page is the number
// written between it and the line's first ">" (at most 5 characters; a text
// that is not a number gives 0) and true is returned.
bool infoPageTag(std::string_view line, std::int32_t& page);
// The line as shown: a line with a page tag loses everything up to and
// including its first ">".
std::string_view infoShownText(std::string_view line);

// Main-menu entry 1: the menu of the software's and the corpora's information
// texts, the civilisation notes and the photographic credits.
void showInformations();

// Loads the lines of pages firstPage..lastPage of the information file
// fileName (a full name: callers put dataDir in front) and lets the user move
// through them. emptyMessage is written when no line falls in the range;
// pictureList (numbers separated by spaces, possibly empty) is offered with F7
// when pictures can be shown. Over a result display (menuChoice above 1) the
// zone, endReached and the screen under the window come back afterwards and
// the report writer goes on with a fresh page. stopRequested and backToMenu
// are clear on return, after a file error too (the error has been shown and
// the caller goes on). With startPage the first screen begins at the first
// line of that page (or of the first page after it), and the lines before it
// stay within reach of Up and PgUp.
void showInfoFile(std::string_view fileName, std::int32_t firstPage, std::int32_t lastPage,
                  std::string_view emptyMessage, std::string_view pictureList, std::int32_t startPage = 0);
