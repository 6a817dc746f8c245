// The keyboard: keys as the PC delivers them, one byte at a time, extended
// keys as a 0 followed by their scan code.
#pragma once

#include <cstdint>

// Ordinary keys.
inline constexpr std::uint8_t keyBackspace = 8;
inline constexpr std::uint8_t keyTab = 9;
inline constexpr std::uint8_t keyEnter = 13;
inline constexpr std::uint8_t keyCtrlS = 19;
inline constexpr std::uint8_t keyEsc = 27;
// Scan codes of extended keys.
inline constexpr std::uint8_t scanF1 = 59;
inline constexpr std::uint8_t scanF2 = 60;
inline constexpr std::uint8_t scanF3 = 61;
inline constexpr std::uint8_t scanF8 = 66;
inline constexpr std::uint8_t scanF10 = 68;  // F4..F9 are 62..67
inline constexpr std::uint8_t scanHome = 71;
inline constexpr std::uint8_t scanUp = 72;
inline constexpr std::uint8_t scanPgUp = 73;
inline constexpr std::uint8_t scanLeft = 75;
inline constexpr std::uint8_t scanRight = 77;
inline constexpr std::uint8_t scanEnd = 79;
inline constexpr std::uint8_t scanDown = 80;
inline constexpr std::uint8_t scanPgDn = 81;
inline constexpr std::uint8_t scanIns = 82;
inline constexpr std::uint8_t scanDel = 83;

// One key press: ch is the character, or 0 for an extended key whose scan
// code is in scan.
struct KeyEvent {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  static constexpr KeyEvent character(std::uint8_t c) { return KeyEvent{c, 0}; }
  static constexpr KeyEvent extended(std::uint8_t s) { return KeyEvent{0, s}; }
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// A key as the program passes it around: one character, or the character 0
// followed by the scan code of an extended key.
struct KeyString {
  std::uint8_t length = 0;
  std::uint8_t bytes[2] = {0, 0};

  static constexpr KeyString ofChar(std::uint8_t c) { return KeyString{1, {c, 0}}; }
  static constexpr KeyString ofScan(std::uint8_t scan) { return KeyString{2, {0, scan}}; }
  constexpr bool isChar(std::uint8_t c) const { return length == 1 && bytes[0] == c; }
  constexpr bool isScan(std::uint8_t scan) const { return length == 2 && bytes[0] == 0 && bytes[1] == scan; }
  constexpr bool isExtended() const { return length == 2; }
  // F3 or Esc: the keys that leave the current function.
  constexpr bool isLeave() const { return isChar(keyEsc) || isScan(scanF3); }
  friend bool operator==(const KeyString&, const KeyString&) = default;
};

// Waits for a key and gives its next byte: an ordinary character, or 0 and
// then (at the next call) the scan code. The screen is brought up to date
// before waiting.
std::uint8_t Kbd_ReadByte();
// A byte is waiting (the rest of an extended key, or a key typed ahead).
bool Kbd_KeyWaiting();
// Empties the type-ahead.
void Kbd_Flush();
// Forgets any byte held back (tests reset the keyboard between cases).
void resetKeyboard();
