// The records of the index files. Record syntax (ALP, HIE, FCO): the word
// (every character up to the first space), one space, one field per part,
// then "*". A field is the frequency in decimal digits, optionally one or
// more spaces and a mark, and "/". In the HIE file the mark is the
// specificity of the word in the part: "+" or "-" then a probability (for
// instance +1.7225E-02). An H<p> record is the word, one space, the
// frequency in part p and "*", without "/". The block directory (.MOT) holds
// one 32-byte record per 25600-byte block of the ALP file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bstring.h"

inline constexpr int indexMaxParts = 12;
inline constexpr std::size_t indexWordWidth = 25;   // listing column of a word
inline constexpr std::size_t indexWordKept = 78;    // characters of a word kept in a record
inline constexpr std::size_t indexNumberKept = 18;  // characters kept of a number text or a mark
inline constexpr std::int64_t motRecordSize = 32;

// One complete record, as Index_Scan delivers it. Values are 64-bit: word
// totals and part frequencies of large corpora do not fit in 16 bits.
struct IndexRecord {
  BString<indexWordKept> word;  // the characters before the first space
  // Fields ended by "/" that were stored, at most 12 (later fields of a
  // garbled record are ignored).
  std::int32_t fieldCount = 0;
  // partFreq[p], p in 1..fieldCount: the value of field p. A field whose
  // text is not made only of decimal digits counts 0.
  std::array<std::int64_t, indexMaxParts + 1> partFreq{};
  std::int64_t total = 0;  // the sum of the fields
  // The digits of each field exactly as written, each right-aligned in a
  // column of partColumnWidth characters, fields in file order.
  BString<255> partColumns;
  // 25 spaces, then for each field partColumnWidth spaces (no mark) or
  // partColumnWidth - 1 spaces and the first character of its mark: the
  // second line of a word in the hierarchical index with specificities.
  BString<78> marksLine;
  // mark[p], p in 1..fieldCount: the mark of field p ("" when none), at most
  // 18 characters.
  std::array<BString<indexNumberKept>, indexMaxParts + 1> mark{};
  // False as soon as one field is 0, and for a record without any field.
  bool allPartsPresent = true;
  // The number text that stood after the last "/" (or after the space that
  // follows the word when there is no "/") when "*" arrived: in an H<p>
  // record, the frequency in part p as written; lastValue is its value
  // (0 when it is not made only of decimal digits).
  BString<indexNumberKept> lastText;
  std::int64_t lastValue = 0;
};

// The record grammar as a state machine fed one byte at a time, so that a
// record straddling two blocks is parsed as if it lay inside one. Index_Scan
// drives it over the block reader; other readers of the index files (the
// lists of specific words) may drive it themselves.
struct IndexParser {
  enum class State { word, number, mark };
  State state = State::word;
  IndexRecord record;                    // the record being read
  BString<indexNumberKept> numberText;   // digits of the current field
  BString<indexNumberKept> markText;     // mark of the current field
  std::int32_t columnWidth = 4;          // partColumnWidth used for partColumns and marksLine
  bool complete = false;                 // record holds a delivered record
};

// A fresh parser in the word state, laying columns out in columnWidth
// characters (the caller passes programState().partColumnWidth).
void IndexParser_Start(IndexParser& parser, std::int32_t columnWidth);
// Takes one byte. True when it was the "*" that completes a record: the
// record is then in parser.record until the next call, which starts a new
// one. A "*" met while a word is still being read ends a record without
// fields (a garbled file: every "*" ends exactly one record).
bool IndexParser_Feed(IndexParser& parser, std::uint8_t ch);

// The value of a field text: its decimal digits as a number (saturated at
// 10^15), or 0 when it is empty or holds anything but digits.
std::int64_t indexFieldValue(std::string_view digits);
// The probability of a specificity mark (its first character, the sign,
// excluded), parsed as a decimal real with an optional fraction and
// exponent. Gives false for a text that is not such a number; a value too
// small for a double (exponent beyond -308) gives 0, one too large the
// largest double.
bool indexMarkProbability(std::string_view mark, double& probability);

// Size of the blocks of the ALP file that the directory describes.
inline constexpr std::int64_t motBlockSize = 25600;

// Reads and checks one MOT record: its word (length byte at most 25) and its
// position (at most 5 digits, value at least 1). False for a record that
// breaks these rules; the walk treats such a record as the end of the
// directory.
bool motRecord(const std::uint8_t (&record)[32], std::string& word, std::int64_t& position);
// Appends the directory record of a block whose first record starts at the
// 1-based position `position` with `word` (cut to 25 characters); a position
// of 0 gives the empty record of a block in which no record starts.
void appendMotRecord(std::string& mot, std::string_view word, std::int64_t position);
