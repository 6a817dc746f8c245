// The result viewer: the pause between two pages of a report. Out_Advance
// calls Viewer_Run when a screen page is full or the report has ended; the
// viewer shows its key bar, waits for the user and either moves over lines it
// already knows (the stored lines of a report whose kind keeps them), returns
// so that the report produces more lines, asks the report's source to go
// back (ReportSource::goBackEntries) so that the report rewrites an earlier
// page, or ends the report (stopRequested and backToMenu). F1 calls the help
// upcall (ReportHooks, report.h).
#pragma once

#include <cstdint>
#include <string_view>

struct ViewerState {
  // The Down arrow asked the report for exactly one more line: the next
  // Out_EndLine moves topShown one line on. Cleared by Out_Begin.
  bool oneMoreLine = false;
  // The part chosen last in Viewer_ChoosePart, offered first next time; the
  // per-part reports set it to 1 when they start, the shell when a corpus is
  // chosen.
  std::int32_t lastPartChoice = 1;
};

ViewerState& viewerState();
// Back to the initial values (tests).
void resetViewer();

// Waits for the user with the page on the screen, and decides:
// F2/PgDn next page, Down one more line, Up one line back, PgUp one page
// back, F1 help, F3 or Esc leave (stopRequested and backToMenu).
void Viewer_Run();
// Lists the parts 1..partCount with their names and lastLine, which goes
// back, in the current zone, and lets the user choose with the vertical menu, starting on
// lastPartChoice. The answer goes to lastPartChoice; the last line sets
// backToMenu.
void Viewer_ChoosePart(std::string_view lastLine);
