// The direct video writes: cut at the active region's right edge, nothing
// outside it, the cursor left alone; copies of the region and of whole pages.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "support/headless.h"

namespace {

// Checks the calls that put text, save and restore cells, and copy pages without going through the
// cursor. The fixture sets a small region away from the screen's corner, so a write that ignored
// the region would land in the wrong cells. Put positions count from the region's corner, while
// the rows and attributes read back count from the screen's. The cursor is placed after the region
// because its position is relative to it.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadless();
    Screen_SetRegion(11, 6, 20, 9);  // 10 columns, 4 rows
    Screen_GotoXY(2, 2);
  }
};

struct PutCase {
  const char* what;
  int col, row;
  const char* text;
  int screenRow;         // 1-based row to look at
  const char* expected;  // that row, trailing blanks removed
};

TEST_F(VideoTest, PutStringIsCutAtTheRegionsRightEdgeAndNeverWraps) {
  // In the second case, column 8 of 10 leaves room for three characters: uvw fills screen columns
  // 18-20 after 17 blanks, and xyz is dropped. A start outside the region writes nothing at all.
  const PutCase cases[] = {
      {"inside", 1, 1, "abc", 6, "          abc"},
      {"cut at the right edge", 8, 2, "uvwxyz", 7, "                 uvw"},
      {"exactly to the edge", 1, 4, "0123456789", 9, "          0123456789"},
      {"start right of the region", 11, 1, "abc", 6, ""},
      {"start below the region", 1, 5, "abc", 10, ""},
      {"column 0", 0, 1, "abc", 6, ""},
      {"row 0", 1, 0, "abc", 5, ""},
  };
  for (const PutCase& c : cases) {
    // Starts over for each case, since several look at row 6 and would see the text of an earlier
    // one.
    startHeadless();
    Screen_SetRegion(11, 6, 20, 9);
    Video_PutString(c.col, c.row, c.text, 0x1F);
    EXPECT_EQ(screenRow(c.screenRow), c.expected) << c.what;
    // Nothing spills into the row below.
    EXPECT_EQ(screenRow(c.screenRow + 1), "") << c.what;
  }
}

TEST_F(VideoTest, PutCharsIsCutLikePutString) {
  // Five characters from column 9 of 10: two fit, in screen columns 19 and 20.
  Video_PutChars(9, 3, 5, 0xC4, 0x7F);
  EXPECT_EQ(screenRow(8), std::string(18, ' ') + "──");
  EXPECT_EQ(attrsOf(18, 8, 4), "07 7F 7F 07");
  Video_PutChars(11, 3, 5, 'x', 0x7F);
  EXPECT_EQ(screenRow(8), std::string(18, ' ') + "──");
}

TEST_F(VideoTest, PutsLeaveTheCursorWhereItWas) {
  Video_PutString(1, 1, "abc", 0x70);
  Video_PutChars(1, 2, 3, 'x', 0x70);
  EXPECT_EQ(Screen_WhereX(), 2);
  EXPECT_EQ(Screen_WhereY(), 2);
  // The attribute passed to a put applies to its own cells and does not become the current one.
  EXPECT_EQ(Screen_Attr(), 0x07);
}

TEST_F(VideoTest, SaveAndRestoreRegionRoundTripTheCellsRowByRow) {
  for (int row = 1; row <= 4; ++row)
    Video_PutString(1, row, std::string(10, static_cast<char>('a' + row - 1)), static_cast<std::uint8_t>(0x10 + row));
  CellBuffer saved;
  Video_SaveRegion(saved);
  ASSERT_EQ(saved.size(), 40u);
  // Counted in bytes, two for each of the 40 cells: character and attribute.
  EXPECT_EQ(Video_RegionSize(), 80u);
  // Rows follow each other without gaps, so index 10 is the first cell of the region's second row.
  EXPECT_EQ(saved[10], (Cell{'b', 0x12}));
  Screen_Clear();
  EXPECT_EQ(screenRow(7), "");
  Video_RestoreRegion(saved);
  EXPECT_EQ(screenRow(6), "          aaaaaaaaaa");
  EXPECT_EQ(screenRow(9), "          dddddddddd");
  EXPECT_EQ(attrAt(20, 9), 0x14);
}

TEST_F(VideoTest, RestoringASmallerBufferFillsOnlyTheCellsItHas) {
  const CellBuffer three{{'x', 0x70}, {'y', 0x70}, {'z', 0x70}};
  Video_RestoreRegion(three);
  EXPECT_EQ(screenRow(6), "          xyz");
  EXPECT_EQ(screenRow(7), "");
}

TEST_F(VideoTest, CopyPageSavesAndRestoresTheWholeScreen) {
  Screen_SetRegion(1, 1, 80, 25);
  Video_PutString(1, 1, cp437("première ligne"), 0x30);
  // The last cell of the screen, to show that the copy reaches the end of the page.
  Video_PutString(80, 25, "!", 0x4F);
  Video_CopyPage(0, 1);
  // Must blank page 0 only: the copy in page 1 is what the next CopyPage brings back.
  Screen_Clear();
  EXPECT_EQ(screenRow(1), "");
  Video_CopyPage(1, 0);
  EXPECT_EQ(screenRow(1), "première ligne");
  EXPECT_EQ(charAt(80, 25), "!");
  EXPECT_EQ(attrAt(80, 25), 0x4F);
}

}  // namespace
