// The annotated-text grammar: plain text; tags "<name=value>"; annotated
// words "form{key/analysis}" (0xE0 or 0xE1 in the key also ends it and stays
// in it); groups "form{{key/analysis}" ... "form{key/analysis}}" whose words
// share one word index; "^" before a sentence end escapes it.
//
// The scanner is a plain record stepped one character at a time by an inline
// function, so that a reader can hold it in a local and walk a buffer with a
// pointer and a position.
#pragma once

#include <cstdint>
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
};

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
// The buffers are the caller's to empty.
inline ScanEvent scanStep(ScannerState& m, std::uint8_t ch, std::uint8_t previous, int next, bool& nextTaken,
                          bool collectAnnotation = true) {
  nextTaken = false;
  const char c = static_cast<char>(ch);
  const std::string_view one(&c, 1);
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
        m.tagName += one;
      return ScanEvent::none;
    case ScanState::tagValue:
      if (ch == '>') {
        m.state = ScanState::plainText;
        return ScanEvent::tagComplete;
      }
      m.tagValue += one;
      return ScanEvent::none;
    case ScanState::key:
      if (!collectAnnotation) {
        if (ch != '}') return ScanEvent::none;
        break;
      }
      if (ch == '/') {
        m.state = ScanState::analysis;
      } else {
        m.key += one;
        if (isAltKeyEnd(ch)) m.state = ScanState::analysis;
      }
      return ScanEvent::none;
    case ScanState::analysis:
      if (ch != '}') {
        if (collectAnnotation) m.analysis += one;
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
