// The reference state driven by the tags of the annotated text, the shared
// character state machine, reference lines and display cleaning.
#include "search/annotated_text.h"

#include <algorithm>

#include "output/printer.h"
#include "output/report.h"
#include "platform/codepage.h"
#include "search/positioning.h"
#include "shell/program_state.h"

namespace {
// Keeps the state that the tags of the text drive, and turns text pieces into what is displayed or
// printed. A completed tag waits in the name and value buffers of the machine state until applyTag
// or applyContextTag spends it on the reference state and empties them. Plain characters go to
// noteTitleChar while a title is open, and buildReference later composes a result line from page,
// part, title, line and paragraph. Display pieces pass through cleanForDisplay, whose pending
// capital lives in the same reference state, so pieces must arrive in reading order. The single
// instances below are shared by every caller, hence the reset functions.
ReferenceState reference;
PageRange range;
MachineState machine;

constexpr std::uint8_t pageDisplayEntry = 2;

CharSet charSet(std::string_view chars) {
  CharSet set;
  for (const char c : chars) set.set(static_cast<std::uint8_t>(c));
  return set;
}

const CharSet& markupSet() {
  static const CharSet set = charSet("+=`*<\\^_|");
  return set;
}

const CharSet& indexMarkupSet() {
  static const CharSet set = charSet("+=`*<\\^|");
  return set;
}

// Edits in place with positions counted from 1. Each turn either shortens the piece or moves pos
// forward, so the loop ends. In "a=^b" the "=" at 2 becomes "-", then the "^" at 3 is erased and
// "b" moves to 3, giving "a-b".
void removeMarkupOf(std::string& piece, const CharSet& set) {
  int pos = 1;
  for (;;) {
    pos = findInSet(piece, pos, set);
    // A position past the end is how findInSet says that no markup is left; an empty piece leaves
    // here at once.
    if (pos > static_cast<int>(piece.size())) return;
    char& c = piece[static_cast<std::size_t>(pos - 1)];
    if (c == '+') {
      c = ' ';
    } else if (c == '=') {
      c = '-';
    } else if (c == '`') {
      c = '\'';
    } else {
      piece.erase(static_cast<std::size_t>(pos - 1), 1);
      continue;  // the next character has moved to pos
    }
    ++pos;
  }
}

// First position at or after start holding a letter; length + 1 when none.
int findLetter(const std::string& text, int start) {
  const int n = static_cast<int>(text.size());
  for (int i = std::max(start, 1); i <= n; ++i)
    if (isTextLetter(static_cast<std::uint8_t>(text[static_cast<std::size_t>(i - 1)]))) return i;
  return n + 1;
}

// The capitals with accents of code page 437 without them: the title of a
// reference is written in plain capitals.
void dropCapitalAccents(std::string& text) {
  for (char& c : text) {
    // The cast matters: where char is signed, a byte such as 0x80 is negative and would match no
    // case.
    switch (static_cast<std::uint8_t>(c)) {
      case 0x80: c = 'C'; break;              // Ç
      case 0x8E: case 0x8F: c = 'A'; break;   // Ä Å
      case 0x90: c = 'E'; break;              // É
      case 0x99: c = 'O'; break;              // Ö
      case 0x9A: c = 'U'; break;              // Ü
      case 0xA5: c = 'N'; break;              // Ñ
      default: break;
    }
  }
}

// A part heading of the page display. On the screen it becomes a stored
// line of its own (text already on the current line is ended first), so that
// it stays among the lines the viewer scrolls back over; printed, or with no
// stored line started, it is a direct line.
void writeHeading(const std::string& text) {
  ReportState& out = reportState();
  if (programState().printMode || out.currentLine == nullptr) {
    Out_Line(text);
    return;
  }
  // A line holding only spaces counts as empty and is reused for the heading.
  if (out.currentLine->text.view().find_first_not_of(' ') != std::string_view::npos) {
    Out_EndLine();
    // Ending the line may leave no current line or raise a stop request, so both are tested again
    // before the pointer is used.
    if (out.currentLine == nullptr || programState().stopRequested) return;
  }
  out.currentLine->text = text;
  out.currentLine->attr.fill(programState().screenColours.normalAttr);
  out.column = static_cast<std::int64_t>(text.size());
  Out_EndLine();
}

void emptyTagBuffers() {
  machine.tagName.clear();
  machine.tagValue.clear();
}

// When titles are shown the "Eti" tag restarts the count instead, so line numbers then run on
// across pages.
void restartLineOnPage() {
  if (reference.flags.showPage && !reference.flags.showTitle) reference.lineNumber = 1;
}

// The tags of the "E" family that both forms apply the same way. True when
// the name was one of them.
bool applyCommonTag(std::string_view name, std::string_view value) {
  if (name == "Epr") {
    reference.paragraphText = cp437(" § ");
    reference.paragraphText += value;
  } else if (name == "Elg") {
    reference.lineNumber = tagNumber(value);
  } else if (name == "Erf") {
    setReferenceFlags(value);
  } else if (name == "Eti") {
    // Either "Eti" value restarts the count, the one that opens a title and the one that closes
    // it.
    if (reference.flags.showTitle) reference.lineNumber = 1;
    if (value == "1") {
      reference.titleText.clear();
      reference.titleOpen = true;
    } else {
      // The gathered text is kept on closing, for the references that follow; the next "Eti=1"
      // clears it.
      reference.titleOpen = false;
    }
  } else {
    return false;
  }
  return true;
}
}  // namespace

ReferenceState& referenceState() { return reference; }
void resetReference() { reference = ReferenceState{}; }

PageRange& pageRange() { return range; }
void resetPageRange() { range = PageRange{}; }

MachineState& machineState() { return machine; }
void resetMachine() {
  // Field by field: the buffers keep their storage (this runs twice a sentence).
  machine.state = ScanState::plainText;
  machine.tagName.clear();
  machine.tagValue.clear();
  machine.key.clear();
  machine.analysis.clear();
  machine.groupFlag = false;
}

void setReferenceFlags(std::string_view descriptor) {
  reference.flags = referenceFlags(descriptor);
}

// The table is read from entry 1, since 0 in currentPart means no known part. When no entry
// matches, partNameText keeps the name of the previous part.
void selectPart() {
  ProgramState& s = programState();
  if (s.partKey.empty() || !(machine.tagName == s.partKey.view())) return;
  const int count = std::min<std::int32_t>(s.partCount, maxParts);
  for (int i = 1; i <= count; ++i) {
    if (s.partTable[static_cast<std::size_t>(i)].partValue == machine.tagValue.view()) {
      reference.currentPart = i;
      reference.partNameText = s.partTable[static_cast<std::size_t>(i)].partName.view();
      // A tag that repeats the part last headed writes no second heading; going from part 2 to 3
      // and back to 2 writes one each time.
      if (s.menuChoice == pageDisplayEntry && reference.flags.partHeadings &&
          reference.currentPart != reference.lastHeadedPart) {
        writeHeading(centre(reference.partNameText, s.centreWidth));
        reference.lastHeadedPart = reference.currentPart;
      }
      return;
    }
  }
  reference.currentPart = 0;
}

void applyTag() {
  ProgramState& s = programState();
  selectPart();
  const std::string_view name = machine.tagName;
  const std::string_view value = machine.tagValue;
  // Tested on the first letter alone, so every name in "L" stops here. A value beginning with
  // neither "R" nor "I", or an empty one, ends the capitals.
  if (!name.empty() && name.front() == 'L') {
    const bool capitals = !value.empty() && (value.front() == 'R' || value.front() == 'I');
    reference.upperCaseMode = capitals && s.menuChoice == pageDisplayEntry;
  } else if (name == "Epg") {
    reference.currentPage = tagNumber(value);
    reference.pageValue = value;
    if (s.menuChoice == pageDisplayEntry) {
      Out_PageMark(reference.currentPage, range.firstPage, range.lastPage, reference.pageValue.view());
    } else {
      reference.pageText = " page ";
      reference.pageText += value;
    }
    // The last page itself is still read: with lastPage 20, tag 20 goes on and tag 21 asks for the
    // stop, leaving currentPage at 21.
    if (reference.currentPage > range.lastPage) s.stopRequested = true;
    restartLineOnPage();
  } else {
    applyCommonTag(name, value);
  }
  // Comes last because name and value are views that own no characters.
  emptyTagBuffers();
}

void applyContextTag() {
  const std::string_view name = machine.tagName;
  const std::string_view value = machine.tagValue;
  if (name == "Epg") {
    reference.pageText = " page ";
    reference.pageText += value;
    restartLineOnPage();
  } else {
    applyCommonTag(name, value);
  }
  emptyTagBuffers();
}

void applyNamedTag(std::string_view name, std::string_view value) {
  machine.tagName = name;
  machine.tagValue = value;
  applyTag();
}

void noteTitleChar(std::uint8_t ch) {
  if (!reference.titleOpen || ch == '\r') return;
  if (ch == '\n') ch = ' ';
  reference.titleText += std::string_view(reinterpret_cast<const char*>(&ch), 1);
}

std::string referenceText(std::int32_t hitNumber) {
  std::string r = std::to_string(hitNumber) + " - ";
  if (reference.flags.showPart) r += reference.partNameText.view();
  if (reference.flags.showTitle) {
    std::string title = reference.titleText.str();
    // Works on a copy, so titleText stays as gathered. Markup goes first because a leading "+"
    // becomes a space, which the next line then trims.
    removeMarkup(title);
    // For a title of spaces alone the search gives npos, which min brings down to the size, so the
    // whole title is erased.
    title.erase(0, std::min(title.find_first_not_of(' '), title.size()));
    foldToCapitals(title, 1, static_cast<int>(title.size()));
    // Must follow the folding, since the table knows only capital letters.
    dropCapitalAccents(title);
    r += ' ';
    r += title;
  }
  if (reference.flags.showPage) r += reference.pageText.view();
  if (reference.flags.showLine) {
    r += reference.flags.verseNumbering ? " vers " : " ligne ";
    r += std::to_string(reference.lineNumber);
  }
  if (reference.flags.showParagraph) r += reference.paragraphText.view();
  r.erase(0, std::min(r.find_first_not_of(' '), r.size()));
  if (r.size() > static_cast<std::size_t>(referenceWidth)) r.resize(referenceWidth);
  return r;
}

void buildReference() {
  ProgramState& s = programState();
  ReportState& out = reportState();
  // Raised before use, so the first reference after a reset is number 1.
  ++reference.hitNumber;
  const PrinterMarks& marks = printerState().selectionMarks[1];
  std::string line = marks.on.str() + referenceText(reference.hitNumber) + marks.off.str();
  if (line.size() > static_cast<std::size_t>(referenceWidth)) line.resize(referenceWidth);
  if (s.printMode) {
    out.lineText = line;
  } else {
    if (out.currentLine == nullptr) Out_NewLine();
    // Out_NewLine may leave no line; the text is then not stored, but the column is set and the
    // line ended all the same.
    if (out.currentLine != nullptr) {
      out.currentLine->text = line;
      out.currentLine->attr.fill(s.screenColours.normalAttr);
      // Only the cells under the text take the frame colour; the rest keep the normal one set just
      // above.
      for (std::size_t i = 0; i < line.size(); ++i) out.currentLine->attr[i] = s.screenColours.frameAttr;
    }
  }
  out.column = static_cast<std::int64_t>(line.size());
  Out_EndLine();
}

std::string cleanForDisplay(std::string_view piece) {
  std::string text(piece);
  if (reference.upperCaseMode) foldToCapitals(text, 1, static_cast<int>(text.size()));
  capitalizeSentences(text);
  // Must come last: capitalizeSentences still needs the "^", "*", "\" and "|" that this removes.
  removeMarkup(text);
  return text;
}

// With no capital pending, "a^. b. c" becomes "a^. b. C": the stop at 3 follows "^" and is passed
// over, the one at 6 raises the letter at 8.
void capitalizeSentences(std::string& piece) {
  const int n = static_cast<int>(piece.size());
  const auto ch = [&](int i) { return static_cast<std::uint8_t>(piece[static_cast<std::size_t>(i - 1)]); };
  int pos = 1;
  if (reference.capitalizeNext) {
    const int letter = findLetter(piece, 1);
    // A piece without a letter leaves the capital pending for the next one.
    if (letter <= n) {
      foldToCapitals(piece, letter, letter);
      reference.capitalizeNext = false;
      pos = letter + 1;
    }
  }
  while (pos <= n) {
    int end = pos;
    while (end <= n && !isCapitalSentenceEnd(ch(end))) ++end;
    if (end > n) return;
    if (end > 1 && ch(end - 1) == '^') {
      pos = end + 1;
      continue;
    }
    // Set before the search, so that a piece ending right after the stop hands the capital on to
    // the next piece.
    reference.capitalizeNext = true;
    const int letter = findLetter(piece, end + 1);
    if (letter > n) return;
    foldToCapitals(piece, letter, letter);
    reference.capitalizeNext = false;
    // Resuming after the letter skips further sentence ends before it, so "?! a" raises a single
    // capital.
    pos = letter + 1;
  }
}

void removeMarkup(std::string& piece) { removeMarkupOf(piece, markupSet()); }
void removeIndexMarkup(std::string& piece) { removeMarkupOf(piece, indexMarkupSet()); }

std::int32_t pageOnScreen() {
  // At the end of a page range the reader stands on the tag of the page after
  // it, which is not on the screen: the last page of the range is.
  return std::min(reference.currentPage, range.lastPage);
}

namespace {

// The constant copy lets the reset restore both functions after a replacement in searchSource.
constexpr ReportSource searchSourceAtStart{.cleanForDisplay = &cleanForDisplay, .pageOnScreen = &pageOnScreen};
ReportSource searchSource = searchSourceAtStart;

}  // namespace

ReportSource& Search_ReportSource() { return searchSource; }
void resetSearchReportSource() { searchSource = searchSourceAtStart; }
