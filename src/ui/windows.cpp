// Named text windows over the text screen. The toolkit keeps the list of
// declared windows, the current one (null while the console is current) and
// what the console had when a window took its place: its attribute and cursor.
//
// Invariant: while a window is current, the active region is its inside and
// the current attribute its textAttr; while the console is current, the
// region is whatever the console's user (the screen zones) has set.
#include "ui/windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {

// The one record of toolkit state.
struct WindowsState {
  std::vector<std::unique_ptr<TextWindow>> records;  // owns every declared window
  TextWindow* head = nullptr;                        // newest declared window
  TextWindow* current = nullptr;                     // null: the console
  std::uint8_t consoleAttr = 0x07;
  int consoleCol = 1, consoleRow = 1;  // absolute, 1-based
  std::uint8_t defaultTextAttr = 0x70;
  std::uint8_t defaultTitleAttr = 0x7F;
};
WindowsState state;

constexpr std::string_view consoleName = "console";

BString<20> cutName(std::string_view name) { return BString<20>(name); }

// Keeps the cursor of the current window, or the console's attribute and
// cursor when the console is current.
void saveCurrent() {
  if (state.current != nullptr) {
    state.current->cursorX = Screen_WhereX();
    state.current->cursorY = Screen_WhereY();
  } else {
    const VideoState& v = videoState();
    state.consoleAttr = Screen_Attr();
    state.consoleCol = v.cursorCol + 1;
    state.consoleRow = v.cursorRow + 1;
  }
}

// Makes w (null: the console) current without saving anything first.
void activate(TextWindow* w) {
  state.current = w;
  if (w == nullptr) {
    Screen_SetRegion(1, 1, Bios_Columns(), screenRows);
    Screen_SetAttr(state.consoleAttr);
    Screen_GotoXY(state.consoleCol, state.consoleRow);
    return;
  }
  Screen_SetRegion(w->innerMinX + 1, w->innerMinY + 1, w->innerMaxX + 1, w->innerMaxY + 1);
  Screen_SetAttr(w->textAttr);
  Screen_GotoXY(w->cursorX, w->cursorY);
}

// Shows a misuse message over the whole screen with the console's attribute
// and cursor, waits for a key and ends the program with exit code 0.
[[noreturn]] void misuse(std::string_view message, std::string_view name) {
  saveCurrent();
  activate(nullptr);
  const std::uint8_t attr = Screen_Attr();
  Screen_SetAttr(0x04);
  std::string line = cp437(message);
  line += cutName(name).view();
  Screen_WriteLn(line);
  Screen_WriteLn(cp437("Une touche SVP."));
  Screen_SetAttr(attr);
  readKey();
  Platform_Exit(0);
}

TextWindow* findWindow(std::string_view name) {
  const BString<20> key = cutName(name);
  for (TextWindow* w = state.head; w != nullptr; w = w->next)
    if (w->name.view() == key.view()) return w;
  return nullptr;
}

// The declared window of that name; ends the program when there is none.
TextWindow& declared(std::string_view name) {
  TextWindow* w = findWindow(name);
  if (w == nullptr) misuse("Erreur - Tentative d'utiliser une fenêtre qui n'existe pas/plus : ", name);
  return *w;
}

// Makes w current after saving the current one's cursor; nothing when w is
// already current. w must be open (or null).
void selectWindow(TextWindow* w) {
  if (w == state.current) return;
  saveCurrent();
  activate(w);
}

// Right column and bottom row (1-based) of the outer rectangle at the recorded corner.
void outerRect(const TextWindow& w, int& right, int& bottom) {
  const int border = w.framed ? 1 : -1;
  right = w.x + w.width + border;
  bottom = w.y + w.height + border;
}

// Border and title on the active region, which is the outer rectangle.
void drawFrame(const TextWindow& w) {
  const int width = Screen_RegionWidth(), height = Screen_RegionHeight();
  const std::uint8_t* f = w.frameChars;
  Video_PutChars(1, 1, 1, f[0], w.frameAttr);
  Video_PutChars(2, 1, width - 2, f[1], w.frameAttr);
  Video_PutChars(width, 1, 1, f[2], w.frameAttr);
  const std::string_view title = w.title.view().substr(0, static_cast<std::size_t>(std::max(0, width - 2)));
  if (!title.empty())
    Video_PutString((width - static_cast<int>(title.size())) / 2 + 1, 1, title, w.titleAttr);
  for (int row = 2; row < height; ++row) {
    Video_PutChars(1, row, 1, f[3], w.frameAttr);
    Video_PutChars(width, row, 1, f[4], w.frameAttr);
  }
  Video_PutChars(1, height, 1, f[5], w.frameAttr);
  Video_PutChars(2, height, width - 2, f[6], w.frameAttr);
  Video_PutChars(width, height, 1, f[7], w.frameAttr);
}

}  // namespace

void resetWindows() { state = WindowsState{}; }

void Window_Init() {
  const std::uint8_t mode = Bios_VideoMode();
  if (mode != 2 && mode != 3 && mode != 7) Bios_SetVideoMode(3);
  state.defaultTitleAttr = Bios_VideoMode() == 3 ? 0x7F : 0x0F;
  state.current = nullptr;
  saveCurrent();
}

void Window_Make(std::string_view name, std::string_view title, bool framed, int x, int y, int width,
                 int height) {
  if (findWindow(name) != nullptr) misuse("Erreur - Fenêtre déjà été créée avec Window_Make : ", name);
  auto w = std::make_unique<TextWindow>();
  w->name = name;
  w->title = title;
  w->framed = framed;
  w->x = x;
  w->y = y;
  w->width = std::min(width, framed ? screenColumns - 2 : screenColumns);
  w->height = std::min(height, framed ? screenRows - 2 : screenRows);
  w->textAttr = state.defaultTextAttr;
  w->titleAttr = state.defaultTitleAttr;
  w->frameAttr = state.defaultTitleAttr;
  w->next = state.head;
  state.head = w.get();
  state.records.push_back(std::move(w));
}

void Window_Open(std::string_view name, bool saveUnder) {
  TextWindow& w = declared(name);
  if (w.isOpen) misuse("Erreur - Fenêtre déjà ouverte : ", name);
  saveCurrent();

  int right = 0, bottom = 0;
  outerRect(w, right, bottom);
  if (right > screenColumns) {
    w.x = std::max(1, w.x - (right - screenColumns));
    right = screenColumns;
  }
  if (bottom > screenRows) {
    w.y = std::max(1, w.y - (bottom - screenRows));
    bottom = screenRows;
  }
  Screen_SetRegion(w.x, w.y, right, bottom);

  if (saveUnder) {
    w.saveUnder = std::make_unique<CellBuffer>();
    Video_SaveRegion(*w.saveUnder);
  }
  if (w.framed) {
    drawFrame(w);
    Screen_SetRegion(w.x + 1, w.y + 1, right - 1, bottom - 1);
  }

  const VideoState& v = videoState();
  w.innerMinX = v.regionLeft;
  w.innerMinY = v.regionTop;
  w.innerMaxX = v.regionRight;
  w.innerMaxY = v.regionBottom;
  Screen_SetAttr(w.textAttr);
  w.previous = state.current;
  w.isOpen = true;
  state.current = &w;
  Screen_Clear();
}

void Window_Close(std::string_view name) {
  TextWindow& w = declared(name);
  TextWindow* returnTo = state.current;
  if (&w == state.current) {
    returnTo = w.previous;
  } else {
    Window_Select(name);
  }
  w.cursorX = Screen_WhereX();
  w.cursorY = Screen_WhereY();

  // Back to the outer rectangle: the inside, grown by the border if any.
  const int border = w.framed ? 1 : 0;
  Screen_SetRegion(w.innerMinX + 1 - border, w.innerMinY + 1 - border, w.innerMaxX + 1 + border,
                   w.innerMaxY + 1 + border);
  if (w.saveUnder) {
    Video_RestoreRegion(*w.saveUnder);
    w.saveUnder.reset();
  } else {
    Screen_Clear();
  }

  for (TextWindow* other = state.head; other != nullptr; other = other->next)
    if (other->previous == &w) other->previous = w.previous;
  w.previous = nullptr;
  w.isOpen = false;
  activate(returnTo);
}

void Window_Select(std::string_view name) {
  if (cutName(name).view() == consoleName) {
    selectWindow(nullptr);
    return;
  }
  TextWindow& w = declared(name);
  if (&w == state.current) return;
  if (!w.isOpen) misuse("Erreur - Tentative de fermer ou utiliser une fenêtre non ouverte : ", name);
  selectWindow(&w);
}

void Window_Save(std::string_view name) {
  TextWindow& w = declared(name);
  TextWindow* before = state.current;
  Window_Select(name);
  w.snapshot = std::make_unique<CellBuffer>();
  Video_SaveRegion(*w.snapshot);
  w.snapshotSize = Video_RegionSize();
  w.cursorX = Screen_WhereX();
  w.cursorY = Screen_WhereY();
  if (before != &w) selectWindow(before);
}

void Window_Restore(std::string_view name) {
  TextWindow& w = declared(name);
  TextWindow* before = state.current;
  Window_Select(name);
  if (w.snapshot) {
    Screen_Clear();
    Video_RestoreRegion(*w.snapshot);
    Screen_GotoXY(w.cursorX, w.cursorY);
  }
  if (before != &w) selectWindow(before);
}

void Window_Move(std::string_view name, int x, int y) {
  TextWindow& w = declared(name);
  w.x = x;
  w.y = y;
}

void Window_SetTextAttr(std::string_view name, std::uint8_t attr) { declared(name).textAttr = attr; }
void Window_SetTitleAttr(std::string_view name, std::uint8_t attr) { declared(name).titleAttr = attr; }
void Window_SetFrameAttr(std::string_view name, std::uint8_t attr) { declared(name).frameAttr = attr; }

const TextWindow* Window_Find(std::string_view name) { return findWindow(name); }

std::string_view Window_CurrentName() {
  return state.current != nullptr ? state.current->name.view() : consoleName;
}
