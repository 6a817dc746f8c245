// The civilisation lexicon, the picture list and the browser of the notions.
#include "info/notes.h"

#include <algorithm>

#include "corpus/file_access.h"
#include "info/info_viewer.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "platform/video.h"
#include "shell/program_state.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

// The loaders fill this one object and the browser keeps its position in it, so a browser rebuilt
// for each round, or reopened after a note, finds the same page and row.
NotesState state;

constexpr std::string_view browserWindow = "civilisation";
constexpr std::size_t pictureNameWidth = 8;
constexpr std::uint8_t marker = 0x10;  // ►

// dataDir + programName + the extension.
std::string programFile(std::string_view extension) {
  // The parts are joined with nothing between them, so dataDir has to bring its own trailing
  // separator.
  const ProgramState& s = programState();
  return s.dataDir.str() + s.programName.str() + std::string(extension);
}

// Reads every line of a text file, handing each to take; false when the file
// does not open or a read fails. A final read that gives no byte is no line.
template <typename Take>
bool readLines(const std::string& name, Take take) {
  LineReader reader;
  if (!File_OpenText(name, reader)) return false;
  std::string line;
  bool ok = true;
  for (;;) {
    if (!File_ReadLine(reader, line)) {
      ok = false;
      break;
    }
    if (reader.atEnd && reader.count == 0 && line.empty()) break;
    // A take that returns false ends the reading early without making it a failure: the result
    // stays true. Both ways out of the loop pass through File_Close, so the handle is released
    // after a failed read too.
    if (!take(line)) break;
    if (reader.atEnd) break;
  }
  File_Close(reader.handle);
  return ok;
}

// The browser: the page of notions from pageStart, the selected row marked.
class NotionBrowser {
 public:
  // Only a reference is kept, so the list must outlive the browser and stay unchanged while it
  // runs.
  explicit NotionBrowser(const std::vector<Notion>& notions) : notions_(notions) {}

  // Rows holding a notion on the current page.
  int rowsShown() const {
    // The subtraction is unsigned, so pageStart must not exceed the number of notions. With 8
    // notions and pageStart 0 the result is 8, with 50 it is 21.
    return static_cast<int>(std::min<std::size_t>(notionRows, notions_.size() - state.pageStart));
  }

  void drawPage() {
    Screen_Clear();
    const std::uint8_t attr = Screen_Attr();
    for (int row = 1; row <= rowsShown(); ++row) {
      const Notion& n = notions_[state.pageStart + static_cast<std::size_t>(row - 1)];
      Video_PutString(1, row, "   " + std::string(notionWord(n)), attr);
    }
    putMarker();
  }

  // Reads keys until Enter (true) or F3 and Esc (false), moving the selection.
  bool choose() {
    ProgramState& s = programState();
    flushKeyboard();
    for (;;) {
      s.lastKey = readKey();
      if (s.lastKey.isChar(keyEnter)) return true;
      if (s.lastKey.isLeave()) return false;
      if (!s.lastKey.isExtended()) continue;
      switch (s.lastKey.bytes[1]) {
        case scanDown:
          // In a list shorter than the window the selection stops at the last notion. Paging
          // starts only from row 21.
          if (state.selectedRow < notionRows) {
            if (state.selectedRow < rowsShown()) moveTo(state.selectedRow + 1);
          } else if (nextPage()) {
            state.selectedRow = 1;
            drawPage();
          }
          break;
        case scanUp:
          if (state.selectedRow > 1) {
            moveTo(state.selectedRow - 1);
          } else if (previousPage()) {
            // A previous page exists only in a list of more than 21 notions, so row 21 is sure to
            // hold one.
            state.selectedRow = notionRows;
            drawPage();
          }
          break;
        case scanPgDn:
          // The selected row is kept: a move happens only when more than 21 notions exist, and it
          // ends on a full page.
          if (nextPage()) drawPage();
          break;
        case scanPgUp:
          if (previousPage()) drawPage();
          break;
        default:
          break;
      }
    }
  }

 private:
  void putMarker() {
    Screen_GotoXY(2, state.selectedRow);
    Screen_WriteChar(marker);
    Screen_WriteChar(keyBackspace);
    highlightBar();
  }

  // The old mark is wiped before selectedRow changes, because that field is the only record of
  // where the mark stands.
  void moveTo(int row) {
    Screen_GotoXY(2, state.selectedRow);
    Screen_WriteChar(' ');
    unhighlightBar();
    state.selectedRow = row;
    putMarker();
  }

  // Forward by up to a page, as long as the last row has a following notion,
  // so that the last page stays full. False when it did not move.
  bool nextPage() {
    std::size_t moved = 0;
    // With 50 notions pageStart goes from 0 to 21, then by 8 to 29, where the last row shows the
    // last notion; a further call returns false.
    while (moved < notionRows && state.pageStart + notionRows < notions_.size()) {
      ++state.pageStart;
      ++moved;
    }
    return moved > 0;
  }

  bool previousPage() {
    if (state.pageStart == 0) return false;
    // The step is cut to what is left above, so the unsigned index cannot wrap: 29 becomes 8, then
    // 0.
    state.pageStart -= std::min<std::size_t>(state.pageStart, notionRows);
    return true;
  }

  const std::vector<Notion>& notions_;
};

}  // namespace

NotesState& notesState() { return state; }

void resetNotes() { state = NotesState{}; }

bool civilisationAvailable() { return state.civilisationAvailable; }

std::string_view pictureName(int n) {
  if (n < 1 || n > state.pictureCount) return {};
  // Slot 0 of the array stays unused so that n is the index itself. The view points into the
  // shared state and goes stale when the list is reloaded or reset.
  return state.pictureNames[static_cast<std::size_t>(n)].view();
}

// "forum/12-14/3 7" gives pages 12 and 14 and the label "forum/3 7". The page range is not kept in
// the label.
Notion parseNotion(std::string_view line) {
  Notion notion;
  const auto firstSlash = line.find('/');
  const std::string_view word = line.substr(0, std::min(firstSlash, line.size())).substr(0, notionWordWidth);
  std::string_view range;
  std::string_view pictures;
  if (firstSlash != std::string_view::npos) {
    const std::string_view rest = line.substr(firstSlash + 1);
    const auto secondSlash = rest.find('/');
    range = rest.substr(0, std::min(secondSlash, rest.size()));
    if (secondSlash != std::string_view::npos) pictures = rest.substr(secondSlash + 1);
  }
  const auto dash = range.find('-');
  if (dash == std::string_view::npos) {
    // A single page is a range of one: "forum/12" gives 12 and 12. A line without any slash comes
    // here with an empty range and gets 0 for both.
    notion.firstPage = notion.lastPage = infoNumber(range);
  } else {
    notion.firstPage = infoNumber(range.substr(0, dash));
    notion.lastPage = infoNumber(range.substr(dash + 1));
  }
  notion.label = word;
  // The slash is added only before a picture list, and the word never contains one, so the first
  // slash of a label reliably separates the two.
  if (!pictures.empty()) {
    notion.label += "/";
    notion.label += pictures;
  }
  return notion;
}

std::string_view notionWord(const Notion& notion) {
  const std::string_view label = notion.label.view();
  return label.substr(0, std::min(label.find('/'), label.size()));
}

std::string_view notionPictures(const Notion& notion) {
  const std::string_view label = notion.label.view();
  const auto slash = label.find('/');
  return slash == std::string_view::npos ? std::string_view{} : label.substr(slash + 1);
}

void resetNotePositions() {
  state.pageStart = 0;
  state.selectedRow = 1;
}

std::string pictureFilePath(std::string_view fileName) {
  const std::string here(fileName);
  if (File_Exists(here)) return here;
  const std::string beside = programState().dataDir.str() + here;
  return File_Exists(beside) ? beside : here;
}

void loadPictureList() {
  ProgramState& s = programState();
  const std::string name = programFile(".IMA");
  const bool listExists = File_Exists(name);
  // The flag is only ever cleared here, never set. The picture file is looked for last, once the
  // other two conditions hold.
  if (!listExists || !s.graphicsCapable || !File_Exists(pictureFilePath("AQUEDUC1.PCX"))) s.graphicsCapable = false;
  if (!listExists) return;
  state.pictureCount = 0;
  readLines(name, [](const std::string& line) {
    // Testing before the increment keeps the index at 40 or below, the last slot of the array.
    if (state.pictureCount >= maxPictures) return false;
    state.pictureNames[static_cast<std::size_t>(++state.pictureCount)] = std::string_view(line).substr(0, pictureNameWidth);
    return true;
  });
}

void loadLexicon() {
  const std::string name = programFile(".LEX");
  // Without the file the notions and the availability flag stay as they were; the old list is
  // dropped only once a new one can be read.
  if (!File_Exists(name)) return;
  state.notions.clear();
  readLines(name, [](const std::string& line) {
    // A blank line names no notion.
    if (line.find_first_not_of(' ') != std::string::npos) state.notions.push_back(parseNotion(line));
    return true;
  });
  state.civilisationAvailable = !state.notions.empty();
}

void browseNotions() {
  ProgramState& s = programState();
  resetNotePositions();
  // An empty list must not get further: the size minus 1 used for the chosen index would wrap.
  if (state.notions.empty()) return;
  const bool inInformations = s.menuChoice <= 1;
  const int zone = currentZone();
  NotionBrowser browser(state.notions);
  for (;;) {
    // Over a result display the work area is left alone, since the report has to remain under the
    // window.
    if (inInformations) {
      selectZone(zone);
      Screen_Clear();
    }
    showF3Bar("RETOUR");
    Window_Open(browserWindow, true);
    hideCursor();
    browser.drawPage();
    const bool chosen = browser.choose();
    Window_Close(browserWindow);
    // showInfoFile notes the current zone and returns to it, so the caller's zone must be back
    // before that call.
    selectZone(zone);
    if (inInformations) showF3Bar("");
    if (!chosen) return;
    // Page start 21 with row 5 gives index 25.
    const std::size_t chosenIndex =
        std::min(state.pageStart + static_cast<std::size_t>(state.selectedRow - 1), state.notions.size() - 1);
    const Notion& notion = state.notions[chosenIndex];
    showInfoFile(programFile(".CIV"), notion.firstPage, notion.lastPage,
                 cp437("Il n'y a pas d'informations prévues pour ce mot."), notionPictures(notion));
  }
}
