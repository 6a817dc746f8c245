// Screen zones, clearing rows and the header line.
#include "platform/codepage.h"
#include "ui_fixture.h"

namespace {

using ZonesTest = UiTest;

// The active region as 1-based absolute columns and rows.
struct Region {
  int x1, y1, x2, y2;
  // Compares the four edges, which lets EXPECT_EQ check a whole region at once.
  friend bool operator==(const Region&, const Region&) = default;
};
Region activeRegion() {
  const VideoState& v = videoState();
  return {v.regionLeft + 1, v.regionTop + 1, v.regionRight + 1, v.regionBottom + 1};
}

TEST_F(ZonesTest, SelectZoneSetsTheRegionAndRemembersOneLevel) {
  selectZone(2);
  EXPECT_EQ(activeRegion(), (Region{2, 3, 79, 23}));
  EXPECT_EQ(previousZone(), 1);
  selectZone(4);
  EXPECT_EQ(activeRegion(), (Region{2, 7, 79, 23}));
  EXPECT_EQ(previousZone(), 2);
  // The argument is read before the call changes it, so the two zones trade places: 2 becomes
  // current and 4 previous. Zone 1, two steps back, is no longer remembered.
  selectZone(previousZone());
  EXPECT_EQ(currentZone(), 2);
  EXPECT_EQ(previousZone(), 4);
  EXPECT_EQ(activeRegion(), (Region{2, 3, 79, 23}));
  selectZone(1);
  EXPECT_EQ(activeRegion(), (Region{1, 1, 80, 25}));

  // The four numbers are left, top, right and bottom, 1-based and absolute, in the order Region
  // uses.
  defineZone(5, 10, 11, 20, 21);
  selectZone(5);
  EXPECT_EQ(activeRegion(), (Region{10, 11, 20, 21}));
}

TEST_F(ZonesTest, ClearRowsClearsWholeRowsOfTheRegionInTheCurrentAttribute) {
  fillScreen('.', 0x07);
  selectZone(2);
  Screen_SetAttr(0x1E);
  // Rows count from the top of the region. Zone 2 starts on screen row 3, so its rows 2 and 3 are
  // screen rows 4 and 5.
  clearRows(2, 3);
  clearRows(6, 5);
  // The dots at both ends are columns 1 and 80, which lie outside the zone's columns 2 to 79.
  const std::string cleared = "." + std::string(78, ' ') + ".";
  EXPECT_TRUE(screenRowsAre(3, {std::string(80, '.'), cleared, cleared, std::string(80, '.')}));
  EXPECT_EQ(attrsOf(1, 4, 3), "07 1E 1E");
  EXPECT_EQ(attrsOf(78, 5, 3), "1E 1E 07");
}

TEST_F(ZonesTest, HeaderFillsRowOneInKeyAttr) {
  struct Case {
    const char* headerTitle;
    const char* pageTitle;
    std::string row;
  };
  // The longest pair that fits: 46 + 31 letters and three blanks, one at each end and one between
  // the titles, make exactly 80.
  const std::string longestTitle(46, 'C'), longestPage(31, 'P');
  const Case cases[] = {
      {"Catilinaires", "TEXTES", " Catilinaires" + std::string(60, ' ') + "TEXTES "},
      {"Catilinaires", "", " Catilinaires" + std::string(67, ' ')},
      {"", "RETOUR AU DOS", std::string(66, ' ') + "RETOUR AU DOS "},
      {"", "", std::string(80, ' ')},
      {longestTitle.c_str(), longestPage.c_str(), " " + longestTitle + " " + longestPage + " "},
  };
  ProgramState& ps = programState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ps.headerTitle = c.headerTitle;
    ps.pageTitle = c.pageTitle;
    fillScreen('.', 0x07);
    // An attribute other than the header's 30, so the last check can tell that drawHeader puts the
    // caller's back.
    Screen_SetAttr(0x70);
    drawHeader();
    EXPECT_TRUE(screenRowsAre(1, {c.row, std::string(80, '.')}));
    for (int col = 1; col <= 80; ++col) EXPECT_EQ(attrAt(col, 1), 0x30) << "column " << col;
    EXPECT_EQ(Screen_Attr(), 0x70);
  }
}

TEST_F(ZonesTest, WriteKeyTextKeepsTheCurrentAttribute) {
  Screen_SetAttr(0x70);
  Screen_GotoXY(5, 5);
  writeKeyText(cp437("Flèches"));
  Screen_Write("x");
  EXPECT_EQ(screenRow(5), "    Flèchesx");
  // The seven letters are in 30 and the "x" after them in 70. In code page 437 "è" is one byte and
  // so takes one cell.
  EXPECT_EQ(attrsOf(5, 5, 8), "30 30 30 30 30 30 30 70");
}

}  // namespace
