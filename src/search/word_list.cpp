// The word list of a selection: the two-column grid editor and the list
// files LISTE<n><letter>.DAT of the start directory.
#include "search/word_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "corpus/file_access.h"
#include "format/index_record.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "search/matching.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

constexpr int gridRows = 20;
constexpr int boxLeft = 14, boxTop = 3, boxRight = 66, boxBottom = 24, boxMiddle = 40;
constexpr int questionColumn = 10, questionRow = 25;
// A drive with this many bytes free or fewer does not receive the list.
constexpr std::int64_t minimumFreeSpace = 256;

// Screen column of the cell of grid column k (1 or 2).
constexpr int cellColumn(int k) { return 26 * k - 11; }

// + stands for a space, = for a hyphen and ` for an apostrophe inside a word.
void replaceMarkup(BString<wordLength>& entry) {
  std::string text = entry.str();
  for (char& c : text) {
    if (c == '+') c = ' ';
    else if (c == '=') c = '-';
    else if (c == '`') c = '\'';
  }
  entry = text;
}

void emptyEntries(Selection& selection) {
  for (auto& word : selection.words) word.clear();
  selection.wordCount = 0;
}

// Entry i (1..40) of the list.
BString<wordLength>& entry(Selection& selection, int i) { return selection.words[static_cast<std::size_t>(i)]; }

// Leading characters outside the editing set go, and so do the blanks
// around the word: a cell holding only blanks is empty.
void trimEntry(BString<wordLength>& word) {
  const CharSet& set = wordEditingSet();
  std::string text = word.str();
  std::size_t first = 0;
  while (first < text.size() && (!set.test(static_cast<std::uint8_t>(text[first])) || text[first] == ' ')) ++first;
  text.erase(0, first);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  word = text;
}

// The name of the file written before it takes the list's name: the same
// name with the extension $$$, or, for a name without the extension .DAT,
// with another last character (never the list's own name).
std::string temporaryName(const std::string& fileName) {
  std::string name = fileName;
  if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".DAT") == 0) return name.substr(0, name.size() - 3) + "$$$";
  if (name.empty()) return "$";
  name.back() = name.back() == '$' ? '#' : '$';
  return name;
}

// A question on row 25 of the whole screen; false with backToMenu set for Esc/F3.
bool ask(std::string_view utf8Question, bool defaultAnswer, bool& answer) {
  answer = askYesNo(questionColumn, questionRow, cp437(utf8Question), defaultAnswer);
  return !programState().backToMenu;
}

// A line in the message window over the dialogue, until a key is pressed;
// the dialogue goes on afterwards.
// A text longer than the window's line is said over as many windows as it
// needs, cut at a blank.
void tell(const std::string& first) {
  const ProgramState& ps = programState();
  const std::string second = cp437(" Appuyez sur une touche pour continuer.");
  std::string rest = first;
  do {
    Window_Open("message", true);
    const auto width = static_cast<std::size_t>(std::max(Screen_RegionWidth(), 1));
    std::size_t cut = rest.size();
    if (cut > width) {
      cut = rest.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) cut = width;
    }
    const std::string shown = rest.substr(0, cut);
    rest.erase(0, std::min(rest.find_first_not_of(' ', cut), rest.size()));
    Screen_GotoXY((static_cast<int>(width) - static_cast<int>(shown.size())) / 2 + 1, 1);
    Screen_Write(shown);
    const std::uint8_t saved = Screen_Attr();
    Screen_SetAttr(ps.screenColours.keyAttr);
    Screen_GotoXY((static_cast<int>(width) - static_cast<int>(second.size())) / 2 + 1, 2);
    Screen_Write(second);
    Screen_SetAttr(saved);
    flushKeyboard();
    readKey();
    Window_Close("message");
  } while (!rest.empty());
}

// The list could not be kept for lack of room: said in the message window,
// and the search goes on with the list in memory.
void tellNotSaved() { tell(cp437("Disque plein : la liste n'est pas conservée.")); }

// The words of the list that name no key of the corpus, shown so that a
// misspelt word is seen before the search; the list stays as it is.
void tellAbsentWords(const Selection& selection) {
  const std::string line = absentWordsText(selection);
  if (!line.empty()) tell(line);
}

// Keeps the list on disk unless the drive is nearly full; a failed write is
// reported with its DOS message (backToMenu set).
void keepList(const std::string& fileName, const Selection& selection) {
  std::int64_t freeBytes = 0;
  if (File_FreeSpace(programState().startDir.view(), freeBytes) && freeBytes <= minimumFreeSpace) {
    tellNotSaved();
    return;
  }
  if (saveWordList(fileName, selection)) return;
  // A folder left where the list is first written blocks every save: said
  // by name, since "Accès refusé." alone tells the user nothing to do.
  const std::string temporary = temporaryName(fileName);
  if (File_IsDirectory(temporary)) {
    messageBox(cp437("Liste non enregistrée : un dossier occupe le nom de son fichier temporaire ") + temporary +
               cp437(" ; supprimez-le."));
    programState().stopRequested = true;
    return;
  }
  File_ReportError();
}

// Clears rows 2 to 25 and hands the work area back.
void leave() {
  selectZone(1);
  clearRows(2, 25);
  selectZone(2);
}

}  // namespace

const CharSet& wordEditingSet() {
  static const CharSet set = [] {
    CharSet s;
    for (char c : std::string_view(" #$%&'*+-@_`")) s.set(static_cast<std::uint8_t>(c));
    for (int c = '0'; c <= '9'; ++c) s.set(static_cast<std::size_t>(c));
    for (int c = 'A'; c <= 'Z'; ++c) s.set(static_cast<std::size_t>(c));
    for (int c = 'a'; c <= 'z'; ++c) s.set(static_cast<std::size_t>(c));
    for (int c = 0x80; c <= 0xA5; ++c) s.set(static_cast<std::size_t>(c));
    for (int c = 0xE0; c <= 0xEB; ++c) s.set(static_cast<std::size_t>(c));
    return s;
  }();
  return set;
}

std::string wordListFileName(int s) {
  const ProgramState& ps = programState();
  if (s < 1 || s > maxSelections) s = 1;
  std::string name = ps.startDir.str();
  name += "LISTE";
  name += static_cast<char>('0' + s);
  name += static_cast<char>(64 + ps.corpusIndex);
  name += ".DAT";
  return name;
}

bool loadWordList(const std::string& fileName, Selection& selection) {
  emptyEntries(selection);
  LineReader reader;
  if (!File_OpenText(fileName, reader)) return false;
  bool ok = true;
  std::string line;
  int count = 0;
  while (count < maxWords && !reader.atEnd) {
    ok = File_ReadLine(reader, line);
    if (!ok) break;
    if (line.empty()) continue;
    entry(selection, ++count) = line;
  }
  selection.wordCount = static_cast<std::uint8_t>(count);
  const bool closed = File_Close(reader.handle);
  return ok && closed;
}

bool saveWordList(const std::string& fileName, const Selection& selection) {
  const std::string temporary = temporaryName(fileName);
  FileHandle handle = 0;
  if (!File_CreateText(temporary, handle)) return false;
  bool ok = true;
  for (int i = 1; ok && i <= selection.wordCount; ++i)
    ok = File_WriteLine(handle, selection.words[static_cast<std::size_t>(i)].view());
  ok = File_Close(handle) && ok;
  if (ok) ok = File_Rename(temporary, fileName);
  // The old list stays whole; the half-written copy goes (a removal that
  // succeeds leaves the error of the writing to be reported).
  if (!ok) File_Delete(temporary);
  return ok;
}

std::vector<std::string> absentWords(const Selection& selection) {
  const int count = std::min<int>(selection.wordCount, maxWords);
  std::vector<bool> found(static_cast<std::size_t>(count) + 1, false);
  FileHandle handle = 0;
  std::vector<std::string> absent;
  // Without the index nothing can be said of the words.
  if (count == 0 || !File_OpenRead(corpusFileName("ALP"), handle)) return absent;
  IndexParser parser;
  IndexParser_Start(parser, programState().partColumnWidth);
  std::vector<std::uint8_t> block(32768);
  int left = count;
  bool ok = true;
  while (left > 0) {
    std::uint16_t got = 0;
    ok = File_Read(handle, block.data(), static_cast<std::uint16_t>(block.size()), got);
    if (!ok || got == 0) break;
    for (std::uint16_t i = 0; i < got && left > 0; ++i) {
      if (!IndexParser_Feed(parser, block[i])) continue;
      // The index writes the spaces, hyphens and apostrophes of a key as a list word holds them.
      BString<wordLength> word = parser.record.word.view();
      replaceMarkup(word);
      for (int w = 1; w <= count; ++w) {
        if (found[static_cast<std::size_t>(w)]) continue;
        if (!sameWord(selection.words[static_cast<std::size_t>(w)].view(), word.view())) continue;
        found[static_cast<std::size_t>(w)] = true;
        --left;
      }
    }
  }
  File_Close(handle);
  // An index that could not be read whole says nothing of the words it did not reach.
  if (!ok) return absent;
  for (int w = 1; w <= count; ++w)
    if (!found[static_cast<std::size_t>(w)]) absent.push_back(selection.words[static_cast<std::size_t>(w)].str());
  return absent;
}

std::string absentWordsText(const Selection& selection) {
  const std::vector<std::string> absent = absentWords(selection);
  if (absent.empty()) return {};
  std::string line = absent.size() == 1 ? "Mot absent du corpus : " : "Mots absents du corpus : ";
  for (std::size_t i = 0; i < absent.size(); ++i) line += (i ? ", " : "") + absent[i];
  return line;
}

void compactWordList(Selection& selection) {
  int count = 0;
  for (int i = 1; i <= maxWords; ++i) {
    if (entry(selection, i).empty()) continue;
    ++count;
    if (count != i) {
      entry(selection, count) = entry(selection, i).str();
      entry(selection, i).clear();
    }
  }
  for (int i = 1; i <= count; ++i) replaceMarkup(entry(selection, i));
  selection.wordCount = static_cast<std::uint8_t>(count);
}

void showWordList(Selection& selection) {
  for (int i = 1; i <= maxWords; ++i) {
    BString<wordLength>& word = entry(selection, i);
    replaceMarkup(word);
    const int column = i <= gridRows ? cellColumn(1) : cellColumn(2);
    const int row = boxTop + (i <= gridRows ? i : i - gridRows);
    Screen_GotoXY(column, row);
    Screen_Write(word.str() + spaces(wordLength - static_cast<int>(word.size())));
  }
}

void editWordGrid(Selection& selection) {
  ProgramState& ps = programState();
  wordListKeyBar();
  int r = 1, k = 1;
  for (;;) {
    BString<wordLength>& word = entry(selection, (k - 1) * gridRows + r);
    std::string text = word.str();
    inputLine(cellColumn(k), r + boxTop, text, wordLength, wordEditingSet(), false);
    word = text;
    if (ps.backToMenu) return;
    const KeyString key = ps.lastKey;
    if (key.isChar(keyEnter)) break;
    if (key.isChar(keyTab)) ++k;
    else if (key.isScan(scanHome)) r = k = 1;
    else if (key.isScan(scanUp)) --r;
    else if (key.isScan(scanDown)) ++r;
    if (k > 2) {
      k = 1;
      ++r;
    }
    if (r > gridRows) r = 1;
    if (r < 1) r = gridRows;
  }
  int count = 0;
  for (int i = 1; i <= maxWords; ++i) {
    trimEntry(entry(selection, i));
    if (!entry(selection, i).empty()) ++count;
  }
  selection.wordCount = static_cast<std::uint8_t>(count);
}

void editWordList(int s) {
  ProgramState& ps = programState();
  Selection& selection = selectionRecord(s);
  const std::string fileName = wordListFileName(s);
  selectZone(1);
  clearRows(2, 25);
  emptyEntries(selection);

  drawBox(boxLeft, boxTop, boxRight, boxBottom, ps.screenColours.frameAttr, 1);
  drawSeparator(boxMiddle, boxTop, boxBottom, ps.screenColours.frameAttr, 1);
  Screen_GotoXY(27, boxTop);
  Screen_Write(" LISTE DES MOTS A ETUDIER ");

  bool edit = true;
  if (File_Exists(fileName)) {
    if (!loadWordList(fileName, selection)) {
      File_ReportError();
      leave();
      return;
    }
    showWordList(selection);
    if (selection.wordCount > 0) {
      bool use = false;
      if (!ask("Voulez-vous utiliser cette liste", true, use)) return leave();
      if (use) {
        if (!ask("Voulez-vous compléter ou modifier la liste", false, edit)) return leave();
      } else {
        emptyEntries(selection);
        showWordList(selection);
      }
    }
  }
  if (!edit) {  // the saved list as it is
    tellAbsentWords(selection);
    return leave();
  }

  editWordGrid(selection);
  if (ps.backToMenu) return leave();
  compactWordList(selection);
  showWordList(selection);  // the words as they will be compared
  tellAbsentWords(selection);
  Screen_GotoXY(questionColumn, questionRow);
  Screen_ClearEol();
  bool keep = false;
  if (!ask("Voulez-vous conserver cette liste sur disque", false, keep)) return leave();
  if (keep) keepList(fileName, selection);
  leave();
}
