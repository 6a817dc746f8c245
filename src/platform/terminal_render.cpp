// The terminal renderer: a copy of the cells last sent, compared cell by cell
// with the video memory; a changed cell costs a cursor move only when it does
// not follow the previous one, and an attribute sequence only when its
// attribute differs from the one in force.
#include "terminal_render.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "codepage.h"

const std::array<Rgb, 16> pcPalette{{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

namespace {

// For a terminal without UTF-8: the ASCII character shown for each
// code-page-437 byte from 80h, and the VT100 line-drawing letter of the
// bytes that have one (blank: none).
constexpr std::string_view asciiHigh =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"  // 80h-AFh: letters, signs
    "###|++++++|+++++++++-++++++++-+++++++++++++#####"  // B0h-DFh: shades, boxes, blocks
    "aBGpSsutFTOd8fen=+><()/~o..Vn2# ";  // E0h-FFh
constexpr std::string_view lineDrawingHigh =
    "                                                "
    "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl00000"
    "   {             gzy    f~~     ";
// Bytes 0 to 31 are pictures on the PC: faces, suits, arrows, triangles.
constexpr std::string_view asciiLow = " ******o*o******><|!PS_|^v><L-^v";
constexpr std::string_view lineDrawingLow = "    `  ~        +,      -.+,  -.";
static_assert(asciiHigh.size() == 128 && lineDrawingHigh.size() == 128 && asciiLow.size() == 32 &&
              lineDrawingLow.size() == 32);

// The line-drawing letters the terminal has (acsc lists them in pairs).
bool terminalHas(std::string_view acsc, char letter, char& sent) {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == letter) {
      sent = acsc[i + 1];
      return true;
    }
  return false;
}

// Levels of the xterm colour cube.
constexpr std::array<int, 6> cubeLevels{0, 95, 135, 175, 215, 255};

Rgb palette256(int index) {
  if (index >= 232) {
    const auto v = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {v, v, v};
  }
  const int k = index - 16;
  return {static_cast<std::uint8_t>(cubeLevels[static_cast<std::size_t>(k / 36)]),
          static_cast<std::uint8_t>(cubeLevels[static_cast<std::size_t>(k / 6 % 6)]),
          static_cast<std::uint8_t>(cubeLevels[static_cast<std::size_t>(k % 6)])};
}

int distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

std::string formatted(const std::string& capability, int value) { return expandCapability(capability, value); }

std::string trueColourSequence(Rgb fg, Rgb bg) {
  return "\x1b[38;2;" + std::to_string(fg.r) + ';' + std::to_string(fg.g) + ';' + std::to_string(fg.b) +
         ";48;2;" + std::to_string(bg.r) + ';' + std::to_string(bg.g) + ';' + std::to_string(bg.b) + 'm';
}

}  // namespace

ColourDepth chooseColourDepth(int colours, bool rgb, std::string_view colorterm, std::string_view noColor) {
  if (!noColor.empty() || colours < 8) return ColourDepth::none;
  if (rgb || colorterm == "truecolor" || colorterm == "24bit" || colours >= (1 << 24))
    return ColourDepth::trueColour;
  if (colours >= 256) return ColourDepth::palette256;
  if (colours >= 16) return ColourDepth::ansi16;
  return ColourDepth::ansi8;
}

int nearestPalette256(Rgb rgb) {
  int best = 16, bestDistance = distance(rgb, palette256(16));
  for (int i = 17; i < 256; ++i) {
    const int d = distance(rgb, palette256(i));
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

int ansiOfPcColour(int pc) {
  // The PC counts blue as 1 and red as 4; ANSI the other way round.
  static constexpr std::array<int, 8> ansi{0, 4, 2, 6, 1, 5, 3, 7};
  return ansi[static_cast<std::size_t>(pc & 7)] + (pc & 8);
}

std::string attributeSequence(const TerminalCaps& caps, std::uint8_t attr, bool monochrome, bool fromClean) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  const bool blinking = (attr & 0x80) != 0;
  std::string s = fromClean ? caps.attrsOff : std::string();
  if (monochrome) {
    // A monochrome display knows four looks: 70h reverse, 00h nothing,
    // foreground 1 underlined, anything else normal; bit 3 brightens.
    const bool reversed = (fg & 7) == 0 && bg == 7;
    if (reversed) s += caps.reverse;
    else if ((fg & 7) == 0 && bg == 0) s += caps.invisible;
    else if ((fg & 7) == 1 && bg == 0) s += caps.underline;
    if ((fg & 8) != 0 && !reversed) s += caps.bold;
    if (blinking) s += caps.blink;
    return s;
  }
  if (blinking) s += caps.blink;
  switch (caps.colours) {
    case ColourDepth::trueColour:
      s += trueColourSequence(pcPalette[static_cast<std::size_t>(fg)], pcPalette[static_cast<std::size_t>(bg)]);
      break;
    case ColourDepth::palette256:
      s += formatted(caps.foreground, nearestPalette256(pcPalette[static_cast<std::size_t>(fg)]));
      s += formatted(caps.background, nearestPalette256(pcPalette[static_cast<std::size_t>(bg)]));
      break;
    case ColourDepth::ansi16:
      s += formatted(caps.foreground, ansiOfPcColour(fg));
      s += formatted(caps.background, ansiOfPcColour(bg));
      break;
    case ColourDepth::ansi8:
      // Eight colours: the bright half of the foregrounds is drawn bold.
      if ((fg & 8) != 0) s += caps.bold;
      s += formatted(caps.foreground, ansiOfPcColour(fg & 7));
      s += formatted(caps.background, ansiOfPcColour(bg));
      break;
    case ColourDepth::none:
      break;
  }
  return s;
}

std::string withoutPadding(std::string_view capability) {
  std::string out;
  out.reserve(capability.size());
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability[i] == '$' && i + 1 < capability.size() && capability[i + 1] == '<') {
      const std::size_t close = capability.find('>', i + 2);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

namespace {

// The evaluation of a parameterised capability: a stack of integers, the
// parameters and the variables of the terminfo language.
struct CapabilityMachine {
  std::array<int, 9> params{};
  std::array<int, 26> dynamicVars{};
  std::array<int, 26> staticVars{};
  std::array<int, 32> stack{};
  std::size_t depth = 0;

  void push(int v) {
    if (depth < stack.size()) stack[depth++] = v;
  }
  // An empty stack gives 0.
  int pop() { return depth > 0 ? stack[--depth] : 0; }
};

// Skips from just after %t (or %e) to just after the %e or %; that ends the
// branch at the same depth of %? … %;. With stopAtElse false, only %; ends it.
std::size_t skipBranch(std::string_view s, std::size_t i, bool stopAtElse) {
  int nesting = 0;
  while (i < s.size()) {
    if (s[i] != '%' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    const char c = s[i + 1];
    i += 2;
    if (c == '?') ++nesting;
    else if (c == ';') {
      if (nesting == 0) return i;
      --nesting;
    } else if (c == 'e' && nesting == 0 && stopAtElse) {
      return i;
    }
  }
  return i;
}

// A printf conversion (%d, %02x, %:-5s …) of the value on top of the stack;
// i is just after the %, and is left after the conversion letter. Anything
// else after a % is skipped.
void formatNumber(std::string_view s, std::size_t& i, CapabilityMachine& m, std::string& out) {
  std::string spec = "%";
  if (i < s.size() && s[i] == ':') ++i;
  while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == '#' || s[i] == ' ')) spec += s[i++];
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) spec += s[i++];
  if (i >= s.size()) return;
  char conversion = s[i++];
  if (conversion == 's') conversion = 'd';  // parameters are numbers here
  if (conversion != 'd' && conversion != 'o' && conversion != 'x' && conversion != 'X') return;
  spec += conversion;
  std::array<char, 64> buf{};
  const int n = std::snprintf(buf.data(), buf.size(), spec.c_str(), m.pop());
  if (n > 0) out.append(buf.data(), std::min(static_cast<std::size_t>(n), buf.size() - 1));
}

// The capability names its parameters with %p somewhere (%% is a percent sign).
bool pushesParameters(std::string_view s) {
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (s[i + 1] == 'p') return true;
    ++i;
  }
  return false;
}

}  // namespace

std::string expandCapability(std::string_view s, int p1, int p2) {
  CapabilityMachine m;
  m.params[0] = p1;
  m.params[1] = p2;
  // Without any %p, the conversions take the parameters in order.
  if (!pushesParameters(s))
    for (auto p = m.params.rbegin(); p != m.params.rend(); ++p) m.push(*p);
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '%') {
      out += s[i++];
      continue;
    }
    if (++i >= s.size()) break;
    const char c = s[i];
    switch (c) {
      case '%': out += '%'; ++i; break;
      case 'c': {
        // A NUL would end the string on the terminal side: it goes out as 0x80.
        const int v = m.pop();
        out += v == 0 ? '\x80' : static_cast<char>(v);
        ++i;
        break;
      }
      case 'p':
        if (i + 1 < s.size() && s[i + 1] >= '1' && s[i + 1] <= '9')
          m.push(m.params[static_cast<std::size_t>(s[i + 1] - '1')]);
        i += 2;
        break;
      case 'P':
      case 'g':
        if (i + 1 < s.size()) {
          const char v = s[i + 1];
          int* slot = v >= 'a' && v <= 'z'   ? &m.dynamicVars[static_cast<std::size_t>(v - 'a')]
                      : v >= 'A' && v <= 'Z' ? &m.staticVars[static_cast<std::size_t>(v - 'A')]
                                             : nullptr;
          if (slot != nullptr) {
            if (c == 'P') *slot = m.pop();
            else m.push(*slot);
          }
        }
        i += 2;
        break;
      case '\'':
        if (i + 2 < s.size()) m.push(static_cast<unsigned char>(s[i + 1]));
        i += 3;
        break;
      case '{': {
        int v = 0;
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
        if (i < s.size() && s[i] == '}') ++i;
        m.push(v);
        break;
      }
      case 'l': m.pop(); m.push(0); ++i; break;
      case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
      case '=': case '<': case '>': case 'A': case 'O': {
        const int b = m.pop(), a = m.pop();
        int v = 0;
        switch (c) {
          case '+': v = a + b; break;
          case '-': v = a - b; break;
          case '*': v = a * b; break;
          case '/': v = b != 0 ? a / b : 0; break;
          case 'm': v = b != 0 ? a % b : 0; break;
          case '&': v = a & b; break;
          case '|': v = a | b; break;
          case '^': v = a ^ b; break;
          case '=': v = a == b; break;
          case '<': v = a < b; break;
          case '>': v = a > b; break;
          case 'A': v = a && b; break;
          default: v = a || b; break;
        }
        m.push(v);
        ++i;
        break;
      }
      case '!': m.push(!m.pop()); ++i; break;
      case '~': m.push(~m.pop()); ++i; break;
      case 'i': ++m.params[0]; ++m.params[1]; ++i; break;
      case '?': ++i; break;
      case 't': i = m.pop() != 0 ? i + 1 : skipBranch(s, i + 1, true); break;
      case 'e': i = skipBranch(s, i + 1, false); break;
      case ';': ++i; break;
      default: formatNumber(s, i, m, out); break;
    }
  }
  return out;
}

TerminalRenderer::TerminalRenderer(TerminalCaps caps) : caps_(std::move(caps)) {
  const bool lineDrawing = !caps_.enterLineDrawing.empty() && !caps_.exitLineDrawing.empty();
  for (int b = 0; b < 256; ++b) {
    Glyph& g = glyphs_[static_cast<std::size_t>(b)];
    std::string text;
    if (caps_.utf8) {
      appendUtf8(text, b == 0 ? U' ' : cp437ToUnicode[b]);
    } else {
      const auto i = static_cast<std::size_t>(b);
      char ascii = b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '?';
      char letter = ' ';
      if (b < 0x20) {
        ascii = asciiLow[i];
        letter = lineDrawingLow[i];
      } else if (b == 0x7F) {
        ascii = '^';
      } else if (b >= 0x80) {
        ascii = asciiHigh[i - 0x80];
        letter = lineDrawingHigh[i - 0x80];
      }
      char sent = 0;
      if (lineDrawing && letter != ' ' && terminalHas(caps_.lineDrawingChars, letter, sent)) {
        text = std::string(1, sent);
        g.lineDrawing = true;
      } else {
        text = std::string(1, ascii);
      }
    }
    g.length = static_cast<std::uint8_t>(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) g.bytes[k] = text[k];
  }
  for (int a = 0; a < 256; ++a) {
    const auto attr = static_cast<std::uint8_t>(a);
    monoSequence_[static_cast<std::size_t>(a)] = attributeSequence(caps_, attr, true);
    colourSequence_[static_cast<std::size_t>(a)] =
        caps_.colours == ColourDepth::none ? monoSequence_[static_cast<std::size_t>(a)]
                                           : attributeSequence(caps_, attr, false);
    coloursOnly_[static_cast<std::size_t>(a)] = attributeSequence(caps_, attr, false, false);
  }
  // With eight colours the bright foregrounds are bold, which only a reset undoes.
  coloursOnlyUsable_ = caps_.colours == ColourDepth::trueColour || caps_.colours == ColourDepth::palette256 ||
                       caps_.colours == ColourDepth::ansi16;
}

void TerminalRenderer::setTerminalSize(int cols, int rows) {
  if (cols == termColumns_ && rows == termRows_) return;
  termColumns_ = cols;
  termRows_ = rows;
  originColumn_ = cols > screenColumns ? (cols - screenColumns) / 2 : 0;
  originRow_ = rows > screenRows ? (rows - screenRows) / 2 : 0;
  valid_ = false;
}

void TerminalRenderer::moveTo(int row, int column, std::string& out) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  out += expandCapability(caps_.cursorAddress, row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalRenderer::render(const VideoState& video, std::string& out) {
  cellsSent_ = 0;
  // Mode 7 is the monochrome display, whatever the terminal can do.
  const bool mono = video.mode == 7 || caps_.colours == ColourDepth::none;
  if (mono != shownMono_) {
    shownMono_ = mono;
    valid_ = false;
  }
  const auto& sequences = mono ? monoSequence_ : colourSequence_;
  if (!valid_) {
    out += caps_.attrsOff;
    out += caps_.clearScreen;
    attr_ = -1;
    lineDrawingOn_ = -1;
    cursorRow_ = cursorColumn_ = -1;
    cursorShown_ = -1;
  }
  const VideoPage& page = video.pages[0];
  // Without xenl, writing the terminal's bottom-right cell would scroll it.
  const bool cornerScrolls = caps_.autoMargins && !caps_.eatNewlineGlitch;
  for (int row = 0; row < screenRows; ++row) {
    const int termRow = originRow_ + row;
    for (int col = 0; col < screenColumns; ++col) {
      const std::size_t i = static_cast<std::size_t>(row * screenColumns + col);
      const Cell cell = page[i];
      if (valid_ && shown_[i] == cell) continue;
      shown_[i] = cell;
      const int termCol = originColumn_ + col;
      if (cornerScrolls && termRow == termRows_ - 1 && termCol == termColumns_ - 1) continue;
      moveTo(termRow, termCol, out);
      if (attr_ != cell.attr) {
        // Between two plain colour attributes the colours alone will do.
        const bool plainToPlain =
            !mono && coloursOnlyUsable_ && attr_ >= 0 && (attr_ & 0x80) == 0 && (cell.attr & 0x80) == 0;
        out += plainToPlain ? coloursOnly_[cell.attr] : sequences[cell.attr];
        attr_ = cell.attr;
        // A reset of the attributes may leave the line-drawing set as well.
        if (!caps_.utf8) lineDrawingOn_ = -1;
      }
      const Glyph& g = glyphs_[cell.ch];
      if (!caps_.utf8 && lineDrawingOn_ != (g.lineDrawing ? 1 : 0)) {
        out += g.lineDrawing ? caps_.enterLineDrawing : caps_.exitLineDrawing;
        lineDrawingOn_ = g.lineDrawing ? 1 : 0;
      }
      out.append(g.bytes.data(), g.length);
      ++cellsSent_;
      // After the terminal's last column the cursor position is the terminal's affair.
      if (termCol + 1 >= termColumns_) cursorRow_ = cursorColumn_ = -1;
      else cursorColumn_ = termCol + 1;
    }
  }
  valid_ = true;

  const bool hidden = (video.cursorShape & 0x2000) != 0;
  if (hidden) {
    if (cursorShown_ != 0) out += caps_.cursorInvisible;
    cursorShown_ = 0;
    return;
  }
  const int col = std::clamp(video.cursorCol, 0, screenColumns - 1);
  const int row = std::clamp(video.cursorRow, 0, screenRows - 1);
  moveTo(originRow_ + row, originColumn_ + col, out);
  if (cursorShown_ != 1) out += caps_.cursorVisible;
  cursorShown_ = 1;
}

namespace {

// Characters of a UTF-8 text.
std::size_t charCount(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The first `chars` characters of a UTF-8 text.
std::string firstChars(std::string_view utf8, std::size_t chars) {
  std::size_t i = 0, n = 0;
  for (; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (n == chars) break;
      ++n;
    }
  }
  return std::string(utf8.substr(0, i));
}

// The text wrapped at blanks in lines of `width` characters; false when a
// word is wider than that.
bool wrapText(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
  lines.clear();
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (charCount(word) > width) return false;
    if (line.empty()) {
      line = word;
    } else if (charCount(line) + 1 + charCount(word) <= width) {
      line += ' ';
      line += word;
    } else {
      lines.push_back(line);
      line = word;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return true;
}

}  // namespace

std::vector<std::string> tooSmallMessage(int columns, int rows) {
  if (columns < 1 || rows < 1) return {};
  const std::string size = std::to_string(columns) + " × " + std::to_string(rows);
  // No blank inside "80 × 25" where a line may break in the shorter texts.
  const std::string texts[] = {
      "Agrandissez la fenêtre à 80 × 25 au moins (actuellement " + size + ").",
      "Agrandissez la fenêtre à 80×25 au moins (" + size + ").",
      "Agrandissez la fenêtre à 80×25 au moins.",
      "Fenêtre trop petite : 80×25 au moins.",
      "80×25 au moins",
  };
  // The last column stays free: a terminal may scroll when it is written.
  const std::size_t width = static_cast<std::size_t>(columns > 1 ? columns - 1 : 1);
  std::vector<std::string> lines;
  for (const std::string& text : texts)
    if (wrapText(text, width, lines) && lines.size() <= static_cast<std::size_t>(rows)) return lines;
  return {firstChars("80×25", width)};
}

bool namesUtf8(std::string_view codeset) {
  std::string folded;
  for (const char c : codeset)
    if (c != '-' && c != '_') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return folded == "utf8";
}

std::string asciiText(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeUtf8(utf8, i);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    std::uint8_t b = 0;
    if (c == U'×') {
      out += 'x';
    } else if (unicodeToCp437(c, b) && b >= 0x80 && b < 0xB0) {
      out += asciiHigh[b - 0x80];
    } else {
      out += '?';
    }
  }
  return out;
}
