// The block reader of the large corpus files (annotated text, index files,
// statistics table): one file at a time, read in blocks of up to 25600 bytes
// into one shared buffer that the scanners walk byte by byte. While the
// search entries run (sentenceCut), every block is cut back to its last
// sentence end outside a tag and the file is moved back, so that the next
// block starts with the bytes that were cut off.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "corpus/file_access.h"
#include "format/text.h"  // isSentenceEnd

inline constexpr std::int64_t textBlockSize = 25600;

using TextBlock = std::array<std::uint8_t, textBlockSize>;

// Positions, counts and offsets are 64-bit so that corpora of several
// gigabytes (far more than 256 blocks) are walked without wrapping.
struct BlockReaderState {
  TextBlock textBuffer{};       // the current block
  std::int64_t textCount = 0;   // valid bytes in textBuffer
  std::int64_t textPos = 1;     // 1-based index of the current byte; the consumer advances it
  FileHandle textHandle = 0;    // the file read by blocks
  std::int64_t textSize = 0;    // size of that file when it was opened
  std::int64_t textTaken = 0;   // file offset just after the last byte kept in a block
  std::int64_t blockNumber = 0; // blocks read since the file was opened or repositioned
  bool endOfText = false;       // the block that reaches the end of the file has been read
};

// The program's single block reader, read-only: the operations below keep
// its offsets, block count, end flag and handle consistent.
const BlockReaderState& blockReader();
// Write access for tests that build a reader state by hand.
BlockReaderState& blockReaderForTests();
// Back to the initial values (tests call it between cases); closes nothing.
void resetBlockReader();

// A second reading while the first waits (an export that reads the whole
// file while a report is shown): Text_SetAside gives the reader as it stands,
// its file still open, and leaves a fresh reader with no file; Text_Resume
// closes whatever the fresh reader opened and brings the one set aside back,
// its file where it was.
BlockReaderState Text_SetAside();
void Text_Resume(const BlockReaderState& aside);
// Opens name read-only into textHandle, takes its size, and starts counting
// blocks from 0. The result is also left in opOk.
bool Text_Open(std::string_view name);

// Reads the next block into buffer and its length into count. After the
// block that reached the end of the file, or on a failed read, it only sets
// stopRequested (count is then left alone, or 0 after a failure). In the
// block that reaches the end, the bytes from the first 1Ah on are dropped.
// With sentenceCut set the block ends on a sentence end (a sentence-end byte
// not preceded by "^") outside any tag and the file is moved back over the
// bytes cut off; a full block with no sentence end before the end of the file
// is delivered whole, less a tag still open at its end. Adds 1 to blockNumber.
void Text_ReadBlock(TextBlock& buffer, std::int64_t& count);

// Text_ReadBlock into textBuffer and textCount, then textPos := 1.
void Text_NextBlock();

// Moves the reading to the 1-based position pos of the current block.
void Text_SetPos(std::int64_t pos);
// Text_ReadBlock into textBuffer and textCount; textPos is left alone.
void Text_ReadBuffer();

// Places the file at offset so that the next block is read from there, with
// blocksBefore blocks counted as read (the next block is number
// blocksBefore + 1) and the end of the text not reached. Sets opOk.
bool Text_Seek(std::int64_t offset, std::int64_t blocksBefore);
// Text_Seek to the start of block `block` (1-based) of 25600 bytes.
bool Text_SeekBlock(std::int64_t block);
// Text_Seek(offset, blocksBefore), then Text_NextBlock. Gives opOk.
bool Text_ReadBlockAt(std::int64_t offset, std::int64_t blocksBefore);
// The byte at offset of the file, read aside: the reading goes on where it
// stood. A failed seek or read gives false and leaves opOk false.
bool Text_ReadByteAt(std::int64_t offset, std::uint8_t& byte);

// Hides the end of the text from the consumers (endOfText false) and gives
// the flag it had; Text_ReleaseEnd puts it back.
bool Text_HoldEnd();
void Text_ReleaseEnd(bool endOfText);

// Closes the file read by blocks, unless it is closed already; the handle is
// 0 afterwards in every case. A failed close gives false and leaves opOk
// false.
bool Text_Close();

// The length the sentence cut keeps of a block of `count` bytes: 0 when the
// block holds no sentence end outside a tag. Exposed for the tests.
std::int64_t sentenceCutLength(const std::uint8_t* block, std::int64_t count);
