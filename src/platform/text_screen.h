// The 80 × 25 text screen: video memory, the active region, the cursor and the
// current attribute, with the services a PC text screen and its BIOS give.
//
// Coordinates of the Screen_* calls are 1-based and relative to the active
// region, as on the PC; the video memory itself is addressed from 0.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// One screen cell: a code-page-437 character and its PC attribute byte
// (background in the high nibble, foreground in the low nibble).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;
// A video page is 4096 bytes: 2000 visible cells and 48 unused ones.
inline constexpr int videoPageCells = 2048;
inline constexpr int videoPages = 2;

using VideoPage = std::array<Cell, videoPageCells>;

// The state of the text screen. Page 0 is the visible page.
struct VideoState {
  std::array<VideoPage, videoPages> pages{};
  // Active region, 0-based absolute columns and rows, inclusive.
  int regionLeft = 0, regionTop = 0, regionRight = screenColumns - 1, regionBottom = screenRows - 1;
  // Cursor, 0-based absolute.
  int cursorCol = 0, cursorRow = 0;
  // BIOS cursor shape (start line in the high byte; bit 5 of it hides the cursor).
  std::uint16_t cursorShape = 0x0607;
  std::uint8_t attr = 0x07;
  std::uint8_t mode = 3;
  // The display can show colours (the equipment word then says 80 × 25 colour).
  bool colourDisplay = true;
  // Bumped by every change of a cell, the cursor or its shape, so that a
  // backend knows cheaply whether anything is to be drawn.
  std::uint64_t version = 0;
};

VideoState& videoState();
// Back to a blank screen in mode 3: whole-screen region, cursor at the top left.
void resetVideoState();

// The cell at 0-based (col, row) of a page.
Cell& videoCell(int page, int col, int row);
bool cursorHidden();

// Text screen services, relative to the active region.
void Screen_SetRegion(int x1, int y1, int x2, int y2);  // absolute, 1-based, inclusive; invalid ones ignored
int Screen_RegionWidth();
int Screen_RegionHeight();
void Screen_GotoXY(int col, int row);  // ignored outside the region
int Screen_WhereX();
int Screen_WhereY();
void Screen_SetAttr(std::uint8_t attr);
std::uint8_t Screen_Attr();
void Screen_Clear();     // the region, with the current attribute; cursor to 1, 1
void Screen_ClearEol();  // from the cursor to the region's right edge
void Screen_InsertLine();  // a blank row at the cursor row; the region's last row is lost
void Screen_DeleteLine();  // the cursor row goes; a blank row enters at the bottom
// Writes text at the cursor in the current attribute. Carriage return goes to
// column 1, line feed to the next row, backspace one column left, bell is
// silent; after the region's last column the cursor wraps, and passing the last
// row scrolls the region up.
void Screen_Write(std::string_view cp437Text);
void Screen_WriteChar(std::uint8_t ch);
void Screen_WriteLn(std::string_view cp437Text = {});

// BIOS video services.
void Bios_SetCursorShape(std::uint16_t shape);
std::uint16_t Bios_CursorShape();
void Bios_ReadCharAttr(std::uint8_t& ch, std::uint8_t& attr);  // at the cursor, page 0
// Writes ch with attr count times from the cursor onward (page 0), without
// moving the cursor; cells past the end of the screen are dropped.
void Bios_WriteCharAttr(std::uint8_t ch, std::uint8_t attr, int count);
std::uint8_t Bios_VideoMode();
// 2, 3 or 7: clears the screen, whole-screen region; 0Dh, 0Eh, 10h or 12h
// switches the EGA/VGA to graphics (ega.h), the text page left blank.
void Bios_SetVideoMode(std::uint8_t mode);
int Bios_Columns();
// Equipment word: bits 4-5 are 11b for an 80 × 25 monochrome display, 10b for colour.
std::uint16_t Bios_EquipmentWord();

// The screen as text: 25 lines of 80 characters, UTF-8, each ending with '\n'.
std::string Screen_DumpText(int page = 0);
// 25 lines of 80 two-digit hexadecimal attributes, each ending with '\n'.
std::string Screen_DumpAttrs(int page = 0);
// One row of the screen as UTF-8 (for test messages).
std::string Screen_RowText(int row, int page = 0);
