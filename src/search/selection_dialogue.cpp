// The selection dialogue: the criteria menu in "menu1", value lists in
// "menu2", subtype lists in "menu3", refusals in "message", and the
// co-occurrence question.
#include <string>

#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "search/criteria.h"
#include "search/word_list.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr int lineNoSelection = 1;
constexpr int lineEndSelection = criteriaMenuLines;
constexpr int starColumn = 2;
constexpr int contextsEntry = 3;  // main-menu line "Contextes de phrase"

// Writes text at (col, row) of the active region in attr; the current attribute stays.
void writeAt(int col, int row, std::string_view text, std::uint8_t attr) {
  const std::uint8_t saved = Screen_Attr();
  Screen_SetAttr(attr);
  Screen_GotoXY(col, row);
  Screen_Write(text);
  Screen_SetAttr(saved);
}

// The star, or a blank, in column 2 of a line of the current window.
void markLine(int line, bool ticked) {
  Screen_GotoXY(starColumn, line);
  Screen_WriteChar(ticked ? '*' : ' ');
}

// The two lines under the menus: rows 20 and 21, the last two of the work area.
void writeInstructions() {
  selectZone(2);
  Screen_GotoXY(3, 20);
  Screen_Write(cp437("Vous pouvez faire jusqu'à 3 sélections. Dans chacune d'entre elles,"));
  Screen_GotoXY(3, 21);
  Screen_Write(cp437("les critères doivent être compatibles entre eux."));
}

// The 13 lines of the criteria menu for selection s, in the current window.
void writeCriteriaMenu(int s) {
  Screen_Clear();
  for (int line = 1; line <= criteriaMenuLines; ++line) {
    Screen_GotoXY(1, line);
    Screen_Write(spaces(6) + criteriaMenuLabel(line, s));
  }
}

// "Demande incompatible avec la partie du discours" until a key is pressed.
void showRefusal() {
  const ProgramState& ps = programState();
  Window_Open("message", true);
  const std::string first = cp437("Demande incompatible avec la partie du discours");
  const std::string second = cp437(" Appuyez sur une touche pour continuer.");
  const int width = Screen_RegionWidth();
  writeAt((width - static_cast<int>(first.size())) / 2 + 1, 1, first, Screen_Attr());
  writeAt((width - static_cast<int>(second.size())) / 2 + 1, 2, second, ps.screenColours.keyAttr);
  flushKeyboard();
  readKey();
  Window_Close("message");
}

// The values of criterion k (3..11) for the selection, after the
// compatibility check for the criteria that have one; false when refused.
bool askCriterionValues(Selection& selection, int k) {
  if (!criterionAllowed(selection, k)) {
    showRefusal();
    return false;
  }
  chooseValues("menu2", criterionValues(k), selection.criterionCodes[static_cast<std::size_t>(k)]);
  return true;
}

// The words of criterion 1: menu1 is hidden while the word list has the screen.
void askWords(int s) {
  Window_Save("menu1");
  Window_Close("menu1");
  editWordList(s);
  if (programState().backToMenu) return;
  showF3Bar("MENU");
  writeInstructions();
  Window_Open("menu1", true);
  Window_Restore("menu1");
}

// Criterion k was left without any value: it is unticked again.
bool receivedNothing(const Selection& selection, int k) {
  if (k == criterionWords) return selection.wordCount == 0;
  return selection.criterionCodes[static_cast<std::size_t>(k)].empty();
}

}  // namespace

int toggleValue(const ValueList& list, BString<12>& target, int start, bool& unticked) {
  ProgramState& ps = programState();
  unticked = false;
  Screen_Clear();
  for (int i = 1; i <= list.count(); ++i) {
    const bool ticked = target.view().find(list.code(i)) != std::string_view::npos;
    Screen_GotoXY(1, i);
    Screen_Write(std::string(ticked ? " *" : "  ") + spaces(3) + list.labels[static_cast<std::size_t>(i - 1)]);
  }
  Screen_GotoXY(1, list.count() + 1);
  Screen_Write(spaces(5) + "Retour");

  const int line = listSelect(start, list.count() + 1);
  if (line == 0) {
    ps.stopRequested = true;
    ps.backToMenu = true;
    return 0;
  }
  if (line <= list.count()) {
    const char code = list.code(line);
    std::string codes = target.str();
    const std::size_t at = codes.find(code);
    if (at != std::string::npos) {
      codes.erase(at, 1);
      unticked = true;
      markLine(line, false);
    } else {
      codes.push_back(code);
      markLine(line, true);
    }
    target = codes;
  }
  return line;
}

void chooseValues(std::string_view windowName, const ValueList& list, BString<12>& target) {
  Window_Open(windowName, true);
  int line = 1;
  bool unticked = false;
  do {
    line = toggleValue(list, target, line, unticked);
  } while (line != 0 && line <= list.count());
  Window_Close(windowName);
}

void choosePartOfSpeech(Selection& selection) {
  const ValueList& list = criterionValues(criterionPartOfSpeech);
  BString<12>& target = selection.criterionCodes[criterionPartOfSpeech];
  Window_Open("menu2", true);
  int line = 1;
  bool unticked = false;
  for (;;) {
    line = toggleValue(list, target, line, unticked);
    if (line == 0 || line > list.count()) break;
    if (unticked) continue;
    const char code = list.code(line);
    if (const ValueList* subtypes = subtypeValues(code)) {
      chooseValues("menu3", *subtypes, selection.subtypeCodes[static_cast<std::size_t>(code - '0')]);
      if (programState().backToMenu) break;
    }
  }
  Window_Close("menu2");
}

void chooseSelections() {
  ProgramState& ps = programState();
  SelectionState& st = selectionState();
  resetSelections();
  const int zone = currentZone();

  selectZone(2);
  showF3Bar("MENU");
  writeInstructions();
  Window_Open("menu1", true);

  bool finished = false;
  while (!finished) {
    const int s = st.selectionCount + 1;
    Selection& selection = selectionRecord(s);
    clearSelection(selection);
    writeCriteriaMenu(s);
    int line = 1;
    for (;;) {
      line = listSelect(line, criteriaMenuLines);
      if (line == 0) {
        ps.stopRequested = true;
        ps.backToMenu = true;
        Window_Close("menu1");
        selectZone(zone);
        return;
      }
      if (line == lineEndSelection) {
        st.selectionCount = s;
        finished = s == maxSelections;
        break;
      }
      if (line == lineNoSelection) {
        // A selection with ticked criteria is neither dropped nor ended here:
        // its criteria stay until they are unticked or the selection is ended.
        if (selection.criterionCount == 0) {
          finished = true;
          break;
        }
        continue;
      }
      const int k = line - 1;
      const auto ki = static_cast<std::size_t>(k);
      if (selection.criterionTicked[ki]) {
        selection.criterionTicked[ki] = false;
        --selection.criterionCount;
        markLine(line, false);
        continue;
      }
      selection.criterionTicked[ki] = true;
      ++selection.criterionCount;
      markLine(line, true);
      bool refused = false;
      switch (k) {
        case criterionWords: askWords(s); break;
        case criterionPartOfSpeech: choosePartOfSpeech(selection); break;
        default: refused = !askCriterionValues(selection, k); break;
      }
      if (ps.backToMenu) {
        // The word list closed menu1 already; every other list left it open.
        if (k != criterionWords) Window_Close("menu1");
        selectZone(zone);
        return;
      }
      // A refused criterion goes even when codes of an earlier choice remain.
      if (refused || receivedNothing(selection, k)) {
        selection.criterionTicked[ki] = false;
        --selection.criterionCount;
        markLine(line, false);
      }
    }
  }
  Window_Close("menu1");

  st.cooccurrence = false;
  if (st.selectionCount > 1 && ps.menuChoice == contextsEntry) {
    selectZone(1);
    st.cooccurrence = askYesNo(10, 25, cp437("Cooccurrence entre les sélections"), false);
  }
  selectZone(zone);
}
