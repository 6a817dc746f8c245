// Cursor shapes and the second screen page.
#include "ui_fixture.h"

namespace {

using ScreenPagesTest = UiTest;

TEST_F(ScreenPagesTest, CursorShapesFollowTheVideoMode) {
  struct Case {
    std::uint8_t mode;
    std::uint16_t shown;
  };
  for (const Case c : {Case{3, 0x0607}, Case{2, 0x0607}, Case{7, 0x0C0D}}) {
    SCOPED_TRACE(int{c.mode});
    videoState().mode = c.mode;
    hideCursor();
    // 0x2607 is 0x0607 with bit 5 of the high byte set, which the BIOS takes as "no cursor". Mode
    // 7 gets the same hidden value although its visible shape is 0x0C0D.
    EXPECT_EQ(Bios_CursorShape(), 0x2607);
    EXPECT_TRUE(cursorHidden());
    showCursor();
    EXPECT_EQ(Bios_CursorShape(), c.shown);
    EXPECT_FALSE(cursorHidden());
  }
}

TEST_F(ScreenPagesTest, RestoreScreenBringsBackWhatSaveScreenTook) {
  fillScreen('a', 0x1E);
  // One cell in the bottom right corner differs in character and attribute, so a copy that stops
  // short of the last cell fails the comparison.
  Video_PutString(80, 25, "z", 0x4F);
  const std::string text = Screen_DumpText(), attrs = Screen_DumpAttrs();
  saveScreen();
  fillScreen('.', 0x07);
  Screen_GotoXY(10, 10);
  restoreScreen();
  EXPECT_EQ(Screen_DumpText(), text);
  EXPECT_EQ(Screen_DumpAttrs(), attrs);
}

}  // namespace
