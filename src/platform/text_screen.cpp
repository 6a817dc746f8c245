/*
 * Keeps the PC text screen in memory as one shared VideoState and offers it through
 * cursor-and-region calls and BIOS-style calls. Callers of the region functions count columns and
 * rows from 1 relative to the region, while the state holds absolute positions from 0. Text goes
 * through Screen_WriteChar, which stores cells in page 0, moves the cursor and scrolls only the
 * region. Changes to cells, cursor or mode end in touch(), so a different version number signals a
 * changed picture.
 */
#include "text_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "codepage.h"
#include "ega.h"

namespace {
VideoState video;

void touch() { ++video.version; }

// Both columns are inclusive, and nothing is written when fromCol is past toCol. The version is
// left to the caller.
void fillRow(int row, int fromCol, int toCol, Cell c) {
  for (int x = fromCol; x <= toCol; ++x) videoCell(0, x, row) = c;
}

void scrollRegionUp() {
  // Going downwards reads each row before it is overwritten. A region one row high skips the loop
  // and is merely blanked.
  for (int y = video.regionTop; y < video.regionBottom; ++y)
    for (int x = video.regionLeft; x <= video.regionRight; ++x)
      videoCell(0, x, y) = videoCell(0, x, y + 1);
  fillRow(video.regionBottom, video.regionLeft, video.regionRight, Cell{' ', video.attr});
}

void newLine() {
  if (video.cursorRow >= video.regionBottom) {
    scrollRegionUp();
    video.cursorRow = video.regionBottom;
  } else {
    ++video.cursorRow;
  }
}
}  // namespace

VideoState& videoState() { return video; }

void resetVideoState() {
  const bool colour = video.colourDisplay;
  video = VideoState{};
  video.colourDisplay = colour;
  for (auto& page : video.pages) page.fill(Cell{' ', 0x07});
  touch();
}

// No bounds check: column 5 of row 2 is index 165, and a column of 80 would land in the next row.
// Writing through the reference does not raise the version.
Cell& videoCell(int page, int col, int row) {
  return video.pages[static_cast<std::size_t>(page)][static_cast<std::size_t>(row * screenColumns + col)];
}

bool cursorHidden() { return (video.cursorShape & 0x2000) != 0; }

void Screen_SetRegion(int x1, int y1, int x2, int y2) {
  // A bad rectangle is ignored whole, leaving the old region and cursor in force. 11, 5, 70, 20 is
  // stored as 10, 4, 69, 19: 60 columns by 16 rows.
  if (x1 < 1 || y1 < 1 || x2 > screenColumns || y2 > screenRows || x1 > x2 || y1 > y2) return;
  video.regionLeft = x1 - 1;
  video.regionTop = y1 - 1;
  video.regionRight = x2 - 1;
  video.regionBottom = y2 - 1;
  video.cursorCol = video.regionLeft;
  video.cursorRow = video.regionTop;
  touch();
}

int Screen_RegionWidth() { return video.regionRight - video.regionLeft + 1; }
int Screen_RegionHeight() { return video.regionBottom - video.regionTop + 1; }

void Screen_GotoXY(int col, int row) {
  if (col < 1 || row < 1 || col > Screen_RegionWidth() || row > Screen_RegionHeight()) return;
  video.cursorCol = video.regionLeft + col - 1;
  video.cursorRow = video.regionTop + row - 1;
  touch();
}

int Screen_WhereX() { return video.cursorCol - video.regionLeft + 1; }
int Screen_WhereY() { return video.cursorRow - video.regionTop + 1; }
// No touch() here: the attribute only affects cells written later.
void Screen_SetAttr(std::uint8_t attr) { video.attr = attr; }
std::uint8_t Screen_Attr() { return video.attr; }

void Screen_Clear() {
  for (int y = video.regionTop; y <= video.regionBottom; ++y)
    fillRow(y, video.regionLeft, video.regionRight, Cell{' ', video.attr});
  video.cursorCol = video.regionLeft;
  video.cursorRow = video.regionTop;
  touch();
}

void Screen_ClearEol() {
  fillRow(video.cursorRow, video.cursorCol, video.regionRight, Cell{' ', video.attr});
  touch();
}

void Screen_InsertLine() {
  // Rows move down starting from the bottom; the other direction would copy the cursor's row over
  // all those below it. The region's last row is lost.
  for (int y = video.regionBottom; y > video.cursorRow; --y)
    for (int x = video.regionLeft; x <= video.regionRight; ++x)
      videoCell(0, x, y) = videoCell(0, x, y - 1);
  fillRow(video.cursorRow, video.regionLeft, video.regionRight, Cell{' ', video.attr});
  touch();
}

void Screen_DeleteLine() {
  for (int y = video.cursorRow; y < video.regionBottom; ++y)
    for (int x = video.regionLeft; x <= video.regionRight; ++x)
      videoCell(0, x, y) = videoCell(0, x, y + 1);
  fillRow(video.regionBottom, video.regionLeft, video.regionRight, Cell{' ', video.attr});
  touch();
}

void Screen_WriteChar(std::uint8_t ch) {
  switch (ch) {
    case 7:
      return;
    case 8:
      // Backspace only moves the cursor: it erases nothing and stops at the region's left edge.
      if (video.cursorCol > video.regionLeft) --video.cursorCol;
      break;
    case 10:
      newLine();
      break;
    case 13:
      video.cursorCol = video.regionLeft;
      break;
    default:
      videoCell(0, video.cursorCol, video.cursorRow) = Cell{ch, video.attr};
      // The wrap happens at once, so a character in the region's bottom-right cell scrolls the
      // region.
      if (video.cursorCol >= video.regionRight) {
        video.cursorCol = video.regionLeft;
        newLine();
      } else {
        ++video.cursorCol;
      }
  }
  touch();
}

void Screen_Write(std::string_view text) {
  for (char c : text) Screen_WriteChar(static_cast<std::uint8_t>(c));
}

void Screen_WriteLn(std::string_view text) {
  // Text that exactly fills the row has already wrapped, so the line feed then leaves an empty
  // row.
  Screen_Write(text);
  Screen_WriteChar(13);
  Screen_WriteChar(10);
}

void Bios_SetCursorShape(std::uint16_t shape) {
  video.cursorShape = shape;
  touch();
}
std::uint16_t Bios_CursorShape() { return video.cursorShape; }

void Bios_ReadCharAttr(std::uint8_t& ch, std::uint8_t& attr) {
  const Cell c = videoCell(0, video.cursorCol, video.cursorRow);
  ch = c.ch;
  attr = c.attr;
}

void Bios_WriteCharAttr(std::uint8_t ch, std::uint8_t attr, int count) {
  int offset = video.cursorRow * screenColumns + video.cursorCol;
  // The run ignores the region, continues across row ends and leaves the cursor alone. From row
  // 24, column 78 the offset is 1998, so at most two cells are written.
  for (int k = 0; k < count && offset < screenColumns * screenRows; ++k, ++offset)
    video.pages[0][static_cast<std::size_t>(offset)] = Cell{ch, attr};
  touch();
}

std::uint8_t Bios_VideoMode() { return video.mode; }

void Bios_SetVideoMode(std::uint8_t mode) {
  // The graphics modes share the adapter's memory with the text screen: any
  // change of mode leaves a blank text page.
  if (!Ega_IsGraphicsMode(mode) || !Ega_SetMode(mode)) Ega_Leave();
  video.mode = mode;
  // Only page 0 is blanked; resetVideoState() clears every page.
  video.pages[0].fill(Cell{' ', 0x07});
  video.regionLeft = 0;
  video.regionTop = 0;
  video.regionRight = screenColumns - 1;
  video.regionBottom = screenRows - 1;
  video.cursorCol = 0;
  video.cursorRow = 0;
  video.attr = 0x07;
  touch();
}

int Bios_Columns() { return screenColumns; }

std::uint16_t Bios_EquipmentWord() {
  // Two floppy drives, no co-processor: only bits 4-5 matter to the program.
  return video.colourDisplay ? 0x0020 : 0x0030;
}

std::string Screen_RowText(int row, int page) {
  std::string out;
  for (int x = 0; x < screenColumns; ++x) {
    const Cell c = videoCell(page, x, row);
    appendUtf8(out, c.ch == 0 ? U' ' : cp437ToUnicode[c.ch]);
  }
  return out;
}

std::string Screen_DumpText(int page) {
  std::string out;
  for (int y = 0; y < screenRows; ++y) {
    out += Screen_RowText(y, page);
    out += '\n';
  }
  return out;
}

std::string Screen_DumpAttrs(int page) {
  std::string out;
  char hex[3];
  for (int y = 0; y < screenRows; ++y) {
    for (int x = 0; x < screenColumns; ++x) {
      std::snprintf(hex, sizeof hex, "%02X", videoCell(page, x, y).attr);
      out += hex;
    }
    out += '\n';
  }
  return out;
}
