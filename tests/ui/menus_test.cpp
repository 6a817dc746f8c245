// The vertical menus: marker, bar, wrap-around, accepted keys.
#include "platform/codepage.h"
#include "ui_fixture.h"

namespace {

constexpr std::uint8_t normal = 0x70, frame = 0x71, bar = 0x1F, key = 0x30;

// A 13-line menu laid out as the main menu: double box from (8, 4) to
// (72, 21), lines at column 20 from row 6, marker column 10, prompt at
// (12, 20). Attributes differ from each other so that each shows.
class MenuSelectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    programState().screenColours = ScreenColours{normal, frame, bar, key, 0x71, 0x74};
    Screen_SetAttr(normal);
    Screen_Clear();
    drawBox(8, 4, 72, 21, frame, 2);
    for (int line = 1; line <= 13; ++line) {
      Screen_GotoXY(20, line + 5);
      Screen_Write("Ligne " + std::to_string(line));
    }
    Screen_GotoXY(12, 20);
  }
  static std::string repeat(std::string_view pair, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += (k ? " " : "") + std::string(pair);
    return out;
  }
};

TEST_F(MenuSelectTest, MovesWithWrapAroundAndAcceptsOnlyEnter) {
  struct Case {
    int start;
    const char* keys;
    int chosen;
  };
  const Case cases[] = {
      {13, "<Down><Enter>", 1},
      {1, "<Up><Enter>", 13},
      {1, "<Up><Up><Down><Down><Down><Enter>", 2},
      {5, "<Esc><F3><C-S><Left><PgDn>a<Enter>", 5},
      {2, "<Down><Down><Up><Enter>", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    addKeys(c.keys);
    EXPECT_EQ(menuSelect(c.start, 10, 6, 13), c.chosen);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_TRUE(programState().lastKey.isChar(keyEnter));
    for (int line = 1; line <= 13; ++line) {
      const int row = line + 5;
      SCOPED_TRACE(line);
      if (line == c.chosen) {
        EXPECT_EQ(charAt(10, row), "►");
        EXPECT_EQ(attrsOf(10, row, 62), repeat("1F", 61) + " 70");
      } else {
        EXPECT_EQ(charAt(10, row), " ");
        EXPECT_EQ(attrsOf(10, row, 62), repeat("70", 62));
      }
      EXPECT_EQ(screenRow(row), std::string("       ║ ") + (line == c.chosen ? "►" : " ") + "         Ligne " +
                                    std::to_string(line) + std::string(line < 10 ? 45 : 44, ' ') + "║");
    }
  }
}

TEST_F(MenuSelectTest, WritesThePromptInKeyAttrAtTheCursor) {
  addKeys("<Enter>");
  menuSelect(1, 10, 6, 13);
  EXPECT_EQ(screenRow(20), "       ║    Choisissez avec les touches ↑ et ↓, puis validez avec <┘   ║");
  EXPECT_EQ(attrAt(11, 20), normal);
  EXPECT_EQ(attrAt(12, 20), key);
  EXPECT_EQ(attrAt(69, 20), key);
  EXPECT_EQ(attrAt(70, 20), normal);
  EXPECT_EQ(Screen_Attr(), normal);
}

TEST_F(MenuSelectTest, BarSparesTheVerticalLinesOfBoxes) {
  // A separator at column 40 in frameAttr, and on row 7 a │ at column 50 in
  // another attribute: the bar leaves both alone, and taking it off gives
  // every │ frameAttr.
  for (int row = 6; row <= 8; ++row) Video_PutChars(40, row, 1, 0xB3, frame);
  Video_PutChars(50, 7, 1, 0xB3, 0x07);
  Video_PutChars(50, 8, 1, 0xB3, 0x07);
  addKeys("<Down><Down><Enter>");
  EXPECT_EQ(menuSelect(1, 10, 6, 13), 3);
  EXPECT_EQ(attrsOf(39, 6, 3), "70 71 70");
  EXPECT_EQ(attrsOf(39, 7, 3), "70 71 70");
  EXPECT_EQ(attrsOf(39, 8, 3), "1F 71 1F");
  EXPECT_EQ(attrsOf(49, 7, 3), "70 71 70");
  EXPECT_EQ(attrsOf(49, 8, 3), "1F 07 1F");
  EXPECT_EQ(charAt(40, 7), "│");
}

// listSelect in a window, lines on rows 1 to 5 of its inside.
class ListSelectTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    programState().screenColours = ScreenColours{normal, frame, bar, key, 0x71, 0x74};
    fillScreen('.', 0x07);
    Window_Make("menu1", "Choix", true, 1, 2, 35, 13);
    Window_Open("menu1", true);
    for (int line = 1; line <= 5; ++line) {
      Screen_GotoXY(1, line);
      Screen_Write("     Article " + std::to_string(line));
    }
  }
};

TEST_F(ListSelectTest, EnterAndCtrlSChooseF3AndEscGiveZero) {
  struct Case {
    int start;
    const char* keys;
    int result;
    KeyString last;
  };
  const Case cases[] = {
      {1, "<Enter>", 1, KeyString::ofChar(keyEnter)},
      {2, "<C-S>", 2, KeyString::ofChar(keyCtrlS)},
      {3, "<Down><Esc>", 0, KeyString::ofChar(keyEsc)},
      {3, "<F3>", 0, KeyString::ofScan(scanF3)},
      {1, "<Up><Enter>", 5, KeyString::ofChar(keyEnter)},
      {5, "<Down><C-S>", 1, KeyString::ofChar(keyCtrlS)},
      {2, "x<Tab><F1><Down><Enter>", 3, KeyString::ofChar(keyEnter)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    addKeys(c.keys);
    EXPECT_EQ(listSelect(c.start, 5), c.result);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(programState().lastKey, c.last);
    if (c.result > 0) {
      // Inside starts at column 2, row 3 of the screen: the marker is at column 5.
      EXPECT_EQ(charAt(5, c.result + 2), "►");
      EXPECT_EQ(attrAt(5, c.result + 2), bar);
    }
  }
}

TEST_F(ListSelectTest, BarStopsAtTheWindowEdge) {
  addKeys("<Down><Enter>");
  EXPECT_EQ(listSelect(1, 5), 2);
  // Inside columns 5 to 36 of the bar's row are highlighted; the border at
  // column 37 and the screen beyond it are untouched.
  EXPECT_EQ(attrsOf(4, 4, 2), "70 1F");
  EXPECT_EQ(attrAt(36, 4), bar);
  EXPECT_EQ(attrsOf(37, 4, 3), "7F 07 07");
  EXPECT_EQ(attrsOf(36, 3, 4), "70 7F 07 07");
  EXPECT_EQ(screenRow(4).substr(screenRow(4).size() - 43), std::string(43, '.'));
}

}  // namespace
