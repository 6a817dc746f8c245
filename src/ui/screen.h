// The common screen furniture: keys, the five screen zones, the header line,
// key bars, boxes, the two vertical menus with their selection bar, cursor
// shapes and the saving of the whole screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

// Keyboard.
KeyString readKey();
void flushKeyboard();

// Zones and lines.
void defineZone(int zone, int x1, int y1, int x2, int y2);
void selectZone(int zone);
int currentZone();
int previousZone();
void clearRows(int first, int last);
void drawHeader();
std::string spaces(int n);
void writeKeyText(std::string_view text);
// Zone table and zone numbers back to their start-up values (tests).
void resetZones();

// Key bars on row 25.
void showF3Bar(std::string_view text);
void menuKeyBar(bool clear);
void waitMenuKey();
void wordListKeyBar();
void viewerKeyBar();

// Boxes.
void drawBox(int x1, int y1, int x2, int y2, std::uint8_t attr, int style);
void drawSeparator(int x, int y1, int y2, std::uint8_t attr, int style);
void drawWorkFrame();
// Character `position` (0..14) of box style 1 or 2.
std::uint8_t boxChar(int style, int position);

// Menus.
int menuSelect(int start, int column, int firstRow, int count);
int listSelect(int start, int count);
void highlightBar();
void unhighlightBar();

// Cursor and screen pages.
void hideCursor();
void showCursor();
void saveScreen();
void restoreScreen();
