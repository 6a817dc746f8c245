// The annotated-text grammar: plain text; tags "<name=value>"; annotated
// words "form{key/analysis}" (0xE0 or 0xE1 in the key also ends it and stays
// in it); groups "form{{key/analysis}" ... "form{key/analysis}}" whose words
// share one word index; "^" before a sentence end escapes it.
//
// The scanner is a plain record stepped one character at a time by an inline
// function, so that a reader can hold it in a local and walk a buffer with a
// pointer and a position.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "format/text.h"
#include "platform/bstring.h"

inline constexpr std::size_t maxTagText = 80;      // tag names and values
inline constexpr std::size_t maxAnnotation = 255;  // keys and analyses
inline constexpr std::uint8_t altKeyEnd1 = 0xE0;   // ends a key and stays in it
inline constexpr std::uint8_t altKeyEnd2 = 0xE1;

constexpr bool isAltKeyEnd(std::uint8_t ch) { return ch == altKeyEnd1 || ch == altKeyEnd2; }

// Where the scanner stands. Every pass over the text starts in plainText.
enum class ScanState : std::uint8_t {
  plainText = 1,  // outside tags and annotations
  tagName,        // after "<", before "="
  tagValue,       // after "=", before ">"
  key,            // after "{" (or "{{"), before "/" or an alternative key end
  analysis,       // after the key, before "}"
};

struct ScannerState {
  ScanState state = ScanState::plainText;
  BString<maxTagText> tagName;
  BString<maxTagText> tagValue;
  BString<maxAnnotation> key;
  BString<maxAnnotation> analysis;
  bool groupFlag = false;  // inside a "{{" group, before the word that closes it
  // The buffers that had no room left for a character since the caller last
  // cleared this (bits below); the character was dropped.
  std::uint8_t overflow = 0;
};

// The bits of ScannerState::overflow.
inline constexpr std::uint8_t tagNameOverflow = 1;
inline constexpr std::uint8_t tagValueOverflow = 2;
inline constexpr std::uint8_t keyOverflow = 4;
inline constexpr std::uint8_t analysisOverflow = 8;

// Appends one character to a buffer of the scanner, or sets bit in overflow
// when the buffer is full.
template <std::size_t N>
inline void scanCollect(BString<N>& buffer, char c, std::uint8_t& overflow, std::uint8_t bit) {
  if (!buffer.push(c)) overflow |= bit;
}

// The same for several characters: sets bit when they do not all fit, and
// returns how many the buffer kept.
template <std::size_t N>
inline std::size_t scanCollect(BString<N>& buffer, std::string_view text, std::uint8_t& overflow, std::uint8_t bit) {
  const std::size_t room = N - buffer.size();
  if (text.size() > room) overflow |= bit;
  buffer += text;
  return text.size() < room ? text.size() : room;
}

// What one character did to the scanner.
enum class ScanEvent {
  none,          // taken into a tag or an annotation, or a state change
  plainText,     // an ordinary character of plain text (the caller's business)
  sentenceEnd,   // a sentence end in plain text not preceded by "^"
  tagComplete,   // ">" closed a tag: name and value wait in the buffers for the caller
  wordComplete,  // "}" (or "}}") closed an annotation: key, analysis and the group flag wait
};

// Runs ch through the scanner. previous is the character before ch (for the
// "^" escape; a space at the start of a scan); next is the character after
// ch, or -1 when ch is the last one available. When the scanner takes next
// as well ("{{" or "}}"), nextTaken is set and the caller steps over it.
// With collectAnnotation false keys and analyses are not gathered: all from
// "{" to "}" is skipped, and wordComplete is still reported at its end.
// The buffers, and overflow, are the caller's to empty.
inline ScanEvent scanStep(ScannerState& m, std::uint8_t ch, std::uint8_t previous, int next, bool& nextTaken,
                          bool collectAnnotation = true) {
  nextTaken = false;
  const char c = static_cast<char>(ch);
  switch (m.state) {
    case ScanState::plainText:
      if (ch == '<') {
        m.state = ScanState::tagName;
        return ScanEvent::none;
      }
      if (ch == '{') {
        m.state = ScanState::key;
        if (next == '{') {
          nextTaken = true;
          m.groupFlag = true;
        }
        return ScanEvent::none;
      }
      if (isSentenceEnd(ch) && previous != '^') return ScanEvent::sentenceEnd;
      return ScanEvent::plainText;
    case ScanState::tagName:
      if (ch == '=')
        m.state = ScanState::tagValue;
      else
        scanCollect(m.tagName, c, m.overflow, tagNameOverflow);
      return ScanEvent::none;
    case ScanState::tagValue:
      if (ch == '>') {
        m.state = ScanState::plainText;
        return ScanEvent::tagComplete;
      }
      scanCollect(m.tagValue, c, m.overflow, tagValueOverflow);
      return ScanEvent::none;
    case ScanState::key:
      if (!collectAnnotation) {
        if (ch != '}') return ScanEvent::none;
        break;
      }
      if (ch == '/') {
        m.state = ScanState::analysis;
      } else {
        scanCollect(m.key, c, m.overflow, keyOverflow);
        if (isAltKeyEnd(ch)) m.state = ScanState::analysis;
      }
      return ScanEvent::none;
    case ScanState::analysis:
      if (ch != '}') {
        if (collectAnnotation) scanCollect(m.analysis, c, m.overflow, analysisOverflow);
        return ScanEvent::none;
      }
      break;
    default:
      m.state = ScanState::plainText;  // never left in another state
      return ScanEvent::plainText;
  }
  // "}" closes the annotation; "}}" also closes the group.
  m.state = ScanState::plainText;
  if (next == '}') {
    nextTaken = true;
    m.groupFlag = false;
  }
  return ScanEvent::wordComplete;
}

// Takes text into the buffer of the current state as scanStep would one
// character at a time, for a reader that knows that no character of it
// changes the state (and that it is not in plain text, where nothing is
// gathered). Returns how many characters the buffer kept.
inline std::size_t scanCollectRun(ScannerState& m, std::string_view text) {
  switch (m.state) {
    case ScanState::tagName: return scanCollect(m.tagName, text, m.overflow, tagNameOverflow);
    case ScanState::tagValue: return scanCollect(m.tagValue, text, m.overflow, tagValueOverflow);
    case ScanState::key: return scanCollect(m.key, text, m.overflow, keyOverflow);
    case ScanState::analysis: return scanCollect(m.analysis, text, m.overflow, analysisOverflow);
    default: return 0;
  }
}

// The same over a buffer of count bytes: steps the character at the 1-based
// position pos (previous being the byte before it, or a space at position
// 1) and moves pos past every character taken.
inline ScanEvent scanStepAt(ScannerState& m, const std::uint8_t* text, std::int64_t count, std::int64_t& pos,
                            bool collectAnnotation = true) {
  const std::uint8_t previous = pos > 1 ? text[pos - 2] : ' ';
  const int next = pos < count ? text[pos] : -1;
  bool nextTaken = false;
  const ScanEvent e = scanStep(m, text[pos - 1], previous, next, nextTaken, collectAnnotation);
  pos += nextTaken ? 2 : 1;
  return e;
}

// Reading in place. A reader that holds a block whole (the block reader cuts
// blocks at sentence ends) may pass over plain text to the next byte that
// matters and take tags and annotations as views into the block, instead of
// stepping every byte; what it reads is what scanStep reads from plainText.

// The bytes a reader in plainText stops at: "<", "{", LF and the sentence ends.
inline constexpr std::array<bool, 256> plainTextStops = [] {
  std::array<bool, 256> stops{};
  for (const char c : std::string_view("<{\n!.:?|")) stops[static_cast<std::uint8_t>(c)] = true;
  stops[0xA8] = stops[0xAD] = true;
  return stops;
}();

// The first index at or after from (0-based) of text[0, count) whose byte is
// a stop; count when there is none.
inline std::int64_t nextPlainTextStop(const std::uint8_t* text, std::int64_t from, std::int64_t count) {
#ifdef SERMOTA_BYTE_SEARCH_SSE2
  return findFirstOf<'<', '{', '\n', '!', '.', ':', '?', '|', 0xA8, 0xAD>(text, from, count);
#else
  while (from + 4 <= count && !(plainTextStops[text[from]] || plainTextStops[text[from + 1]] ||
                                plainTextStops[text[from + 2]] || plainTextStops[text[from + 3]]))
    from += 4;
  while (from < count && !plainTextStops[text[from]]) ++from;
  return from;
#endif
}

// A tag "<name=value>" read in place: the name up to the first "=", the value
// up to the first ">" after it, each cut to 80 characters as the scanner
// keeps them.
struct TagView {
  std::string_view name;
  std::string_view value;
  std::int64_t last = 0;  // index of its ">"
};

// The tag whose "<" is at index at; false when the block ends before its ">".
inline bool readTagAt(const std::uint8_t* text, std::int64_t count, std::int64_t at, TagView& tag) {
  const auto* begin = reinterpret_cast<const char*>(text);
  const auto* equal = static_cast<const char*>(std::memchr(begin + at + 1, '=', static_cast<std::size_t>(count - at - 1)));
  if (equal == nullptr) return false;
  const auto* close = static_cast<const char*>(std::memchr(equal + 1, '>', static_cast<std::size_t>(begin + count - equal - 1)));
  if (close == nullptr) return false;
  tag.name = std::string_view(begin + at + 1, static_cast<std::size_t>(equal - begin - at - 1)).substr(0, maxTagText);
  tag.value = std::string_view(equal + 1, static_cast<std::size_t>(close - equal - 1)).substr(0, maxTagText);
  tag.last = close - begin;
  return true;
}

// An annotation "{key/analysis}" read in place, with the group marks of
// "{{" and "}}"; key and analysis cut to 255 characters as the scanner keeps
// them.
struct AnnotationView {
  std::string_view key;        // up to "/", or up to and with 0xE0 or 0xE1
  std::string_view analysis;   // up to "}"
  bool opensGroup = false;     // "{{"
  bool closesGroup = false;    // "}}"
  bool braceInKey = false;     // a "}" in the key, where a pass that skips annotations would end it
  std::int64_t last = 0;       // index of its last "}"
};

// The annotation whose "{" is at index at; false when the block ends before
// its "}".
inline bool readAnnotationAt(const std::uint8_t* text, std::int64_t count, std::int64_t at, AnnotationView& a) {
  const auto* begin = reinterpret_cast<const char*>(text);
  std::int64_t i = at + 1;
  a.opensGroup = i < count && text[i] == '{';
  if (a.opensGroup) ++i;
  const std::int64_t keyStart = i;
  std::int64_t keyEnd = -1;
  a.braceInKey = false;
#ifdef SERMOTA_BYTE_SEARCH_SSE2
  // Most annotations end within 32 bytes: the key's end and the closing
  // brace are found in one look at them.
  if (i + 32 <= count) {
    const auto marks = [&](std::int64_t from, std::uint64_t& keyEnds, std::uint64_t& braces) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')),
                                        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(altKeyEnd1))),
                                                     _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(altKeyEnd2)))));
      keyEnds = static_cast<unsigned>(_mm_movemask_epi8(ends));
      braces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('}'))));
    };
    std::uint64_t ends0, braces0, ends1, braces1;
    marks(i, ends0, braces0);
    marks(i + 16, ends1, braces1);
    const std::uint64_t ends = ends0 | ends1 << 16, braces = braces0 | braces1 << 16;
    if (ends != 0) {
      const int k = std::countr_zero(ends);
      const std::uint64_t after = braces >> (k + 1);
      if ((braces & ((std::uint64_t{1} << k) - 1)) == 0 && after != 0) {
        keyEnd = text[i + k] == '/' ? i + k : i + k + 1;  // 0xE0 or 0xE1 stays in the key
        const std::int64_t analysisStart = i + k + 1;
        const std::int64_t close = analysisStart + std::countr_zero(after);
        a.key = std::string_view(begin + keyStart, static_cast<std::size_t>(keyEnd - keyStart)).substr(0, maxAnnotation);
        a.analysis = std::string_view(begin + analysisStart, static_cast<std::size_t>(close - analysisStart));
        a.last = close;
        a.closesGroup = close + 1 < count && text[close + 1] == '}';
        if (a.closesGroup) ++a.last;
        return true;
      }
    }
  }
#endif
  while (keyEnd < 0) {
    i = findFirstOf<'/', '}', altKeyEnd1, altKeyEnd2>(text, i, count);
    if (i == count) return false;
    const std::uint8_t c = text[i++];
    if (c == '/')
      keyEnd = i - 1;
    else if (c == '}')
      a.braceInKey = true;
    else
      keyEnd = i;  // 0xE0 or 0xE1 stays in the key
  }
  const std::int64_t analysisStart = i;
  i = findFirstOf<'}'>(text, i, count);
  if (i == count) return false;
  a.key = std::string_view(begin + keyStart, static_cast<std::size_t>(keyEnd - keyStart)).substr(0, maxAnnotation);
  a.analysis = std::string_view(begin + analysisStart, static_cast<std::size_t>(i - analysisStart)).substr(0, maxAnnotation);
  a.last = i;
  a.closesGroup = a.last + 1 < count && text[a.last + 1] == '}';
  if (a.closesGroup) ++a.last;
  return true;
}

// Tag values.
//
// A numeric tag value: a signed 16-bit decimal after leading spaces (one "+"
// or a "-" before the digits). False when the text does not convert entirely
// or leaves that range.
bool parseTagNumber(std::string_view value, int& out);
// parseTagNumber, or 0 when it fails.
std::int32_t tagNumber(std::string_view value);

// The reference flags a descriptor ("Erf" value) sets: characters 1 to 4
// are read whatever the length (a missing one counts as none), the
// paragraph flag only from a value of exactly 5 characters.
struct ReferenceFlags {
  bool showPart = false;        // the part name enters the reference
  bool partHeadings = false;    // page display: a centred heading at each change of part
  bool showTitle = false;       // the title enters the reference
  bool showPage = false;        // the page enters the reference
  bool showLine = false;        // the line number enters the reference
  bool verseNumbering = false;  // the line is labelled " vers " instead of " ligne "
  bool showParagraph = false;   // the paragraph label enters the reference
};
ReferenceFlags referenceFlags(std::string_view descriptor);
// The descriptor as the five-digit number of the page tables that sets the
// same flags (parts 0/1/2, title, page, line 0/1/2, paragraph).
int canonicalDescriptor(std::string_view descriptor);
// A page-table number as the five-character descriptor text it stands for.
std::string descriptorText(std::int64_t value);
