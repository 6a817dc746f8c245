// The line editor, text input with the stop dialogue on F3, and number input.
#include "platform/codepage.h"
#include "ui/dialogs.h"
#include "ui_fixture.h"

namespace {

// Runs the line editor and the inputs built on it from scripted keys, reading the field as it
// stood at each wait for a key as well as the final screen. editLine is tested first, then
// inputLine, which adds the stop dialogue on F3, then inputNumber, which repeats until it has
// digits. start() has to preced the snapshot helpers, because it sets capture.
class LineInputTest : public UiTest {
 protected:
  // A blank screen, the start-up state and a keyboard that gives these keys.
  void start(std::string_view keys) {
    capture = &startHeadless(keys);
    resetProgramState();
    resetZones();
  }

  std::size_t waits() const { return capture->waitScreens().size(); }
  // Row (1-based) of the screen on which the program waited for key n (0-based).
  std::string waitRow(std::size_t n, int row) const { return lineOf(capture->waitScreens().at(n), row); }
  // Attributes of cells col..col+count-1 of a row on that screen, as hex pairs.
  std::string waitAttrs(std::size_t n, int col, int row, int count) const {
    // Cuts the cells out of the unspaced dump, two digits each, and puts blanks between them to
    // match the form of attrsOf. Six cells from column 11 are the 12 digits from offset 20.
    const std::string line = lineOf(capture->waitAttrs().at(n), row).substr(2 * (col - 1), 2 * count);
    std::string out;
    for (int k = 0; k < count; ++k) out += (k ? " " : "") + line.substr(2 * k, 2);
    return out;
  }
  std::size_t keysUnread() const { return capture->keysLeft(); }

  // The row must exist in the dump, since a failed find wraps round to the start of the first row.
  static std::string lineOf(const std::string& dump, int row) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
    return dump.substr(start, dump.find('\n', start) - start);
  }
  static std::string same(const std::string& hex, int count) {
    std::string out;
    for (int k = 0; k < count; ++k) out += (k ? " " : "") + hex;
    return out;
  }

  HeadlessBackend* capture = nullptr;
};

CharSet printable() {
  CharSet set;
  // The counter is an int because an 8-bit one could not go past FFh to end the loop. Control
  // codes below 20h stay out of the set.
  for (int c = 0x20; c <= 0xFF; ++c) set.set(static_cast<std::size_t>(c));
  return set;
}

TEST_F(LineInputTest, EditLineKeys) {
  struct Case {
    const char* name;
    const char* initial;
    int maxLen;
    bool digitsOnly;
    const char* keys;
    const char* expected;
    bool f3;
    std::size_t unread;
  };
  // The cursor starts behind the last character: in "abc", two steps left and "XY" give "aXYbc".
  // Where an ending key is followed by "y" or "c", the one unread key shows that the editor
  // returned at once.
  const Case cases[] = {
      {"backspace at the start does nothing", "abc", 10, false, "<Left><Left><Left><BS><BS><Enter>", "abc", false, 0},
      {"right at the end does nothing", "abc", 10, false, "<Right><Right>d<Enter>", "abcd", false, 0},
      {"a full text takes nothing", "abc", 3, false, "d<Left>e<Enter>", "abc", false, 0},
      {"typing fills up to maxLen", "", 3, false, "abcd<Enter>", "abc", false, 0},
      {"the editor always inserts", "abc", 10, false, "<Left><Left>XY<Enter>", "aXYbc", false, 0},
      {"backspace in the middle", "abcd", 10, false, "<Left><BS><Enter>", "abd", false, 0},
      {"del under the cursor", "abcd", 10, false, "<Left><Left><Del><Enter>", "abd", false, 0},
      {"del at the end does nothing", "abc", 10, false, "<Del><Enter>", "abc", false, 0},
      {"left stops at the start", "ab", 10, false, "<Left><Left><Left>x<Enter>", "xab", false, 0},
      {"characters outside the set are ignored", "", 10, true, "a1 b2-é3<Enter>", "123", false, 0},
      {"accented letters are typed", "", 10, false, "élève<Enter>", "élève", false, 0},
      {"Home ends the input", "abc", 10, false, "x<Home>y", "abcx", false, 1},
      {"Tab ends the input", "abc", 10, false, "<Tab>y", "abc", false, 1},
      {"Up ends the input", "abc", 10, false, "<Up>y", "abc", false, 1},
      {"Down ends the input", "abc", 10, false, "<Down>y", "abc", false, 1},
      {"Esc and other keys are ignored", "abc", 10, false, "<Esc><F1><PgUp><C-S>z<Enter>", "abcz", false, 0},
      {"F3 returns at once", "", 10, false, "ab<F3>c", "ab", true, 1},
      {"a text longer than the field is cut", "abcdef", 4, false, "<Enter>", "abcd", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.keys);
    // Converted so that an accented letter is one byte, as the editor handles it; the result is
    // turned back into UTF-8 to be compared.
    std::string text = cp437(c.initial);
    const bool f3 = editLine(1, 1, text, c.maxLen, c.digitsOnly ? digitSet() : printable(), true);
    EXPECT_EQ(cp437ToUtf8(text), c.expected);
    EXPECT_EQ(f3, c.f3);
    EXPECT_EQ(keysUnread(), c.unread);
  }
}

TEST_F(LineInputTest, FieldIsHighlightedWhileEditingAndRewrittenAtTheEnd) {
  // Backspace leaves "ab", "x" makes "abx", two steps left put the cursor on the "b", and Del
  // leaves "ax".
  start("<BS>x<Left><Left><Del><Enter>");
  programState().backToMenu = true;  // cleared by the editor
  selectZone(2);
  std::string text = "abc";
  EXPECT_FALSE(editLine(10, 2, text, 6, printable(), true));
  EXPECT_EQ(text, "ax");
  EXPECT_FALSE(programState().backToMenu);
  EXPECT_TRUE(programState().lastKey.isChar(keyEnter));

  // Zone 2 starts at column 2, row 3: the field is on columns 11 to 16 of row 4.
  const char* fields[] = {"abc   ", "ab    ", "abx   ", "abx   ", "abx   ", "ax    "};
  ASSERT_EQ(waits(), 6u);
  for (std::size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(waitRow(n, 4).substr(10, 6), fields[n]);
    // The highlight covers the full maxLen of six cells, blanks included, not just the text.
    EXPECT_EQ(waitAttrs(n, 11, 4, 6), same("30", 6));
    EXPECT_EQ(waitRow(n, 25).substr(71, 7), "F3 MENU");
  }
  EXPECT_EQ(screenRow(4), "          ax");
  EXPECT_EQ(attrsOf(11, 4, 6), same("07", 6));
  EXPECT_EQ(screenRow(25), "");
  EXPECT_TRUE(cursorHidden());
}

TEST_F(LineInputTest, WithoutKeyBarRow25IsLeftAlone) {
  start("a<Enter>");
  selectZone(1);
  // Puts text on the row where the key bar would go, so that drawing or clearing it would show.
  Screen_GotoXY(2, 25);
  Screen_Write("bas");
  std::string text;
  editLine(1, 1, text, 5, printable(), false);
  EXPECT_EQ(waitRow(0, 25), " bas" + std::string(76, ' '));
  EXPECT_EQ(screenRow(25), " bas");
}

TEST_F(LineInputTest, F3LeavesTheFieldAndTheKeyBarAsTheyAre) {
  start("ab<F3>");
  std::string text;
  EXPECT_TRUE(editLine(1, 1, text, 5, printable(), true));
  EXPECT_EQ(screenRow(1), "ab");
  // Enter rewrites the field in the normal attribute; F3 leaves the highlight on and the bar in
  // place.
  EXPECT_EQ(attrsOf(1, 1, 5), same("30", 5));
  EXPECT_EQ(screenRow(25).substr(71), "F3 MENU");
}

TEST_F(LineInputTest, InputLineOffersToStopOnF3) {
  struct Case {
    const char* keys;
    const char* expected;
    bool stop;
  };
  // The "n" answers the dialogue and does not reach the text, so typing goes on behind "ab". An
  // "x" typed in the dialogue is dropped as well. After "o" the text typed so far is kept, and the
  // flags report the stop.
  const Case cases[] = {
      {"ab<F3>nc<Enter>", "abc", false},
      {"ab<F3>xNc<F3>n<Enter>", "abc", false},
      {"ab<F3>o", "ab", true},
      {"<F3>O", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    selectZone(2);
    std::string text;
    inputLine(5, 1, text, 10, printable(), true);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(programState().stopRequested, c.stop);
    EXPECT_EQ(programState().backToMenu, c.stop);
    EXPECT_EQ(keysUnread(), 0u);
  }
  // After N the field is back under the dialogue, as it was.
  start("ab<F3>n<Enter>");
  selectZone(2);
  std::string text;
  inputLine(5, 1, text, 10, printable(), true);
  // One wait per key: "a", "b", F3, the answer, Enter. Snapshot 3 therefore shows the dialogue and
  // snapshot 4 the field after it.
  ASSERT_EQ(waits(), 5u);
  EXPECT_NE(waitRow(3, 12).find("Voulez-vous arrêter le traitement ? (O/N)"), std::string::npos);
  // Column 5, row 1 of zone 2 is screen column 6, row 3, which is offset 5 in the row.
  EXPECT_EQ(waitRow(4, 3).substr(5, 10), "ab        ");
  EXPECT_EQ(waitAttrs(4, 6, 3, 10), same("30", 10));
  EXPECT_EQ(waitRow(4, 12), std::string(80, ' '));
}

TEST_F(LineInputTest, InputNumberAsksAgainWhileEmpty) {
  struct Case {
    const char* keys;
    int maxLen;
    std::int32_t expected;
    bool back;
  };
  // An empty field is asked again whichever key ended it, while "9" is accepted with Up. Digits
  // beyond maxLen are dropped, so "1234567" gives 12345. The minus sign is ignored like any
  // non-digit. Eleven nines exceed 32 bits and give the largest value, 2147483647.
  const Case cases[] = {
      {"12<Enter>", 5, 12, false},
      {"<Enter>12<Enter>", 5, 12, false},
      {"<Enter><Tab><Down>9<Up>", 5, 9, false},
      {"00042<Enter>", 5, 42, false},
      {"1234567<Enter>", 5, 12345, false},
      {"a-1é2<Enter>", 5, 12, false},
      {"<F3>n7<Enter>", 5, 7, false},
      {"4<F3>n2<Enter>", 5, 42, false},  // F3 then N resumes with the digits typed
      {"<F3>o", 5, 0, true},
      {"<Enter>3<F3>O", 5, 0, true},
      {"2147483647<Enter>", 12, 2147483647, false},
      {"99999999999<Enter>", 12, 2147483647, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    EXPECT_EQ(inputNumber(3, 2, c.maxLen), c.expected);
    // A stop returns 0 even with a digit typed, as in the "3" case, so the flags are what tells
    // the caller that input was abandoned.
    EXPECT_EQ(programState().backToMenu, c.back);
    EXPECT_EQ(programState().stopRequested, c.back);
    EXPECT_EQ(keysUnread(), 0u);
  }
}

}  // namespace
