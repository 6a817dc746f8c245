// Index records and the lookup of a word through the block directory.
// Input: the key, the directory (MOT) and the alphabetical index (ALP), cut
// at "@@@@" lines. The record parser takes the ALP bytes one by one; then
// Index_FindWord places the reading and Index_Scan reads on from there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "corpus/block_reader.h"
#include "format/collation.h"
#include "format/index_record.h"
#include "fuzz_support.h"
#include "indexes/index_files.h"
#include "output/report.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 3);
  const std::string key(pieces[0].substr(0, indexWordWidth));
  fuzzStartProgram(fuzzKeysThenLeave("", 10));
  fuzzWrite("CORP.MOT", pieces[1]);
  fuzzWrite("CORP.ALP", pieces[2]);
  ProgramState& s = programState();
  s.menuChoice = 4;
  s.arrowsKeyBar = true;

  // The parser alone, every byte of the file.
  IndexParser parser;
  IndexParser_Start(parser, s.partColumnWidth);
  for (char c : pieces[2]) {
    if (!IndexParser_Feed(parser, static_cast<std::uint8_t>(c))) continue;
    const IndexRecord& r = parser.record;
    fuzzCheck(r.fieldCount >= 0 && r.fieldCount <= indexMaxParts, "at most twelve fields");
    std::int64_t total = 0;
    for (int p = 1; p <= r.fieldCount; ++p) {
      fuzzCheck(r.partFreq[static_cast<std::size_t>(p)] >= 0, "a field is never negative");
      total += r.partFreq[static_cast<std::size_t>(p)];
    }
    fuzzCheck(total == r.total, "the total is the sum of the fields");
    double probability = 0;
    for (int p = 1; p <= r.fieldCount; ++p) indexMarkProbability(r.mark[static_cast<std::size_t>(p)].view(), probability);
  }

  const FindWordResult result = Index_FindWord(key, fuzzPath("CORP.ALP"));
  if (result != FindWordResult::found) {
    fuzzCheck(blockReader().textHandle == 0, "the index is closed unless the word was found");
    return 0;
  }
  const std::int64_t fileSize = blockReader().textSize;
  const IndexState& at = indexState();
  fuzzCheck(at.extractFirstBlock >= 1 && (at.extractFirstBlock - 1) * textBlockSize <= fileSize, "the block is in the file");
  fuzzCheck(at.extractFirstPos >= 1 && at.extractFirstPos <= textBlockSize, "the position is in its block");
  // Without a directory the lookup walks the whole file: the first record it
  // gives is not before the key.
  const bool linear = pieces[1].empty() && !key.empty();
  const std::string foldedKey = foldForCollation(key);
  std::size_t records = 0;
  Index_Scan({[&](const IndexRecord& r) {
                if (records == 0 && linear)
                  fuzzCheck(collationOrder(r.word.view(), key, foldedKey) != CollationOrder::before,
                            "the record found is not before the key");
                if (++records == 50) programState().stopRequested = true;
              },
              {}});
  fuzzCheck(blockReader().textHandle == 0, "the scan closes the index");
  return 0;
}
