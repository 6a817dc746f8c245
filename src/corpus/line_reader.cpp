// Text files read line by line through one shared 512-byte buffer.
//
// A line ends at a carriage return, a line feed or an end-of-file byte (1Ah).
// CR LF and LF CR count as one line end; a lone CR or LF is a line end by
// itself, so files from DOS, Windows, older Macs and Unix all read the same.
#include <array>

#include "corpus/file_access.h"

namespace {

constexpr std::uint8_t carriageReturn = 0x0D;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t endOfFileMark = 0x1A;
constexpr std::size_t maxLineLength = 255;

// The buffer every LineReader reads into: only one text file is read by
// lines at a time.
struct LineBuffer {
  std::array<std::uint8_t, lineBufferSize> bytes{};
};
LineBuffer lineBuffer;

// Takes the next byte: pos moves on, and past the end of the buffer the next
// 512 bytes are read. ok receives the success of that read.
void advance(LineReader& reader, bool& ok) {
  if (reader.atEnd) return;
  ++reader.pos;
  if (reader.pos > reader.count) {
    std::uint16_t got = 0;
    ok = File_Read(reader.handle, lineBuffer.bytes.data(), lineBufferSize, got);
    reader.count = ok ? got : 0;
    if (reader.count == 0) reader.atEnd = true;
    reader.pos = 1;
  }
}

std::uint8_t current(const LineReader& reader) { return lineBuffer.bytes[reader.pos - 1]; }

}  // namespace

bool File_OpenText(std::string_view name, LineReader& reader) {
  reader = LineReader{};
  return File_OpenRead(name, reader.handle);
}

bool File_ReadLine(LineReader& reader, std::string& line) {
  // A reader whose fields were damaged must still never index past the buffer.
  if (reader.count > lineBufferSize) reader.count = lineBufferSize;
  if (reader.pos > reader.count) reader.pos = reader.count;

  reader.atEnd = false;
  bool ok = true;
  line.clear();
  std::uint8_t terminator = 0;
  for (;;) {
    advance(reader, ok);
    if (reader.atEnd) break;
    const std::uint8_t byte = current(reader);
    if (byte == carriageReturn || byte == lineFeed || byte == endOfFileMark) {
      terminator = byte;
      break;
    }
    if (line.size() < maxLineLength) line += static_cast<char>(byte);
  }

  // The byte after CR or LF completes the line end only when it is the other
  // one of the pair; anything else is the first byte of the next line and is
  // given back.
  if (terminator == carriageReturn || terminator == lineFeed) {
    advance(reader, ok);
    if (!reader.atEnd) {
      const std::uint8_t other = terminator == carriageReturn ? lineFeed : carriageReturn;
      if (current(reader) != other) --reader.pos;
    }
  }

  if ((reader.pos == reader.count && reader.count < lineBufferSize) || reader.count == 0) reader.atEnd = true;
  return ok;
}
