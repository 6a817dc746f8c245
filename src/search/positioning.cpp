// Repositioning the block reader at a page of the annotated text, and back
// over records of an index file.
#include "search/positioning.h"

#include <algorithm>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "indexes/index_files.h"  // indexState(): header only, nothing linked
#include "search/annotated_text.h"
#include "shell/program_state.h"

namespace {
PositioningState positioning;

// Where the reading for page p starts: the last page-table entry at or
// before page p, and the descriptor in force there.
struct PageStart {
  std::int64_t offset = 0;        // in the text
  std::int64_t blocksBefore = 0;  // blocks counted as read before that offset
  std::string descriptor;
};

PageStart pageTableStart(std::int32_t p) {
  const CorpusTables& t = corpusTables();
  PageStart start{0, 0, t.startRef.str()};
  if (!t.pagLoaded) return start;
  std::int64_t block = 0;
  for (int i = 1; i <= pagEntries; ++i) {
    const std::int32_t page = t.pagOffsetPage[static_cast<std::size_t>(i)];
    if (page == 0) break;
    if (page <= p) block = i - 1;
    if (page >= p) break;
  }
  for (int i = 1; i <= pagEntries; ++i) {
    const std::int32_t page = t.pagRefPage[static_cast<std::size_t>(i)];
    if (page == 0) break;
    if (page <= p) start.descriptor = descriptorText(t.pagRef[static_cast<std::size_t>(i)]);
    if (page >= p) break;
  }
  // An offset outside the file (a garbled table) starts from the beginning.
  const std::int64_t offset = t.pagOffset[static_cast<std::size_t>(block + 1)];
  if (offset >= 0 && offset <= blockReader().textSize) {
    start.offset = offset;
    start.blocksBefore = block;
  }
  return start;
}

}  // namespace

PositioningState& positioningState() { return positioning; }
void resetPositioning() { positioning = PositioningState{}; }

void positionAtPage(std::int32_t p) {
  ProgramState& s = programState();
  const BlockReaderState& r = blockReader();
  const CorpusTables& t = corpusTables();
  ReferenceState& ref = referenceState();
  MachineState& m = machineState();

  ref.currentPart = 1;
  ref.lastHeadedPart = 0;
  applyNamedTag("Erf", t.startRef);
  positioning.pageFound = false;
  s.stopRequested = false;

  if (p <= 1) {
    if (!Text_ReadBlockAt(0, 0)) return;
    positioning.pageTagPos = 1;
    positioning.pageFound = true;
    return;
  }

  const PageStart start = pageTableStart(p);
  resetMachine();
  applyNamedTag("Erf", start.descriptor);
  if (!Text_ReadBlockAt(start.offset, start.blocksBefore)) return;

  // Only page tags (and, without tables, descriptor tags) are read; the file
  // offset and block of the last "<" are kept in case its tag ends in the
  // next block.
  std::int64_t tagOffset = start.offset;
  std::int64_t tagBlock = r.blockNumber;
  while (!s.stopRequested && !positioning.pageFound && s.opOk) {
    if (r.textPos > r.textCount) {
      Text_NextBlock();
      continue;
    }
    const std::uint8_t ch = r.textBuffer[static_cast<std::size_t>(r.textPos - 1)];
    if (m.state == ScanState::plainText && ch == '<') {
      positioning.pageTagPos = r.textPos;
      tagOffset = r.textTaken - r.textCount + (r.textPos - 1);
      tagBlock = r.blockNumber;
    }
    bool nextTaken = false;
    // Annotations are skipped whole; a "{{" or "}}" needs no look-ahead here.
    if (scanStep(m, ch, ' ', -1, nextTaken, false) == ScanEvent::tagComplete) {
      if (m.tagName == "Epg") {
        ref.currentPage = tagNumber(m.tagValue);
        positioning.pageFound = ref.currentPage >= p;
      } else if (m.tagName == "Erf" && !t.pagLoaded) {
        applyTag();
      }
      m.tagName.clear();
      m.tagValue.clear();
    }
    Text_SetPos(r.textPos + 1);
  }
  resetMachine();
  if (!positioning.pageFound) return;
  if (tagBlock != r.blockNumber) {
    // The page tag began in the previous block: read again from its "<".
    if (!Text_ReadBlockAt(tagOffset, r.blockNumber)) {
      positioning.pageFound = false;
      return;
    }
    positioning.pageTagPos = 1;
  }
  Text_SetPos(positioning.pageTagPos);
}

void goBackEntries(std::int64_t n) {
  ProgramState& s = programState();
  const BlockReaderState& r = blockReader();
  const IndexState& ix = indexState();
  if (n <= 1) return;
  const std::int64_t firstBlock = std::max<std::int64_t>(ix.extractFirstBlock, 1);
  n -= 1;
  std::int64_t pos = std::max<std::int64_t>(r.textPos - 1, 0);
  for (;;) {
    if (pos == 0 && r.blockNumber > firstBlock) {
      if (!Text_SeekBlock(r.blockNumber - 1)) return;
      Text_ReadBuffer();
      if (!s.opOk) return;
      pos = r.textCount;
      if (pos <= 0) {
        Text_SetPos(0);
        return;
      }
    }
    // In the listing's first block (or block 1) the walk stops at the
    // listing's first record.
    const bool floorBlock = r.blockNumber <= firstBlock;
    const std::int64_t floorPos =
        floorBlock && r.blockNumber == firstBlock
            ? std::clamp<std::int64_t>(ix.extractFirstPos, 1, std::max<std::int64_t>(r.textCount, 1))
            : 1;
    if (floorBlock && pos < floorPos) {
      Text_SetPos(floorPos - 1);
      return;
    }
    pos = std::min(pos, r.textCount);
    if (pos < 1) {  // an empty buffer in a later block: nothing left to walk
      Text_SetPos(0);
      return;
    }
    if (r.textBuffer[static_cast<std::size_t>(pos - 1)] == '*') {
      if (--n == 0) {
        Text_SetPos(pos);
        return;
      }
    } else if (floorBlock && pos == floorPos) {
      Text_SetPos(floorPos - 1);
      return;
    }
    --pos;
  }
}
