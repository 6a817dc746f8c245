// The record parser of the index files, the scan that serves the listings,
// the collation of the alphabetical files and the lookup of a word through
// the block directory.
#include "indexes/index_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "shell/program_state.h"
#include "ui/dialogs.h"

namespace {

// Places the reader so that the next Text_ReadBlock reads block `block`.
bool seekToBlock(std::int64_t block) {
  BlockReaderState& r = blockReader();
  const std::int64_t offset = (block - 1) * textBlockSize;
  const bool ok = File_Seek(r.textHandle, offset);
  programState().opOk = ok;
  r.textTaken = offset;
  r.blockNumber = block - 1;
  r.endOfText = false;
  return ok;
}

void closeText() {
  // A printer interruption closes the text itself (handle 0 afterwards).
  if (blockReader().textHandle == 0) return;
  if (!File_Close(blockReader().textHandle)) programState().opOk = false;
}

}  // namespace

IndexOrder Index_Compare(std::string_view word, std::string_view key) {
  return collationOrder(word, key, foldForCollation(key));
}

std::string indexFileName(std::string_view extension) { return corpusFileName(extension); }

bool Index_Open(std::string_view extension) {
  const std::string name = indexFileName(extension);
  resetIndexState();
  if (!File_Exists(name)) {
    File_ReportMissing(name);
    return false;
  }
  const bool ok = Text_Open(name);
  blockReader().textPos = 1;
  return ok;
}

void Index_Scan(const IndexListing& listing) {
  ProgramState& s = programState();
  BlockReaderState& r = blockReader();
  if (s.backToMenu) {
    closeText();
    return;
  }
  Text_ReadBlock(r.textBuffer, r.textCount);
  IndexParser parser;
  IndexParser_Start(parser, s.partColumnWidth);
  if (r.textPos < 1) r.textPos = 1;
  while (s.opOk && !s.stopRequested && !s.backToMenu) {
    if (r.textPos > r.textCount) {
      if (!r.endOfText) {
        Text_NextBlock();
        continue;
      }
      s.stopRequested = true;
      if (listing.onEnd) listing.onEnd();
      if (s.stopRequested || s.backToMenu || !s.opOk) break;
      // The viewer moved the reading back onto the end of an earlier record
      // (or before the first one): read on after it.
      IndexParser_Start(parser, s.partColumnWidth);
      r.textPos = std::max<std::int64_t>(r.textPos, 0) + 1;
      continue;
    }
    const std::uint8_t ch = r.textBuffer[static_cast<std::size_t>(r.textPos - 1)];
    if (IndexParser_Feed(parser, ch)) {
      if (listing.onRecord) listing.onRecord(parser.record);
      if (r.textPos < 0) r.textPos = 0;
    }
    ++r.textPos;
  }
  closeText();
}

bool Index_FindWord(std::string_view key, std::string_view alpName) {
  ProgramState& s = programState();
  BlockReaderState& r = blockReader();
  resetIndexState();
  const std::string foldedKey = foldForCollation(key);

  // The directory: the last block whose first word is before the key.
  std::int64_t n = 0;
  std::int64_t position = 1;
  bool found = key.empty();  // an empty key lists the whole index
  if (!found) {
    std::string motName(alpName);
    if (motName.size() >= 3) motName.replace(motName.size() - 3, 3, "MOT");
    if (!File_Exists(motName)) {
      File_ReportMissing(motName);
      return false;
    }
    FileHandle mot = 0;
    if (!File_OpenRead(motName, mot)) {
      s.opOk = false;
      return false;
    }
    std::uint8_t record[32];
    std::string word;
    std::int64_t recordPos = 0;
    for (;;) {
      bool atEnd = false;
      if (!File_ReadRecord(mot, record, atEnd)) {
        s.opOk = false;
        File_Close(mot);
        return false;
      }
      if (atEnd || !motRecord(record, word, recordPos)) break;
      ++n;
      const IndexOrder order = collationOrder(word, key, foldedKey);
      if (order == IndexOrder::after) {
        --n;
        break;
      }
      position = recordPos;
      if (order == IndexOrder::equal) {
        found = true;
        break;
      }
    }
    if (!File_Close(mot)) {
      s.opOk = false;
      return false;
    }
  }
  if (n == 0) {
    n = 1;
    position = 1;
  }

  if (!Text_Open(alpName)) return false;
  // A directory that names a block the ALP file does not have, or a position
  // past the bytes of its block (stale or garbled), tells nothing of where
  // the key lies: walk from the first record.
  const std::int64_t alpBlocks = std::max<std::int64_t>(1, (r.textSize + textBlockSize - 1) / textBlockSize);
  const std::int64_t blockBytes = std::min<std::int64_t>(textBlockSize, r.textSize - (n - 1) * textBlockSize);
  if (!key.empty() && (n > alpBlocks || position > blockBytes)) {
    n = 1;
    position = 1;
    found = false;
  }
  if (!seekToBlock(n)) {
    closeText();
    return false;
  }
  std::int64_t recordBlock = n;
  std::int64_t recordPos = position;
  if (!found) {
    // Walk the records from the directory's position to the first word
    // that is not before the key; the offset of a word's first byte is kept
    // so that a word begun in the previous block is placed right.
    //
    // The walk starts on a record only where the byte before is a "*" (or
    // at the start of the file): a directory position on the first byte of
    // a block that continues a record (the last block of a file may hold
    // only the end of its last record) would otherwise make a piece of word
    // look like a record.
    bool inWord = n == 1 && position == 1;
    if (!inWord && position == 1) {
      std::uint8_t before = 0;
      std::uint16_t got = 0;
      if (!File_Seek(r.textHandle, (n - 1) * textBlockSize - 1) ||
          !File_Read(r.textHandle, &before, 1, got) || got != 1) {
        s.opOk = false;
        closeText();
        return false;
      }
      inWord = before == '*';
    }
    Text_ReadBlock(r.textBuffer, r.textCount);
    std::int64_t blockStart = (n - 1) * textBlockSize;
    std::int64_t pos = std::clamp<std::int64_t>(position, 1, std::max<std::int64_t>(r.textCount, 1));
    if (pos > 1) inWord = r.textBuffer[static_cast<std::size_t>(pos - 2)] == '*';
    std::string word;
    std::int64_t wordStart = -1;
    while (s.opOk) {
      if (pos > r.textCount) {
        if (r.endOfText) break;
        blockStart += textBlockSize;
        Text_ReadBlock(r.textBuffer, r.textCount);
        pos = 1;
        continue;
      }
      const std::uint8_t ch = r.textBuffer[static_cast<std::size_t>(pos - 1)];
      if (ch == '*') {
        word.clear();
        wordStart = -1;
        inWord = true;
      } else if (inWord) {
        if (wordStart < 0) wordStart = blockStart + pos - 1;
        if (ch == ' ') {
          inWord = false;
          if (collationOrder(word, key, foldedKey) != IndexOrder::before) {
            found = true;
            recordBlock = wordStart / textBlockSize + 1;
            recordPos = wordStart % textBlockSize + 1;
            break;
          }
        } else if (word.size() < indexWordKept) {
          word += static_cast<char>(ch);
        }
      }
      ++pos;
    }
    s.stopRequested = false;
    if (!s.opOk) {
      closeText();
      return false;
    }
  }

  if (!found) {
    closeText();
    if (!s.opOk) return false;
    reportState().reportDone = true;
    s.arrowsKeyBar = false;
    Out_Message(cp437("Mot au-delà de la fin de l'index"));
    Viewer_Run();
    return false;
  }
  if (!seekToBlock(recordBlock)) {
    closeText();
    return false;
  }
  indexState().extractFirstBlock = recordBlock;
  indexState().extractFirstPos = recordPos;
  r.textPos = recordPos;
  return true;
}
