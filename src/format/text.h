// Pure text helpers over code-page-437 bytes: character sets and classes,
// searching, folding to capitals without accents, normalising typed words,
// centring. Positions are 1-based.
#pragma once

#include <bit>
#include <bitset>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define SERMOTA_BYTE_SEARCH_SSE2 1
#endif

// A set of code-page-437 characters.
using CharSet = std::bitset<256>;
// The ten digits.
CharSet digitSet();

// Position of the first ch at or after from; length + 1 when there is none,
// from itself when from is beyond the end.
int findChar(std::uint8_t ch, std::string_view text, int from);
// First position at or after start whose character is in set; length + 1
// when there is none.
int findInSet(std::string_view text, int start, const CharSet& set);
// First position at or after start whose character differs from ch; length
// + 1 when there is none.
int skipChar(std::uint8_t ch, std::string_view text, int start);

// Capital without accent of a small letter of code page 437 (a to z, â ä à
// å, ç, é ê ë è, ï î ì, ô ö ò, ü û ù, ÿ); any other character, capitals
// with accents included, is returned unchanged.
constexpr std::uint8_t capitalOf(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
  switch (c) {
    case 0x83: case 0x84: case 0x85: case 0x86: return 'A';  // â ä à å
    case 0x87: return 'C';                                   // ç
    case 0x82: case 0x88: case 0x89: case 0x8A: return 'E';  // é ê ë è
    case 0x8B: case 0x8C: case 0x8D: return 'I';             // ï î ì
    case 0x93: case 0x94: case 0x95: return 'O';             // ô ö ò
    case 0x81: case 0x96: case 0x97: return 'U';             // ü û ù
    case 0x98: return 'Y';                                   // ÿ
    default: return c;
  }
}

// Positions first to last become capitals without accents (capitalOf).
void foldToCapitals(std::string& text, int first, int last);
// The characters that index words drop when they are folded: ' + - _ `.
constexpr bool isFoldedAway(std::uint8_t c) {
  return c == '\'' || c == '+' || c == '-' || c == '_' || c == '`';
}
// The whole text folded, without ' + - _ and `: a typed word as the indexes hold it.
std::string normaliseWord(std::string_view text);
// (width - length) div 2 blanks, then text.
std::string centre(std::string_view text, int width);

// Character classes.
//
// The bytes that end a sentence: ! . : ? | A8h ADh.
constexpr bool isSentenceEnd(std::uint8_t ch) {
  return ch == '!' || ch == '.' || ch == ':' || ch == '?' || ch == '|' || ch == 0xA8 || ch == 0xAD;
}
// Letters for capitalisation: A-Z, a-z, 80h-A5h, E0h-EBh.
bool isTextLetter(std::uint8_t ch);
// Sentence ends for capitalisation: ! * . : ? \ | A8h ADh.
bool isCapitalSentenceEnd(std::uint8_t ch);
// Closing punctuation that ends a visible word: ! ) , . : ; ? ^ |.
bool isClosingPunct(std::uint8_t ch);
// What splits plain text into visible words: a space, FFh or closing punctuation.
bool isWordBreak(std::uint8_t ch);

// Byte searches over a buffer: sixteen bytes at a time with SSE2, else
// eight at a time where the machine is little-endian (a byte equal to b is a
// zero byte of the word xor b).
//
// The first index at or after from (0-based) of text[0, count) whose byte is
// one of Bytes; count when there is none. The lowest flagged byte of
// (x - 1s) & ~x & 80h-bytes is exactly the first zero (a borrow only flags
// bytes above a true zero).
template <std::uint8_t... Bytes>
inline std::int64_t findFirstOf(const std::uint8_t* text, std::int64_t from, std::int64_t count) {
#ifdef SERMOTA_BYTE_SEARCH_SSE2
  for (; from + 16 <= count; from += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(Bytes))))), ...);
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (bits != 0) return from + std::countr_zero(bits);
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    for (; from + 8 <= count; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, text + from, 8);
      std::uint64_t found = 0;
      ((found |= ((word ^ (ones * Bytes)) - ones) & ~(word ^ (ones * Bytes)) & highs), ...);
      if (found != 0) return from + std::countr_zero(found) / 8;
    }
  }
  for (; from < count; ++from)
    if (((text[from] == Bytes) || ...)) return from;
  return count;
}

// The bytes of a little-endian word equal to b, each flagged by its high bit
// and nothing else: ~(((x & 7Fh-bytes) + 7Fh-bytes) | x | 7Fh-bytes) flags
// exactly the zero bytes of x = word xor b (the sum never carries out of a
// byte).
constexpr std::uint64_t equalBytes(std::uint64_t word, std::uint8_t b) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, lows = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (ones * b);
  return ~(((x & lows) + lows) | x | lows);
}

// The last index before end (0-based) of text whose byte is one of Bytes; -1
// when there is none.
template <std::uint8_t... Bytes>
inline std::int64_t findLastOf(const std::uint8_t* text, std::int64_t end) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; end >= 8; end -= 8) {
      std::uint64_t word;
      std::memcpy(&word, text + end - 8, 8);
      std::uint64_t found = 0;
      ((found |= equalBytes(word, Bytes)), ...);
      if (found != 0) return end - 8 + (63 - std::countl_zero(found)) / 8;
    }
  }
  while (end > 0) {
    --end;
    if (((text[end] == Bytes) || ...)) return end;
  }
  return -1;
}
