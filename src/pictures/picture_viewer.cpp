/*
 * Turns a list of picture numbers into file names, shows those pictures in graphics mode and puts
 * the text screen back afterwards. Pictures_Show drives the rest: it fills chosenPictures, which
 * Pictures_Browse indexes, while Pictures_ShowOne reports a failure through pictureError and
 * backToMenu, the flag that ends the browsing loop. The error text waits in the shared state until
 * graphics mode has been left, because its message box belongs to the text screen.
 */
#include "pictures/picture_viewer.h"

#include <algorithm>

#include "corpus/file_access.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "pictures/picture.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

PictureViewerState state;

constexpr int viewerMode = 17;  // 640 × 480, 16 colours
constexpr std::uint8_t darkGrey = 8;
constexpr std::uint8_t yellow = 14;
constexpr std::uint8_t black = 0;

// Token values of a picture list: digits only, else 0.
int tokenNumber(std::string_view token) {
  // Four digits at most keep n at 9999 or less, so it cannot overflow. An empty token, as between
  // two spaces in a row, gives 0.
  if (token.empty() || token.size() > 4) return 0;
  int n = 0;
  for (char c : token) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The text screen as the viewer found it: cells, region, attribute, cursor.
struct TextScreenState {
  ScreenBuffer cells{};
  int left = 0, top = 0, right = 0, bottom = 0;
  int cursorCol = 0, cursorRow = 0;
  std::uint16_t cursorShape = 0;
  std::uint8_t attr = 0;
  std::uint8_t mode = 3;
};

void saveTextScreen(TextScreenState& t) {
  const VideoState& v = videoState();
  Screen_Save(1, 1, screenColumns, screenRows, t.cells);
  t.left = v.regionLeft;
  t.top = v.regionTop;
  t.right = v.regionRight;
  t.bottom = v.regionBottom;
  t.cursorCol = v.cursorCol;
  t.cursorRow = v.cursorRow;
  t.cursorShape = v.cursorShape;
  t.attr = v.attr;
  t.mode = v.mode;
}

// Leaves t.mode alone: the caller must already have brought that mode back, or the cells would be
// written under another one.
void restoreTextScreen(const TextScreenState& t) {
  Screen_Restore(1, 1, screenColumns, screenRows, t.cells);
  VideoState& v = videoState();
  v.regionLeft = t.left;
  v.regionTop = t.top;
  v.regionRight = t.right;
  v.regionBottom = t.bottom;
  v.cursorCol = t.cursorCol;
  v.cursorRow = t.cursorRow;
  v.attr = t.attr;
  Bios_SetCursorShape(t.cursorShape);
  ++v.version;
}

}  // namespace

PictureViewerState& pictureViewerState() { return state; }

void resetPictureViewer() { state = PictureViewerState{}; }

void Screen_Save(int col, int row, int width, int height, ScreenBuffer& buffer) {
  std::size_t k = 0;
  for (int y = row; y < row + height; ++y) {
    // A row is copied whole or not at all: 80 columns take 160 bytes, so the 50th row ends exactly
    // at byte 8000 and a 51st stops the loop.
    if (k + static_cast<std::size_t>(width) * 2 > buffer.size()) break;
    for (int x = col; x < col + width; ++x, k += 2) {
      // The loop header still advances k for a skipped cell, so each cell keeps its place in the
      // buffer and a restore of the same rectangle lines up.
      if (x < 1 || y < 1 || x > screenColumns || y > screenRows) continue;
      const Cell c = videoCell(0, x - 1, y - 1);
      buffer[k] = c.ch;
      buffer[k + 1] = c.attr;
    }
  }
}

void Screen_Restore(int col, int row, int width, int height, const ScreenBuffer& buffer) {
  std::size_t k = 0;
  for (int y = row; y < row + height; ++y) {
    if (k + static_cast<std::size_t>(width) * 2 > buffer.size()) break;
    for (int x = col; x < col + width; ++x, k += 2) {
      if (x < 1 || y < 1 || x > screenColumns || y > screenRows) continue;
      videoCell(0, x - 1, y - 1) = Cell{buffer[k], buffer[k + 1]};
    }
  }
  ++videoState().version;
}

void Pictures_KeyBar(bool withArrows) {
  Graph_SetTextScale(3, 6, 3, 7);
  Graph_SetFillColour(darkGrey);
  Graph_Bar(0, 460, 639, 479);
  Graph_SetColour(black);
  Graph_SetFillColour(yellow);
  if (withArrows) {
    // The yellow boxes allow 8 pixels a character: the seven letters of "Flèches" fill 8 to 63,
    // "F3" fills 552 to 567. The text goes through cp437 so that è is one byte and one cell.
    Graph_Bar(8, 460, 63, 479);
    Graph_OutTextXY(8, 460, cp437("Flèches"));
    Graph_OutTextXY(72, 460, "Changement d'image");
  }
  Graph_Bar(552, 460, 567, 479);
  Graph_OutTextXY(552, 460, "F3");
  Graph_OutTextXY(576, 460, "RETOUR");
}

void Pictures_ShowOne(std::string_view name) {
  state.pictureError.clear();
  Picture picture;
  const int result = Picture_Load(pictureFilePath(std::string(name) + ".PCX"), picture);
  if (result != pictureLoaded) {
    state.pictureError = cp437(result >= 100 ? "Mémoire insuffisante pour afficher l'image"
                                             : "Problème au chargement de l'image");
    programState().backToMenu = true;
    return;
  }
  Picture_Show(viewerMode, picture, 0, 0);
  Picture_Free(picture);
}

// Needs graphics mode and at least last + 1 entries in chosenPictures, the first being read
// without a check.
void Pictures_Browse(int last) {
  ProgramState& s = programState();
  // Cleared before the first picture is loaded; clearing it later would lose that picture's
  // failure and keep the loop running.
  s.backToMenu = false;
  int i = 0;
  Pictures_ShowOne(state.chosenPictures[0]);
  Pictures_KeyBar(last > 0);
  while (!s.backToMenu) {
    // Drops keys typed while a picture was loading, so holding Down does not run on through the
    // list.
    flushKeyboard();
    KeyString key = readKey();
    // Esc becomes the extended key F3, which lets it pass the isExtended test and share that case.
    if (key.isChar(keyEsc)) key = KeyString::ofScan(scanF3);
    if (!key.isExtended()) continue;
    switch (key.bytes[1]) {
      case scanDown:
        // The index moves only inside the bounds test, so Down on the last picture and Up on the
        // first do nothing; there is no wrapping.
        if (i < last) Pictures_ShowOne(state.chosenPictures[static_cast<std::size_t>(++i)]);
        break;
      case scanUp:
        if (i > 0) Pictures_ShowOne(state.chosenPictures[static_cast<std::size_t>(--i)]);
        break;
      case scanF3:
        s.backToMenu = true;
        break;
      default:
        break;
    }
  }
}

void Pictures_Show(std::string_view list) {
  ProgramState& s = programState();
  state.chosenPictures.clear();
  state.pictureError.clear();
  // For "3 x 12" the tokens are 3, x and 12; x becomes number 0, which names no picture, so two
  // names are kept in their order.
  while (!list.empty()) {
    const std::size_t space = list.find(' ');
    const std::string_view token = list.substr(0, space);
    const std::string_view name = pictureName(tokenNumber(token));
    if (!name.empty()) state.chosenPictures.emplace_back(name);
    list = space == std::string_view::npos ? std::string_view{} : list.substr(space + 1);
  }

  const std::string window = infoViewerState().zoomed ? std::string("info") : cp437("moitié");
  const TextWindow* w = Window_Find(window);
  const bool keepWindow = s.menuChoice > 1 && w != nullptr && w->isOpen;
  if (keepWindow) Window_Save(window);

  if (!state.chosenPictures.empty()) {
    const std::string first = pictureFilePath(state.chosenPictures[0] + ".PCX");
    // Only the first file is checked before the mode switch; a later one that is missing is found
    // by Picture_Load while browsing.
    if (!File_Exists(first)) {
      messageBox(cp437("Traitement impossible, le fichier ") + state.chosenPictures[0] + cp437(".PCX est introuvable."));
    } else {
      TextScreenState text;
      // The copy has to be taken before Graph_Init, while the text screen is still up.
      saveTextScreen(text);
      if (!Graph_Init()) Platform_Exit(1);
      Pictures_Browse(static_cast<int>(state.chosenPictures.size()) - 1);
      Graph_Close();
      if (Bios_VideoMode() != text.mode) Bios_SetVideoMode(text.mode);
      hideCursor();
      // Shown before the restore, which then overwrites whatever the box left on the screen.
      if (!state.pictureError.empty()) messageBox(state.pictureError.view());
      restoreTextScreen(text);
    }
  }

  if (keepWindow) Window_Restore(window);
  s.lastKey = KeyString::ofChar(0);
}
