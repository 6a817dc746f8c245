// Terminal key decoding. Escape sequences follow the forms terminals send
// (CSI "ESC [", SS3 "ESC O", the Linux console's "ESC [ [" for F1-F5); a
// sequence that names no key of the PC keyboard, or a key with Shift, Ctrl or
// Alt held, is swallowed whole so that its bytes are never taken for keys.
#include "terminal_input.h"

#include <array>

#include "codepage.h"

namespace {

constexpr std::uint8_t esc = 0x1B;
// The longest CSI sequence accepted; a longer one is garbage and dropped.
constexpr std::size_t maxCsiLength = 32;

// Extended key of a CSI or SS3 final letter (A-D, H, F, P-S); 0 for none.
std::uint8_t scanOfLetter(char c) {
  switch (c) {
    case 'A': return scanUp;
    case 'B': return scanDown;
    case 'C': return scanRight;
    case 'D': return scanLeft;
    case 'H': return scanHome;
    case 'F': return scanEnd;
    case 'P': return scanF1;
    case 'Q': return scanF2;
    case 'R': return scanF3;
    case 'S': return 62;  // F4
    default: return 0;
  }
}

// Extended key of "ESC [ n ~"; 0 for none.
std::uint8_t scanOfTilde(int n) {
  switch (n) {
    case 1: case 7: return scanHome;
    case 2: return scanIns;
    case 3: return scanDel;
    case 4: case 8: return scanEnd;
    case 5: return scanPgUp;
    case 6: return scanPgDn;
    case 11: case 12: case 13: case 14: case 15:
      return static_cast<std::uint8_t>(scanF1 + (n - 11));  // F1-F5
    case 17: case 18: case 19: case 20: case 21:
      return static_cast<std::uint8_t>(64 + (n - 17));  // F6-F10
    case 23: return 133;  // F11
    case 24: return 134;  // F12
    default: return 0;
  }
}

// The numeric parameters of a CSI sequence ("1;5" gives 1, 5); a missing
// parameter counts as 0. False when there are more than fit.
bool csiParameters(std::string_view params, std::array<int, 4>& values, int& count) {
  count = 0;
  values.fill(0);
  if (params.empty()) return true;
  count = 1;
  for (char c : params) {
    if (c == ';') {
      if (count == static_cast<int>(values.size())) return false;
      ++count;
    } else if (c >= '0' && c <= '9') {
      int& v = values[static_cast<std::size_t>(count - 1)];
      if (v < 10000) v = v * 10 + (c - '0');
    } else {
      return false;
    }
  }
  return true;
}

// Length of the UTF-8 sequence a lead byte opens; 0 for a byte that opens none.
std::size_t utf8Length(std::uint8_t b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::size_t TerminalInputDecoder::escapeSequence(std::string_view s, KeyEvent& key, bool& found) const {
  found = false;
  if (s.size() < 2) return 0;
  const char kind = s[1];
  if (static_cast<std::uint8_t>(kind) == esc) {
    // Esc pressed twice quickly: the first one is a key of its own.
    key = KeyEvent::character(keyEsc);
    found = true;
    return 1;
  }
  if (kind == 'O') {
    // SS3: optional modifier digits, then one final byte.
    std::size_t j = 2;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j < 4) ++j;
    if (j >= s.size()) return 0;
    if (j == 2) {
      if (s[2] == 'M') {
        key = KeyEvent::character(keyEnter);  // keypad Enter
        found = true;
      } else if (const std::uint8_t scan = scanOfLetter(s[2])) {
        key = KeyEvent::extended(scan);
        found = true;
      }
    }
    return j + 1;
  }
  if (kind != '[') return 2;  // Alt with a key: not a key of the program
  if (s.size() < 3) return 0;
  if (s[2] == '[') {
    // Linux console F1-F5: ESC [ [ A..E.
    if (s.size() < 4) return 0;
    if (s[3] >= 'A' && s[3] <= 'E') {
      key = KeyEvent::extended(static_cast<std::uint8_t>(scanF1 + (s[3] - 'A')));
      found = true;
    }
    return 4;
  }
  if (s[2] == 'M') {
    // X10 mouse report: ESC [ M and three bytes of button and position.
    return s.size() < 6 ? 0 : 6;
  }
  // CSI: parameter bytes 30h-3Fh, intermediate bytes 20h-2Fh, one final byte 40h-7Eh.
  std::size_t j = 2;
  while (j < s.size() && s[j] >= 0x30 && s[j] <= 0x3F) ++j;
  const std::size_t paramsEnd = j;
  while (j < s.size() && s[j] >= 0x20 && s[j] <= 0x2F) ++j;
  if (j >= s.size()) return j > maxCsiLength ? j : 0;
  const auto final = static_cast<std::uint8_t>(s[j]);
  if (final < 0x40 || final > 0x7E) return j;  // malformed: dropped up to the odd byte
  const std::size_t length = j + 1;
  if (paramsEnd != j) return length;  // intermediates: no key uses them
  std::array<int, 4> p{};
  int count = 0;
  if (!csiParameters(s.substr(2, paramsEnd - 2), p, count)) return length;  // private (<, ?) or odd
  // A second parameter other than 1 reports Shift, Alt or Ctrl held.
  const bool plain = count <= 1 || (count == 2 && p[1] == 1);
  if (!plain) return length;
  std::uint8_t scan = 0;
  if (final == '~') {
    scan = scanOfTilde(p[0]);
  } else if (final == 'Z') {
    if (count == 0) scan = 15;  // Shift+Tab
  } else if (count == 0 || p[0] == 1) {
    scan = scanOfLetter(static_cast<char>(final));
  }
  if (scan != 0) {
    key = KeyEvent::extended(scan);
    found = true;
  }
  return length;
}

void TerminalInputDecoder::decode(bool final) {
  const std::string_view p = pending_;
  std::size_t i = 0;
  while (i < p.size()) {
    const auto b = static_cast<std::uint8_t>(p[i]);
    if (b == esc) {
      KeyEvent key;
      bool found = false;
      const std::size_t n = escapeSequence(p.substr(i), key, found);
      if (n == 0) {
        if (!final) break;
        // Nothing followed in time: a lone Esc is the Esc key, the start of
        // a sequence that never ended is dropped.
        if (p.size() - i == 1) keys_.push_back(KeyEvent::character(keyEsc));
        i = p.size();
        break;
      }
      if (found) keys_.push_back(key);
      i += n;
      continue;
    }
    if (b < 0x80) {
      // Both Backspace codes give the PC's 8; byte 0 (Ctrl+Space) would read
      // as the start of an extended key and is dropped.
      if (b == 0x7F) keys_.push_back(KeyEvent::character(keyBackspace));
      else if (b != 0) keys_.push_back(KeyEvent::character(b));
      ++i;
      continue;
    }
    const std::size_t len = utf8Length(b);
    if (len == 0) {  // stray continuation byte or invalid lead
      ++i;
      continue;
    }
    if (i + len > p.size()) {
      if (!final) break;
      i = p.size();
      break;
    }
    std::size_t at = i;
    const char32_t cp = decodeUtf8(p.substr(0, i + len), at);
    if (cp == 0xFFFD) {
      ++i;
      continue;
    }
    // Only letters and signs above ASCII: a typed glyph of a control byte
    // (☺, ►) is not the control key.
    std::uint8_t out = 0;
    if (unicodeToCp437(cp, out) && out >= 0x80) keys_.push_back(KeyEvent::character(out));
    i = at;
  }
  pending_.erase(0, i);
}

void TerminalInputDecoder::feed(std::string_view bytes, std::int64_t nowMs) {
  if (!pending_.empty() && nowMs - pendingSince_ >= escDelayMs_) decode(true);
  const bool wasEmpty = pending_.empty();
  pending_.append(bytes);
  decode(false);
  // What is left is either the old incomplete sequence (still waiting since
  // it began) or a new one that began with these bytes.
  if (!pending_.empty() && (wasEmpty || pending_.size() <= bytes.size())) pendingSince_ = nowMs;
}

void TerminalInputDecoder::timeout(std::int64_t nowMs) {
  if (!pending_.empty() && nowMs - pendingSince_ >= escDelayMs_) decode(true);
}

bool TerminalInputDecoder::next(KeyEvent& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

int TerminalInputDecoder::msUntilTimeout(std::int64_t nowMs) const {
  if (pending_.empty()) return -1;
  const std::int64_t left = pendingSince_ + escDelayMs_ - nowMs;
  return left < 0 ? 0 : static_cast<int>(left);
}

void TerminalInputDecoder::reset() {
  pending_.clear();
  keys_.clear();
  pendingSince_ = 0;
}
