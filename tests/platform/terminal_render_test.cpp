// The terminal renderer: what it sends for a screen, a changed cell, the
// cursor, and how PC attributes become terminal colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/codepage.h"
#include "platform/terminal_render.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "support/headless.h"

namespace {

// Capabilities whose output reads easily: "@row,col;" moves, "<f4>" sets colour 4.
TerminalCaps readableCaps(ColourDepth colours = ColourDepth::ansi16) {
  TerminalCaps c;
  c.colours = colours;
  c.cursorAddress = "@%p1%d,%p2%d;";
  c.clearScreen = "<clear>";
  c.attrsOff = "<0>";
  c.bold = "<b>";
  c.underline = "<u>";
  c.reverse = "<r>";
  c.blink = "<k>";
  c.invisible = "<i>";
  c.foreground = "<f%p1%d>";
  c.background = "<g%p1%d>";
  c.cursorVisible = "<cv>";
  c.cursorInvisible = "<ci>";
  return c;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadless();
    Bios_SetCursorShape(0x2607);
  }
  // Renders and gives what was sent.
  std::string render() {
    std::string out;
    renderer.render(videoState(), out);
    return out;
  }
  TerminalRenderer renderer{readableCaps()};
};

TEST_F(RendererTest, TheFirstRenderClearsAndDrawsEveryCell) {
  const std::string out = render();
  EXPECT_EQ(out.rfind("<0><clear>", 0), 0u) << out.substr(0, 40);
  EXPECT_EQ(renderer.cellsSent(), 2000);
  // One move per row: the cells of a row follow each other.
  EXPECT_EQ(std::count(out.begin(), out.end(), '@'), 25);
  EXPECT_NE(out.find("<ci>"), std::string::npos);
}

TEST_F(RendererTest, NothingChangedSendsNothing) {
  render();
  EXPECT_EQ(render(), "");
  EXPECT_EQ(renderer.cellsSent(), 0);
}

TEST_F(RendererTest, OneChangedCellSendsOnlyThatCell) {
  render();
  videoCell(0, 9, 4) = Cell{0x82, 0x07};  // é where the attribute in force is already 07h
  EXPECT_EQ(render(), "@4,9;é");
  EXPECT_EQ(renderer.cellsSent(), 1);
  videoCell(0, 9, 4) = Cell{0x82, 0x1E};  // same character, new attribute
  EXPECT_EQ(render(), "@4,9;<f11><g4>é");
}

TEST_F(RendererTest, ARunOfChangedCellsNeedsOneMoveAndOneAttribute) {
  render();
  Video_PutString(11, 6, cp437("ab│c"), 0x70);
  Video_PutString(70, 6, "z", 0x70);
  EXPECT_EQ(render(), "@5,10;<f0><g7>ab│c@5,69;z");
  EXPECT_EQ(renderer.cellsSent(), 5);
}

TEST_F(RendererTest, BlinkingIsResetBeforeTheNextAttribute) {
  render();
  Video_PutString(1, 1, "ab", 0x87);
  Video_PutString(3, 1, "c", 0x70);
  EXPECT_EQ(render(), "@0,0;<0><k><f7><g0>ab<0><f0><g7>c");
  // With eight colours the bright half is bold: every change starts clean.
  TerminalRenderer eight(readableCaps(ColourDepth::ansi8));
  std::string out;
  eight.render(videoState(), out);
  Video_PutString(1, 1, "de", 0x7F);
  Video_PutString(3, 1, "f", 0x70);
  out.clear();
  eight.render(videoState(), out);
  EXPECT_EQ(out, "@0,0;<0><b><f7><g7>de<0><f0><g7>f");
}

TEST_F(RendererTest, AMenuBarMoveSendsOnlyTheTwoRows) {
  for (int row = 6; row <= 18; ++row) Video_PutString(20, row, "ligne de menu", 0x70);
  Video_PutChars(11, 6, 61, ' ', 0x7F);
  render();
  Video_PutChars(11, 6, 61, ' ', 0x70);
  Video_PutString(20, 6, "ligne de menu", 0x70);
  Video_PutChars(11, 7, 61, ' ', 0x7F);
  Video_PutString(20, 7, "ligne de menu", 0x7F);
  const std::string out = render();
  EXPECT_EQ(renderer.cellsSent(), 122);
  EXPECT_EQ(std::count(out.begin(), out.end(), '@'), 2);
}

TEST_F(RendererTest, TheCursorIsShownWhereTheVideoStateHasIt) {
  render();
  Bios_SetCursorShape(0x0607);
  Screen_GotoXY(12, 7);
  EXPECT_EQ(render(), "@6,11;<cv>");
  Screen_GotoXY(1, 1);
  EXPECT_EQ(render(), "@0,0;");
  // Drawing moves the terminal's cursor; it is put back afterwards.
  Video_PutString(5, 1, "x", 0x07);
  EXPECT_EQ(render(), "@0,4;x@0,0;");
  Bios_SetCursorShape(0x2607);
  EXPECT_EQ(render(), "<ci>");
}

TEST_F(RendererTest, ALargerTerminalGetsTheScreenCentredAndAFullRedraw) {
  render();
  renderer.setTerminalSize(101, 30);
  EXPECT_EQ(renderer.originColumn(), 10);
  EXPECT_EQ(renderer.originRow(), 2);
  const std::string out = render();
  EXPECT_EQ(out.rfind("<0><clear>", 0), 0u);
  EXPECT_EQ(renderer.cellsSent(), 2000);
  videoCell(0, 0, 0) = Cell{'x', 0x07};
  EXPECT_EQ(render(), "@2,10;x");
  renderer.setTerminalSize(79, 25);
  EXPECT_FALSE(renderer.fits());
  renderer.setTerminalSize(80, 25);
  EXPECT_TRUE(renderer.fits());
}

TEST_F(RendererTest, TheBottomRightCellIsLeftAloneWhenWritingItWouldScroll) {
  TerminalCaps caps = readableCaps();
  caps.eatNewlineGlitch = false;
  TerminalRenderer plain(caps);
  std::string out;
  plain.render(videoState(), out);
  EXPECT_EQ(plain.cellsSent(), 1999);
  // In a larger terminal the screen's last cell is no longer the terminal's.
  plain.setTerminalSize(81, 26);
  out.clear();
  plain.render(videoState(), out);
  EXPECT_EQ(plain.cellsSent(), 2000);
}

TEST_F(RendererTest, MonochromeModeRedrawsWithTheMonochromeLook) {
  Video_PutString(1, 1, "a", 0x70);
  render();
  Bios_SetVideoMode(7);
  Video_PutString(1, 1, "a", 0x70);
  const std::string out = render();
  EXPECT_EQ(renderer.cellsSent(), 2000);
  EXPECT_NE(out.find("@0,0;<0><r>a"), std::string::npos) << out.substr(0, 60);
}

struct AttrCase {
  ColourDepth depth;
  bool mono;
  std::uint8_t attr;
  const char* expected;
};

TEST(TerminalColours, AttributesBecomeTerminalSequences) {
  const AttrCase cases[] = {
      // Sixteen colours: PC order to ANSI order, bright foregrounds as 8-15.
      {ColourDepth::ansi16, false, 0x1E, "<0><f11><g4>"},
      {ColourDepth::ansi16, false, 0x70, "<0><f0><g7>"},
      {ColourDepth::ansi16, false, 0x74, "<0><f1><g7>"},
      {ColourDepth::ansi16, false, 0x30, "<0><f0><g6>"},
      {ColourDepth::ansi16, false, 0x87, "<0><k><f7><g0>"},
      // Eight colours: bright foregrounds drawn bold.
      {ColourDepth::ansi8, false, 0x7F, "<0><b><f7><g7>"},
      {ColourDepth::ansi8, false, 0x71, "<0><f4><g7>"},
      // The 256-colour palette: the nearest entries of its cube and grey ramp.
      {ColourDepth::palette256, false, 0x07, "<0><f248><g16>"},
      {ColourDepth::palette256, false, 0x3F, "<0><f231><g37>"},
      // Monochrome: normal, bright, reverse, underlined, invisible.
      {ColourDepth::palette256, true, 0x07, "<0>"},
      {ColourDepth::palette256, true, 0x0F, "<0><b>"},
      {ColourDepth::palette256, true, 0x70, "<0><r>"},
      {ColourDepth::palette256, true, 0x01, "<0><u>"},
      {ColourDepth::palette256, true, 0x09, "<0><u><b>"},
      {ColourDepth::palette256, true, 0x00, "<0><i>"},
      {ColourDepth::palette256, true, 0x78, "<0><r>"},
      {ColourDepth::palette256, true, 0x04, "<0>"},
      {ColourDepth::none, true, 0x87, "<0><k>"},
  };
  for (const AttrCase& c : cases) {
    EXPECT_EQ(attributeSequence(readableCaps(c.depth), c.attr, c.mono), c.expected)
        << "attribute " << std::hex << int{c.attr} << (c.mono ? " mono" : "");
  }
  EXPECT_EQ(attributeSequence(readableCaps(ColourDepth::trueColour), 0x4F, false),
            "<0>\x1b[38;2;255;255;255;48;2;170;0;0m");
  EXPECT_EQ(attributeSequence(readableCaps(ColourDepth::trueColour), 0x06, false),
            "<0>\x1b[38;2;170;85;0;48;2;0;0;0m");
}

TEST(TerminalColours, ThePcColoursInTheirOrder) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  const int nearest[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(ansiOfPcColour(pc), ansi[pc]) << "PC colour " << pc;
    EXPECT_EQ(nearestPalette256(pcPalette[static_cast<std::size_t>(pc)]), nearest[pc]) << "PC colour " << pc;
  }
  EXPECT_EQ(pcPalette[6], (Rgb{0xAA, 0x55, 0x00}));  // brown, not dark yellow
}

TEST(TerminalColours, TheDepthFollowsTerminfoAndTheEnvironment) {
  struct Case {
    int colours;
    bool rgb;
    const char* colorterm;
    const char* noColor;
    ColourDepth expected;
  };
  const Case cases[] = {
      {-1, false, "", "", ColourDepth::none},
      {2, false, "truecolor", "", ColourDepth::none},
      {8, false, "", "", ColourDepth::ansi8},
      {16, false, "", "", ColourDepth::ansi16},
      {256, false, "", "", ColourDepth::palette256},
      {256, false, "truecolor", "", ColourDepth::trueColour},
      {8, false, "24bit", "", ColourDepth::trueColour},
      {256, true, "", "", ColourDepth::trueColour},
      {1 << 24, false, "", "", ColourDepth::trueColour},
      {256, false, "truecolor", "1", ColourDepth::none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseColourDepth(c.colours, c.rgb, c.colorterm, c.noColor), c.expected)
        << c.colours << " " << c.colorterm << " " << c.noColor;
}

TEST(TerminalColours, PaddingIsRemovedFromCapabilities) {
  EXPECT_EQ(withoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
  EXPECT_EQ(withoutPadding("$<2*/>\x1b[m"), "\x1b[m");
  EXPECT_EQ(withoutPadding("a$b$<"), "a$b$<");
}

}  // namespace

TEST(TerminalCapabilities, ParametersAreExpandedAsTerminfoDoes) {
  struct Case {
    const char* capability;
    int p1, p2;
    const char* expected;
  };
  const Case cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", 0, 0, "\x1b[1;1H"},              // cup of xterm: both from 1
      {"\x1b[%i%p1%d;%p2%dH", 24, 79, "\x1b[25;80H"},
      {"\x1b=%p1%' '%+%c%p2%' '%+%c", 2, 3, "\x1b=\"#"},       // row and column as characters
      {"%p1%c", 0, 0, "\x80"},                                 // a NUL is never sent
      {"%p1%02d|%p1%3x|%p1%:-4d|%p1%o|%p1%X", 10, 0, "10|  a|10  |12|A"},
      // The setaf of xterm-256color: three ranges, an if/else-if/else chain.
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 3, 0, "\x1b[33m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12, 0, "\x1b[94m"},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 200, 0, "\x1b[38;5;200m"},
      // A condition inside a branch that is skipped.
      {"%?%p1%t[%?%p2%tA%eB%;]%e-%;", 0, 1, "-"},
      {"%?%p1%t[%?%p2%tA%eB%;]%e-%;", 1, 0, "[B]"},
      {"%p1%{3}%*%p2%{2}%/%+%d %p1%{0}%/%d %p1%{0}%m%d", 5, 9, "19 0 0"},  // no fault on a division by 0
      {"%p1%PA%p2%Pb%gb%gA%-%d", 3, 10, "7"},                 // static and dynamic variables
      {"%p1%p2%>%d%p1%p2%=%d%p1%!%d%p1%~%d%p1%p2%&%d%p1%p2%|%d%p1%p2%^%d", 6, 3, "100-7275"},
      {"%p1%p2%A%d%p1%{0}%O%d%{0}%{0}%O%d", 6, 0, "010"},
      {"%p1%d%d", 1, 2, "10"},                                // popping an empty stack gives 0
      {"%%%d%d", 1, 2, "%12"},                                // without %p, the parameters in order
  };
  for (const Case& c : cases)
    EXPECT_EQ(expandCapability(c.capability, c.p1, c.p2), c.expected) << c.capability << " " << c.p1 << "," << c.p2;
}

namespace {

std::size_t utf8Chars(const std::string& s) {
  std::size_t n = 0;
  for (const char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// However small the terminal, the message fits it whole: no line wider than
// the width less its last column, no more lines than rows, no word cut.
TEST(TooSmallMessage, FitsEveryTerminalSize) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {79, 25, {"Agrandissez la fenêtre à 80 × 25 au moins (actuellement 79 × 25)."}},
      {40, 3, {"Agrandissez la fenêtre à 80 × 25 au", "moins (actuellement 40 × 3)."}},
      {41, 1, {"Agrandissez la fenêtre à 80×25 au moins."}},
      {40, 1, {"Fenêtre trop petite : 80×25 au moins."}},
      {30, 1, {"80×25 au moins"}},
      {9, 2, {"80×25 au", "moins"}},
      {8, 2, {"80×25"}},
      {8, 1, {"80×25"}},
      {3, 1, {"80"}},
      {1, 1, {"8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " × " + std::to_string(c.rows));
    EXPECT_EQ(tooSmallMessage(c.columns, c.rows), c.lines);
  }
  for (int columns = 1; columns <= 79; ++columns)
    for (int rows = 1; rows <= 25; ++rows) {
      const std::vector<std::string> lines = tooSmallMessage(columns, rows);
      ASSERT_FALSE(lines.empty());
      ASSERT_LE(lines.size(), static_cast<std::size_t>(rows));
      for (const std::string& line : lines) ASSERT_LE(utf8Chars(line), static_cast<std::size_t>(std::max(1, columns - 1)));
    }
}

}  // namespace
