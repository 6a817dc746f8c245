// The key bars of row 25: positions, attributes, and the caller's zone kept.
#include "platform/codepage.h"
#include "ui_fixture.h"

namespace {

// Draws each bar over a screen filled with 'x', so that a cell the bar cleared can be told from
// one it never touched. Zone 2 and attribute 70h stand for the caller's state, which
// expectZoneKept() checks after a bar is drawn. SetUp runs once per test, so within a loop each
// bar is drawn over the one before and has to remove it.
class KeyBarsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    fillScreen('x', 0x07);
    selectZone(2);
    Screen_SetAttr(0x70);
  }
  // Row 25 as the key bars leave it: the caller's zone is back.
  void expectZoneKept() {
    EXPECT_EQ(currentZone(), 2);
    // The region is checked besides the zone number, since the number could be right while output
    // was still confined to row 25. regionTop counts from 0: 2 is screen row 3.
    EXPECT_EQ(videoState().regionTop, 2);
    EXPECT_EQ(videoState().regionRight, 78);
    EXPECT_EQ(Screen_Attr(), 0x70);
  }
};

TEST_F(KeyBarsTest, F3BarEndsItsTextAtColumn78) {
  struct Case {
    const char* text;
    int keyColumn;
  };
  // The text ends at column 78: "RETOUR" takes 73 to 78, so "F3 " starts at 70, and "MENU" gives
  // 72. An empty text clears the row, and its key column is not used.
  for (const Case c : {Case{"RETOUR", 70}, Case{"MENU", 72}, Case{"", 0}}) {
    SCOPED_TRACE(c.text);
    showF3Bar(c.text);
    const std::string text = c.text;
    // Column 1 keeps its 'x' because the bar clears from column 2. That leaves keyColumn - 2
    // blanks, 68 for column 70.
    const std::string row = text.empty() ? "x" : "x" + std::string(static_cast<std::size_t>(c.keyColumn - 2), ' ') +
                                                     "F3 " + text;
    EXPECT_TRUE(screenRowsAre(24, {std::string(80, 'x'), row}));
    if (!text.empty()) {
      // Four cells from just before the key: a blank, "F" and "3" in 30h, and the blank after them
      // back in 70h.
      EXPECT_EQ(attrsOf(c.keyColumn - 1, 25, 4), "70 30 30 70");
      EXPECT_EQ(attrAt(78, 25), 0x70);
      EXPECT_EQ(charAt(78, 25), text.substr(text.size() - 1));
    }
    EXPECT_EQ(attrAt(80, 25), 0x70);
    expectZoneKept();
  }
}

TEST_F(KeyBarsTest, MenuKeyBarShowsAndClearsMenu) {
  // The argument asks for clearing: false shows the bar and true wipes it.
  menuKeyBar(false);
  EXPECT_EQ(screenRow(25), "x" + std::string(70, ' ') + "F3 MENU");
  menuKeyBar(true);
  EXPECT_EQ(screenRow(25), "x");
  expectZoneKept();
}

TEST_F(KeyBarsTest, WaitMenuKeyReadsUntilF3OrEsc) {
  for (const char* leave : {"<Esc>", "<F3>"}) {
    SCOPED_TRACE(leave);
    programState().backToMenu = false;
    // The "b" after the leaving key must still be unread, which shows that the wait stops exactly
    // there.
    addKeys(std::string("a<Enter><F2><PgDn>") + leave + "b");
    waitMenuKey();
    EXPECT_EQ(keysLeft(), 1u);
    EXPECT_TRUE(programState().backToMenu);
    EXPECT_TRUE(programState().lastKey.isLeave());
    EXPECT_EQ(screenRow(25), "x");
    ASSERT_FALSE(backend->waitScreens().empty());
    const std::string& waiting = backend->waitScreens().back();
    // "F3 MENU" ends in column 78; the blanks of columns 79 and 80 and the line end complete the
    // ten characters.
    EXPECT_EQ(waiting.substr(waiting.size() - 10), "F3 MENU  \n");
    expectZoneKept();
    // Without this the second pass would find two keys left instead of one.
    readKey();  // the spare key
  }
}

TEST_F(KeyBarsTest, WordListBarWritesOverTheRowWithoutClearing) {
  wordListKeyBar();
  // The arrows start at column 2, "Tab" at 25 and "F3" at 73. This bar ends at column 79, one
  // further than the F3 bar, and the 'x' runs between the parts must survive.
  EXPECT_EQ(screenRow(25), "x↑ ↓ Déplacement" + std::string(8, 'x') + "Tab Changement de colonne" +
                               std::string(23, 'x') + "F3 MENUx");
  EXPECT_EQ(attrsOf(1, 25, 6), "07 30 30 30 70 70");
  EXPECT_EQ(attrsOf(25, 25, 4), "30 30 30 70");
  EXPECT_EQ(attrsOf(73, 25, 3), "30 30 70");
  expectZoneKept();
}

// Row 25 from column 2 written as "[F1] AIDE": bracketed key names in
// keyAttr, the rest in the current attribute 70h; compared with the screen,
// text and attributes, up to column 72.
::testing::AssertionResult keyRowIs(std::string_view marked) {
  std::string text, attrs;
  bool key = false;
  for (std::size_t i = 0; i < marked.size();) {
    if (marked[i] == '[' || marked[i] == ']') {
      // A bracket switches the attribute and takes up no cell of the row.
      key = marked[i++] == '[';
      continue;
    }
    const std::size_t from = i;
    // Steps over one whole character, so that "è" adds two bytes to the text but a single
    // attribute.
    decodeUtf8(marked, i);
    text.append(marked.substr(from, i - from));
    attrs += key ? "30 " : "70 ";
  }
  // Each cell added three characters to attrs, so this counts cells, not bytes. It may not exceed
  // 71, or the padding below wraps around.
  const std::size_t cells = attrs.size() / 3;
  const std::string row = Screen_RowText(24);
  // One 'x', 71 cells for columns 2 to 72, and 8 for "F3 MENU " make the 80 columns.
  // Screen_RowText counts rows from 0, attrsOf from 1.
  const std::string expectedRow = "x" + text + std::string(71 - cells, ' ') + "F3 MENU ";
  std::string expectedAttrs = "07 " + attrs;
  for (std::size_t k = cells; k < 71; ++k) expectedAttrs += "70 ";
  expectedAttrs += "30 30 70 70 70 70 70 70";
  const std::string actualAttrs = attrsOf(1, 25, 80);
  if (row == expectedRow && actualAttrs == expectedAttrs)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\n  expected |" << expectedRow << "|\n  actual   |" << row
                                       << "|\n  expected " << expectedAttrs << "\n  actual   " << actualAttrs;
}

TEST_F(KeyBarsTest, ViewerBarOffersTheKeysOfTheSituation) {
  struct Case {
    int menuChoice;
    bool printMode, arrows, endReached;
    std::string bar;
    bool exportKey = false;
  };
  const std::string toExport(29, ' ');  // from the end of the arrows to column 60
  // F2 is offered only while there is more to come and the arrows are off, and not for choice 9;
  // choice 1 has no F1. "F1 AIDE" with its three blanks ends at column 11, so without arrows 48
  // blanks bring F8 to column 60. Print mode leaves just "F3 MENU".
  const Case cases[] = {
      {3, false, true, false, "[F1] AIDE   [Flèches] DEPLACEMENT" + toExport + "[F8] EXPORT", true},
      {5, false, false, true, "[F1] AIDE   " + std::string(48, ' ') + "[F8] EXPORT", true},
      {9, true, false, false, "", true},  // nothing is exported while printing
      {2, false, true, false, "[F1] AIDE   [Flèches] DEPLACEMENT"},
      {5, false, false, false, "[F1] AIDE   [F2] SUITE"},
      {9, false, false, false, "[F1] AIDE   "},
      {1, false, false, false, "[F2] SUITE"},
      {1, false, true, false, "[Flèches] DEPLACEMENT"},
      {5, false, false, true, "[F1] AIDE   "},
      {5, true, false, false, ""},
      // A printed report has nothing on the screen to move through.
      {4, true, true, false, ""},
  };
  ProgramState& ps = programState();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    ps.menuChoice = static_cast<std::uint8_t>(c.menuChoice);
    ps.printMode = c.printMode;
    ps.arrowsKeyBar = c.arrows;
    ps.endReached = c.endReached;
    viewerKeyBar(c.exportKey);
    EXPECT_TRUE(keyRowIs(c.bar));
    expectZoneKept();
  }
}

}  // namespace
