// The common screen furniture: keys, the five screen zones, the header line,
// key bars, boxes, the two vertical menus with their selection bar, cursor
// shapes and the saving of the whole screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

// Keyboard.
// Waits for a key: one character, or 0 and the scan code of an extended key.
// Nothing is stored; callers that must keep it put it in lastKey.
KeyString readKey();
// Empties the type-ahead.
void flushKeyboard();

// Zones and lines. Zones are numbered 1..5; zone 1 is the whole screen.
void defineZone(int zone, int x1, int y1, int x2, int y2);
// Makes the zone the active region (cursor at its top left); the zone that was
// current becomes previousZone(), so selectZone(previousZone()) goes back.
void selectZone(int zone);
int currentZone();
int previousZone();
// Clears rows first..last of the active region in the current attribute.
void clearRows(int first, int last);
// Row 1 in keyAttr: headerTitle on the left, pageTitle on the right, 80 cells.
void drawHeader();
// n blanks, n cut to 0..255.
std::string spaces(int n);
// Writes text at the cursor in keyAttr; the current attribute stays.
void writeKeyText(std::string_view text);
// Zone table back to the five zones of the main loop, zone 1 current and
// previous (tests).
void resetZones();

// Key bars on row 25; each leaves the caller's zone current.
// Clears row 25 from column 2; "F3" and text ending at column 78 unless empty.
void showF3Bar(std::string_view text);
// "F3 MENU", or a cleared row when clear.
void menuKeyBar(bool clear);
// Shows "F3 MENU", reads keys until F3 or Esc, clears the bar, sets backToMenu.
void waitMenuKey();
void wordListKeyBar();
// F1, the arrows or F2, and F3 as menuChoice, printMode, arrowsKeyBar and
// endReached say; with exportKey, and not in print mode, "F8 EXPORT" at
// column 60.
void viewerKeyBar(bool exportKey = false);

// Boxes, style 1 single-line and 2 double-line, relative to the active
// region; the inside is untouched and the current attribute stays. A box whose
// corner is the region's last cell does not scroll it.
void drawBox(int x1, int y1, int x2, int y2, std::uint8_t attr, int style);
// Column x from the top tee at row y1 to the bottom tee at row y2.
void drawSeparator(int x, int y1, int y2, std::uint8_t attr, int style);
// The single-line frame of rows 2 to 24; zone 2 is current afterwards.
void drawWorkFrame();
// Character `position` (0..14) of box style 1 or 2.
std::uint8_t boxChar(int style, int position);

// Menus over lines already written; the marker ► and the bar mark the line,
// Up and Down move with wrap-around, the last key read goes to lastKey.
// Writes the prompt at the cursor; only Enter accepts. Gives 1..count.
int menuSelect(int start, int column, int firstRow, int count);
// Lines on rows 1..count, marker in column 4; Enter or Ctrl+S give the line,
// F3 or Esc give 0.
int listSelect(int start, int count);
// The 61 cells from the cursor (cut at the region's right edge) in barAttr,
// every │ left as it is; the cursor stays.
void highlightBar();
// The same cells back to normalAttr, │ to frameAttr.
void unhighlightBar();

// Cursor and screen pages.
void hideCursor();
// The normal cursor of the video mode (underline of a colour or monochrome screen).
void showCursor();
// Copies the visible page into the second video page, and back.
void saveScreen();
void restoreScreen();
