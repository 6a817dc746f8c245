// One pass over an annotated text (.TLM) with the program's annotated-text
// scanner (format/annotated_scanner.h): plain text, tags <name=value>,
// annotated words form{key/analysis}, groups {{ }}, sentence ends and their ^
// escape. The pass counts every annotated word under its index word in the
// part in force, records the page tags and the reference descriptors, and
// reports every fault that would make the program read the text differently
// from what it says, then goes on from plain text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/annotated_scanner.h"  // ScannerState, scanStep, canonicalDescriptor, parseTagNumber
#include "part_table.h"
#include "prep_fault.h"
#include "word_table.h"

// Size of the program's text blocks: a sentence must fit in one.
inline constexpr std::int64_t prepBlockSize = 25600;
// Most words the program keeps for one sentence.
inline constexpr std::int64_t prepMaxSentenceWords = 1000;
// Longest word of an index record.
inline constexpr std::size_t prepMaxIndexWord = 25;

struct PrepOptions {
  bool indexByForm = false;  // index the visible form instead of the key of the annotation
  double level = 0.05;       // tail probability at or below which a word is specific to a part
  unsigned threads = 0;      // readers of the text (0: one per processor for large texts)
};

// A page tag of the text.
struct PageTag {
  std::int64_t offset = 0;  // file offset of its "<"
  int page = 0;             // its page number
  int descriptor = 110;     // the reference descriptor in force just before it (canonical number)
};

// State of the pass between two bytes.
struct TlmMachine {
  ScannerState scanner;          // state, tag and annotation buffers, group flag
  // The first character the scanner dropped from each full buffer (tag name,
  // tag value, key, analysis: the order of its overflow bits), read by the
  // checks as the character past the limit.
  std::array<char, 4> dropped{};
  unsigned char prev = 0;        // the byte before the current one
  int held = -1;                 // a brace that ended the last chunk, stepped with the byte after it
  std::string form;              // visible text since the last word break
  std::string wordForm;          // the visible form of the annotation being read
  std::string indexWord;         // the index word of the annotation just completed
  bool formOverflow = false, wordFormOverflow = false;
  std::int64_t tagLine = 0, tagColumn = 0, tagOffset = 0;
  std::int64_t wordLine = 0, wordColumn = 0;
  std::int64_t groupLine = 0, groupColumn = 0;
  // Sentence in progress.
  bool sentenceStartPending = true;
  std::int64_t sentenceOffset = 0, sentenceLine = 1, sentenceColumn = 1;
  std::int64_t sentenceWords = 0;
  std::int64_t wordsSinceSentenceEnd = 0;
  // The first sentence end met: bytes and words from the start of the
  // scan up to it (what continues a sentence left open before the scan).
  bool sentenceEndSeen = false;
  std::int64_t firstSentenceBytes = 0, firstSentenceWords = 0;
  // Reference state.
  // In a segment scan (beginSegmentScan) the values in force before the
  // segment are not known yet: currentPart is then inheritedPart(parts),
  // currentPage and descriptor are -1, until a tag of the segment sets them.
  std::size_t currentPart = 1;   // 0: the last part tag named no part
  int currentPage = 0;           // 0 before the first page tag
  int firstPageTag = 0;          // value of the first page tag met (0: none)
  int lastPage = 0;
  int descriptor = 110;          // "0011", the corpus default, until a descriptor tag
  // Position of the current byte.
  std::int64_t offset = 0, line = 1, column = 0;
  // Checks of the current line.
  bool lineControlReported = false;
  int utf8Pending = 0;
  bool lineUtf8Broken = false, lineMultibyte = false;
  std::int64_t lineFirstHigh = 0;
};

struct CorpusScan {
  std::string fileName;       // for the messages
  PrepOptions options;
  PrepPartTable parts;
  WordTable words;
  // Indexed by part (1..12), and in a segment scan also by the inherited part.
  std::array<std::uint64_t, 14> partOccurrences{};  // occurrences of part p at index p
  std::uint64_t occurrences = 0;
  std::vector<PageTag> pageTags;        // descriptor -1: the one in force before the segment
  std::array<int, 14> partFirstPage{};  // pages of the first and last word of each part
  std::array<int, 14> partLastPage{};   // (0: none; -1: the page in force before the segment)
  bool stopped = false;       // too many faults: the caller stops feeding
  TlmMachine machine;
};

void beginScan(CorpusScan& scan, const PrepPartTable& parts, std::string fileName,
               const PrepOptions& options);

// The part slot of the words of a segment read before its first part tag.
inline std::size_t inheritedPart(std::size_t partCount) { return partCount + 1; }

// Starts the scan of a segment of a text that begins at byte `offset`,
// right after a line end, as if the machine were in plain text outside any
// group there. The words table has one more part, the inherited one.
void beginSegmentScan(CorpusScan& scan, const PrepPartTable& parts, std::string fileName,
                      const PrepOptions& options, std::int64_t offset);

// Feeds the next bytes of the text.
void scanChunk(CorpusScan& scan, std::string_view bytes, PrepFaults& faults);

// Ends the text: reports what is left open.
void endScan(CorpusScan& scan, PrepFaults& faults);
