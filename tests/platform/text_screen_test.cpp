// The text screen services: writing, wrapping and scrolling inside the active
// region, inserting and deleting rows, the BIOS character services.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "support/headless.h"

namespace {

// Drives the screen and BIOS text calls and checks what they leave in the video cells, the cursor
// and the current attribute. That state is shared by all the calls, so the fixture starts the
// headless screen afresh for each test. Positions given to Screen_GotoXY count from 1 at the
// corner of the active region, so a region has to be set before the cursor is placed in it. The
// helpers that read rows, characters and attributes back count from 1 at the corner of the screen,
// while videoCell() takes a page, then a column and row from 0.
class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { startHeadless(); }

  // Fills every cell with a letter naming its row (A for row 1) in attribute 07h.
  static void letterRows() {
    // Writes the cells directly, so cursor, region and current attribute stay as they were. Row 0
    // gets A and row 24 gets Y, which lets a test tell from the letters which row moved where.
    for (int row = 0; row < screenRows; ++row)
      for (int col = 0; col < screenColumns; ++col)
        videoCell(0, col, row) = Cell{static_cast<std::uint8_t>('A' + row), 0x07};
  }
  static std::string rowOf(char letter, int count) { return std::string(static_cast<std::size_t>(count), letter); }
};

TEST_F(TextScreenTest, WriteAdvancesTheCursorAndUsesTheCurrentAttribute) {
  Screen_GotoXY(5, 3);
  Screen_SetAttr(0x1E);
  // cp437() turns the UTF-8 literal into one byte per character, so three letters take three cells
  // and the cursor goes from column 5 to 8.
  Screen_Write(cp437("Été"));
  EXPECT_EQ(screenRow(3), "    Été");
  // Starts one cell before the text and ends one after it, to show that the neighbours keep 07.
  EXPECT_EQ(attrsOf(4, 3, 5), "07 1E 1E 1E 07");
  EXPECT_EQ(Screen_WhereX(), 8);
  EXPECT_EQ(Screen_WhereY(), 3);
}

TEST_F(TextScreenTest, ControlCharactersMoveTheCursorWithoutWriting) {
  // After abc the cursor is in column 4; two backspaces take it to 2 without erasing, and X
  // replaces b. The return goes to column 1, where Y replaces a. The line feed goes down a row but
  // keeps column 2, so Z lands there and leaves the cursor in column 3.
  Screen_Write("abc\b\bX\rY\nZ\a");
  EXPECT_EQ(screenRow(1), "YXc");
  EXPECT_EQ(screenRow(2), " Z");
  EXPECT_EQ(Screen_WhereX(), 3);
  EXPECT_EQ(Screen_WhereY(), 2);
  // Backspace stops at the region's first column.
  Screen_Write("\r\b\b");
  EXPECT_EQ(Screen_WhereX(), 1);
}

TEST_F(TextScreenTest, WritingPastTheRegionsRightEdgeWrapsToItsLeftEdge) {
  Screen_SetRegion(11, 5, 14, 8);  // 4 columns, 4 rows
  Screen_Write("abcdefg");
  EXPECT_EQ(screenRow(5), "          abcd");
  EXPECT_EQ(screenRow(6), "          efg");
  // Relative to the region: efg ends in screen column 13, so the cursor is in screen column 14 of
  // row 6.
  EXPECT_EQ(Screen_WhereX(), 4);
  EXPECT_EQ(Screen_WhereY(), 2);
}

TEST_F(TextScreenTest, PassingTheLastRowScrollsOnlyTheRegion) {
  letterRows();
  Screen_SetRegion(3, 2, 6, 4);  // columns 3-6, rows 2-4
  Screen_SetAttr(0x70);
  Screen_GotoXY(1, 3);
  Screen_Write("wxyz12");  // fills row 4, wraps past the last row
  EXPECT_EQ(screenRow(1), rowOf('A', 80));
  // The region scrolls up by one: its C cells from row 3 come here, wxyz moves from row 4 to row
  // 3, and 12 starts the fresh row 4. Columns 1-2 and 7 onwards keep their own letters.
  EXPECT_EQ(screenRow(2), "BBCCCCBB" + rowOf('B', 72));
  EXPECT_EQ(screenRow(3), "CCwxyzCC" + rowOf('C', 72));
  EXPECT_EQ(screenRow(4), "DD12  DD" + rowOf('D', 72));
  EXPECT_EQ(screenRow(5), rowOf('E', 80));
  // The row that came in at the bottom has the current attribute.
  EXPECT_EQ(attrsOf(2, 4, 6), "07 70 70 70 70 07");
  EXPECT_EQ(Screen_WhereX(), 3);
  // Still the region's last row: the text moved up, not the cursor down.
  EXPECT_EQ(Screen_WhereY(), 3);
}

TEST_F(TextScreenTest, WriteLnOnTheLastRowOfTheScreenScrollsIt) {
  letterRows();
  Screen_GotoXY(1, 25);
  Screen_WriteLn("fin");
  EXPECT_EQ(screenRow(1), rowOf('B', 80));
  // The end of line scrolls the whole screen, so the A row is lost and fin moves up with the 77 Y
  // cells it did not cover. The new row 25 reads as empty because screenRow() drops trailing
  // blanks.
  EXPECT_EQ(screenRow(24), "fin" + rowOf('Y', 77));
  EXPECT_EQ(screenRow(25), "");
  EXPECT_EQ(Screen_WhereY(), 25);
}

TEST_F(TextScreenTest, InsertLineOpensABlankRowAtTheCursorAndLosesTheRegionsLastRow) {
  letterRows();
  Screen_SetRegion(2, 3, 5, 6);  // columns 2-5, rows 3-6
  Screen_SetAttr(0x30);
  // The cursor's column does not matter for the insertion: the row opens over the full width of
  // the region, from column 2.
  Screen_GotoXY(3, 2);  // row 4
  Screen_InsertLine();
  EXPECT_EQ(screenRow(3), rowOf('C', 80));
  EXPECT_EQ(screenRow(4), "D    D" + rowOf('D', 74));
  // Within columns 2-5 the D cells go down to row 5 and the E cells to row 6, where they push out
  // the F cells.
  EXPECT_EQ(screenRow(5), "EDDDDE" + rowOf('E', 74));
  EXPECT_EQ(screenRow(6), "FEEEEF" + rowOf('F', 74));
  EXPECT_EQ(screenRow(7), rowOf('G', 80));
  EXPECT_EQ(attrsOf(1, 4, 6), "07 30 30 30 30 07");
}

TEST_F(TextScreenTest, DeleteLineClosesTheCursorRowAndBlanksTheRegionsLastRow) {
  letterRows();
  Screen_SetRegion(2, 3, 5, 6);
  Screen_GotoXY(1, 2);  // row 4
  Screen_DeleteLine();
  EXPECT_EQ(screenRow(3), rowOf('C', 80));
  // The reverse of an insertion: E moves up to row 4, F to row 5, and row 6 is left blank between
  // its outer F cells.
  EXPECT_EQ(screenRow(4), "DEEEED" + rowOf('D', 74));
  EXPECT_EQ(screenRow(5), "EFFFFE" + rowOf('E', 74));
  EXPECT_EQ(screenRow(6), "F    F" + rowOf('F', 74));
}

TEST_F(TextScreenTest, ClearAndClearEolStayInsideTheRegion) {
  letterRows();
  Screen_SetRegion(3, 2, 6, 3);
  Screen_SetAttr(0x17);
  Screen_GotoXY(3, 2);
  Screen_ClearEol();
  // Region column 3 is screen column 5, so the cursor's own cell and column 6 are blanked, and
  // column 7 lies outside.
  EXPECT_EQ(screenRow(3), "CCCC  CC" + rowOf('C', 72));
  EXPECT_EQ(attrsOf(5, 3, 3), "17 17 07");
  Screen_Clear();
  EXPECT_EQ(screenRow(2), "BB    BB" + rowOf('B', 72));
  EXPECT_EQ(screenRow(3), "CC    CC" + rowOf('C', 72));
  // Clearing also sends the cursor to the region's corner, from column 3, row 2.
  EXPECT_EQ(Screen_WhereX(), 1);
  EXPECT_EQ(Screen_WhereY(), 1);
}

TEST_F(TextScreenTest, InvalidRegionsAndPositionsAreIgnored) {
  // A valid region of 11 columns by 6 rows; a rejected call must leave exactly this size behind.
  Screen_SetRegion(10, 5, 20, 10);
  struct Case { int x1, y1, x2, y2; };
  // One broken rule per case: a column below 1 or above 80, a row below 1 or above 25, then left
  // beyond right and top beyond bottom.
  for (const Case c : {Case{0, 1, 80, 25}, Case{1, 1, 81, 25}, Case{1, 0, 80, 25}, Case{1, 1, 80, 26},
                       Case{30, 1, 29, 25}, Case{1, 9, 80, 8}}) {
    Screen_SetRegion(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Screen_RegionWidth(), 11) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    EXPECT_EQ(Screen_RegionHeight(), 6);
  }
  Screen_GotoXY(4, 3);
  // One step past each edge of the 11 by 6 region. A bad coordinate cancels the whole call: with
  // 0,1 the row is valid, yet it stays at 3.
  for (const auto& [x, y] : {std::pair{0, 1}, std::pair{12, 1}, std::pair{1, 0}, std::pair{1, 7}}) {
    Screen_GotoXY(x, y);
    EXPECT_EQ(Screen_WhereX(), 4) << x << "," << y;
    EXPECT_EQ(Screen_WhereY(), 3);
  }
}

TEST_F(TextScreenTest, WriteCharAttrWritesFromTheCursorOnwardsWithoutMovingIt) {
  Screen_SetRegion(70, 2, 80, 3);
  Screen_GotoXY(10, 1);  // column 79, row 2
  // Four cells from column 79 of row 2: two reach the edge of the screen, and two go to columns 1
  // and 2 of row 3, left of the region.
  Bios_WriteCharAttr(0xCD, 0x4F, 4);
  // The BIOS ignores the region: the cells run on into the next row.
  EXPECT_EQ(charAt(79, 2), "═");
  EXPECT_EQ(charAt(80, 2), "═");
  EXPECT_EQ(charAt(1, 3), "═");
  EXPECT_EQ(charAt(2, 3), "═");
  EXPECT_EQ(charAt(3, 3), " ");
  EXPECT_EQ(attrsOf(1, 3, 3), "4F 4F 07");
  EXPECT_EQ(Screen_WhereX(), 10);
  EXPECT_EQ(Screen_WhereY(), 1);
  std::uint8_t ch = 0, attr = 0;
  // Reads at the cursor, which did not move, so it finds the first of the four cells.
  Bios_ReadCharAttr(ch, attr);
  EXPECT_EQ(ch, 0xCD);
  EXPECT_EQ(attr, 0x4F);
}

TEST_F(TextScreenTest, WriteCharAttrDropsCellsPastTheEndOfTheScreen) {
  resetVideoState();
  Screen_GotoXY(79, 25);
  // Only columns 79 and 80 are left on the last row, so two of the five cells are written.
  Bios_WriteCharAttr('x', 0x70, 5);
  EXPECT_EQ(screenRow(25), std::string(78, ' ') + "xx");
  EXPECT_EQ(videoCell(0, 0, 0), (Cell{' ', 0x07}));  // nothing wrapped to the top
  EXPECT_EQ(videoCell(1, 0, 0), (Cell{' ', 0x07}));  // nor into the second page
}

TEST_F(TextScreenTest, VideoModeClearsTheScreenAndTheEquipmentWordFollowsTheDisplay) {
  // Region, attribute and text are all moved off their defaults, so that the mode change has
  // something to put back.
  Screen_SetRegion(5, 5, 10, 10);
  Screen_SetAttr(0x70);
  Screen_Write("texte");
  Bios_SetVideoMode(7);
  EXPECT_EQ(Bios_VideoMode(), 7);
  EXPECT_EQ(screenRow(5), "");
  EXPECT_EQ(Screen_RegionWidth(), 80);
  EXPECT_EQ(Screen_RegionHeight(), 25);
  EXPECT_EQ(Screen_Attr(), 0x07);

  videoState().colourDisplay = true;
  // Bits 4 and 5 give the display: 20h for colour, 30h for monochrome. They follow the flag and
  // not the mode, which is still 7 here.
  EXPECT_EQ(Bios_EquipmentWord() & 0x30, 0x20);
  videoState().colourDisplay = false;
  EXPECT_EQ(Bios_EquipmentWord() & 0x30, 0x30);
  // The kind of display survives a reset: it belongs to the machine.
  resetVideoState();
  EXPECT_EQ(Bios_EquipmentWord() & 0x30, 0x30);
  // Set back by hand, because resetVideoState() keeps the flag.
  videoState().colourDisplay = true;
}

TEST_F(TextScreenTest, CursorShapeBit13HidesTheCursor) {
  // 2607h is 0607h with bit 13 (2000h) added; the scan lines are the same in both calls.
  Bios_SetCursorShape(0x2607);
  EXPECT_TRUE(cursorHidden());
  Bios_SetCursorShape(0x0607);
  EXPECT_FALSE(cursorHidden());
  EXPECT_EQ(Bios_CursorShape(), 0x0607);
}

TEST_F(TextScreenTest, EveryVisibleChangeBumpsTheVersion) {
  // The terminal skips drawing while the version stands still.
  struct Case {
    const char* what;
    void (*change)();
  };
  // The cases run in this order on one screen. Several act on cells that are already blank, such
  // as clear eol after clear, and must still change the version.
  const Case cases[] = {
      {"write", [] { Screen_Write("a"); }},
      {"goto", [] { Screen_GotoXY(3, 3); }},
      {"clear", [] { Screen_Clear(); }},
      {"clear eol", [] { Screen_ClearEol(); }},
      {"insert line", [] { Screen_InsertLine(); }},
      {"delete line", [] { Screen_DeleteLine(); }},
      {"cursor shape", [] { Bios_SetCursorShape(0x2607); }},
      {"write char attr", [] { Bios_WriteCharAttr('x', 0x70, 1); }},
      {"video mode", [] { Bios_SetVideoMode(3); }},
  };
  for (const Case& c : cases) {
    const auto before = videoState().version;
    c.change();
    EXPECT_NE(videoState().version, before) << c.what;
  }
}

TEST_F(TextScreenTest, DumpsGiveTwentyFiveRowsOfTextAndOfAttributes) {
  Screen_GotoXY(1, 1);
  Screen_SetAttr(0x4E);
  Screen_Write(cp437("►é"));
  const std::string text = Screen_DumpText();
  const std::string attrs = Screen_DumpAttrs();
  EXPECT_EQ(text.substr(0, text.find('\n')), "►é" + std::string(78, ' '));
  // Two hex digits per cell with nothing between them: two cells in 4E, then the untouched 07.
  EXPECT_EQ(attrs.substr(0, 8), "4E4E0707");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  // A row is 80 cells of two digits plus its line feed, 161 characters, and the last row has its
  // line feed too.
  EXPECT_EQ(attrs.size(), 25u * 161u);
}

}  // namespace
