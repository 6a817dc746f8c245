// The index files of a corpus (.ALP .MOT .HIE .FCO .H1 to .H12) and the two
// reading operations every index listing uses: Index_Scan walks the records
// of an open index file in file order and hands each complete record to the
// listing, and Index_FindWord positions the reading of the alphabetical
// index at the first record whose word is equal to or after a given word,
// with the help of the block directory (.MOT).
//
// The records and their parser are those of format/index_record.h.
//
// Index files are read through the block reader (blockReader(), 25600-byte
// blocks, sentenceCut off); a record may straddle two blocks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "format/collation.h"
#include "format/index_record.h"
#include "platform/bstring.h"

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
using IndexOrder = CollationOrder;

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

// What Index_FindWord came to.
enum class FindWordResult {
  found,        // the reading is placed at the record
  pastTheEnd,   // the key is after every word: the end of the index was shown
  missingFile,  // the MOT directory does not exist: reported, backToMenu set
  failed,       // a read, seek, open or close failed: opOk false, the caller reports it
};

// Positions the reading of the ALP file (alpName) at the first record whose
// word is equal to or after key, using the MOT directory (read with
// File_OpenRead and 32-byte records) to start in the right block. found: the
// ALP file is open, the block holding the record's first byte will be read
// by the next Index_Scan (textTaken and blockNumber set for it),
// extractFirstBlock is that block, and textPos (and extractFirstPos) is the
// record's first byte. pastTheEnd: reportDone set, arrowsKeyBar cleared,
// "Mot au-delà de la fin de l'index" on the status line and the viewer run
// until it is left. The ALP file is closed whenever the result is not found.
FindWordResult Index_FindWord(std::string_view key, std::string_view alpName);

