// Decoding of what a terminal sends when keys are pressed: plain bytes,
// UTF-8 letters and escape sequences, turned into PC key presses.
//
// The decoder is pure: it is fed bytes with the time they arrived and hands
// out KeyEvents, so that it can be exercised without a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "keyboard.h"

// How long a lone Esc waits for the rest of an escape sequence, in ms.
inline constexpr int defaultEscDelayMs = 50;

class TerminalInputDecoder {
 public:
  explicit TerminalInputDecoder(int escDelayMs = defaultEscDelayMs) : escDelayMs_(escDelayMs) {}

  // Bytes read from the terminal at time nowMs (any monotonic clock). A
  // sequence left incomplete from earlier whose delay has passed is settled
  // first, as timeout() would.
  void feed(std::string_view bytes, std::int64_t nowMs);
  // No byte came until nowMs: an Esc still alone after the delay becomes the
  // Esc key; any other incomplete sequence is dropped.
  void timeout(std::int64_t nowMs);
  // The next decoded key, if any.
  bool next(KeyEvent& key);
  // Keys decoded and not yet taken.
  bool hasKey() const { return !keys_.empty(); }
  // Milliseconds until timeout() has something to settle; -1 when no
  // incomplete sequence is held.
  int msUntilTimeout(std::int64_t nowMs) const;
  // Drops the decoded keys; an incomplete sequence is kept so that its end
  // is not read as ordinary keys.
  void dropKeys() { keys_.clear(); }
  // Back to the initial state.
  void reset();

 private:
  // Decodes as much of pending_ as is complete; final=true settles the rest.
  void decode(bool final);
  // Length of the escape sequence at the start of s and the key it stands
  // for (found=false when it stands for none); 0 when incomplete.
  std::size_t escapeSequence(std::string_view s, KeyEvent& key, bool& found) const;

  int escDelayMs_;
  std::string pending_;            // bytes of an incomplete sequence
  std::int64_t pendingSince_ = 0;  // arrival of its first byte
  std::deque<KeyEvent> keys_;
};
