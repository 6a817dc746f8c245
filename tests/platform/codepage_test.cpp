// Code page 437 and Unicode: every byte shows as one character and comes back
// from it; characters the code page lacks are refused.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/codepage.h"

namespace {

// Checks the code page table byte by byte, then the string conversions in both directions, and
// last the UTF-8 decoder on its own. The loop starts at 01h because 00h is drawn as a space, the
// glyph of 20h, and so could not come back as itself.
TEST(CodePage, EveryByteFrom01hComesBackFromItsGlyph) {
  std::set<char32_t> seen;
  for (int b = 1; b < 256; ++b) {
    const char32_t cp = cp437ToUnicode[b];
    // 20h and FFh (no-break space) are both blanks on screen but distinct.
    EXPECT_TRUE(seen.insert(cp).second) << "byte " << b << " shares its glyph";
    std::uint8_t back = 0;
    ASSERT_TRUE(unicodeToCp437(cp, back)) << "byte " << b;
    EXPECT_EQ(back, b) << "byte " << b;
  }
}

TEST(CodePage, TheGlyphsTheProgramDrawsAreTheRightOnes) {
  struct Case {
    std::uint8_t byte;
    const char* utf8;
  };
  for (const Case c : {Case{0x10, "►"}, Case{0x18, "↑"}, Case{0x19, "↓"}, Case{0xB3, "│"}, Case{0xD9, "┘"},
                       Case{0xC9, "╔"}, Case{0xCD, "═"}, Case{0x82, "é"}, Case{0x85, "à"}, Case{0x87, "ç"},
                       Case{0x8A, "è"}, Case{0x88, "ê"}, Case{0x90, "É"}, Case{0x7F, "⌂"}, Case{0x00, " "}}) {
    // Building the string from a count and a byte keeps 00h as a string of length one, where a C
    // string would end before it.
    EXPECT_EQ(cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int{c.byte};
  }
}

TEST(CodePage, CharactersWithoutEquivalentAreRefused) {
  std::uint8_t out = 0;
  for (const char32_t cp : {U'œ', U'€', U'Ê', U'ă', U'\u0301', U'😀'})
    EXPECT_FALSE(unicodeToCp437(cp, out)) << static_cast<unsigned>(cp);
  // The three bytes of € and the two of œ each give a single '?', so the result holds one byte per
  // character.
  EXPECT_EQ(cp437("cœur à 5 €"), std::string("c?ur \x85 5 ?"));
}

TEST(CodePage, FrenchTextRoundTrips) {
  const std::string text = "Édition des résultats sur l'imprimante ; « çà et là » ↑ ↓ ► ╔═╗";
  EXPECT_EQ(cp437ToUtf8(cp437(text)), text);
}

TEST(CodePage, ControlBytesAreKeptOnlyWhenAsked) {
  const std::string bytes = "a\r\n\x10";
  EXPECT_EQ(cp437ToUtf8(bytes, true), "a\r\n\x10");
  // Without the flag 0Dh, 0Ah and 10h are drawn as ♪, ◙ and ►.
  EXPECT_EQ(cp437ToUtf8(bytes), "a♪◙►");
}

TEST(CodePage, MalformedUtf8DecodesAsReplacementAndMovesOn) {
  struct Case {
    std::string bytes;
    char32_t first;
    std::size_t next;
  };
  const Case cases[] = {
      {"\xC3\xA9x", U'é', 2},
      {"\xE2\x96\xBA", U'►', 3},
      {"\xF0\x9F\x98\x80", U'😀', 4},
      {"\x80x", 0xFFFD, 1},        // continuation byte alone
      {"\xC3x", 0xFFFD, 1},        // lead byte without continuation
      {"\xE2\x96", 0xFFFD, 2},     // cut short
      {"\xFFx", 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    std::size_t i = 0;
    // Malformed input still moves i forward, so a loop over a string cannot stall: C3h before x
    // consumes one byte and leaves x for the next call.
    EXPECT_EQ(decodeUtf8(c.bytes, i), c.first) << c.bytes;
    EXPECT_EQ(i, c.next) << c.bytes;
  }
}

}  // namespace
