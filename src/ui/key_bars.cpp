// The key bars of row 25. Each one draws on the whole screen and hands the
// caller's zone back.
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {

// Where the export key stands: after the longest left part ("F1 AIDE" and
// the arrows end at column 30), before "F3 MENU" at 73.
constexpr int exportKeyColumn = 60;

// Key name in keyAttr, then its description in the current attribute.
void keyAndText(std::string_view key, std::string_view text) {
  writeKeyText(key);
  Screen_Write(text);
}

// Clears row 25 from column 2 to the end in the current attribute.
void clearKeyRow() {
  Screen_GotoXY(2, screenRows);
  Screen_ClearEol();
}

}  // namespace

void showF3Bar(std::string_view text) {
  selectZone(1);
  clearKeyRow();
  if (!text.empty()) {
    Screen_GotoXY(76 - static_cast<int>(text.size()), screenRows);
    writeKeyText("F3");
    Screen_Write(" ");
    Screen_Write(text);
  }
  selectZone(previousZone());
}

void menuKeyBar(bool clear) { showF3Bar(clear ? "" : "MENU"); }

void waitMenuKey() {
  menuKeyBar(false);
  ProgramState& ps = programState();
  do ps.lastKey = readKey();
  while (!ps.lastKey.isLeave());
  menuKeyBar(true);
  ps.backToMenu = true;
}

void wordListKeyBar() {
  selectZone(1);
  Screen_GotoXY(2, screenRows);
  keyAndText(cp437("↑ ↓"), cp437(" Déplacement"));
  Screen_GotoXY(25, screenRows);
  keyAndText("Tab", " Changement de colonne");
  Screen_GotoXY(73, screenRows);
  keyAndText("F3", " MENU");
  selectZone(previousZone());
}

void viewerKeyBar(bool exportKey) {
  const ProgramState& ps = programState();
  selectZone(1);
  clearKeyRow();
  if (ps.menuChoice > 1 && !ps.printMode) keyAndText("F1", " AIDE   ");
  // A printed report has nothing on the screen to move through.
  if (ps.arrowsKeyBar && !ps.printMode)
    keyAndText(cp437("Flèches"), " DEPLACEMENT");
  else if (!ps.printMode && ps.menuChoice != 9 && !ps.endReached)
    keyAndText("F2", " SUITE");
  if (exportKey && !ps.printMode) {
    Screen_GotoXY(exportKeyColumn, screenRows);
    keyAndText("F8", " EXPORT");
  }
  Screen_GotoXY(73, screenRows);
  keyAndText("F3", " MENU");
  selectZone(previousZone());
}
