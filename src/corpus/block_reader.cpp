// The block reader: blocks of up to 25600 bytes, cut back to a sentence end
// while the search entries run.
#include "corpus/block_reader.h"

#include <cstring>

#include "shell/program_state.h"

namespace {
BlockReaderState reader;

constexpr std::uint8_t endOfFileMark = 0x1A;

// Length of a block of n bytes less a tag still open at its end (a "<" with
// no ">" after it). A tag opened at the very first byte is kept, so that the
// length is never 0 for a block that has bytes.
std::int64_t withoutOpenTag(const std::uint8_t* block, std::int64_t n) {
  for (std::int64_t p = n; p >= 1; --p) {
    if (block[p - 1] == '>') return n;
    if (block[p - 1] == '<') return p > 1 ? p - 1 : n;
  }
  return n;
}
}  // namespace

const BlockReaderState& blockReader() { return reader; }
BlockReaderState& blockReaderForTests() { return reader; }

void resetBlockReader() { reader = BlockReaderState{}; }

BlockReaderState Text_SetAside() {
  BlockReaderState aside = reader;
  reader = BlockReaderState{};
  return aside;
}

void Text_Resume(const BlockReaderState& aside) {
  Text_Close();
  reader = aside;
}

std::int64_t sentenceCutLength(const std::uint8_t* block, std::int64_t count) {
  // Positions are 1-based: the byte at position p is block[p - 1].
  std::int64_t n = count;
  // A tag open at the end of the block goes whole to the next block.
  const std::int64_t lastMark = findLastOf<'<', '>'>(block, n);
  if (lastMark >= 0 && block[lastMark] == '<') n = lastMark;
  // Once a ">" has been found with no "<" before it, no byte before holds a
  // "<": every later ">" is an ordinary byte too, and the walk stays linear.
  bool noOpenerLeft = false;
  while (n > 0) {
    const std::uint8_t ch = block[n - 1];
    if (ch == '>' && !noOpenerLeft) {
      std::int64_t lt = n - 1;
      while (lt >= 1 && block[lt - 1] != '<') --lt;
      if (lt >= 1) {
        n = lt - 1;  // the whole tag is dropped
        continue;
      }
      noOpenerLeft = true;  // a ">" that closes no tag is an ordinary byte
    } else if (isSentenceEnd(ch) && !(n > 1 && block[n - 2] == '^')) {
      break;
    }
    --n;
  }
  return n;
}

void Text_ReadBlock(TextBlock& buffer, std::int64_t& count) {
  ProgramState& s = programState();
  if (reader.endOfText) {
    s.stopRequested = true;
    ++reader.blockNumber;
    return;
  }
  std::uint16_t got = 0;
  s.opOk = File_Read(reader.textHandle, buffer.data(), static_cast<std::uint16_t>(textBlockSize), got);
  if (!s.opOk) {
    count = 0;
    s.stopRequested = true;
    ++reader.blockNumber;
    return;
  }
  count = got;
  reader.textTaken += count;
  // A read that gives nothing also ends the text (a file that shrank after it
  // was opened), so that no consumer waits for bytes that will never come.
  if (reader.textTaken >= reader.textSize || got == 0) {
    reader.endOfText = true;
    if (const void* mark = std::memchr(buffer.data(), endOfFileMark, static_cast<std::size_t>(count))) {
      count = static_cast<const std::uint8_t*>(mark) - buffer.data();
    }
  }
  if (s.sentenceCut) {
    std::int64_t kept = sentenceCutLength(buffer.data(), count);
    // A block with no sentence end before the end of the file would be cut to
    // nothing and read again for ever: it goes out whole, less an open tag.
    if (kept == 0 && !reader.endOfText) kept = withoutOpenTag(buffer.data(), count);
    const std::int64_t back = count - kept;
    count = kept;
    if (back > 0) {
      std::int64_t pos = 0;
      s.opOk = File_Pos(reader.textHandle, pos) && File_Seek(reader.textHandle, pos - back);
      reader.textTaken -= back;
      // The next block would not follow this one: the consumer must stop.
      if (!s.opOk) s.stopRequested = true;
    }
  }
  ++reader.blockNumber;
}

void Text_NextBlock() {
  Text_ReadBlock(reader.textBuffer, reader.textCount);
  reader.textPos = 1;
}

bool Text_Open(std::string_view name) {
  ProgramState& s = programState();
  reader.endOfText = false;
  s.opOk = File_OpenRead(name, reader.textHandle);
  if (s.opOk) {
    reader.textSize = File_Size(reader.textHandle);
    reader.textTaken = 0;
    reader.blockNumber = 0;
  }
  return s.opOk;
}

void Text_SetPos(std::int64_t pos) { reader.textPos = pos; }

void Text_ReadBuffer() { Text_ReadBlock(reader.textBuffer, reader.textCount); }

bool Text_Seek(std::int64_t offset, std::int64_t blocksBefore) {
  ProgramState& s = programState();
  s.opOk = File_Seek(reader.textHandle, offset);
  reader.textTaken = offset;
  reader.blockNumber = blocksBefore;
  reader.endOfText = false;
  return s.opOk;
}

bool Text_SeekBlock(std::int64_t block) { return Text_Seek((block - 1) * textBlockSize, block - 1); }

bool Text_ReadBlockAt(std::int64_t offset, std::int64_t blocksBefore) {
  if (!Text_Seek(offset, blocksBefore)) return false;
  Text_NextBlock();
  return programState().opOk;
}

bool Text_ReadByteAt(std::int64_t offset, std::uint8_t& byte) {
  std::uint16_t got = 0;
  std::int64_t pos = 0;
  const bool ok = File_Pos(reader.textHandle, pos) && File_Seek(reader.textHandle, offset) &&
                  File_Read(reader.textHandle, &byte, 1, got) && got == 1 && File_Seek(reader.textHandle, pos);
  if (!ok) programState().opOk = false;
  return ok;
}

bool Text_HoldEnd() {
  const bool end = reader.endOfText;
  reader.endOfText = false;
  return end;
}

void Text_ReleaseEnd(bool endOfText) { reader.endOfText = endOfText; }

bool Text_Close() {
  if (reader.textHandle == 0) return true;
  const bool closed = File_Close(reader.textHandle);
  reader.textHandle = 0;
  if (!closed) programState().opOk = false;
  return closed;
}
