// The annotated corpus text as the program reads it: the reference state
// that its tags drive while the text is read, the program's scanner state
// (the grammar is format/annotated_scanner.h), the reference line that
// introduces a sentence context, and the cleaning every displayed piece of
// text goes through.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "format/annotated_scanner.h"
#include "format/text.h"
#include "platform/bstring.h"

struct ReportSource;

inline constexpr int referenceWidth = 78;  // characters of a reference line

// Where the text stands for references, and how references are written.
struct ReferenceState {
  std::int32_t currentPage = 0;       // last "Epg" value
  BString<25> pageText{" page 1"};    // " page " + last "Epg" value
  BString<25> pageValue;              // the last "Epg" value as written (the page line's reference)
  BString<25> paragraphText;          // " \x15 " + last "Epr" value
  std::int32_t lineNumber = 1;        // line counter of references
  int currentPart = 1;                // 0..12; 0: the last part tag named no known part
  int lastHeadedPart = 0;             // part whose heading was written last
  BString<78> partNameText;           // partName of the current part
  BString<255> titleText;             // title used in references
  bool titleOpen = false;             // an "Eti=1" tag began a title not yet ended

  // Reference flags, set by an "Erf" descriptor; "Eti" restarts lineNumber
  // when the title is shown, "Epg" when the page is.
  ReferenceFlags flags;

  bool upperCaseMode = false;   // displayed text in capitals
  bool capitalizeNext = true;   // the next letter displayed gets a capital

  std::int32_t hitNumber = 0;   // reference lines written in the search so far
};

// The program's single reference state (it lives for the whole run).
ReferenceState& referenceState();
// Back to the values above (tests call it between cases).
void resetReference();

// The page range of the search in progress: the page tag stops the reading
// past lastPage. The search driver fills it from its page-range dialogue.
struct PageRange {
  std::int32_t firstPage = 1;
  std::int32_t lastPage = 1000;
};
// The last page of "the whole corpus": no page tag is beyond it.
inline constexpr std::int32_t wholeCorpusLastPage = std::numeric_limits<std::int32_t>::max();
PageRange& pageRange();
void resetPageRange();

// The scanner state every pass over the text runs (ScannerState); it is in
// plainText at the start of every pass.
using MachineState = ScannerState;
MachineState& machineState();
// plainText, every buffer empty, group flag cleared.
void resetMachine();

// What one character did to the machine (ScanEvent). After tagComplete the
// caller applies the tag (applyTag / applyContextTag), which empties the
// buffers; after wordComplete matchWord empties them.
using MachineEvent = ScanEvent;

// scanStep on the program's machine: the display pass passes
// collectAnnotation false.
inline MachineEvent stepMachine(std::uint8_t ch, std::uint8_t previous, int next, bool& nextTaken,
                                bool collectAnnotation = true) {
  return scanStep(machineState(), ch, previous, next, nextTaken, collectAnnotation);
}

// Applies the tag in the buffers (page, paragraph, line, descriptor, title,
// part and upper-case tags), after selectPart; empties both buffers.
// A page tag beyond pageRange().lastPage sets stopRequested; in the page
// display (menuChoice 2) the page line goes to Out_PageMark, which decides.
void applyTag();
// The reduced form the contexts scan uses: "Epg" (pageText and the line
// restart only: no page check, no page line, currentPage unchanged), "Epr",
// "Elg", "Erf" and "Eti"; nothing else (the scan calls selectPart itself,
// before). Empties both buffers.
void applyContextTag();
// name and value into the buffers, then applyTag.
void applyNamedTag(std::string_view name, std::string_view value);
// When the tag name is the corpus's partKey: the part whose partValue is the
// tag value becomes current (and in the page display its centred heading is
// written when the descriptor asks for headings), or currentPart := 0 when
// no part has that value. Another name changes nothing.
void selectPart();
// Sets the seven reference flags from a descriptor ("Erf" value): characters
// 1 to 4 are read whatever the length (a missing one counts as none), the
// paragraph flag only from a value of exactly 5 characters.
void setReferenceFlags(std::string_view descriptor);

// Title gathering. The contexts scan hands every plain-text character it
// passes (state 1, not a tag or an annotation) to noteTitleChar: between an
// "Eti=1" tag and the next "Eti" tag those characters form titleText (CR is
// dropped, LF counts as a space).
void noteTitleChar(std::uint8_t ch);

// The reference text of context number hitNumber (the number, " - ", then
// part, title, page, line and paragraph as the flags say), leading spaces
// dropped, at most 78 characters.
std::string referenceText(std::int32_t hitNumber);
// hitNumber + 1, then writes referenceText(hitNumber), put between the
// printer marks of selection 1 and cut to 78 characters, as the whole current
// result line in frameAttr (print mode: the line under construction), and
// ends the line (Out_EndLine). The search driver sets hitNumber to 0 when a
// search starts.
void buildReference();

// Display cleaning of one piece of text: capitals without accents in
// upperCaseMode, then capitalizeSentences, then removeMarkup.
std::string cleanForDisplay(std::string_view piece);
// The first letter after a sentence end (! * . : ? \ | A8h ADh not preceded
// by "^" in the piece) becomes a capital without accent; capitalizeNext
// carries a pending capital from one piece to the next.
void capitalizeSentences(std::string& piece);
// + shows as a space, = as a hyphen, ` as an apostrophe; * < \ ^ _ | go.
void removeMarkup(std::string& piece);
// The same for index lines, where "_" stays.
void removeIndexMarkup(std::string& piece);

// The page of the text being read, for the translation the help opens: the
// page just entered, at most the last page of the range.
std::int32_t pageOnScreen();
// What the text display and the contexts supply to the report writer and the
// viewer: cleanForDisplay and pageOnScreen. Tests may replace a function and
// put them back with resetSearchReportSource.
ReportSource& Search_ReportSource();
void resetSearchReportSource();
