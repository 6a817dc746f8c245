// The console backend's translations: console key events to PC key presses,
// PC attributes to console attributes, the cursor and the screen's place.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "platform/windows/console_translate.h"

namespace {

// Feeds hand-built console records, attributes, pictures and cursor shapes to the translation
// functions and compares the results with fixed tables, so no real console is needed. For keys,
// down() and up() build a record, decodeConsoleKey turns it into a KeyEvent or refuses it, and
// show() turns either outcome into text that check() compares. The later tests go the other way,
// from the PC's video page, a graphics frame or a cursor shape to what the console is to display.
constexpr std::uint32_t lAlt = consoleLeftAlt;
// Windows reports AltGr as right Alt together with left Ctrl, so a decoder that looked at Ctrl or
// Alt alone would take a typed @ for a shortcut.
constexpr std::uint32_t altGr = consoleRightAlt | consoleLeftCtrl;
constexpr std::uint32_t lCtrl = consoleLeftCtrl;
constexpr std::uint32_t shift = consoleShift;
constexpr std::uint32_t grey = consoleEnhancedKey;
constexpr std::uint32_t numLock = consoleNumLock;

// A key and the absence of a key both become text, so one comparison covers the two. A zero ch
// marks an extended key, which is shown with its scan code: F1 gives "[0,59]" and the letter a
// gives "[97]".
std::string show(bool got, const KeyEvent& k) {
  if (!got) return "(none)";
  return k.ch ? "[" + std::to_string(k.ch) + "]" : "[0," + std::to_string(k.scan) + "]";
}
std::string ch(std::uint8_t c) { return show(true, KeyEvent::character(c)); }
std::string ext(std::uint8_t s) { return show(true, KeyEvent::extended(s)); }
const std::string none = "(none)";

// keyDown is left at its default, which has to mean pressed for the tables below; up() is what
// turns a record into a release.
ConsoleKeyRecord down(std::uint16_t vk, std::uint16_t scan, char16_t unit, std::uint32_t keys = 0) {
  ConsoleKeyRecord r;
  r.virtualKey = vk;
  r.scanCode = scan;
  r.unicodeChar = unit;
  r.controlKeys = keys;
  return r;
}
ConsoleKeyRecord up(ConsoleKeyRecord r) {
  r.keyDown = false;
  return r;
}

struct KeyCase {
  const char* what;
  ConsoleKeyRecord record;
  std::string expected;
};

// The key is fresh for each row, so nothing carries over from the row before. When decoding is
// refused its contents do not matter, since show() then ignores it.
void check(const KeyCase* begin, const KeyCase* end) {
  for (const KeyCase* c = begin; c != end; ++c) {
    KeyEvent key;
    const bool got = decodeConsoleKey(c->record, key);
    EXPECT_EQ(show(got, key), c->expected) << c->what;
  }
}

TEST(ConsoleKeys, TypedCharactersBecomeCodePage437) {
  // A character is accepted by what code page 437 can hold, not by the key pressed: é gives 82h
  // while € gives nothing. Releases are ignored except that of Alt when it carries a character,
  // which is how a code composed on the keypad arrives.
  const KeyCase cases[] = {
      {"letter", down('A', 30, u'a'), ch('a')},
      {"capital with Shift", down('A', 30, u'A', shift), ch('A')},
      {"é of a French keyboard", down('2', 3, u'é'), ch(0x82)},
      {"ç", down('9', 10, u'ç'), ch(0x87)},
      {"AltGr+à gives @", down('0', 11, u'@', altGr), ch('@')},
      {"Left Alt with Ctrl types as AltGr", down('3', 4, u'#', lAlt | lCtrl), ch('#')},
      {"Enter", down(vkReturn, 28, u'\r'), ch(13)},
      {"keypad Enter", down(vkReturn, 28, u'\r', grey), ch(13)},
      {"Esc", down(vkEscape, 1, 0x1B), ch(27)},
      {"Tab", down(vkTab, 15, u'\t'), ch(9)},
      {"Backspace", down(vkBack, 14, 0x08), ch(8)},
      {"Ctrl+S reaches the program", down('S', 31, 0x13, lCtrl), ch(19)},
      {"keypad digit with Num Lock on", down(0x68, 72, u'8', numLock), ch('8')},
      {"Alt+130 of the keypad, given on the release of Alt", up(down(vkMenu, 56, u'é')), ch(0x82)},
      {"euro sign: not in code page 437", down('E', 18, u'€', altGr), none},
      {"half of a surrogate pair", down(0, 0, char16_t(0xD83D)), none},
      {"release of a letter", up(down('A', 30, u'a')), none},
      {"dead key", down(0xDD, 26, 0), none},
      {"Shift alone", down(vkShift, 42, 0, shift), none},
      {"Ctrl alone", down(vkControl, 29, 0, lCtrl), none},
      {"Alt alone", down(vkMenu, 56, 0, lAlt), none},
      {"Caps Lock", down(0x14, 58, 0), none},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ConsoleKeys, ExtendedKeysGiveThePcScanCodes) {
  // F1 to F10 keep their scan codes 59 to 68, but F11 and F12 arrive as 87 and 88 and must become
  // 133 and 134. With no scan code in the record, the virtual key alone has to give the answer:
  // vkF1 + 1 gives 60.
  const KeyCase cases[] = {
      {"F1", down(vkF1, 59, 0), ext(59)},
      {"F3", down(vkF1 + 2, 61, 0), ext(61)},
      {"F10", down(vkF1 + 9, 68, 0), ext(68)},
      {"F11", down(vkF1 + 10, 87, 0), ext(133)},
      {"F12", down(vkF12, 88, 0), ext(134)},
      {"grey Up", down(vkUp, 72, 0, grey), ext(72)},
      {"grey Down", down(vkDown, 80, 0, grey), ext(80)},
      {"grey PgDn", down(vkNext, 81, 0, grey), ext(81)},
      {"grey Del", down(vkDelete, 83, 0, grey), ext(83)},
      {"keypad Up with Num Lock off", down(vkUp, 72, 0), ext(72)},
      {"keypad Home with Shift and Num Lock on", down(vkHome, 71, 0, shift | numLock), ext(71)},
      {"Down sent without a scan code", down(vkDown, 0, 0), ext(80)},
      {"F2 sent without a scan code", down(vkF1 + 1, 0, 0), ext(60)},
      {"grey Up with Shift", down(vkUp, 72, 0, grey | shift), ext(72)},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ConsoleKeys, ShiftCtrlAndAltGiveTheirOwnCodes) {
  // F1 to F10 move by a fixed amount for each modifier: Shift adds 25 (59 to 84), Ctrl 35 (61 to
  // 96) and Alt 45 (68 to 113). Alt with the digit row adds 118, so scan code 2 gives 120. The
  // enhanced flag decides between two keys with the same scan code: Alt with grey Up gives 72 + 80
  // = 152, while Alt with keypad 8 gives nothing because it is composing a character code.
  const KeyCase cases[] = {
      {"Shift+F1", down(vkF1, 59, 0, shift), ext(84)},
      {"Ctrl+F3", down(vkF1 + 2, 61, 0, lCtrl), ext(96)},
      {"Alt+F10", down(vkF1 + 9, 68, 0, lAlt), ext(113)},
      {"Shift+F12", down(vkF12, 88, 0, shift), ext(136)},
      {"Alt+F11", down(vkF1 + 10, 87, 0, lAlt), ext(139)},
      {"Ctrl+Left", down(vkLeft, 75, 0, grey | lCtrl), ext(115)},
      {"Ctrl+PgUp", down(vkPrior, 73, 0, grey | lCtrl), ext(132)},
      {"Ctrl+Home", down(vkHome, 71, 0, grey | lCtrl), ext(119)},
      {"Ctrl+Down", down(vkDown, 80, 0, grey | lCtrl), ext(145)},
      {"Alt+grey Up", down(vkUp, 72, 0, grey | lAlt), ext(152)},
      {"Alt+grey Del", down(vkDelete, 83, 0, grey | lAlt), ext(163)},
      {"Alt+keypad 8 composes a code instead", down(vkUp, 72, 0, lAlt), none},
      {"Alt+keypad digit with Num Lock on", down(0x68, 72, u'8', lAlt | numLock), none},
      {"Alt+A", down('A', 30, u'a', lAlt), ext(30)},
      {"Alt+M", down('M', 50, u'm', lAlt), ext(50)},
      {"Alt+1", down('1', 2, u'1', lAlt), ext(120)},
      {"Alt+=", down(0xBB, 13, u'=', lAlt), ext(131)},
      {"Alt+Backspace", down(vkBack, 14, 0x08, lAlt), ext(14)},
      {"Alt+Enter", down(vkReturn, 28, u'\r', lAlt), ext(28)},
      {"Alt+keypad Enter", down(vkReturn, 28, u'\r', lAlt | grey), ext(166)},
      {"Shift+Tab", down(vkTab, 15, 0, shift), ext(15)},
      {"Ctrl+Tab", down(vkTab, 15, 0, lCtrl), ext(148)},
      {"AltGr+F1 counts as Ctrl+F1", down(vkF1, 59, 0, altGr), ext(94)},
  };
  check(std::begin(cases), std::end(cases));
}

TEST(ConsoleAttributes, ColourKeepsThePcLayoutAndMonochromeItsFourLooks) {
  struct Case {
    std::uint8_t pc;
    bool mono;
    std::uint16_t console;
  };
  // In colour only bit 7 is dropped, so 9Eh becomes 1Eh. In monochrome the colours fold into
  // normal, bright, reverse and blank, with an underline where the foreground is 1: 1Fh keeps its
  // brightness and loses its background, giving 0Fh, and 78h is reverse and gives 70h.
  const Case cases[] = {
      {0x07, false, 0x07}, {0x1F, false, 0x1F}, {0x30, false, 0x30}, {0x4E, false, 0x4E},
      {0x9E, false, 0x1E},  // blinking: the background stays dark
      {0xFF, false, 0x7F},
      {0x07, true, 0x07},  {0x0F, true, 0x0F},  {0x70, true, 0x70},  {0x78, true, 0x70},
      {0x00, true, 0x00},  {0x01, true, 0x07 | consoleUnderscore}, {0x09, true, 0x0F | consoleUnderscore},
      {0x1F, true, 0x0F},  {0x30, true, 0x07},  {0x87, true, 0x07},
  };
  for (const Case& c : cases)
    EXPECT_EQ(consoleAttribute(c.pc, c.mono), c.console)
        << std::hex << int(c.pc) << (c.mono ? " monochrome" : " colour");
}

TEST(ConsoleAttributes, CellsShowTheScreenGlyphs) {
  VideoPage page{};
  page[0] = Cell{0x82, 0x1F};  // é
  page[1] = Cell{0xC9, 0x30};  // ╔
  page[2] = Cell{0x00, 0x07};  // shown blank
  page[3] = Cell{0x10, 0x9E};  // ►, blinking
  page[1999] = Cell{'x', 0x70};
  page[2000] = Cell{'!', 0x4F};  // past the visible screen
  ConsoleCell cells[screenColumns * screenRows + 1];
  // The extra cell is a sentinel. A screen is 80 × 25 = 2000 cells, so index 2000 must keep its
  // '?' although the page has a character there.
  cells[2000] = ConsoleCell{u'?', 0x11};
  consoleCells(page, false, cells);
  EXPECT_EQ(cells[0], (ConsoleCell{u'é', 0x1F}));
  EXPECT_EQ(cells[1], (ConsoleCell{u'╔', 0x30}));
  EXPECT_EQ(cells[2], (ConsoleCell{u' ', 0x07}));
  EXPECT_EQ(cells[3], (ConsoleCell{u'►', 0x1E}));
  EXPECT_EQ(cells[1999], (ConsoleCell{u'x', 0x70}));
  EXPECT_EQ(cells[2000], (ConsoleCell{u'?', 0x11}));
  // The same page again, now in monochrome: the blue background of 1Fh goes and the bright
  // foreground stays.
  consoleCells(page, true, cells);
  EXPECT_EQ(cells[0], (ConsoleCell{u'é', 0x0F}));
}

// A frame of w × h pixels, each the PC colour given (0-15) row by row.
EgaFrame frameOf(int w, int h, const std::vector<int>& colours) {
  // The order is that of the PC colour numbers, so an index here is also the nibble expected in a
  // cell's attribute.
  static const std::uint8_t rgb[16][3] = {
      {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},     {170, 0, 170},
      {170, 85, 0},    {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},   {85, 255, 255},
      {255, 85, 85},   {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
  EgaFrame f;
  f.width = w;
  f.height = h;
  // Each colour adds three bytes. The list must hold w × h entries, each from 0 to 15, since
  // neither is checked here.
  for (int c : colours) f.rgb.insert(f.rgb.end(), rgb[c], rgb[c] + 3);
  return f;
}

TEST(ConsolePicture, TwoPixelsACellAboveEachOther) {
  std::vector<ConsoleCell> cells;
  consolePictureCells(frameOf(4, 2, {1, 2, 3, 4, 15, 14, 0, 9}), 4, 1, cells);
  ASSERT_EQ(cells.size(), 4u);
  // ▀ paints the upper pixel in the foreground, the low nibble, and leaves the lower one to the
  // background, the high nibble. Colour 1 above colour 15 thus gives F1h, and 3 above 0 gives 03h.
  const std::uint16_t attrs[] = {0xF1, 0xE2, 0x03, 0x94};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i].ch, u'▀') << i;
    EXPECT_EQ(cells[i].attr, attrs[i]) << i;
  }
}

TEST(ConsolePicture, FitsCentredWithItsProportionsAndAveragesWhatItShrinks) {
  std::vector<ConsoleCell> cells;
  // A square picture in a wide console: two cells wide, centred, black around.
  consolePictureCells(frameOf(2, 2, {12, 12, 10, 10}), 6, 1, cells);
  ASSERT_EQ(cells.size(), 6u);
  // Six columns by one row are 6 × 2 half cells. The 2 × 2 picture fits unscaled and leaves two
  // blank columns on either side.
  for (int i : {0, 1, 4, 5}) EXPECT_EQ(cells[i], (ConsoleCell{u' ', 0x00})) << i;
  EXPECT_EQ(cells[2], (ConsoleCell{u'▀', 0xAC}));
  EXPECT_EQ(cells[3], (ConsoleCell{u'▀', 0xAC}));
  // A tall picture in a square console: one column, rows centred.
  consolePictureCells(frameOf(1, 4, {15, 15, 15, 15}), 3, 2, cells);
  ASSERT_EQ(cells.size(), 6u);
  // Two rows give four half cells of height, just enough for the four pixels. The middle column is
  // index 1 in the first row and 3 + 1 = 4 in the second.
  EXPECT_EQ(cells[1], (ConsoleCell{u'▀', 0xFF}));
  EXPECT_EQ(cells[4], (ConsoleCell{u'▀', 0xFF}));
  EXPECT_EQ(cells[0].ch, u' ');
  // Black and white in a checkerboard shrunk into the upper half of one cell
  // (the square picture is one half cell high): their mean, dark grey.
  consolePictureCells(frameOf(2, 2, {0, 15, 15, 0}), 1, 1, cells);
  ASSERT_EQ(cells.size(), 1u);
  // The high nibble is 0 because the lower half of the cell lies outside the picture and stays
  // black.
  EXPECT_EQ(cells[0].attr, 0x08);
  // Nothing to draw: an empty frame or a frame whose pixels are missing.
  consolePictureCells(EgaFrame{}, 2, 1, cells);
  EXPECT_EQ(cells, (std::vector<ConsoleCell>(2, ConsoleCell{u' ', 0x00})));
  EgaFrame truncated = frameOf(2, 2, {1, 1, 1, 1});
  // A 2 × 2 frame needs 12 bytes. With 5 left the whole picture must come out blank, not just the
  // pixels that are missing.
  truncated.rgb.resize(5);
  consolePictureCells(truncated, 2, 1, cells);
  EXPECT_EQ(cells, (std::vector<ConsoleCell>(2, ConsoleCell{u' ', 0x00})));
}

TEST(ConsoleCursor, ShapeGivesVisibilityAndHeight) {
  struct Case {
    std::uint16_t shape;
    std::uint8_t mode;
    bool visible;
    std::uint32_t percent;
  };
  const Case cases[] = {
      {0x0607, 3, true, 25}, {0x2607, 3, false, 25}, {0x0C0D, 7, true, 14},
      {0x0007, 3, true, 100}, {0x0700, 3, true, 100}, {0x0707, 3, true, 12},
  };
  for (const Case& c : cases) {
    const ConsoleCursor cursor = consoleCursor(c.shape, c.mode);
    EXPECT_EQ(cursor.visible, c.visible) << std::hex << c.shape;
    EXPECT_EQ(cursor.percent, c.percent) << std::hex << c.shape;
  }
}

TEST(ConsoleCursor, ScreenIsCentredInALargerWindow) {
  // The arguments are the window's first position, its size and the screen's size. Half the spare
  // room is added to the first position, rounded down: (121 - 80) / 2 gives 20. A window smaller
  // than the screen adds nothing.
  EXPECT_EQ(consoleOrigin(0, 80, 80), 0);
  EXPECT_EQ(consoleOrigin(0, 120, 80), 20);
  EXPECT_EQ(consoleOrigin(0, 121, 80), 20);
  EXPECT_EQ(consoleOrigin(300, 100, 80), 310);  // a window scrolled down its buffer
  EXPECT_EQ(consoleOrigin(0, 30, 25), 2);
  EXPECT_EQ(consoleOrigin(0, 70, 80), 0);
}

}  // namespace
