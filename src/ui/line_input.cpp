// The line editor and its two callers: text input that offers to stop on
// F3, and number input.
#include <algorithm>
#include <limits>

#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

// Writes text at the cursor in attr; the current attribute is kept.
void writeIn(std::uint8_t attr, std::string_view text) {
  const std::uint8_t saved = Screen_Attr();
  Screen_SetAttr(attr);
  Screen_Write(text);
  Screen_SetAttr(saved);
}

std::string tailFrom(const std::string& text, int pos) { return text.substr(static_cast<std::size_t>(pos - 1)); }

}  // namespace

bool editLine(int x, int y, std::string& text, int maxLen, const CharSet& allowed, bool withKeyBar) {
  ProgramState& ps = programState();
  maxLen = std::max(maxLen, 0);
  // The field holds maxLen characters; a longer text would not fit in it.
  if (static_cast<int>(text.size()) > maxLen) text.resize(static_cast<std::size_t>(maxLen));
  const std::uint8_t key = ps.screenColours.keyAttr;

  if (withKeyBar) menuKeyBar(false);
  ps.backToMenu = false;
  int pos = static_cast<int>(text.size()) + 1;
  Screen_GotoXY(x, y);
  writeIn(key, text + spaces(maxLen - static_cast<int>(text.size())));

  for (;;) {
    const int length = static_cast<int>(text.size());
    Screen_GotoXY(x + pos - 1, y);
    showCursor();
    ps.lastKey = readKey();
    hideCursor();
    const KeyString& k = ps.lastKey;

    if (k.isChar(keyEnter) || k.isChar(keyTab) || k.isScan(scanHome) || k.isScan(scanUp) || k.isScan(scanDown))
      break;
    if (k.isScan(scanF3)) return true;  // field and key bar stay as they are
    if (k.isChar(keyBackspace)) {
      if (pos > 1) {
        --pos;
        text.erase(static_cast<std::size_t>(pos - 1), 1);
        Screen_GotoXY(x + pos - 1, y);
        writeIn(key, tailFrom(text, pos) + " ");
      }
    } else if (k.isScan(scanDel)) {
      if (pos <= length) {
        text.erase(static_cast<std::size_t>(pos - 1), 1);
        Screen_GotoXY(x + pos - 1, y);
        writeIn(key, tailFrom(text, pos) + " ");
      }
    } else if (k.isScan(scanLeft)) {
      if (pos >= 2) --pos;
    } else if (k.isScan(scanRight)) {
      if (pos <= length) ++pos;
    } else if (k.length == 1) {
      const std::uint8_t c = k.bytes[0];
      // Control characters are never part of a text, whatever the set says.
      if (c >= 0x20 && allowed.test(c) && length < maxLen) {
        text.insert(static_cast<std::size_t>(pos - 1), 1, static_cast<char>(c));
        Screen_GotoXY(x + pos - 1, y);
        writeIn(key, tailFrom(text, pos));
        ++pos;
      }
    }
  }

  Screen_GotoXY(x, y);
  Screen_Write(text + spaces(maxLen - static_cast<int>(text.size())));
  if (withKeyBar) menuKeyBar(true);
  return false;
}

void inputLine(int x, int y, std::string& text, int maxLen, const CharSet& allowed, bool withKeyBar) {
  ProgramState& ps = programState();
  while (editLine(x, y, text, maxLen, allowed, withKeyBar)) {
    stopDialogue();
    if (ps.backToMenu) {  // the user confirmed the stop
      ps.stopRequested = true;
      return;
    }
  }
}

std::int32_t inputNumber(int x, int y, int maxLen) {
  ProgramState& ps = programState();
  const CharSet digits = digitSet();
  std::string text;
  do {
    inputLine(x, y, text, maxLen, digits, true);
  } while (text.empty() && !ps.backToMenu);
  if (ps.backToMenu) return 0;
  // Values beyond 32 bits, which no field of the program can hold, stop at the largest.
  constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();
  std::int64_t value = 0;
  for (char c : text) value = std::min(largest, value * 10 + (c - '0'));
  return static_cast<std::int32_t>(value);
}
