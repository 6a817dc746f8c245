#include "output/viewer.h"

#include <algorithm>
#include <string>

#include "output/export.h"
#include "output/report.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {

ViewerState viewer;

// What a key does to the viewer: stay and wait for the next key, or give
// control back to the report.
enum class Next { stay, leave };

bool storedLines() { return reportState().kind.storedLines; }

bool twoRowsPerEntry() { return reportState().kind.rowsPerEntry == 2; }

void goBack(std::int64_t entries) { reportState().source.goBackEntries(entries); }

bool canGoBack() { return reportState().source.goBackEntries != nullptr; }

void parkCursor() { Screen_GotoXY(78, 21); }

// The report can be written to a file, and is shown on the screen.
bool exportable() { return reportState().source.exportRows != nullptr && !programState().printMode; }

void drawKeyBar() { viewerKeyBar(exportable()); }

// F8: the whole report into a file; the page stays as it is.
void exportReport() {
  if (!exportable()) return;
  const int zone = currentZone();
  Export_Report();
  if (currentZone() != zone) selectZone(zone);
  drawKeyBar();
  parkCursor();
}

// Shows a stored line on the cursor's row and moves to the next row.
void drawRow(const ResultLine& line) {
  Out_ShowLine(line);
  Screen_WriteLn();
}

// Blank row `pageLength` (so that nothing is pushed into the status row) and
// a blank row inserted on top of the zone.
void openTopRow() {
  clearRows(programState().pageLength, programState().pageLength);
  Screen_GotoXY(1, 1);
  Screen_InsertLine();
}

void runHelp() {
  ProgramState& ps = programState();
  const ReportHooks& h = reportHooks();
  if (h.help == nullptr) return;
  const int zone = currentZone();
  const ReportSource& source = reportState().source;
  h.help(source.pageOnScreen ? source.pageOnScreen() : 0);
  if (currentZone() != zone) selectZone(zone);
  drawKeyBar();
  ps.backToMenu = false;
  parkCursor();
}

Next nextPage() {
  ProgramState& ps = programState();
  ReportState& r = reportState();
  if (ps.endReached) return Next::stay;
  if (!r.kind.overwritesPage) Screen_Clear();
  Screen_GotoXY(1, 1);
  r.lineOnPage = 1;
  if (!storedLines()) return Next::leave;
  while (r.bottomShown != nullptr && r.bottomShown->next != nullptr && r.lineOnPage <= ps.pageLength) {
    r.bottomShown = r.bottomShown->next;
    drawRow(*r.bottomShown);
    if (r.lineOnPage == 1) r.topShown = r.bottomShown;
    ++r.lineOnPage;
  }
  if (r.lineOnPage <= ps.pageLength) {
    // Past the last stored line of a search that ran out of memory there is
    // nothing more to produce.
    if (ps.stopRequested && !r.memoryOk) {
      Out_End();
      return Next::stay;
    }
    return Next::leave;
  }
  return Next::stay;
}

Next lineDown() {
  ProgramState& ps = programState();
  ReportState& r = reportState();
  if (ps.endReached) return Next::stay;
  Screen_GotoXY(1, ps.pageLength + 1);
  Screen_WriteLn();
  if (twoRowsPerEntry()) {
    Screen_GotoXY(1, ps.pageLength + 1);
    Screen_WriteLn();
    r.lineOnPage = ps.pageLength - 1;
  } else {
    r.lineOnPage = ps.pageLength;
  }
  Screen_GotoXY(1, r.lineOnPage);
  if (storedLines() && r.bottomShown != nullptr && r.bottomShown->next != nullptr) {
    if (r.topShown != nullptr && r.topShown->next != nullptr) r.topShown = r.topShown->next;
    r.bottomShown = r.bottomShown->next;
    drawRow(*r.bottomShown);
    ++r.lineOnPage;
    return Next::stay;
  }
  viewer.oneMoreLine = true;
  return Next::leave;
}

// Up over stored lines: the line before the top one comes in on row 1.
Next storedLineUp() {
  ProgramState& ps = programState();
  ReportState& r = reportState();
  if (r.topShown == nullptr || r.topShown->prev == nullptr) return Next::stay;
  openTopRow();
  r.topShown = r.topShown->prev;
  Screen_GotoXY(1, 1);
  Out_ShowLine(*r.topShown);
  if (r.lineOnPage > ps.pageLength) {
    ps.endReached = false;
    if (r.bottomShown != nullptr && r.bottomShown->prev != nullptr) r.bottomShown = r.bottomShown->prev;
  } else {
    ++r.lineOnPage;
    if (ps.stopRequested) Out_End();  // the end message of a report that had stopped, again
  }
  return Next::stay;
}

// PgUp over stored lines: the page that ends where the shown one begins.
Next storedPageUp() {
  ProgramState& ps = programState();
  ReportState& r = reportState();
  if (r.topShown == nullptr || r.topShown->prev == nullptr) return Next::stay;
  Screen_Clear();
  r.bottomShown = r.topShown;
  for (int steps = 0; steps < ps.pageLength && r.bottomShown->prev != nullptr; ++steps)
    r.bottomShown = r.bottomShown->prev;
  r.lineOnPage = 1;
  ps.endReached = false;
  // bottomShown rests on the last line drawn, even when the list runs out
  // before the page is full.
  for (ResultLine* line = r.bottomShown; line != nullptr && r.lineOnPage <= ps.pageLength; line = line->next) {
    drawRow(*line);
    if (r.lineOnPage == 1) r.topShown = line;
    r.bottomShown = line;
    ++r.lineOnPage;
  }
  if (r.lineOnPage > ps.pageLength) return Next::stay;
  if (ps.stopRequested) {
    Out_End();  // the end message of a report that had stopped, again
    return Next::stay;
  }
  return Next::leave;
}

// A direct-line report going back: only with the arrows on its key bar,
// more lines than one page, and a source that can go back.
bool mayGoBack() {
  return programState().arrowsKeyBar && programState().pageLength < reportState().lineCount && canGoBack();
}

// The report rewrites the page from its first row once its source went back.
Next rewriteFromTop() {
  ProgramState& ps = programState();
  Screen_GotoXY(1, 1);
  reportState().lineOnPage = 1;
  ps.endReached = false;
  ps.stopRequested = false;
  return Next::leave;
}

Next lineUp(std::int64_t countOnEntry) {
  if (storedLines()) return storedLineUp();
  if (!mayGoBack()) return Next::stay;
  ReportState& r = reportState();
  r.lineCount -= r.lineOnPage;
  openTopRow();
  if (twoRowsPerEntry()) {
    r.lineCount -= 1;
    openTopRow();
    goBack((countOnEntry - r.lineCount) / 2 + 1);
  } else {
    goBack(countOnEntry - r.lineCount + 1);
  }
  return rewriteFromTop();
}

Next pageUp(std::int64_t countOnEntry) {
  if (storedLines()) return storedPageUp();
  if (!mayGoBack()) return Next::stay;
  ReportState& r = reportState();
  const std::int64_t shown = r.lineOnPage + programState().pageLength - 1;
  r.lineCount = shown < r.lineCount ? r.lineCount - shown : 0;
  const std::int64_t back = countOnEntry - r.lineCount;
  goBack(twoRowsPerEntry() ? back / 2 + 1 : back + 1);
  return rewriteFromTop();
}

}  // namespace

ViewerState& viewerState() { return viewer; }
void resetViewer() { viewer = ViewerState{}; }

void Viewer_Run() {
  ProgramState& ps = programState();
  drawKeyBar();
  flushKeyboard();
  parkCursor();
  const std::int64_t countOnEntry = reportState().lineCount;
  for (;;) {
    KeyString key = readKey();
    if (key.isChar(keyEsc)) key = KeyString::ofScan(scanF3);
    if (!key.isExtended()) continue;
    // A printed report is done once the viewer shows: there is nothing to
    // page or scroll through, and going back would print it again to a
    // closed printer. The keys that move leave as F3 does; F1 is not offered.
    if (ps.printMode) {
      if (key.bytes[1] == scanF1) continue;
      key = KeyString::ofScan(scanF3);
    }
    Next next = Next::stay;
    switch (key.bytes[1]) {
      case scanF1:
        runHelp();
        break;
      case scanF8:
        exportReport();
        break;
      case scanF2:
      case scanPgDn:
        next = nextPage();
        break;
      case scanF3:
        ps.stopRequested = true;
        ps.backToMenu = true;
        next = Next::leave;
        break;
      case scanDown:
        next = lineDown();
        break;
      case scanUp:
        next = lineUp(countOnEntry);
        break;
      case scanPgUp:
        next = pageUp(countOnEntry);
        break;
      default:
        break;
    }
    if (next == Next::leave) return;
  }
}

void Viewer_ChoosePart(std::string_view lastLine) {
  ProgramState& ps = programState();
  ps.backToMenu = false;
  const int parts = std::max(0, std::min<int>(ps.partCount, maxParts));
  auto numbered = [](int n) {
    std::string text = std::to_string(n);
    return spaces(4 - static_cast<int>(text.size())) + text + "  ";
  };
  for (int i = 1; i <= parts; ++i) {
    Screen_GotoXY(10, i);
    Screen_Write(numbered(i) + ps.partTable[static_cast<std::size_t>(i)].partName.str());
  }
  Screen_GotoXY(10, parts + 1);
  Screen_Write(numbered(parts + 1) + std::string(lastLine));
  Screen_GotoXY(8, parts + 3);
  const int start = viewer.lastPartChoice >= 1 && viewer.lastPartChoice <= parts + 1 ? viewer.lastPartChoice : 1;
  viewer.lastPartChoice = menuSelect(start, 8, 1, parts + 1);
  if (viewer.lastPartChoice == parts + 1) ps.backToMenu = true;
}
