// Reading keys as KeyStrings: one character, or 0 and the scan code of an
// extended key.
#include "platform/keyboard.h"
#include "ui/screen.h"

KeyString readKey() {
  const std::uint8_t first = Kbd_ReadByte();
  if (first == 0 && Kbd_KeyWaiting()) return KeyString::ofScan(Kbd_ReadByte());
  return KeyString::ofChar(first);
}

void flushKeyboard() { Kbd_Flush(); }
