// The scan that serves the listings and the lookup of a word through the
// block directory.
#include "indexes/index_files.h"

#include <algorithm>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "shell/program_state.h"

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
  Text_SetPos(1);
  return ok;
}

void Index_Scan(const IndexListing& listing) {
  ProgramState& s = programState();
  const BlockReaderState& r = blockReader();
  if (s.backToMenu) {
    Text_Close();
    return;
  }
  Text_ReadBuffer();
  IndexParser parser;
  IndexParser_Start(parser, s.partColumnWidth);
  if (r.textPos < 1) Text_SetPos(1);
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
      Text_SetPos(std::max<std::int64_t>(r.textPos, 0) + 1);
      continue;
    }
    const std::uint8_t ch = r.textBuffer[static_cast<std::size_t>(r.textPos - 1)];
    if (IndexParser_Feed(parser, ch)) {
      if (listing.onRecord) listing.onRecord(parser.record);
      if (r.textPos < 0) Text_SetPos(0);
    }
    Text_SetPos(r.textPos + 1);
  }
  Text_Close();
}

namespace {

// Where the directory says the walk for a key starts.
struct DirectoryStart {
  std::int64_t block = 1;     // block of the ALP file
  std::int64_t position = 1;  // 1-based position in it of the first byte of a record
  bool found = false;         // the directory names the key itself
};

// The last directory record whose word is not after the key (the first
// block when there is none).
FindWordResult readDirectory(std::string_view key, std::string_view foldedKey, std::string_view alpName,
                             DirectoryStart& start) {
  ProgramState& s = programState();
  std::string motName(alpName);
  if (motName.size() >= 3) motName.replace(motName.size() - 3, 3, "MOT");
  if (!File_Exists(motName)) {
    File_ReportMissing(motName);
    return FindWordResult::missingFile;
  }
  FileHandle mot = 0;
  if (!File_OpenRead(motName, mot)) {
    s.opOk = false;
    return FindWordResult::failed;
  }
  std::int64_t n = 0;
  std::uint8_t record[32];
  std::string word;
  std::int64_t recordPos = 0;
  for (;;) {
    bool atEnd = false;
    if (!File_ReadRecord(mot, record, atEnd)) {
      s.opOk = false;
      File_Close(mot);
      return FindWordResult::failed;
    }
    if (atEnd || !motRecord(record, word, recordPos)) break;
    ++n;
    const IndexOrder order = collationOrder(word, key, foldedKey);
    if (order == IndexOrder::after) {
      --n;
      break;
    }
    start.position = recordPos;
    if (order == IndexOrder::equal) {
      start.found = true;
      break;
    }
  }
  if (!File_Close(mot)) {
    s.opOk = false;
    return FindWordResult::failed;
  }
  if (n == 0) {
    n = 1;
    start.position = 1;
  }
  start.block = n;
  return FindWordResult::found;
}

// Walks the records of the open ALP file from the directory's position to
// the first word that is not before the key; the offset of a word's first
// byte is kept so that a word begun in the previous block is placed right.
// False at the end of the file or when a read fails (opOk false).
//
// The walk starts on a record only where the byte before is a "*" (or at
// the start of the file): a directory position on the first byte of a block
// that continues a record (the last block of a file may hold only the end of
// its last record) would otherwise make a piece of word look like a record.
bool walkToKey(std::string_view key, std::string_view foldedKey, DirectoryStart& start) {
  ProgramState& s = programState();
  const BlockReaderState& r = blockReader();
  const std::int64_t n = start.block;
  bool inWord = n == 1 && start.position == 1;
  if (!inWord && start.position == 1) {
    std::uint8_t before = 0;
    if (!Text_ReadByteAt((n - 1) * textBlockSize - 1, before)) return false;
    inWord = before == '*';
  }
  Text_ReadBuffer();
  std::int64_t blockStart = (n - 1) * textBlockSize;
  std::int64_t pos = std::clamp<std::int64_t>(start.position, 1, std::max<std::int64_t>(r.textCount, 1));
  if (pos > 1) inWord = r.textBuffer[static_cast<std::size_t>(pos - 2)] == '*';
  std::string word;
  std::int64_t wordStart = -1;
  bool found = false;
  while (s.opOk && !found) {
    if (pos > r.textCount) {
      if (r.endOfText) break;
      blockStart += textBlockSize;
      Text_ReadBuffer();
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
          start.block = wordStart / textBlockSize + 1;
          start.position = wordStart % textBlockSize + 1;
        }
      } else if (word.size() < indexWordKept) {
        word += static_cast<char>(ch);
      }
    }
    ++pos;
  }
  s.stopRequested = false;
  return found && s.opOk;
}

}  // namespace

FindWordResult Index_FindWord(std::string_view key, std::string_view alpName) {
  ProgramState& s = programState();
  const BlockReaderState& r = blockReader();
  resetIndexState();
  const std::string foldedKey = foldForCollation(key);

  DirectoryStart start;
  start.found = key.empty();  // an empty key lists the whole index
  if (!key.empty()) {
    const FindWordResult directory = readDirectory(key, foldedKey, alpName, start);
    if (directory != FindWordResult::found) return directory;
  }
  if (!Text_Open(alpName)) return FindWordResult::failed;
  // A directory that names a block the ALP file does not have, or a position
  // past the bytes of its block (stale or garbled), tells nothing of where
  // the key lies: walk from the first record.
  const std::int64_t alpBlocks = std::max<std::int64_t>(1, (r.textSize + textBlockSize - 1) / textBlockSize);
  const std::int64_t blockBytes =
      std::min<std::int64_t>(textBlockSize, r.textSize - (start.block - 1) * textBlockSize);
  if (!key.empty() && (start.block > alpBlocks || start.position > blockBytes)) start = DirectoryStart{};
  if (!Text_SeekBlock(start.block)) {
    Text_Close();
    return FindWordResult::failed;
  }
  if (!start.found && !walkToKey(key, foldedKey, start)) {
    Text_Close();
    if (!s.opOk) return FindWordResult::failed;
    reportState().reportDone = true;
    s.arrowsKeyBar = false;
    Out_Message(cp437("Mot au-delà de la fin de l'index"));
    Viewer_Run();
    return FindWordResult::pastTheEnd;
  }
  if (!Text_SeekBlock(start.block)) {
    Text_Close();
    return FindWordResult::failed;
  }
  indexState().extractFirstBlock = start.block;
  indexState().extractFirstPos = start.position;
  Text_SetPos(start.position);
  return FindWordResult::found;
}
