// The modal dialogues: the message frame and message box, the stop dialogue,
// yes/no questions and the continue prompt. Each takes part in the flag
// protocol: leaving with F3 or Esc, and every message box, send the caller
// back towards the main menu.
#include <algorithm>

#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"

namespace {

constexpr std::size_t messageWidth = 60;
constexpr int maxMessageLines = 20;  // box rows 1 to 24

constexpr std::string_view continueText = "Appuyez sur une touche pour continuer, F3 pour arrêter";

// Writes text at the cursor in attr; the current attribute is kept.
void writeIn(std::uint8_t attr, std::string_view text) {
  const std::uint8_t saved = Screen_Attr();
  Screen_SetAttr(attr);
  Screen_Write(text);
  Screen_SetAttr(saved);
}

std::string repeated(std::uint8_t ch, int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(ch)); }

// The capital of an ordinary key's character, 0 for an extended key.
std::uint8_t capitalKey(const KeyString& key) {
  if (key.length != 1) return 0;
  const std::uint8_t c = key.bytes[0];
  return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace

std::vector<std::string> messageLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    if (text.size() <= messageWidth) {
      lines.emplace_back(text);
      break;
    }
    std::size_t cut = messageWidth;  // no blank: the word is split
    for (std::size_t p = messageWidth; p >= 1; --p) {
      if (text[p - 1] == ' ') {
        cut = p;
        break;
      }
    }
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

void layoutMessage(std::string_view text) {
  std::vector<std::string> lines = messageLines(text);
  if (lines.size() > maxMessageLines) lines.resize(maxMessageLines);
  const int n = static_cast<int>(lines.size());
  const int top = std::min(12, 21 - n);

  selectZone(1);
  drawBox(8, top, 72, top + 3 + n, programState().screenColours.frameAttr, 2);
  const std::string blanks = spaces(63);
  for (int row = top + 1; row <= top + 2 + n; ++row) {
    Screen_GotoXY(9, row);
    Screen_Write(blanks);
  }
  for (int k = 0; k < n; ++k) {
    Screen_GotoXY(10, top + 2 + k);
    Screen_Write(lines[static_cast<std::size_t>(k)]);
  }
  selectZone(previousZone());
}

void messageBox(std::string_view text) {
  const int x = Screen_WhereX(), y = Screen_WhereY();
  saveScreen();
  layoutMessage(text);
  waitMenuKey();
  restoreScreen();
  Screen_GotoXY(x, y);
  programState().backToMenu = true;
}

void stopDialogue() {
  ProgramState& ps = programState();
  const int x = Screen_WhereX(), y = Screen_WhereY();
  saveScreen();
  selectZone(1);

  const std::uint8_t key = ps.screenColours.keyAttr;
  const std::string vertical(1, static_cast<char>(boxChar(2, 5)));
  const std::string empty = vertical + spaces(47) + vertical;
  Screen_GotoXY(16, 10);
  writeIn(key, std::string(1, static_cast<char>(boxChar(2, 0))) + repeated(boxChar(2, 4), 47) +
                   std::string(1, static_cast<char>(boxChar(2, 1))));
  Screen_GotoXY(16, 11);
  writeIn(key, empty);
  Screen_GotoXY(16, 12);
  writeIn(key, vertical + cp437("  Voulez-vous arrêter le traitement ? (O/N) "));
  Screen_Write(" ");  // the answer cell, column 61
  writeIn(key, "  " + vertical);
  Screen_GotoXY(16, 13);
  writeIn(key, empty);
  Screen_GotoXY(16, 14);
  writeIn(key, std::string(1, static_cast<char>(boxChar(2, 2))) + repeated(boxChar(2, 4), 47) +
                   std::string(1, static_cast<char>(boxChar(2, 3))));

  ps.backToMenu = false;
  Screen_GotoXY(61, 12);
  showCursor();
  std::uint8_t answer = 0;
  while (answer != 'O' && answer != 'N') {
    ps.lastKey = readKey();
    answer = capitalKey(ps.lastKey);
  }
  hideCursor();
  if (answer == 'O') {
    ps.backToMenu = true;
    ps.stopRequested = true;
  }

  selectZone(previousZone());
  restoreScreen();
  Screen_GotoXY(x, y);
}

bool askYesNo(int x, int y, std::string_view question, bool defaultAnswer) {
  ProgramState& ps = programState();
  menuKeyBar(false);
  Screen_GotoXY(x, y);
  Screen_Write(question);
  Screen_Write(" ? (O/N) ");
  const int answerX = Screen_WhereX(), answerY = Screen_WhereY();
  writeIn(ps.screenColours.keyAttr, defaultAnswer ? "O" : "N");

  bool answer = defaultAnswer;
  for (;;) {
    Screen_GotoXY(answerX, answerY);
    showCursor();
    ps.lastKey = readKey();
    hideCursor();
    if (ps.lastKey.isLeave()) {
      ps.backToMenu = true;
      ps.stopRequested = true;
      return defaultAnswer;
    }
    const std::uint8_t c = capitalKey(ps.lastKey);
    if (c == keyEnter) break;  // the default stands
    if (c == 'O' || c == 'N') {
      answer = c == 'O';
      break;
    }
  }
  // The answer takes the place of the default.
  Screen_GotoXY(answerX, answerY);
  writeIn(ps.screenColours.keyAttr, answer ? "O" : "N");
  menuKeyBar(true);
  return answer;
}

bool continuePrompt() {
  ProgramState& ps = programState();
  flushKeyboard();
  // The prompt goes on the row after region row b - 2, b being the 0-based
  // screen row of the region's bottom edge: the status line (screen row 23)
  // in zones 1 and 2. In a region too short for that row, the prompt takes
  // its last row.
  const int height = Screen_RegionHeight();
  const int row = std::max(1, std::min(videoState().regionBottom - 2, height - 1));
  Screen_GotoXY(2, row);
  if (row < height) Screen_WriteLn();
  else Screen_GotoXY(1, row);
  const int promptX = Screen_WhereX(), promptY = Screen_WhereY();
  const std::string prompt = cp437(continueText);
  writeIn(ps.screenColours.keyAttr, prompt);

  ps.lastKey = readKey();
  // The prompt goes once it has been answered.
  Screen_GotoXY(promptX, promptY);
  Screen_Write(spaces(static_cast<int>(prompt.size())));
  Screen_GotoXY(promptX, promptY);
  if (ps.lastKey.isLeave()) {
    ps.backToMenu = true;
    ps.stopRequested = true;
    return false;
  }
  return true;
}
