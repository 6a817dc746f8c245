// Keys read as KeyStrings.
#include "ui_fixture.h"

namespace {

using KeysTest = UiTest;

// Ordinary keys come back as a character, extended ones as a zero and a scan code. "é" is the
// single code page byte 82h.
TEST_F(KeysTest, ReadKeyGivesOneCharacterOrZeroAndTheScanCode) {
  struct Case {
    const char* script;
    KeyString key;
  };
  const Case cases[] = {
      {"a", KeyString::ofChar('a')},          {"é", KeyString::ofChar(0x82)},
      {"<Enter>", KeyString::ofChar(13)},     {"<Esc>", KeyString::ofChar(27)},
      {"<Tab>", KeyString::ofChar(9)},        {"<BS>", KeyString::ofChar(8)},
      {"<C-S>", KeyString::ofChar(19)},       {"<F1>", KeyString::ofScan(59)},
      {"<F3>", KeyString::ofScan(61)},        {"<Up>", KeyString::ofScan(72)},
      {"<PgDn>", KeyString::ofScan(81)},      {"<Del>", KeyString::ofScan(83)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    addKeys(c.script);
    EXPECT_EQ(readKey(), c.key);
  }
  EXPECT_EQ(programState().lastKey, KeyString{});  // readKey keeps nothing itself
}

TEST_F(KeysTest, FlushDropsTheRestOfAnExtendedKey) {
  addKeys("<F2>a");
  // Takes only the zero of F2. Its scan code is still waiting, and the next readKey would return
  // it as a character; flushKeyboard removes it but leaves the "a".
  EXPECT_EQ(Kbd_ReadByte(), 0);
  flushKeyboard();
  EXPECT_EQ(readKey(), KeyString::ofChar('a'));
}

}  // namespace
