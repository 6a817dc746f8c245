// Named text windows: framed, titled rectangles of the text screen that are
// declared once and then opened, made current, closed, hidden and re-shown by
// name. "console" stands for the whole screen outside any window.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/bstring.h"
#include "platform/video.h"

struct TextWindow {
  BString<20> name;
  BString<63> title;
  bool framed = false;
  bool isOpen = false;
  std::uint8_t frameChars[8] = {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9};
  int x = 1, y = 1;           // top-left corner of the outer rectangle
  int width = 1, height = 1;  // size of the inside
  int cursorX = 1, cursorY = 1;
  std::uint8_t textAttr = 0x70;
  std::uint8_t titleAttr = 0x7F;
  std::uint8_t frameAttr = 0x7F;
  std::unique_ptr<CellBuffer> saveUnder;  // cells under the window, when saved
  std::unique_ptr<CellBuffer> snapshot;   // copy of the inside
  std::size_t snapshotSize = 0;
  int innerMinX = 0, innerMinY = 0, innerMaxX = 0, innerMaxY = 0;  // 0-based
  TextWindow* next = nullptr;      // list of declared windows, newest first
  TextWindow* previous = nullptr;  // current window when this one was opened
};

// Sets the toolkit up: forces text mode 3 unless the mode is 2, 3 or 7, and
// takes the console's attribute and cursor.
void Window_Init();
// Forgets every window (tests call it between cases).
void resetWindows();

// Every operation takes the window's name, cut to 20 characters. A name never
// declared, a second declaration, opening an open window or using a closed one
// writes a message in red on black over the console, waits for a key and ends
// the program with exit code 0.

// Declares a closed window; the inside is cut to 78 × 23 when framed, 80 × 25
// otherwise, and the title to 63 characters.
void Window_Make(std::string_view name, std::string_view title, bool framed, int x, int y, int width,
                 int height);
// Draws the window (border and title when framed), clears its inside and
// makes it current; a window that would pass column 80 or row 25 is moved left
// or up first, for good. With saveUnder the cells it covers are kept.
void Window_Open(std::string_view name, bool saveUnder);
// Puts back what the window covered (or clears its rectangle in the current
// attribute) and returns to the window current before it was opened, or stays
// on the current window when another one is closed.
void Window_Close(std::string_view name);
// Makes an open window, or "console", current without drawing anything.
void Window_Select(std::string_view name);
// Keeps a copy of the inside of an open window; the current window stays.
void Window_Save(std::string_view name);
// Redraws the inside from the copy, which stays for later; the current window stays.
void Window_Restore(std::string_view name);
// New corner for the next opening.
void Window_Move(std::string_view name, int x, int y);
// Attributes used from the next opening or selection.
void Window_SetTextAttr(std::string_view name, std::uint8_t attr);
void Window_SetTitleAttr(std::string_view name, std::uint8_t attr);
void Window_SetFrameAttr(std::string_view name, std::uint8_t attr);

// The declared window of that name, or null (for inspection by tests and callers).
const TextWindow* Window_Find(std::string_view name);
// Name of the current window, "console" when none.
std::string_view Window_CurrentName();
