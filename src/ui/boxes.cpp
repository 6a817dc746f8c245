// Single- and double-line boxes, the separator that splits a box, and the
// work frame in which every menu entry runs.
#include <array>
#include <string>

#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/screen.h"

namespace {

// Positions 0..14: top-left, top-right, bottom-left, bottom-right, horizontal,
// vertical, left tee, right tee, top tee, bottom tee, cross, four mixed tees.
const std::array<std::string, 2>& boxStyles() {
  static const std::array<std::string, 2> styles = {cp437("┌┐└┘─│├┤┬┴┼╟╢╤╧"),
                                                    cp437("╔╗╚╝═║╠╣╦╩╬╞╡╥╨")};
  return styles;
}

// Writes ch at the cursor in the current attribute. In the last cell of the
// active region (on the whole screen: column 80 of row 25) an ordinary write
// would scroll the region, so the cell is stored directly, with the attribute
// of the cell to its left, and the cursor stays.
void putLastChar(std::uint8_t ch) {
  const VideoState& v = videoState();
  if (v.cursorCol == v.regionRight && v.cursorRow == v.regionBottom) {
    const std::uint8_t attr =
        v.cursorCol > 0 ? videoCell(0, v.cursorCol - 1, v.cursorRow).attr : Screen_Attr();
    videoCell(0, v.cursorCol, v.cursorRow) = Cell{ch, attr};
    ++videoState().version;
    return;
  }
  Screen_WriteChar(ch);
}

}  // namespace

std::uint8_t boxChar(int style, int position) {
  return static_cast<std::uint8_t>(
      boxStyles()[static_cast<std::size_t>(style - 1)][static_cast<std::size_t>(position)]);
}

void drawBox(int x1, int y1, int x2, int y2, std::uint8_t attr, int style) {
  const std::uint8_t saved = Screen_Attr();
  Screen_SetAttr(attr);
  const std::string horizontal(static_cast<std::size_t>(std::max(0, x2 - x1 - 1)),
                               static_cast<char>(boxChar(style, 4)));
  Screen_GotoXY(x1, y1);
  Screen_WriteChar(boxChar(style, 0));
  Screen_Write(horizontal);
  putLastChar(boxChar(style, 1));
  for (int row = y1 + 1; row < y2; ++row) {
    Screen_GotoXY(x1, row);
    Screen_WriteChar(boxChar(style, 5));
    Screen_GotoXY(x2, row);
    putLastChar(boxChar(style, 5));
  }
  Screen_GotoXY(x1, y2);
  Screen_WriteChar(boxChar(style, 2));
  Screen_Write(horizontal);
  putLastChar(boxChar(style, 3));
  Screen_SetAttr(saved);
}

void drawSeparator(int x, int y1, int y2, std::uint8_t attr, int style) {
  const std::uint8_t saved = Screen_Attr();
  Screen_SetAttr(attr);
  Screen_GotoXY(x, y1);
  putLastChar(boxChar(style, 8));
  for (int row = y1 + 1; row < y2; ++row) {
    Screen_GotoXY(x, row);
    putLastChar(boxChar(style, 5));
  }
  Screen_GotoXY(x, y2);
  putLastChar(boxChar(style, 9));
  Screen_SetAttr(saved);
}

void drawWorkFrame() {
  selectZone(1);
  drawBox(1, 2, 80, 24, programState().screenColours.frameAttr, 1);
  selectZone(2);
}
