// Console key events to PC key presses, PC attributes to console attributes.
#include "console_translate.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/terminal_render.h"

namespace {

// Scan codes of the keys of the cursor pad, which the PC also gives for the
// numeric keypad when Num Lock is off.
bool isCursorPadScan(std::uint8_t scan) {
  switch (scan) {
    case scanHome: case scanUp: case scanPgUp: case scanLeft: case scanRight:
    case scanEnd: case scanDown: case scanPgDn: case scanIns: case scanDel:
      return true;
    default:
      return false;
  }
}

// The codes of the cursor-pad keys with Ctrl, and with Alt (grey keys only).
std::uint8_t ctrlCursorScan(std::uint8_t scan) {
  switch (scan) {
    case scanHome: return 119;
    case scanUp: return 141;
    case scanPgUp: return 132;
    case scanLeft: return 115;
    case scanRight: return 116;
    case scanEnd: return 117;
    case scanDown: return 145;
    case scanPgDn: return 118;
    case scanIns: return 146;
    default: return 147;  // Del
  }
}

std::uint8_t altCursorScan(std::uint8_t scan) {
  // Alt+Home is 151, and the others follow the order of their scan codes.
  return static_cast<std::uint8_t>(scan + 80);
}

// Scan code of a key named only by its virtual-key code (input that some
// programs synthesise without a scan code); 0 for a key without one here.
std::uint8_t scanOfVirtualKey(std::uint16_t vk, bool& cursorKey) {
  cursorKey = true;
  switch (vk) {
    case vkHome: return scanHome;
    case vkUp: return scanUp;
    case vkPrior: return scanPgUp;
    case vkLeft: return scanLeft;
    case vkRight: return scanRight;
    case vkEnd: return scanEnd;
    case vkDown: return scanDown;
    case vkNext: return scanPgDn;
    case vkInsert: return scanIns;
    case vkDelete: return scanDel;
    default: break;
  }
  cursorKey = false;
  if (vk >= vkF1 && vk < vkF1 + 10) return static_cast<std::uint8_t>(scanF1 + (vk - vkF1));
  if (vk == vkF1 + 10) return 87;  // F11
  if (vk == vkF12) return 88;
  return 0;
}

// Keys whose scan code alone is what the PC gives with Alt: the letters and
// the punctuation of the main block, Esc, Backspace and Enter.
bool isAltScanKey(std::uint8_t scan) {
  return scan == 1 || scan == 14 || (scan >= 16 && scan <= 28) || (scan >= 30 && scan <= 41) ||
         (scan >= 43 && scan <= 53);
}

bool characterKey(char16_t unit, KeyEvent& key) {
  std::uint8_t byte = 0;
  // A surrogate half is part of a character outside code page 437.
  if (unit >= 0xD800 && unit <= 0xDFFF) return false;
  if (!unicodeToCp437(static_cast<char32_t>(unit), byte) || byte == 0) return false;
  key = KeyEvent::character(byte);
  return true;
}

}  // namespace

bool decodeConsoleKey(const ConsoleKeyRecord& record, KeyEvent& key) {
  if (!record.keyDown) {
    // A character typed as Alt+digits of the keypad comes with the release of Alt.
    return record.virtualKey == vkMenu && record.unicodeChar != 0 && characterKey(record.unicodeChar, key);
  }
  const bool alt = (record.controlKeys & (consoleLeftAlt | consoleRightAlt)) != 0;
  const bool ctrl = (record.controlKeys & (consoleLeftCtrl | consoleRightCtrl)) != 0;
  const bool shift = (record.controlKeys & consoleShift) != 0;
  bool enhanced = (record.controlKeys & consoleEnhancedKey) != 0;
  // AltGr reports itself as Right Alt with Left Ctrl; Alt with Ctrl types
  // characters as AltGr does. Only Alt without Ctrl is the PC's Alt.
  const bool plainAlt = alt && !ctrl;

  auto scan = static_cast<std::uint8_t>(record.scanCode);
  if (record.scanCode == 0 || record.scanCode > 0xFF) {
    bool cursorKey = false;
    scan = scanOfVirtualKey(record.virtualKey, cursorKey);
    enhanced = enhanced || cursorKey;
  }

  if (scan >= scanF1 && scan <= scanF10) {
    const int shiftBy = plainAlt ? 45 : ctrl ? 35 : shift ? 25 : 0;
    key = KeyEvent::extended(static_cast<std::uint8_t>(scan + shiftBy));
    return true;
  }
  if (scan == 87 || scan == 88) {  // F11, F12
    const int shiftBy = plainAlt ? 6 : ctrl ? 4 : shift ? 2 : 0;
    key = KeyEvent::extended(static_cast<std::uint8_t>(133 + (scan - 87) + shiftBy));
    return true;
  }
  // The keypad with Num Lock on types digits: those are characters below.
  if (isCursorPadScan(scan) && (enhanced || record.unicodeChar == 0)) {
    if (plainAlt) {
      // Alt with the keypad composes a character code, given on release.
      if (!enhanced) return false;
      key = KeyEvent::extended(altCursorScan(scan));
      return true;
    }
    key = KeyEvent::extended(ctrl ? ctrlCursorScan(scan) : scan);
    return true;
  }
  if (record.virtualKey == vkTab && !plainAlt) {
    if (ctrl) {
      key = KeyEvent::extended(148);
      return true;
    }
    if (shift) {
      key = KeyEvent::extended(15);  // Shift+Tab, the back tab
      return true;
    }
  }
  if (plainAlt) {
    // Alt with the keypad composes a character code, given on release.
    if (!enhanced && scan >= 71 && scan <= 83) return false;
    if (scan >= 2 && scan <= 13) {  // the digits, - and = of the main block
      key = KeyEvent::extended(static_cast<std::uint8_t>(scan + 118));
      return true;
    }
    if (isAltScanKey(scan)) {
      key = KeyEvent::extended(scan == 28 && enhanced ? 166 : scan);
      return true;
    }
    return false;
  }
  return record.unicodeChar != 0 && characterKey(record.unicodeChar, key);
}

std::uint16_t consoleAttribute(std::uint8_t pcAttr, bool monochrome) {
  if (!monochrome) return static_cast<std::uint16_t>(pcAttr & 0x7F);
  const int fg = pcAttr & 0x0F;
  const int bg = (pcAttr >> 4) & 0x07;
  if ((fg & 7) == 0 && bg == 7) return 0x70;
  if ((fg & 7) == 0 && bg == 0) return 0x00;
  std::uint16_t out = (fg & 8) != 0 ? 0x0F : 0x07;
  if ((fg & 7) == 1 && bg == 0) out |= consoleUnderscore;
  return out;
}

void consoleCells(const VideoPage& page, bool monochrome, ConsoleCell* out) {
  for (int i = 0; i < screenColumns * screenRows; ++i) {
    const Cell cell = page[static_cast<std::size_t>(i)];
    out[i].ch = cell.ch == 0 ? u' ' : static_cast<char16_t>(cp437ToUnicode[cell.ch]);
    out[i].attr = consoleAttribute(cell.attr, monochrome);
  }
}

namespace {

// The PC colour (0-15) nearest to an RGB colour.
std::uint8_t nearestPcColour(int r, int g, int b) {
  std::uint8_t best = 0;
  int bestDistance = -1;
  for (std::size_t c = 0; c < pcPalette.size(); ++c) {
    const int dr = r - pcPalette[c].r, dg = g - pcPalette[c].g, db = b - pcPalette[c].b;
    const int d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = static_cast<std::uint8_t>(c);
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

void consolePictureCells(const EgaFrame& frame, int cols, int rows, std::vector<ConsoleCell>& out) {
  out.assign(static_cast<std::size_t>(std::max(cols, 0) * std::max(rows, 0)), ConsoleCell{u' ', 0x00});
  if (cols <= 0 || rows <= 0 || frame.width <= 0 || frame.height <= 0 ||
      frame.rgb.size() < static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3)
    return;
  // The picture in half cells, as large as it fits.
  const int across = cols, down = 2 * rows;
  int width = across, height = frame.height * across / frame.width;
  if (height > down) {
    height = down;
    width = std::max(1, frame.width * down / frame.height);
  }
  height = std::max(1, height);
  const int left = (across - width) / 2;
  const int top = (down - height) / 2;
  for (int y = 0; y < height; ++y) {
    const int y0 = y * frame.height / height, y1 = std::max(y0 + 1, (y + 1) * frame.height / height);
    for (int x = 0; x < width; ++x) {
      const int x0 = x * frame.width / width, x1 = std::max(x0 + 1, (x + 1) * frame.width / width);
      long r = 0, g = 0, b = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* p = &frame.rgb[(static_cast<std::size_t>(sy) * frame.width + x0) * 3];
        for (int sx = x0; sx < x1; ++sx, p += 3, ++n) {
          r += p[0];
          g += p[1];
          b += p[2];
        }
      }
      const std::uint8_t colour = nearestPcColour(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
      const int half = top + y;
      ConsoleCell& cell = out[static_cast<std::size_t>((half / 2) * cols + left + x)];
      cell.ch = u'▀';
      // The upper pixel is the foreground, the lower one the background.
      cell.attr = (half % 2 == 0) ? static_cast<std::uint16_t>((cell.attr & 0xF0) | colour)
                                  : static_cast<std::uint16_t>((cell.attr & 0x0F) | (colour << 4));
    }
  }
}

ConsoleCursor consoleCursor(std::uint16_t shape, std::uint8_t mode) {
  ConsoleCursor cursor;
  cursor.visible = (shape & 0x2000) == 0;
  const int start = (shape >> 8) & 0x1F;
  const int end = shape & 0x1F;
  const int cellLines = mode == 7 ? 14 : 8;
  // An end line above the start line gives the PC a cursor that fills the cell.
  const int lines = end >= start ? end - start + 1 : cellLines;
  cursor.percent = static_cast<std::uint32_t>(std::clamp(lines * 100 / cellLines, 1, 100));
  return cursor;
}

int consoleOrigin(int windowFirst, int windowCells, int screenCells) {
  return windowFirst + (windowCells > screenCells ? (windowCells - screenCells) / 2 : 0);
}
