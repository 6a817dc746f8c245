// Decoding what the terminal sends: escape sequences, the lone Esc, UTF-8
// letters, and everything that must be swallowed rather than read as keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal_input.h"

namespace {

using Keys = std::vector<KeyEvent>;
constexpr KeyEvent ch(std::uint8_t c) { return KeyEvent::character(c); }
constexpr KeyEvent ext(std::uint8_t s) { return KeyEvent::extended(s); }

// Keys are compared as text so that a failure prints them readably. A character key shows only its
// character, so its scan code is not compared; an extended key shows as 0 and its scan code.
std::string show(const Keys& keys) {
  std::string s;
  for (const KeyEvent& k : keys)
    s += k.ch ? "[" + std::to_string(k.ch) + "]" : "[0," + std::to_string(k.scan) + "]";
  return s.empty() ? "(none)" : s;
}

// Empties the queue of finished keys without moving the clock: bytes of an unfinished sequence
// stay in the decoder.
Keys drain(TerminalInputDecoder& d) {
  Keys keys;
  KeyEvent k;
  while (d.next(k)) keys.push_back(k);
  return keys;
}

// Bytes fed at once, then the time running out: what a key press gives.
Keys decodeAll(const std::string& bytes) {
  TerminalInputDecoder d(50);
  d.feed(bytes, 0);
  // Far past the 50 ms delay, so nothing stays pending: a lone Esc becomes a key and an unfinished
  // sequence is dropped.
  d.timeout(1000);
  return drain(d);
}

struct Case {
  const char* what;
  std::string bytes;
  Keys keys;
};

TEST(TerminalInput, OrdinaryBytesAreTheirCharacters) {
  // The string holding byte 0 is built with its length, as a plain literal would end at that byte.
  // The byte gives no key at all.
  const Case cases[] = {
      {"letters", "aZ9 ", {ch('a'), ch('Z'), ch('9'), ch(' ')}},
      {"Enter is 13", "\r", {ch(13)}},
      {"Tab", "\t", {ch(9)}},
      {"Backspace as DEL", "\x7f", {ch(8)}},
      {"Backspace as BS", "\b", {ch(8)}},
      {"Ctrl+S reaches the program", "\x13", {ch(19)}},
      {"Ctrl+Q too", "\x11", {ch(17)}},
      {"byte 0 would start an extended key", std::string("a\0b", 3), {ch('a'), ch('b')}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys)) << c.what;
}

TEST(TerminalInput, EscapeSequencesGiveThePcScanCodes) {
  // Terminals send different sequences for one key, so several spellings lead to the same scan
  // code; Home has four. A modifier parameter of 1 means none, so "1;1A" is still the plain Up
  // arrow.
  const Case cases[] = {
      {"CSI arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(72), ext(80), ext(77), ext(75)}},
      {"SS3 arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(72), ext(80), ext(77), ext(75)}},
      {"Home", "\x1b[H\x1bOH\x1b[1~\x1b[7~", {ext(71), ext(71), ext(71), ext(71)}},
      {"End", "\x1b[F\x1bOF\x1b[4~\x1b[8~", {ext(79), ext(79), ext(79), ext(79)}},
      {"Ins Del PgUp PgDn", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(82), ext(83), ext(73), ext(81)}},
      {"F1-F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
      {"F1-F5 tilde", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
      {"F6-F10 tilde", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {ext(64), ext(65), ext(66), ext(67), ext(68)}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
      {"explicit no modifier", "\x1b[1;1A\x1b[3;1~", {ext(72), ext(83)}},
      {"keypad Enter", "\x1bOM", {ch(13)}},
      {"Shift+Tab", "\x1b[Z", {ext(15)}},
      {"keys around a sequence", "a\x1b[Bb", {ch('a'), ext(80), ch('b')}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys)) << c.what;
}

TEST(TerminalInput, UnknownSequencesAndMouseReportsAreSwallowedWhole) {
  // The letters around a sequence show where swallowing stops. An X10 mouse report has three more
  // bytes after its M, whatever their values, so only q is left. A key with a modifier is dropped,
  // not reported as the plain key. A control byte inside a sequence ends it and still counts as a
  // key, and what follows is read normally.
  const Case cases[] = {
      {"Ctrl+Up", "a\x1b[1;5Ab", {ch('a'), ch('b')}},
      {"Shift+F1", "\x1b[1;2P", {}},
      {"Ctrl+F5", "\x1b[15;5~", {}},
      {"Alt+Del", "\x1b[3;3~", {}},
      {"keypad 5", "\x1b[E", {}},
      {"unknown tilde number", "\x1b[99~x", {ch('x')}},
      {"bracketed paste marks", "\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}},
      {"device attributes answer", "\x1b[?1;2c", {}},
      {"cursor position answer", "\x1b[12;40R", {}},
      {"focus in and out", "\x1b[I\x1b[O", {}},
      {"X10 mouse press", "\x1b[M !!q", {ch('q')}},
      {"X10 mouse with high bytes", "\x1b[M\xe0\xe0\xe0q", {ch('q')}},
      {"SGR mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {}},
      {"urxvt mouse", "\x1b[32;10;5M", {}},
      {"Alt+x", "\x1bxy", {ch('y')}},
      {"SS3 with modifier", "\x1bO5Pz", {ch('z')}},
      {"CSI with intermediate", "\x1b[2 qz", {ch('z')}},
      {"CSI broken by a control byte", "\x1b[1\rz", {ch(13), ch('z')}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys)) << c.what;
}

TEST(TerminalInput, TypedLettersBecomeCodePage437) {
  // A character without an equivalent gives no key rather than a substitute. The glyphs ► and ☺
  // stand at 10h and 01h in code page 437, so passing them on would look like control keys. After
  // a broken UTF-8 sequence just the bad byte is lost: in C3h followed by "(", the parenthesis
  // survives.
  const Case cases[] = {
      {"é", "é", {ch(0x82)}},
      {"accented letters (À has no equivalent)", "ÉçàèêùÀ", {ch(0x90), ch(0x87), ch(0x85), ch(0x8A), ch(0x88), ch(0x97)}},
      {"no-break space", "\xc2\xa0", {ch(0xFF)}},
      {"œ and € have no equivalent", "œa€", {ch('a')}},
      {"the glyph of a control byte is no control key", "►☺", {}},
      {"emoji", "\xf0\x9f\x98\x80x", {ch('x')}},
      {"stray continuation byte", "\x80x", {ch('x')}},
      {"lead byte without continuation", "\xc3(", {ch('(')}},
      {"invalid lead", "\xffx", {ch('x')}},
  };
  for (const Case& c : cases) EXPECT_EQ(show(decodeAll(c.bytes)), show(c.keys)) << c.what;
}

// Bytes arriving at given times, then the clock at `until`.
struct Timed {
  const char* what;
  // Bytes with their arrival time in milliseconds, in order of time.
  std::vector<std::pair<std::string, std::int64_t>> chunks;
  std::int64_t until;
  Keys keys;
};

TEST(TerminalInput, AnEscAloneForTheDelayIsTheEscKey) {
  // The delay is over when exactly 50 ms have passed: 49 decides nothing, 50 gives Esc. When "[A"
  // arrives at 100, feed itself must first settle the Esc of time 0, because timeout is not called
  // until 200; otherwise the three bytes would read as an arrow. A second Esc settles the first
  // one at once and may start a sequence of its own.
  const Timed cases[] = {
      {"before the delay nothing is decided", {{"\x1b", 0}}, 49, {}},
      {"after the delay it is Esc", {{"\x1b", 0}}, 50, {ch(27)}},
      {"a sequence split within the delay", {{"\x1b[", 0}, {"A", 20}}, 30, {ext(72)}},
      {"a UTF-8 letter split within the delay", {{"\xc3", 0}, {"\xa9", 20}}, 30, {ch(0x82)}},
      {"Esc, then a key after the delay", {{"\x1b", 0}, {"[A", 100}}, 200, {ch(27), ch('['), ch('A')}},
      {"Esc twice", {{"\x1b\x1b", 0}}, 60, {ch(27), ch(27)}},
      {"Esc then an arrow at once", {{"\x1b\x1b[A", 0}}, 60, {ch(27), ext(72)}},
      {"a sequence never finished is dropped", {{"\x1b[1;", 0}}, 60, {}},
      {"the delay counts from the first byte", {{"\x1b", 0}, {"[", 30}}, 55, {}},
  };
  for (const Timed& c : cases) {
    TerminalInputDecoder d(50);
    for (const auto& [bytes, at] : c.chunks) d.feed(bytes, at);
    d.timeout(c.until);
    EXPECT_EQ(show(drain(d)), show(c.keys)) << c.what;
  }
}

// The result suits a poll timeout: -1 when nothing is pending, else the milliseconds left. An Esc
// at 100 expires at 150, so at 120 there are 30 left, and at 170 the answer is 0, never negative.
TEST(TerminalInput, TheWaitAskedForEndsWhenTheDelayDoes) {
  TerminalInputDecoder d(50);
  EXPECT_EQ(d.msUntilTimeout(0), -1);
  d.feed("\x1b", 100);
  EXPECT_EQ(d.msUntilTimeout(120), 30);
  EXPECT_EQ(d.msUntilTimeout(170), 0);
  d.timeout(150);
  // The Esc is now a finished key in the queue, so there is nothing more to wait for even though
  // it has not been read.
  EXPECT_EQ(d.msUntilTimeout(150), -1);
  EXPECT_EQ(show(drain(d)), show({ch(27)}));
}

TEST(TerminalInput, DroppingKeysKeepsTheStartOfASequence) {
  // Emptying the type-ahead in the middle of an arrow must not turn its end into letters.
  TerminalInputDecoder d(50);
  // Leaves two finished keys and the start of an arrow. dropKeys removes a and b alone, so the B
  // that follows completes the Down arrow, scan code 80.
  d.feed("ab\x1b[", 0);
  d.dropKeys();
  EXPECT_FALSE(d.hasKey());
  d.feed("B", 5);
  EXPECT_EQ(show(drain(d)), show({ext(80)}));
  d.feed("x\x1b", 10);
  // Unlike dropKeys, reset also forgets the pending Esc, so the bytes after it are plain letters.
  d.reset();
  d.feed("[A", 11);
  EXPECT_EQ(show(drain(d)), show({ch('['), ch('A')}));
}

}  // namespace
