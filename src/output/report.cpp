#include "output/report.h"

#include <algorithm>
#include <new>

#include "corpus/file_access.h"
#include "output/printer.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

ReportState report;
ReportHooks hooks;

constexpr std::string_view leftMargin = "     ";
constexpr int statusRow = 23;

// Letters and digits of code page 437: a contexts line without any of them
// is only spaces and punctuation.
bool isLetterOrDigit(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x80 && c <= 0xA5) ||
         (c >= 0xE0 && c <= 0xEB);
}

bool holdsLetterOrDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return isLetterOrDigit(static_cast<std::uint8_t>(c)); });
}

// Writes text from the cursor, cut to the region's width, without letting a
// character in the last column wrap the cursor onto the next row (which would
// end the row twice, or scroll the zone, once the row is ended). With
// clearRest the row is blanked after the text, so that a shorter line leaves
// nothing of the one it replaces.
void writeInRow(std::string_view text, const std::uint8_t* attrs, bool clearRest) {
  const int room = Screen_RegionWidth() - Screen_WhereX() + 1;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(std::max(room, 0)));
  const std::uint8_t saved = Screen_Attr();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t attr = attrs ? attrs[i] : saved;
    const auto ch = static_cast<std::uint8_t>(text[i]);
    if (i + 1 == n && static_cast<int>(n) == room) {
      Bios_WriteCharAttr(ch, attr, 1);  // the cursor stays on the last column
    } else {
      Screen_SetAttr(attr);
      Screen_WriteChar(ch);
    }
  }
  Screen_SetAttr(saved);
  if (clearRest && static_cast<int>(n) < room) Screen_ClearEol();
}

void emptyLine(ResultLine& line) {
  line.text.clear();
  line.attr.fill(programState().screenColours.normalAttr);
}

// Takes a new stored line from the budget and links it at the end of the list.
void takeResultLine() {
  ReportState& r = report;
  auto* line = new (std::nothrow) ResultLine;
  if (line == nullptr) {
    r.memoryOk = false;
    r.currentLine = nullptr;
    return;
  }
  r.resultMemoryUsed += resultLineCost;
  r.memoryOk = r.resultMemory - r.resultMemoryUsed > resultMemoryReserve;
  if (r.resultsFirst == nullptr) r.resultsFirst = line;
  line->prev = r.resultsLast;
  if (r.resultsLast != nullptr) r.resultsLast->next = line;
  emptyLine(*line);
  r.currentLine = line;
  r.resultsLast = line;
}

void pageBreak() {
  ProgramState& ps = programState();
  if (ps.printerOn) Printer_FormFeed(ps.printerOn);
  report.lineOnPage = 1;
}

// The report has given its last entry and has not been left.
bool reportAtEnd() { return report.source.atEnd != nullptr && report.source.atEnd() && !programState().backToMenu; }

// A line without a letter or digit, in a report that drops such lines.
bool dropsLine(std::string_view text) { return report.kind.dropsBlankLines && !holdsLetterOrDigit(text); }

}  // namespace

ReportState& reportState() { return report; }

void resetReport() {
  Out_FreeLines();
  report = ReportState{};
}

ReportHooks& reportHooks() { return hooks; }
void resetReportHooks() { hooks = ReportHooks{}; }

void Out_Describe(const ReportKind& kind, const ReportSource& source) {
  report.kind = kind;
  report.source = source;
}

void Out_FreeLines() {
  ResultLine* line = report.resultsFirst;
  while (line != nullptr) {
    ResultLine* next = line->next;
    delete line;
    line = next;
  }
  report.resultsFirst = report.resultsLast = report.currentLine = nullptr;
  report.topShown = report.bottomShown = nullptr;
  report.resultMemoryUsed = 0;
  report.memoryOk = true;
}

void Out_NewLine() {
  if (report.capture) {
    emptyLine(report.captureLine);
    report.captureLine.text = leftMargin;
    report.currentLine = &report.captureLine;
    report.column = std::ssize(leftMargin);
    return;
  }
  if (programState().printMode) {
    report.lineText.clear();
  } else {
    takeResultLine();
  }
  report.column = 0;
  Out_Text(leftMargin);
}

void Out_Text(std::string_view text) {
  const ProgramState& ps = programState();
  std::string cleaned = report.source.cleanForDisplay ? report.source.cleanForDisplay(text) : std::string(text);
  if (report.capture) {
    report.captureLine.text += cleaned;
    report.captureText += cleaned;
  } else if (ps.printMode) {
    const PrinterState& p = printerState();
    report.lineText += p.printMarkOn.view();
    report.lineText += cleaned;
    report.lineText += p.printMarkOff.view();
  } else if (!ps.backToMenu && report.currentLine != nullptr) {
    ResultLine& line = *report.currentLine;
    line.text += cleaned;
    const std::int64_t last = std::min<std::int64_t>(resultLineWidth, report.column + std::ssize(cleaned));
    for (std::int64_t i = report.column; i < last; ++i) line.attr[static_cast<std::size_t>(i)] = Screen_Attr();
  }
  report.column += std::ssize(cleaned);
}

void Out_SetLine(std::string_view text, std::uint8_t attr) {
  if (programState().printMode && !report.capture) {
    report.lineText = text;
    report.column = std::ssize(report.lineText.view());
    return;
  }
  if (report.currentLine == nullptr) return;
  ResultLine& line = *report.currentLine;
  emptyLine(line);
  line.text = text;
  std::fill_n(line.attr.begin(), line.text.size(), attr);
  report.column = std::ssize(line.text.view());
}

void Out_ShowLine(const ResultLine& line) { writeInRow(line.text.view(), line.attr.data(), true); }

void Out_EndLine() {
  ProgramState& ps = programState();
  ViewerState& v = viewerState();
  if (report.capture) {
    if (!report.captureText.empty() && report.captureText.back() != ' ') report.captureText += ' ';
    Out_NewLine();
    return;
  }
  if (ps.printMode) {
    if (!dropsLine(report.lineText.view())) Out_Line(report.lineText.view());
    if (!ps.stopRequested && report.memoryOk) Out_NewLine();
  } else if (report.currentLine == nullptr || ps.backToMenu) {
    // No record could be taken (the report stops below), or the report was
    // left: nothing is shown.
  } else if (dropsLine(report.currentLine->text.view())) {
    emptyLine(*report.currentLine);
    report.column = 0;
    Out_Text(leftMargin);
  } else {
    report.bottomShown = report.currentLine;
    Out_ShowLine(*report.currentLine);
    if (report.lineOnPage == 1) report.topShown = report.bottomShown;
    if (v.oneMoreLine) {
      if (report.topShown != nullptr && report.topShown->next != nullptr) report.topShown = report.topShown->next;
      v.oneMoreLine = false;
    }
    Out_Advance(1);
    if (!ps.stopRequested && report.memoryOk) Out_NewLine();
  }
  if (!report.memoryOk) ps.stopRequested = true;
}

void Out_Line(std::string_view text) {
  ProgramState& ps = programState();
  if (ps.backToMenu) return;
  if (report.capture) {
    // counted below, nothing written
  } else if (ps.printMode) {
    if (ps.printerOn) Printer_Text(ps.printerOn, text);
    if (ps.printerOn) Out_Advance(1);
  } else {
    writeInRow(text, nullptr, true);
    Out_Advance(1);
  }
  ++report.lineCount;
}

namespace {

// Ends one printed row: a key waiting may leave the report, and a full page
// gets its form feed and, in a kind that repeats them, the column titles.
// False once the printer has failed.
bool endPrintedRow() {
  ProgramState& ps = programState();
  menuKeyBar(false);
  if (Kbd_KeyWaiting()) {
    const KeyString key = readKey();
    flushKeyboard();
    if (key.isLeave()) {
      ps.backToMenu = true;
      ps.stopRequested = true;
    }
  }
  if (ps.printerOn) Printer_NewLine(ps.printerOn);
  if (!ps.printerOn) return false;
  ++report.lineOnPage;
  if (report.lineOnPage <= ps.pageLength - 4) return true;
  pageBreak();
  if (!ps.printerOn) return false;
  if (report.kind.repeatsHeader && ps.partCount > 1 && !ps.stopRequested) {
    Printer_Line(ps.printerOn, report.headerLine.view());
    if (ps.printerOn) Printer_NewLine(ps.printerOn);
    if (!ps.printerOn) return false;
    report.lineOnPage += 2;
  }
  return true;
}

// The pause at a full page or at the end of the report: the end text (an
// entry of two rows counts its second row) or a blank status row, the rest of
// the screen page blanked, then the viewer.
void pauseForViewer(bool atEnd) {
  const ProgramState& ps = programState();
  if (atEnd) {
    Out_End();
    if (report.kind.rowsPerEntry == 2) {
      ++report.lineOnPage;
      ++report.lineCount;
    }
  } else {
    Out_Message({});
  }
  if (!ps.printMode && report.lineOnPage <= ps.pageLength) clearRows(report.lineOnPage, ps.pageLength);
  Viewer_Run();
}

}  // namespace

void Out_Advance(std::int64_t n) {
  const ProgramState& ps = programState();
  if (ps.backToMenu || n < 1 || report.capture) return;
  for (std::int64_t row = 0; row < n; ++row) {
    // The viewer of an earlier row may have ended the report.
    if (ps.backToMenu) return;
    if (ps.printMode) {
      if (!endPrintedRow()) return;
    } else {
      Screen_WriteLn();
      ++report.lineOnPage;
    }
    const bool atEnd = reportAtEnd();
    if (report.lineOnPage > ps.pageLength || atEnd) pauseForViewer(atEnd);
  }
}

void Out_Cell(std::string_view word) {
  ProgramState& ps = programState();
  if (ps.backToMenu || report.capture) return;
  ++report.cellNo;
  std::int64_t gap = 24 - std::ssize(word) - std::ssize(report.lineText.view());
  int cells = 1;
  if (gap < 0) {
    gap += 26;
    cells = 2;
    ++report.cellNo;
  }
  if (report.cellNo > 3) {
    Out_Advance(1);
    report.cellNo = cells;
  }
  std::string text(word);
  text += spaces(static_cast<int>(std::max<std::int64_t>(gap, 0)));
  text += report.lineText.view();
  report.lineText = text;
  if (ps.printMode) {
    if (ps.printerOn) Printer_Text(ps.printerOn, report.lineText.str() + "  ");
  } else if (!ps.stopRequested) {
    std::string shown = report.lineText.str();
    if (report.cellNo != 3) shown += "  ";
    writeInRow(shown, nullptr, true);
  }
}

void Out_ColumnHeader() {
  const ProgramState& ps = programState();
  BString<resultLineWidth>& h = report.headerLine;
  const int width = ps.partColumnWidth;
  h = spaces(25);
  for (int part = 1; part <= ps.partCount && part <= maxParts; ++part) {
    std::string label = ps.partTable[static_cast<std::size_t>(part)].partLabel.str();
    if (static_cast<int>(label.size()) > width - 1) label.resize(static_cast<std::size_t>(std::max(width - 1, 0)));
    h += spaces(width - static_cast<int>(label.size()));
    h += label;
  }
  if (width > 5) {
    h += spaces(width - 5);
    h += "TOTAL";
  } else {
    h += spaces(width - 3);
    h += "TOT";
  }
}

void Out_PageMark(std::int32_t page, std::int32_t first, std::int32_t last, std::string_view pageReference) {
  ProgramState& ps = programState();
  report.lastPageReached = page;
  std::string reference(pageReference);
  if (reference.size() == 1) reference.insert(0, " ");
  if (page > last) {
    ps.stopRequested = true;
    return;
  }
  const int length = static_cast<int>(reference.size());
  if (ps.printMode) {
    if (page > first && report.lineOnPage > 1) Out_Line(spaces(75 - length) + reference);
    return;
  }
  if (report.currentLine == nullptr) return;
  // Text already placed on the current line is shown before the page line
  // takes its place.
  const std::string_view held = report.currentLine->text.view();
  if (held.find_first_not_of(' ') != std::string_view::npos) {
    Out_EndLine();
    if (report.currentLine == nullptr || ps.stopRequested) return;
  }
  std::string line;
  if (page == first) {
    line = spaces(75 - length) + reference;
  } else {
    line = std::string(leftMargin) + " ";
    for (int i = 0; i < 33; ++i) line += ". ";
    line += reference;
  }
  Out_SetLine(line, ps.screenColours.normalAttr);
  Out_EndLine();
}

void Out_Status(std::string_view text) {
  if (report.capture) return;
  const ProgramState& ps = programState();
  BString<resultLineWidth> line;
  if (!text.empty()) {
    // A long text keeps its frames whole on both sides, with fewer stars.
    int stars = 7;
    while (stars > 0 && 2 * (2 * stars + 1) + std::ssize(text) > resultLineWidth) --stars;
    std::string frame = " ";
    for (int i = 0; i < stars; ++i) frame += "* ";
    line = frame;
    line += text;
    line += frame;
  } else {
    line = spaces(76);
  }
  std::string shown = spaces((ps.centreWidth - static_cast<int>(line.size())) / 2) + line.str();
  // Blanks up to column 77 wipe what a longer status text left behind.
  if (shown.size() < 76) shown += spaces(76 - static_cast<int>(shown.size()));
  const int zone = currentZone();
  const int x = Screen_WhereX(), y = Screen_WhereY();
  selectZone(1);
  Screen_GotoXY(2, statusRow);
  writeInRow(shown, nullptr, false);
  selectZone(zone);
  Screen_GotoXY(x, y);
}

void Out_Message(std::string_view text) {
  if (report.capture) return;
  Out_Status(text);
  if (!text.empty()) programState().endReached = true;
}

void Out_ClearKeys() {
  if (report.capture) return;
  const int x = Screen_WhereX(), y = Screen_WhereY();
  menuKeyBar(true);
  Screen_GotoXY(x, y);
}

void Out_Searching() {
  const int x = Screen_WhereX(), y = Screen_WhereY();
  if (!programState().printMode) Out_Status("Recherche en cours");
  Out_ClearKeys();
  Screen_GotoXY(x, y);
}

void Out_Begin() {
  ProgramState& ps = programState();
  viewerState().oneMoreLine = false;
  if (report.capture) return;
  if (!ps.printMode) {
    Screen_Clear();
    return;
  }
  Out_Status("Edition en cours sur l'imprimante");
  if (!ps.printerOn) {
    Printer_ReportOff();
    return;
  }
  PrinterState& p = printerState();
  if (!Printer_Open(p.printerNumber)) {
    const std::uint8_t code = File_LastError();
    messageBox(cp437("Impression impossible sur LPT") + std::to_string(p.printerNumber) + " : " +
               File_ErrorMessage(code));
    ps.printerOn = false;
    return;
  }
  if (report.kind.printsHeaderTitle) {
    Out_Line(centre(ps.headerTitle.view(), ps.centreWidth));
    if (ps.backToMenu) return;
  }
  if (report.kind.printsPageTitle) Out_Line(centre(ps.pageTitle.view(), ps.centreWidth));
}

void Out_End() {
  ProgramState& ps = programState();
  if (report.capture) return;
  if (ps.printMode) {
    pageBreak();
    if (!ps.printerOn) return;
    Printer_Close();
    Out_Status(cp437("Fin de l'édition sur imprimante "));
    return;
  }
  ps.endReached = true;
  if (report.memoryOk) {
    Out_Status(report.source.endText ? report.source.endText() : std::string(report.kind.endText));
  } else {
    Out_Status(cp437("Pas assez de mémoire"));
  }
}
