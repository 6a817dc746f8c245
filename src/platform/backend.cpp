/*
 * Holds the one backend in use and turns its key events into bytes read one at a time. An extended
 * key gives two bytes, 0 then its scan code, so half a key can stay queued between calls.
 */
#include "backend.h"

#include <cstdlib>
#include <deque>

#include "headless_backend.h"

namespace {
std::unique_ptr<Backend> current;

// Bytes of a key not yet handed out (the scan code of an extended key).
struct KeyboardState {
  std::deque<std::uint8_t> pending;
};
KeyboardState keyboard;

void queueKey(const KeyEvent& key) {
  if (key.ch == 0) {
    keyboard.pending.push_back(0);
    keyboard.pending.push_back(key.scan);
  } else {
    keyboard.pending.push_back(key.ch);
  }
}
}  // namespace

Backend& platformBackend() {
  if (!current) current = std::make_unique<HeadlessBackend>();
  return *current;
}

void Platform_SetBackend(std::unique_ptr<Backend> backend) {
  current = std::move(backend);
  // Bytes still queued from the previous backend must not be read as keys of the new one.
  resetKeyboard();
}

void Platform_Exit(int exitCode) {
  platformBackend().shutdown(exitCode);
  std::exit(exitCode);
}

std::uint8_t Kbd_ReadByte() {
  if (keyboard.pending.empty()) {
    Backend& b = platformBackend();
    // Presented just before blocking, so the user sees the current screen while the program waits.
    b.present(videoState());
    KeyEvent key;
    if (!b.waitKey(key)) Platform_Exit(3);
    queueKey(key);
  }
  const std::uint8_t byte = keyboard.pending.front();
  keyboard.pending.pop_front();
  return byte;
}

bool Kbd_KeyWaiting() {
  if (!keyboard.pending.empty()) return true;
  KeyEvent key;
  if (!platformBackend().pollKey(key)) return false;
  queueKey(key);
  return true;
}

void Kbd_Flush() {
  keyboard.pending.clear();
  platformBackend().flushInput();
}

void resetKeyboard() { keyboard.pending.clear(); }
