// Drawing the text screen on a terminal: PC colours and attributes turned
// into the terminal's own, code page 437 into UTF-8, and only the cells that
// changed since the last drawing sent.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text_screen.h"

// The colours a terminal can show.
enum class ColourDepth { none, ansi8, ansi16, palette256, trueColour };

// The depth to use for a terminal whose terminfo entry gives `colours`
// (negative when absent) and `rgb` (the RGB flag), given the COLORTERM and
// NO_COLOR variables of the environment. No colours at all when terminfo
// names fewer than 8 or NO_COLOR is set and not empty.
ColourDepth chooseColourDepth(int colours, bool rgb, std::string_view colorterm, std::string_view noColor);

// The message shown while the terminal is smaller than 80 × 25, given its
// size: lines of UTF-8 text, at most `rows` of them, none reaching the last
// column (a terminal may scroll when it is written). The full text is
// wrapped at blanks; when it cannot fit, a shorter one is taken, down to
// "80×25" cut to the width.
std::vector<std::string> tooSmallMessage(int columns, int rows);

// What the renderer needs of the terminal, as terminfo gives it (padding
// removed). The defaults are those of an xterm with 256 colours, so that the
// renderer can be exercised without a terminal.
struct TerminalCaps {
  ColourDepth colours = ColourDepth::palette256;
  std::string cursorAddress = "\x1b[%i%p1%d;%p2%dH";  // cup: row, column, both from 0
  std::string clearScreen = "\x1b[H\x1b[2J";
  std::string attrsOff = "\x1b(B\x1b[m";
  std::string bold = "\x1b[1m";
  std::string underline = "\x1b[4m";
  std::string reverse = "\x1b[7m";
  std::string blink = "\x1b[5m";
  std::string invisible = "\x1b[8m";
  std::string foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  std::string background = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  std::string cursorVisible = "\x1b[?12l\x1b[?25h";
  std::string cursorInvisible = "\x1b[?25l";
  // Writing the last column leaves the cursor there (am with xenl); without
  // xenl the terminal's bottom-right cell cannot be written without scrolling.
  bool autoMargins = true;
  bool eatNewlineGlitch = true;
  // The terminal's character set is UTF-8. Otherwise letters are sent as
  // plain ASCII (accents dropped) and the box-drawing characters, blocks and
  // arrows through the terminal's line-drawing set (acsc, entered with smacs
  // and left with rmacs), or as ASCII ("+", "-", "|", "#") when it has none.
  bool utf8 = true;
  std::string lineDrawingChars;  // acsc: pairs of a VT100 line-drawing letter and the terminal's
  std::string enterLineDrawing;  // smacs
  std::string exitLineDrawing;   // rmacs
};

// The character set of the locale names UTF-8 (as nl_langinfo(CODESET) gives it).
bool namesUtf8(std::string_view codeset);
// A UTF-8 text (the program's own messages to the terminal) in plain ASCII:
// accented letters without their accent, "×" as "x", any other character "?".
std::string asciiText(std::string_view utf8);

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// The 16 colours of the PC in their order: black, blue, green, cyan, red,
// magenta, brown, light grey, then the bright ones from dark grey to white.
extern const std::array<Rgb, 16> pcPalette;
// The colour of the xterm 256-colour palette (cube and grey ramp, 16-255)
// nearest to rgb.
int nearestPalette256(Rgb rgb);
// The ANSI colour number (0-15) of PC colour pc (0-15).
int ansiOfPcColour(int pc);

// The escape sequence that sets PC attribute attr from a clean state (with
// fromClean=false, the colours alone, without resetting first). With
// monochrome, attributes look as on a monochrome display: 07h normal, 0Fh
// bright, 70h reverse, 01h underlined, 00h invisible, bit 7 blinking.
std::string attributeSequence(const TerminalCaps& caps, std::uint8_t attr, bool monochrome, bool fromClean = true);

// Removes terminfo padding ("$<5>", "$<2*/>") from a capability string.
std::string withoutPadding(std::string_view capability);

// A parameterised capability (cup, setaf) with its parameters put in, in the
// terminfo language (%p1 %d %i %{n} %? %t %e %; and the rest): the output a
// terminal expects, without needing a terminal description.
std::string expandCapability(std::string_view capability, int p1, int p2 = 0);

// Keeps a copy of what the terminal shows and turns a screen into the output
// that brings the terminal to it. The 80 × 25 screen is centred in a larger
// terminal; the margin is left in the terminal's default colours.
class TerminalRenderer {
 public:
  explicit TerminalRenderer(TerminalCaps caps = {});

  // Size of the terminal in cells. A change of size forces a full redraw.
  void setTerminalSize(int cols, int rows);
  int terminalColumns() const { return termColumns_; }
  int terminalRows() const { return termRows_; }
  // The terminal can hold the 80 × 25 screen.
  bool fits() const { return termColumns_ >= screenColumns && termRows_ >= screenRows; }
  // Forgets what the terminal shows: the next render clears it and draws every cell.
  void invalidate() { valid_ = false; }

  // Appends to out what changes the terminal from the last rendered screen to
  // page 0 of video, with the cursor where video has it (hidden when its
  // shape has bit 13 set). Nothing is appended when nothing changed.
  void render(const VideoState& video, std::string& out);
  // Cells written by the last render.
  int cellsSent() const { return cellsSent_; }
  // Terminal column and row (0-based) of the screen's top-left cell.
  int originColumn() const { return originColumn_; }
  int originRow() const { return originRow_; }
  const TerminalCaps& caps() const { return caps_; }

 private:
  void moveTo(int row, int column, std::string& out);

  TerminalCaps caps_;
  std::array<std::string, 256> colourSequence_;
  std::array<std::string, 256> monoSequence_;
  // The colours alone, for going from one plain colour attribute (no blink,
  // no bold) to another without resetting the terminal's attributes first.
  std::array<std::string, 256> coloursOnly_;
  bool coloursOnlyUsable_ = false;
  // What is sent for each code-page-437 byte; lineDrawing when it is a
  // letter of the terminal's line-drawing set.
  struct Glyph {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
    bool lineDrawing = false;
  };
  std::array<Glyph, 256> glyphs_{};
  // The line-drawing set is in force on the terminal: 1 yes, 0 no, -1 unknown.
  int lineDrawingOn_ = -1;
  std::array<Cell, screenColumns * screenRows> shown_{};
  bool valid_ = false;
  bool shownMono_ = false;
  int termColumns_ = screenColumns, termRows_ = screenRows;
  int originColumn_ = 0, originRow_ = 0;
  // Terminal cursor (0-based); -1 when unknown.
  int cursorRow_ = -1, cursorColumn_ = -1;
  // Attribute in force on the terminal; -1 when unknown.
  int attr_ = -1;
  // Cursor visibility on the terminal: 1 shown, 0 hidden, -1 unknown.
  int cursorShown_ = -1;
  int cellsSent_ = 0;
};
