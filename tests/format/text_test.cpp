// Searching, folding to capitals without accents, normalising typed words,
// centring, character sets, byte searches.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "platform/codepage.h"
#include "format/text.h"

namespace {

// Positions count from 1. When nothing is found the result is the larger of from and length + 1,
// so a caller can tell a miss by a result beyond the length, even when it started beyond the end.
// A from of 0 searches from the first character: the space of "a b" is found at 2.
TEST(TextTest, FindCharGivesThePositionOrOnePastTheEnd) {
  struct Case {
    char ch;
    const char* text;
    int from;
    int expected;
  };
  const Case cases[] = {
      {'a', "banana", 1, 2}, {'a', "banana", 2, 2}, {'a', "banana", 3, 4}, {'a', "banana", 6, 6},
      {'b', "banana", 2, 7},  // none after from: length + 1
      {'z', "banana", 1, 7},  {'a', "banana", 7, 7},  {'a', "banana", 9, 9},  // from beyond the end
      {'a', "", 1, 1},        {' ', "a b", 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findChar(static_cast<std::uint8_t>(c.ch), c.text, c.from), c.expected)
        << "'" << c.ch << "' in \"" << c.text << "\" from " << c.from;
  }
}

TEST(TextTest, FoldToCapitalsDropsTheAccentsOfSmallLettersOnly) {
  struct Case {
    const char* text;
    int first, last;
    const char* expected;
  };
  // The range is inclusive and counts from 1. In "éléphant" 2 to 4 covers l, é and p, giving
  // "éLEPhant" with the first é untouched. A last beyond the end is cut to the text, a first of 0
  // starts at the first letter, and a first above last changes nothing.
  const Case cases[] = {
      {"âäàåçéêëèïîìôöòüûùÿ", 1, 19, "AAAACEEEEIIIOOOUUUY"},
      {"abcdefghijklmnopqrstuvwxyz", 1, 26, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
      // Capitals with accents, other letters and signs stay as they are.
      {"ÇÉÄÅÖÜñáíóú 1-'?", 1, 16, "ÇÉÄÅÖÜñáíóú 1-'?"},
      {"éléphant", 2, 4, "éLEPhant"},
      {"été", 2, 99, "éTE"},  // last beyond the end
      {"été", 3, 2, "été"},   // empty range
      {"été", 0, 1, "Eté"},
  };
  for (const Case& c : cases) {
    // In code page 437 an accented letter is one byte, so first and last can count letters. In the
    // UTF-8 of the source é takes two bytes and the ranges would fall elsewhere.
    std::string text = cp437(c.text);
    foldToCapitals(text, c.first, c.last);
    EXPECT_EQ(cp437ToUtf8(text), c.expected) << c.text << " " << c.first << ".." << c.last;
  }
}

TEST(TextTest, NormaliseWordFoldsAndRemovesJoiningSigns) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A word made of joining signs alone becomes empty, and a letter without a plain capital, such
  // as æ, passes through unchanged.
  const Case cases[] = {
      {"aujourd'hui", "AUJOURDHUI"}, {"porte-clé", "PORTECLE"}, {"a+b_c`d", "ABCD"},
      {"'-+_`", ""},                 {"Cæsar", "CæSAR"},        {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437ToUtf8(normaliseWord(cp437(c.text))), c.expected) << c.text;
}

// The margin is halved rounding down and nothing is added after the text: (10 - 3) / 2 and (10 -
// 4) / 2 both give 3 spaces. The last case has 19 characters, so (77 - 19) / 2 = 29.
TEST(TextTest, CentrePutsHalfTheMarginBefore) {
  EXPECT_EQ(centre("abc", 10), "   abc");
  EXPECT_EQ(centre("abcd", 10), "   abcd");
  EXPECT_EQ(centre("abc", 3), "abc");
  EXPECT_EQ(centre("", 5), "  ");
  EXPECT_EQ(centre("Fin de la recherche", 77), std::string(29, ' ') + "Fin de la recherche");
}

TEST(TextTest, DigitSetHoldsTheTenDigitsOnly) {
  const CharSet digits = digitSet();
  // The count of ten together with the ten tests below leaves no room for another character in the
  // set.
  EXPECT_EQ(digits.count(), 10u);
  for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(digits.test(static_cast<std::uint8_t>(c))) << c;
}

// Both searches count from 1 and return length + 1 when they run off the end: "abc" holds no stop
// and gives 4, three spaces skipped from 2 also give 4. skipChar stays where it is when the
// character there is a different one.
TEST(TextTest, FindInSetAndSkipChar) {
  CharSet set;
  set.set('.');
  set.set('!');
  EXPECT_EQ(findInSet("ab.c!", 1, set), 3);
  EXPECT_EQ(findInSet("ab.c!", 4, set), 5);
  EXPECT_EQ(findInSet("abc", 1, set), 4);
  EXPECT_EQ(findInSet("", 1, set), 1);
  EXPECT_EQ(skipChar(' ', "   x", 1), 4);
  EXPECT_EQ(skipChar(' ', "   ", 2), 4);
  EXPECT_EQ(skipChar(' ', "x  ", 1), 1);
}

// The byte searches find what a plain loop finds, wherever the bytes fall
// in the words they read, at the ends of the buffer and among high bytes.
TEST(ByteSearch, FirstAndLastOfSeveralBytesAsAPlainLoopFindsThem) {
  // A fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(11);
  // The stops are mixed with bytes that upset searches done several bytes at a time: zero, 0xFF,
  // and values on both sides of the high bit such as 0x7F and 0x80.
  const std::uint8_t alphabet[] = {'a', '/', '}', 0xE0, 0xE1, 0x00, 0xFF, 0x80, '<', '>', 0x7F, 0x01};
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 39, which covers the empty buffer and tails that don't fill a whole
    // word.
    std::vector<std::uint8_t> text(random() % 40);
    // About one byte in three comes from the alphabet and the rest are 'x', so there are runs
    // without a stop as well as stops close together.
    for (auto& b : text) b = random() % 3 == 0 ? alphabet[random() % std::size(alphabet)] : 'x';
    const auto count = static_cast<std::int64_t>(text.size());
    const auto isStop = [](std::uint8_t b) { return b == '/' || b == '}' || b == 0xE0 || b == 0xE1; };
    // from goes up to count itself: the empty range there must give count, the same answer as a
    // search without a hit.
    for (std::int64_t from = 0; from <= count; ++from) {
      std::int64_t first = from;
      while (first < count && !isStop(text[static_cast<std::size_t>(first)])) ++first;
      // The extra parentheses keep the commas of the template arguments from splitting the macro's
      // arguments.
      ASSERT_EQ((findFirstOf<'/', '}', 0xE0, 0xE1>(text.data(), from, count)), first) << round << " from " << from;
    }
    // end is exclusive, so the search begins at end - 1. With end 0, or without a hit, the answer
    // is -1.
    for (std::int64_t end = 0; end <= count; ++end) {
      std::int64_t last = end - 1;
      while (last >= 0 && text[static_cast<std::size_t>(last)] != '<' && text[static_cast<std::size_t>(last)] != '>') --last;
      ASSERT_EQ((findLastOf<'<', '>'>(text.data(), end)), last) << round << " end " << end;
    }
  }
}

}  // namespace
