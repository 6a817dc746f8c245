// The index files of a corpus (.ALP .MOT .HIE .FCO .H1 to .H12) and the two
// reading operations every index listing uses: Index_Scan walks the records
// of an open index file in file order and hands each complete record to the
// listing, and Index_FindWord positions the reading of the alphabetical
// index at the first record whose word is equal to or after a given word,
// with the help of the block directory (.MOT).
//
// Record syntax (ALP, HIE, FCO): the word (every character up to the first
// space), one space, one field per part, then "*". A field is the frequency
// in decimal digits, optionally one or more spaces and a mark, and "/". In
// the HIE file the mark is the specificity of the word in the part: "+" or
// "-" then a probability (for instance +1.7225E-02). An H<p> record is the
// word, one space, the frequency in part p and "*", without "/".
//
// Index files are read through the block reader (blockReader(), 25600-byte
// blocks, sentenceCut off); a record may straddle two blocks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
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

// The listing that Index_Scan serves: the handler of each complete record
// and the handler of the end of the file (either may be empty). A handler
// may set stopRequested or backToMenu to end the scan, and may move the
// reading (blockReader().textPos and the block in the buffer, as the viewer
// does when it goes back); the scan goes on after the byte at textPos.
struct IndexListing {
  std::function<void(const IndexRecord&)> onRecord;
  std::function<void()> onEnd;
};

// Where the current listing started, for the viewer's walk back through it.
struct IndexState {
  // Number of the first block of the current listing (1 for a listing of a
  // whole file); the walk back never re-reads blocks before it.
  std::int64_t extractFirstBlock = 1;
  // 1-based position in that block of the first byte of the listing's first
  // record (1 for a listing of a whole file).
  std::int64_t extractFirstPos = 1;
};

// The single instance. Defined in the header so that the walk back (which
// lives below the indexes in the library order) can read it without linking
// this library.
inline IndexState& indexState() {
  static IndexState state;
  return state;
}
inline void resetIndexState() { indexState() = IndexState{}; }

// Order of a word against a key in the collation of ALP, FCO and MOT.
enum class IndexOrder { before, equal, after };

// Collation: both texts cut to 25 characters; equal bytes are equal; texts
// of the same folded form (normaliseWord) in byte order; otherwise words
// whose folded form starts with a character of code 41h or more (the letter
// group) before the others (digits, signs, empty folded form), and within a
// group by folded form in byte order.
IndexOrder Index_Compare(std::string_view word, std::string_view key);

// dataDir + corpusBase + "." + extension.
std::string indexFileName(std::string_view extension);

// Opens the index file of the extension with Text_Open and sets textPos to
// 1. A missing file is reported (File_ReportMissing: stopRequested and
// backToMenu set) and gives false; otherwise the result is opOk. Sets
// extractFirstBlock and extractFirstPos to 1.
bool Index_Open(std::string_view extension);

// Reads the open index file from the current position (the next block is
// read with Text_ReadBlock and the walk starts at the caller's textPos, which
// is 1 after Index_Open) and delivers each complete record to
// listing.onRecord in file order; at the end of the file it calls
// listing.onEnd, with stopRequested set; when onEnd clears it again (the
// viewer moved the reading back), the scan goes on after textPos. Stops early
// when stopRequested or backToMenu is set or opOk turns false; reads nothing
// when backToMenu is already set. Always closes the file before returning (a
// failed close sets opOk false). Records are laid out with
// programState().partColumnWidth.
void Index_Scan(const IndexListing& listing);

// Positions the reading of the ALP file (alpName) at the first record whose
// word is equal to or after key, using the MOT directory (read with
// File_OpenRead and 32-byte records) to start in the right block. Found: the
// ALP file is open, the block holding the record's first byte will be read
// by the next Index_Scan (textTaken and blockNumber set for it),
// extractFirstBlock is that block, and textPos (and extractFirstPos) is
// the record's first byte; gives true. A key after every word:
// reportDone set, arrowsKeyBar cleared, "Mot au-delà de la fin de l'index"
// on the status line and the viewer run until it is left; gives false with
// opOk true. A missing MOT file is reported with File_ReportMissing; a
// failed read, seek or open leaves opOk false (the caller reports it). The
// ALP file is closed whenever false is returned.
bool Index_FindWord(std::string_view key, std::string_view alpName);

// Reads and checks one MOT record: its word (length byte at most 25) and its
// position (at most 5 digits, value at least 1). False for a record that
// breaks these rules; the walk treats such a record as the end of the
// directory.
bool motRecord(const std::uint8_t (&record)[32], std::string& word, std::int64_t& position);
