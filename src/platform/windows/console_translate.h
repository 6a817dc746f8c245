// What the Windows console backend computes without calling Windows: key
// events of the console turned into PC key presses, PC attributes turned into
// console attributes, the cursor size, and where the 80 × 25 screen sits in
// the console window. Kept free of <windows.h> so that it is exercised on
// every system.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ega.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"

// The fields of a console key event (KEY_EVENT_RECORD), with the values
// Windows gives them.
struct ConsoleKeyRecord {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;  // hardware scan code (set 1)
  char16_t unicodeChar = 0;    // UTF-16 unit the key types, 0 for none
  std::uint32_t controlKeys = 0;
};

// Bits of ConsoleKeyRecord::controlKeys (dwControlKeyState).
inline constexpr std::uint32_t consoleRightAlt = 0x0001;
inline constexpr std::uint32_t consoleLeftAlt = 0x0002;
inline constexpr std::uint32_t consoleRightCtrl = 0x0004;
inline constexpr std::uint32_t consoleLeftCtrl = 0x0008;
inline constexpr std::uint32_t consoleShift = 0x0010;
inline constexpr std::uint32_t consoleNumLock = 0x0020;
inline constexpr std::uint32_t consoleScrollLock = 0x0040;
inline constexpr std::uint32_t consoleCapsLock = 0x0080;
inline constexpr std::uint32_t consoleEnhancedKey = 0x0100;

// Virtual-key codes the decoder looks at.
inline constexpr std::uint16_t vkBack = 0x08;
inline constexpr std::uint16_t vkTab = 0x09;
inline constexpr std::uint16_t vkReturn = 0x0D;
inline constexpr std::uint16_t vkShift = 0x10;
inline constexpr std::uint16_t vkControl = 0x11;
inline constexpr std::uint16_t vkMenu = 0x12;  // Alt
inline constexpr std::uint16_t vkEscape = 0x1B;
inline constexpr std::uint16_t vkPrior = 0x21;
inline constexpr std::uint16_t vkNext = 0x22;
inline constexpr std::uint16_t vkEnd = 0x23;
inline constexpr std::uint16_t vkHome = 0x24;
inline constexpr std::uint16_t vkLeft = 0x25;
inline constexpr std::uint16_t vkUp = 0x26;
inline constexpr std::uint16_t vkRight = 0x27;
inline constexpr std::uint16_t vkDown = 0x28;
inline constexpr std::uint16_t vkInsert = 0x2D;
inline constexpr std::uint16_t vkDelete = 0x2E;
inline constexpr std::uint16_t vkF1 = 0x70;
inline constexpr std::uint16_t vkF12 = 0x7B;

// The PC key press of a console key event, as the PC keyboard services give
// it: characters in code page 437 (typed accented letters included, AltGr
// characters included), extended keys as their scan code, with the codes the
// PC gives to Shift, Ctrl and Alt with function and cursor keys (Shift+F1 84,
// Ctrl+Left 115, Alt+A 30, …). False for an event that is no key press: a key
// release, a modifier alone, a dead key, a character code page 437 lacks.
// Alt+numeric-keypad characters arrive on the release of Alt and are taken.
bool decodeConsoleKey(const ConsoleKeyRecord& record, KeyEvent& key);

// Console attribute of a PC attribute byte. In colour the layout is the
// PC's own (foreground in bits 0-3, background in bits 4-6); the blink bit
// is dropped, since on the console it would brighten the background. With
// monochrome, the looks of a monochrome display: 07h normal, bright with
// bit 3, 70h reverse, 00h invisible, foreground 1 underlined.
std::uint16_t consoleAttribute(std::uint8_t pcAttr, bool monochrome);
inline constexpr std::uint16_t consoleUnderscore = 0x8000;  // COMMON_LVB_UNDERSCORE

// One console cell (CHAR_INFO): the UTF-16 character shown and its attribute.
struct ConsoleCell {
  char16_t ch = u' ';
  std::uint16_t attr = 0x07;
  friend bool operator==(const ConsoleCell&, const ConsoleCell&) = default;
};
// The 80 × 25 cells of a video page as the console draws them: each byte as
// the PC screen shows it (the byte 0 as a blank), attributes as above.
void consoleCells(const VideoPage& page, bool monochrome, ConsoleCell* out);

// The graphics screen on a console of cols × rows cells: each cell shows two
// pixels, one above the other, as an upper half block in the foreground
// colour over the background colour, each the PC colour nearest to the
// average of the frame's pixels it stands for. The frame is as large as it
// fits with its proportions kept (a half cell counted square), centred on
// black.
void consolePictureCells(const EgaFrame& frame, int cols, int rows, std::vector<ConsoleCell>& out);

// Console cursor: visible or not, and its height in percent of the cell,
// from a BIOS cursor shape (start line in the high byte, end line in the low
// one; bit 5 of the start line hides it) in video mode `mode`.
struct ConsoleCursor {
  bool visible = true;
  std::uint32_t percent = 25;
};
ConsoleCursor consoleCursor(std::uint16_t shape, std::uint8_t mode);

// First column (or row) of the 80-column (25-row) screen in a window of
// `windowCells` columns (rows) that starts at `windowFirst`: centred in a
// larger window, at its start in a smaller one.
int consoleOrigin(int windowFirst, int windowCells, int screenCells);
