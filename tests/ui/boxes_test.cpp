// Boxes, separators and the work frame.
#include "ui_fixture.h"

namespace {

using BoxesTest = UiTest;

// The box covers columns 3 to 12 of a screen filled with dots, so any dot lost inside or around it
// shows that more than the frame was drawn.
TEST_F(BoxesTest, BoxDrawsOnlyItsFrameAndRestoresTheAttribute) {
  struct Case {
    int style;
    std::vector<std::string> rows;  // rows 2 to 5
  };
  const Case cases[] = {
      {1, {"..┌────────┐....", "..│........│....", "..│........│....", "..└────────┘...."}},
      {2, {"..╔════════╗....", "..║........║....", "..║........║....", "..╚════════╝...."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    fillScreen('.', 0x07);
    // Differs from both the fill (0x07) and the box (0x1F), so the last check can tell a restored
    // attribute from one left behind.
    Screen_SetAttr(0x70);
    drawBox(3, 2, 12, 5, 0x1F, c.style);
    std::vector<std::string> rows = c.rows;
    // The case rows give 16 columns; 64 more dots make the full 80.
    for (std::string& r : rows) r += std::string(64, '.');
    rows.insert(rows.begin(), std::string(80, '.'));
    rows.push_back(std::string(80, '.'));
    EXPECT_TRUE(screenRowsAre(1, rows));
    EXPECT_EQ(attrsOf(2, 2, 12), "07 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 07");
    // On a side row only columns 3 and 12 take the box's attribute; the eight cells between keep
    // the fill's.
    EXPECT_EQ(attrsOf(2, 3, 12), "07 1F 07 07 07 07 07 07 07 07 1F 07");
    EXPECT_EQ(attrsOf(2, 5, 12), "07 1F 1F 1F 1F 1F 1F 1F 1F 1F 1F 07");
    EXPECT_EQ(Screen_Attr(), 0x70);
  }
}

// Writing the bottom right cell of a zone could scroll it. The title in row 1 and the dots around
// the frame would then have moved.
TEST_F(BoxesTest, BoxReachingTheLastCellDoesNotScroll) {
  struct Case {
    int zone;
    int x1, y1, x2, y2;
    int top, bottom, left, right;  // absolute rows and columns of the frame
  };
  // Zone 2 starts at screen column 2, row 3, so its corner (78, 21) is screen column 79, row 23.
  for (const Case c : {Case{1, 1, 2, 80, 25, 2, 25, 1, 80}, Case{2, 1, 1, 78, 21, 3, 23, 2, 79}}) {
    SCOPED_TRACE(c.zone);
    fillScreen('.', 0x07);
    Video_PutString(1, 1, "Titre", 0x07);
    selectZone(c.zone);
    drawBox(c.x1, c.y1, c.x2, c.y2, 0x7F, 1);
    EXPECT_EQ(screenRow(1), "Titre" + std::string(75, '.'));
    std::string horizontal;
    for (int k = c.left + 1; k < c.right; ++k) horizontal += "─";
    // The byte offset equals the column offset here, because only one-byte dots can stand left of
    // the frame.
    EXPECT_EQ(Screen_RowText(c.top - 1).substr(static_cast<std::size_t>(c.left - 1)),
              "┌" + horizontal + "┐" + std::string(static_cast<std::size_t>(80 - c.right), '.'));
    EXPECT_EQ(Screen_RowText(c.bottom - 1).substr(static_cast<std::size_t>(c.left - 1)),
              "└" + horizontal + "┘" + std::string(static_cast<std::size_t>(80 - c.right), '.'));
    EXPECT_EQ(charAt(c.right, c.bottom - 1), "│");
    EXPECT_EQ(attrAt(c.right, c.bottom), 0x7F);
    // Only the zone 2 box ends above row 24; the other has its sides there.
    if (c.zone == 2) {
      EXPECT_EQ(screenRow(24), std::string(80, '.'));
    }
    selectZone(1);
  }
}

TEST_F(BoxesTest, SeparatorJoinsTheBordersOfABox) {
  struct Case {
    int style;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {1, {"┌───┬────┐", "│   │    │", "│   │    │", "└───┴────┘"}},
      {2, {"╔═══╦════╗", "║   ║    ║", "║   ║    ║", "╚═══╩════╝"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    Screen_SetAttr(0x70);
    drawBox(1, 1, 10, 4, 0x7F, c.style);
    // Runs down column 5 over both borders, from row 1 to row 4, so its ends must turn into the
    // joints of the same style and take the separator's attribute, 0x71, instead of the box's.
    drawSeparator(5, 1, 4, 0x71, c.style);
    EXPECT_TRUE(screenRowsAre(1, c.rows));
    EXPECT_EQ(attrsOf(4, 2, 3), "07 71 07");
    EXPECT_EQ(attrAt(5, 1), 0x71);
    EXPECT_EQ(attrAt(5, 4), 0x71);
    EXPECT_EQ(Screen_Attr(), 0x70);
  }
}

TEST_F(BoxesTest, WorkFrameLeavesZoneTwoCurrent) {
  programState().headerTitle = "Titre";
  drawHeader();
  drawWorkFrame();
  std::string horizontal;
  for (int k = 0; k < 78; ++k) horizontal += "─";
  const std::string side = "│" + std::string(78, ' ') + "│";
  std::vector<std::string> rows = {" Titre", "┌" + horizontal + "┐"};
  for (int row = 3; row <= 23; ++row) rows.push_back(side);
  rows.push_back("└" + horizontal + "┘");
  // Row 25, below the frame, stays blank.
  rows.push_back("");
  EXPECT_TRUE(screenIs(rows));
  EXPECT_EQ(attrAt(1, 2), 0x7F);
  EXPECT_EQ(attrAt(80, 24), 0x7F);
  EXPECT_EQ(currentZone(), 2);
  EXPECT_EQ(previousZone(), 1);
  // Counted from 0: the region begins at column 2, row 3, the first cell inside the frame.
  EXPECT_EQ(videoState().regionLeft, 1);
  EXPECT_EQ(videoState().regionTop, 2);
}

}  // namespace
