// The two vertical menus and their selection bar: a marker ► in a column and
// a 61-cell bar that repaints each cell in place, sparing the │ of boxes.
#include <algorithm>

#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {

constexpr int barCells = 61;
constexpr std::uint8_t marker = 0x10;    // ►
constexpr std::uint8_t verticalBar = 0xB3;  // │

// Repaints the bar's 61 cells from the cursor rightwards, reading each cell
// back: every character but │ gets otherAttr; │ gets lineAttr when
// touchLines, and is left alone otherwise. The bar stops at the active
// region's right edge; the cursor is left where it was.
void repaintBar(std::uint8_t lineAttr, std::uint8_t otherAttr, bool touchLines) {
  const int col = Screen_WhereX(), row = Screen_WhereY();
  const int last = std::min(col + barCells - 1, Screen_RegionWidth());
  for (int c = col; c <= last; ++c) {
    Screen_GotoXY(c, row);
    std::uint8_t ch = 0, attr = 0;
    Bios_ReadCharAttr(ch, attr);
    if (ch == verticalBar) {
      if (touchLines) Bios_WriteCharAttr(ch, lineAttr, 1);
    } else {
      Bios_WriteCharAttr(ch, otherAttr, 1);
    }
  }
  Screen_GotoXY(col, row);
}

// Marker and bar on the given row: the cursor stays on the marker.
void putMarker(int column, int row) {
  Screen_GotoXY(column, row);
  Screen_WriteChar(marker);
  Screen_WriteChar(keyBackspace);
  highlightBar();
}

// Blank over the marker, then the bar taken off from the next column.
void takeMarker(int column, int row) {
  Screen_GotoXY(column, row);
  Screen_WriteChar(' ');
  unhighlightBar();
}

// The line after a move key, with wrap-around; `line` itself for other keys.
int moved(const KeyString& key, int line, int count) {
  if (key.isScan(scanDown)) return line >= count ? 1 : line + 1;
  if (key.isScan(scanUp)) return line <= 1 ? count : line - 1;
  return line;
}

}  // namespace

void highlightBar() {
  const ScreenColours& c = programState().screenColours;
  repaintBar(0, c.barAttr, false);
}

void unhighlightBar() {
  const ScreenColours& c = programState().screenColours;
  repaintBar(c.frameAttr, c.normalAttr, true);
}

int menuSelect(int start, int column, int firstRow, int count) {
  ProgramState& ps = programState();
  flushKeyboard();
  writeKeyText(cp437(" Choisissez avec les touches ↑ et ↓, puis validez avec <┘ "));
  int line = start;
  putMarker(column, firstRow + line - 1);
  for (;;) {
    ps.lastKey = readKey();
    if (ps.lastKey.isChar(keyEnter)) return line;
    const int next = moved(ps.lastKey, line, count);
    if (next == line) continue;
    takeMarker(column, firstRow + line - 1);
    line = next;
    putMarker(column, firstRow + line - 1);
  }
}

int listSelect(int start, int count) {
  constexpr int column = 4;
  ProgramState& ps = programState();
  flushKeyboard();
  int line = start;
  putMarker(column, line);
  for (;;) {
    ps.lastKey = readKey();
    if (ps.lastKey.isChar(keyEnter) || ps.lastKey.isChar(keyCtrlS)) return line;
    if (ps.lastKey.isLeave()) return 0;
    const int next = moved(ps.lastKey, line, count);
    if (next == line) continue;
    takeMarker(column, line);
    line = next;
    putMarker(column, line);
  }
}
