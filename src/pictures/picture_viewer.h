// The picture viewer: the pictures named by a picture list shown full screen
// in 640 × 480 graphics and browsed with the arrow keys, and the saving of
// text-screen rectangles around the graphics display.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bstring.h"

inline constexpr std::size_t screenBufferBytes = 8000;
// Cells of a text-screen rectangle, character then attribute, row after row.
using ScreenBuffer = std::array<std::uint8_t, screenBufferBytes>;

struct PictureViewerState {
  std::vector<std::string> chosenPictures;  // base names, in the order given
  BString<78> pictureError;                 // shown after the return to text mode
};

PictureViewerState& pictureViewerState();
void resetPictureViewer();

// Copies the cells of a rectangle (1-based column and row, sizes in cells)
// into the buffer, and back; the parts outside the screen, and rows that
// would pass the buffer's 8000 bytes, are left out.
void Screen_Save(int col, int row, int width, int height, ScreenBuffer& buffer);
void Screen_Restore(int col, int row, int width, int height, const ScreenBuffer& buffer);

// Shows the pictures of a list of picture numbers separated by spaces: a
// token that names no picture of the list (not a number, outside 1..40 or
// past the pictures read) is left out. When the first picture's file is not
// found, a message says so and graphics mode is not entered. Afterwards the
// text screen, its region, attribute and cursor are as before, and lastKey
// holds the byte 0.
void Pictures_Show(std::string_view pictureList);
// Shows chosenPictures[0] with the key bar (the arrows part when last > 0),
// then Down and Up step through chosenPictures[0..last] until F3 or Esc.
void Pictures_Browse(int last);
// Loads name + ".PCX" (current directory, then the program's directory) and
// draws it at (0, 0); a failure sets pictureError and backToMenu.
void Pictures_ShowOne(std::string_view name);
// The key bar of the bottom 20 pixel rows.
void Pictures_KeyBar(bool withArrows);
