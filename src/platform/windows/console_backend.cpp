// The console backend: the program's screen buffer, the console's modes and
// their restoring, and the loop that waits for input events.
//
// What the control handler and the crash filter need to give the console
// back lives in ConsoleHold, filled before either is installed; they run on
// other threads (or in a failing one) and only call the console API.
#include "console_backend.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

#include "console_translate.h"
#include "platform/ega.h"
#include "wide.h"

static_assert(sizeof(ConsoleCell) == sizeof(CHAR_INFO), "a console cell is a CHAR_INFO");
static_assert(consoleLeftAlt == LEFT_ALT_PRESSED && consoleRightAlt == RIGHT_ALT_PRESSED &&
              consoleLeftCtrl == LEFT_CTRL_PRESSED && consoleRightCtrl == RIGHT_CTRL_PRESSED &&
              consoleShift == SHIFT_PRESSED && consoleNumLock == NUMLOCK_ON &&
              consoleEnhancedKey == ENHANCED_KEY && consoleUnderscore == COMMON_LVB_UNDERSCORE);
static_assert(vkMenu == VK_MENU && vkTab == VK_TAB && vkF1 == VK_F1 && vkF12 == VK_F12 && vkDown == VK_DOWN);

namespace {

// The console as the program found it and the buffer the program draws in.
struct ConsoleHold {
  std::atomic<bool> held{false};
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE found = INVALID_HANDLE_VALUE;   // the active buffer at start
  HANDLE buffer = INVALID_HANDLE_VALUE;  // the program's buffer
  DWORD savedInputMode = 0;
  std::array<wchar_t, 512> savedTitle{};
  bool titleSaved = false;
  LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
};
ConsoleHold hold;

// Gives the console back as it was found; does nothing when it is not held.
void releaseConsole() {
  if (!hold.held.exchange(false)) return;
  SetConsoleActiveScreenBuffer(hold.found);
  SetConsoleMode(hold.input, hold.savedInputMode);
  if (hold.titleSaved) SetConsoleTitleW(hold.savedTitle.data());
}

// Ctrl+C, Ctrl+Break, the window closed, log-off, shutdown: the console is
// given back and the system's own handling (which ends the process) follows.
BOOL WINAPI onConsoleEvent(DWORD) {
  releaseConsole();
  return FALSE;
}

LONG WINAPI onCrash(EXCEPTION_POINTERS* info) {
  releaseConsole();
  return hold.previousFilter ? hold.previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

std::int64_t nowMs() { return static_cast<std::int64_t>(GetTickCount64()); }

// Blanks in 07h over the whole program buffer; gives the buffer's layout.
CONSOLE_SCREEN_BUFFER_INFO clearBuffer() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(hold.buffer, &info);
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  FillConsoleOutputCharacterW(hold.buffer, L' ', cells, COORD{0, 0}, &done);
  FillConsoleOutputAttribute(hold.buffer, 0x07, cells, COORD{0, 0}, &done);
  return info;
}

class ConsoleBackend final : public Backend {
 public:
  explicit ConsoleBackend(bool colours) : colours_(colours) {}
  ~ConsoleBackend() override { stop(); }
  ConsoleBackend(const ConsoleBackend&) = delete;
  ConsoleBackend& operator=(const ConsoleBackend&) = delete;

  bool start(std::string& error);

  void present(const VideoState& video) override;
  bool waitKey(KeyEvent& key) override;
  bool pollKey(KeyEvent& key) override;
  void flushInput() override;
  void shutdown(int) override { stop(); }

 private:
  void stop();
  void draw(const VideoState& video);
  // The graphics screen over the whole window.
  void drawPicture();
  bool pictureChanged() const { return egaState().graphics && egaState().version != pictureVersion_; }
  // Reads the input events waiting, after up to timeoutMs (INFINITE: no
  // limit) for the first; true when any came.
  bool readInput(DWORD timeoutMs);
  // Follows the window's size; true when it changed.
  bool updateSize();
  void showTooSmall();
  bool takeKey(KeyEvent& key) {
    if (keys_.empty()) return false;
    key = keys_.front();
    keys_.pop_front();
    return true;
  }
  bool fits() const { return windowColumns_ >= screenColumns && windowRows_ >= screenRows; }

  bool colours_;
  std::deque<KeyEvent> keys_;
  const VideoState* video_ = nullptr;
  std::uint64_t drawnVersion_ = 0;
  std::uint64_t pictureVersion_ = 0;  // the graphics screen shown; 0 when none
  bool valid_ = false;
  bool resized_ = false;
  std::int64_t lastDrawMs_ = 0;
  std::int64_t lastPollMs_ = 0;
  int windowColumns_ = 0, windowRows_ = 0;
  int originColumn_ = 0, originRow_ = 0;
  int tooSmallColumns_ = 0, tooSmallRows_ = 0;
  bool inputEnded_ = false;
  bool started_ = false;
};

HANDLE openConsole(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_EXISTING, 0, nullptr);
}

bool ConsoleBackend::start(std::string& error) {
  // The console itself, even when the standard handles are redirected.
  hold.input = openConsole(L"CONIN$");
  hold.found = openConsole(L"CONOUT$");
  DWORD mode = 0;
  if (hold.input == INVALID_HANDLE_VALUE || hold.found == INVALID_HANDLE_VALUE ||
      !GetConsoleMode(hold.input, &hold.savedInputMode) || !GetConsoleMode(hold.found, &mode)) {
    error = "Le programme doit être lancé dans une console (ou avec SERMOTA_KEYS).";
    return false;
  }
  hold.buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (hold.buffer == INVALID_HANDLE_VALUE) {
    error = "Impossible de préparer la console (erreur " + std::to_string(GetLastError()) + ").";
    return false;
  }
  CONSOLE_SCREEN_BUFFER_INFO found{};
  if (GetConsoleScreenBufferInfo(hold.found, &found)) {
    // The program's buffer as large as the window, and at least 80 × 25 when
    // the console allows it (Windows Terminal keeps the size of its window).
    const COORD largest = GetLargestConsoleWindowSize(hold.buffer);
    const SHORT cols = std::max<SHORT>(static_cast<SHORT>(found.srWindow.Right - found.srWindow.Left + 1),
                                       std::min<SHORT>(screenColumns, largest.X));
    const SHORT rows = std::max<SHORT>(static_cast<SHORT>(found.srWindow.Bottom - found.srWindow.Top + 1),
                                       std::min<SHORT>(screenRows, largest.Y));
    SetConsoleScreenBufferSize(hold.buffer, COORD{cols, rows});
    const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(hold.buffer, TRUE, &window);
  }
  hold.titleSaved = GetConsoleTitleW(hold.savedTitle.data(), static_cast<DWORD>(hold.savedTitle.size())) > 0;
  // Resize events come as input; the mouse does not select (quick edit off,
  // which would freeze the program while a selection is made).
  const DWORD inputMode = ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
  SetConsoleMode(hold.input, inputMode);
  SetConsoleActiveScreenBuffer(hold.buffer);
  SetConsoleTitleW(L"SERMOTA");
  hold.held.store(true);
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  hold.previousFilter = SetUnhandledExceptionFilter(onCrash);
  started_ = true;
  updateSize();
  valid_ = false;
  return true;
}

void ConsoleBackend::stop() {
  if (!started_) return;
  started_ = false;
  releaseConsole();
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  SetUnhandledExceptionFilter(hold.previousFilter);
  CloseHandle(hold.buffer);
  CloseHandle(hold.found);
  CloseHandle(hold.input);
  hold.buffer = hold.found = hold.input = INVALID_HANDLE_VALUE;
}

bool ConsoleBackend::updateSize() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(hold.buffer, &info)) return false;
  int cols = info.srWindow.Right - info.srWindow.Left + 1;
  int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  // A buffer larger than its window would scroll: it is cut to the window.
  if (info.dwSize.X != cols || info.dwSize.Y != rows || info.srWindow.Left != 0 || info.srWindow.Top != 0) {
    const SMALL_RECT window{0, 0, static_cast<SHORT>(cols - 1), static_cast<SHORT>(rows - 1)};
    SetConsoleWindowInfo(hold.buffer, TRUE, &window);
    SetConsoleScreenBufferSize(hold.buffer, COORD{static_cast<SHORT>(cols), static_cast<SHORT>(rows)});
    if (GetConsoleScreenBufferInfo(hold.buffer, &info)) {
      cols = info.srWindow.Right - info.srWindow.Left + 1;
      rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    }
  }
  if (cols == windowColumns_ && rows == windowRows_ && info.srWindow.Left + consoleOrigin(0, cols, screenColumns) ==
                                                           originColumn_ &&
      info.srWindow.Top + consoleOrigin(0, rows, screenRows) == originRow_)
    return false;
  windowColumns_ = cols;
  windowRows_ = rows;
  originColumn_ = consoleOrigin(info.srWindow.Left, cols, screenColumns);
  originRow_ = consoleOrigin(info.srWindow.Top, rows, screenRows);
  valid_ = false;
  return true;
}

void ConsoleBackend::showTooSmall() {
  if (windowColumns_ == tooSmallColumns_ && windowRows_ == tooSmallRows_) return;
  tooSmallColumns_ = windowColumns_;
  tooSmallRows_ = windowRows_;
  const CONSOLE_SCREEN_BUFFER_INFO info = clearBuffer();
  DWORD done = 0;
  const std::wstring first = widen("Agrandissez la fenêtre à 80 × 25 au moins");
  const std::wstring second = widen("(actuellement " + std::to_string(windowColumns_) + " × " +
                                    std::to_string(windowRows_) + ").");
  const COORD top{info.srWindow.Left, info.srWindow.Top};
  WriteConsoleOutputCharacterW(hold.buffer, first.c_str(), static_cast<DWORD>(first.size()), top, &done);
  WriteConsoleOutputCharacterW(hold.buffer, second.c_str(), static_cast<DWORD>(second.size()),
                               COORD{top.X, static_cast<SHORT>(top.Y + 1)}, &done);
  CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(hold.buffer, &hidden);
  valid_ = false;
}

void ConsoleBackend::draw(const VideoState& video) {
  video_ = &video;
  updateSize();
  // The program waits, keys thrown away, until the screen fits.
  while (!fits() && !inputEnded_ && started_) {
    showTooSmall();
    readInput(INFINITE);
    keys_.clear();
    resized_ = false;
    updateSize();
  }
  tooSmallColumns_ = tooSmallRows_ = 0;
  if (egaState().graphics) {
    if (!valid_ || pictureChanged()) drawPicture();
    drawnVersion_ = video.version;
    lastDrawMs_ = nowMs();
    return;
  }
  if (pictureVersion_ != 0) {  // back to text: the picture goes
    pictureVersion_ = 0;
    valid_ = false;
  }
  // The margin around the screen in the console's plain colours.
  if (!valid_) clearBuffer();
  if (!valid_ || video.version != drawnVersion_) {
    const bool mono = video.mode == 7 || !colours_;
    std::array<CHAR_INFO, screenColumns * screenRows> cells{};
    consoleCells(video.pages[0], mono, reinterpret_cast<ConsoleCell*>(cells.data()));
    SMALL_RECT area{static_cast<SHORT>(originColumn_), static_cast<SHORT>(originRow_),
                    static_cast<SHORT>(originColumn_ + screenColumns - 1),
                    static_cast<SHORT>(originRow_ + screenRows - 1)};
    WriteConsoleOutputW(hold.buffer, cells.data(), COORD{screenColumns, screenRows}, COORD{0, 0}, &area);
    const ConsoleCursor cursor = consoleCursor(video.cursorShape, video.mode);
    const CONSOLE_CURSOR_INFO shape{cursor.percent, cursor.visible ? TRUE : FALSE};
    SetConsoleCursorInfo(hold.buffer, &shape);
    if (cursor.visible) {
      const int col = std::clamp(video.cursorCol, 0, screenColumns - 1);
      const int row = std::clamp(video.cursorRow, 0, screenRows - 1);
      SetConsoleCursorPosition(hold.buffer,
                               COORD{static_cast<SHORT>(originColumn_ + col), static_cast<SHORT>(originRow_ + row)});
    }
    valid_ = true;
  }
  drawnVersion_ = video.version;
  lastDrawMs_ = nowMs();
}

void ConsoleBackend::drawPicture() {
  std::vector<ConsoleCell> cells;
  consolePictureCells(Ega_Frame(), windowColumns_, windowRows_, cells);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(hold.buffer, &info);
  SMALL_RECT area = info.srWindow;
  WriteConsoleOutputW(hold.buffer, reinterpret_cast<const CHAR_INFO*>(cells.data()),
                      COORD{static_cast<SHORT>(windowColumns_), static_cast<SHORT>(windowRows_)}, COORD{0, 0}, &area);
  const CONSOLE_CURSOR_INFO hidden{25, FALSE};
  SetConsoleCursorInfo(hold.buffer, &hidden);
  pictureVersion_ = egaState().version == 0 ? 1 : egaState().version;
  // The text screen is drawn in full when it comes back.
  valid_ = true;
}

void ConsoleBackend::present(const VideoState& video) {
  if (!started_) return;
  resized_ = false;
  draw(video);
}

bool ConsoleBackend::readInput(DWORD timeoutMs) {
  if (WaitForSingleObject(hold.input, timeoutMs) != WAIT_OBJECT_0) return false;
  std::array<INPUT_RECORD, 64> records{};
  DWORD count = 0;
  if (!ReadConsoleInputW(hold.input, records.data(), static_cast<DWORD>(records.size()), &count)) {
    inputEnded_ = true;
    return false;
  }
  for (DWORD i = 0; i < count; ++i) {
    const INPUT_RECORD& r = records[i];
    if (r.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized_ = true;
    } else if (r.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
      ConsoleKeyRecord record;
      record.keyDown = k.bKeyDown != FALSE;
      record.repeatCount = k.wRepeatCount;
      record.virtualKey = k.wVirtualKeyCode;
      record.scanCode = k.wVirtualScanCode;
      record.unicodeChar = static_cast<char16_t>(k.uChar.UnicodeChar);
      record.controlKeys = k.dwControlKeyState;
      KeyEvent key;
      if (decodeConsoleKey(record, key)) {
        // A key held down comes once with its count of repeats.
        const int repeats = std::clamp<int>(record.repeatCount, 1, 32);
        for (int n = 0; n < repeats; ++n) keys_.push_back(key);
      }
    }
  }
  return count > 0;
}

bool ConsoleBackend::waitKey(KeyEvent& key) {
  for (;;) {
    if (resized_) {
      resized_ = false;
      if (video_ != nullptr) draw(*video_);
    }
    if (takeKey(key)) return true;
    if (inputEnded_ || !started_) return false;
    readInput(INFINITE);
  }
}

bool ConsoleBackend::pollKey(KeyEvent& key) {
  if (!started_) return false;
  // Long work may ask at every step: the console is looked at every few
  // milliseconds only, which no typist notices.
  const std::int64_t now = nowMs();
  if (keys_.empty() && now - lastPollMs_ >= 5) {
    lastPollMs_ = now;
    readInput(0);
    const VideoState& video = videoState();
    if (resized_ || ((video.version != drawnVersion_ || pictureChanged()) && now - lastDrawMs_ >= 40)) {
      resized_ = false;
      draw(video);
    }
  }
  return takeKey(key);
}

void ConsoleBackend::flushInput() {
  if (!started_) return;
  for (int k = 0; k < 64 && readInput(0); ++k) {
  }
  keys_.clear();
}

}  // namespace

std::unique_ptr<Backend> makeConsoleBackend(std::string& error) {
  const std::string noColor = environmentVariable("NO_COLOR");
  const bool colours = noColor.empty();
  auto backend = std::make_unique<ConsoleBackend>(colours);
  if (!backend->start(error)) return nullptr;
  videoState().colourDisplay = colours;
  return backend;
}
