/*
 * Reads pictures from disk into memory and draws them on a planar graphics screen. Picture_Load
 * tells the format by the first bytes, rewinds and hands the file to one of three loaders, which
 * set the size and palette, take zeroed blocks and fill them in one common layout: bottom line
 * first, the planes of a line one after the other, each led by a pad byte. Picture_Show reads that
 * layout back, shifts it to the wanted column and merges it with the screen. Title_Show does not
 * use the Picture layout: it decodes its file straight to the screen.
 */
#include "pictures/picture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "corpus/file_access.h"
#include "platform/ega.h"
#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {

constexpr std::uint8_t openReadShared = 0x40;
// Must stay below 65536, since File_Read takes its count in 16 bits.
constexpr std::size_t readChunk = 16384;
constexpr std::size_t pcxHeaderBytes = 128;
constexpr std::size_t bitmapHeaderBytes = 54;
// Sizes the line buffer of Title_Show, which copies 40 bytes of it to each screen row, so it
// cannot go below 40.
constexpr std::size_t titleLineLimit = 91;

// The last number is the count of planes. Picture_Show refuses a mode with more than four, so mode
// 19 can be looked up here but is not drawn in.
constexpr ScreenGeometry geometries[] = {
    {13, 320, 200, 4}, {14, 640, 200, 4}, {15, 640, 350, 1}, {16, 640, 350, 4},
    {17, 640, 480, 4}, {18, 320, 480, 1}, {19, 320, 200, 8},
};

// The low byte comes first in the file: 34h 12h gives 1234h.
std::uint16_t word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, because p[3] << 24 as a plain int could run into the sign
// bit.
std::uint32_t dword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Reads up to count bytes; got says how many came. False on a read failure.
bool readBytes(FileHandle handle, std::uint8_t* out, std::size_t count, std::size_t& got) {
  // A count of 40000 is asked for as 16384, 16384 and 7232 bytes. A piece shorter than asked means
  // the end of the file, which still returns true: callers that need the full count must compare
  // got themselves.
  got = 0;
  while (got < count) {
    const auto ask = static_cast<std::uint16_t>(std::min<std::size_t>(count - got, readChunk));
    std::uint16_t n = 0;
    if (!File_Read(handle, out + got, ask, n)) return false;
    got += n;
    if (n < ask) break;
  }
  return true;
}

// The file's bytes from the current position, one 16384-byte chunk at a time.
class ChunkReader {
 public:
  // Reads ahead of the bytes it hands out, so the file position says nothing about how far the
  // decoding has come. The handle is not closed here.
  explicit ChunkReader(FileHandle handle) : handle_(handle), buffer_(readChunk) {}
  // Next byte; false at the end of the file or after a failed read.
  bool next(std::uint8_t& byte) {
    if (pos_ == count_) {
      if (ended_) return false;
      std::uint16_t n = 0;
      if (!File_Read(handle_, buffer_.data(), static_cast<std::uint16_t>(readChunk), n)) n = 0;
      // A short chunk is the last one: its bytes are still handed out, then next stops without
      // reading again. A failed read counts as zero bytes, so a decoder sees it as the end of the
      // data.
      if (n < readChunk) ended_ = true;
      pos_ = 0;
      count_ = n;
      if (n == 0) return false;
    }
    byte = buffer_[pos_++];
    return true;
  }

 private:
  FileHandle handle_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0, count_ = 0;
  bool ended_ = false;
};

// PCX run-length bytes: a byte of C0h or more is a count (its low six bits)
// for the byte after it.
class RunDecoder {
 public:
  // Keeps a reference, so the reader must outlive the decoder.
  explicit RunDecoder(ChunkReader& in) : in_(in) {}
  // Fills out with count decoded bytes; a run that goes past them ends there
  // when cutRuns (the rest of the run is dropped), or goes on in the next
  // call otherwise. False once the data has ended (the rest of out is 0).
  bool decode(std::uint8_t* out, std::size_t count, bool cutRuns) {
    std::size_t k = 0;
    while (k < count) {
      // A pending run is used up before another byte is read. C5h 0Fh stands for five bytes 0Fh;
      // with room for three, three are written and two stay in runLeft_ for the next call, unless
      // cutRuns drops them.
      if (runLeft_ > 0) {
        const std::size_t n = std::min<std::size_t>(runLeft_, count - k);
        std::memset(out + k, runByte_, n);
        k += n;
        runLeft_ -= n;
        continue;
      }
      std::uint8_t b = 0;
      if (!in_.next(b)) {
        std::memset(out + k, 0, count - k);
        return false;
      }
      // A single value of C0h or more can therefore only be written as a run of one. A count byte
      // of C0h itself has length 0: its value byte is consumed and nothing is written.
      if (b >= 0xC0) {
        if (!in_.next(runByte_)) {
          std::memset(out + k, 0, count - k);
          return false;
        }
        runLeft_ = b & 0x3F;
      } else {
        out[k++] = b;
      }
    }
    if (cutRuns) runLeft_ = 0;
    return true;
  }

 private:
  ChunkReader& in_;
  std::size_t runLeft_ = 0;
  std::uint8_t runByte_ = 0;
};

// Takes zeroed blocks for the picture's data; false when more than five
// would be needed or memory is short.
bool allocateBlocks(Picture& p) {
  // Width, height and planes must be set before this call, as the size comes from them. The blocks
  // are filled in order and the last one takes just the remainder.
  std::size_t left = pictureDataSize(p);
  if (left > pictureBlockBytes * pictureMaxBlocks) return false;
  for (auto& block : p.blocks) {
    if (left == 0) break;
    const std::size_t n = std::min(left, pictureBlockBytes);
    // The closing parentheses zero the block; a picture whose file is cut short relies on this for
    // its remaining lines.
    block.data.reset(new (std::nothrow) std::uint8_t[n]());
    if (!block.data) {
      Picture_Free(p);
      return false;
    }
    block.size = static_cast<std::uint16_t>(n);
    left -= n;
  }
  return true;
}

// Treats the blocks as one long array: the quotient picks the block, the remainder the byte in it.
// An offset outside the allocated data is ignored.
void putByte(Picture& p, std::size_t offset, std::uint8_t value) {
  const std::size_t b = offset / pictureBlockBytes;
  if (b >= p.blocks.size() || !p.blocks[b].data) return;
  const std::size_t at = offset % pictureBlockBytes;
  if (at < p.blocks[b].size) p.blocks[b].data[at] = value;
}

// Offset of plane line `plane` of picture line `line` (0 = top).
std::size_t planeLineOffset(const Picture& p, std::size_t line, std::size_t plane) {
  // For 640 x 350 in 4 planes a plane line takes 81 bytes: the top line's plane 0 starts at 349 *
  // 4 * 81 = 113076, the bottom line's plane 2 at 162. The offset is that of the pad byte; the
  // pixels start one byte later.
  return ((p.height - 1 - line) * p.planes + plane) * pictureLineBytes(p);
}

// The limit of 8 planes keeps the highest colour number within a byte.
bool sizeIsUsable(const Picture& p) { return p.width > 0 && p.height > 0 && p.planes >= 1 && p.planes <= 8; }

// 4 planes give 15, 8 give 255.
void setMaxColour(Picture& p) { p.maxColour = static_cast<std::uint8_t>((1u << p.planes) - 1); }

int loadPcx(FileHandle handle, Picture& p) {
  std::uint8_t h[pcxHeaderBytes];
  std::size_t got = 0;
  if (!readBytes(handle, h, sizeof h, got) || got < sizeof h) return pictureReadFault;
  p.kind = pictureKindPlanar;
  // The corners are inclusive, hence the 1 added: columns 0 to 639 make 640. A span of 65536 wraps
  // to 0 and is then refused by sizeIsUsable.
  p.width = static_cast<std::uint16_t>(word(h + 8) - word(h + 4) + 1);
  p.height = static_cast<std::uint16_t>(word(h + 10) - word(h + 6) + 1);
  p.planes = h[65];
  if (!sizeIsUsable(p)) return pictureBadData;
  setMaxColour(p);
  // The header holds 16 colours, whatever the number of planes.
  for (std::size_t c = 0; c <= std::min<std::size_t>(p.maxColour, 15); ++c)
    for (std::size_t k = 0; k < 3; ++k) p.palette[c][k] = h[16 + 3 * c + k];
  if (!allocateBlocks(p)) return pictureNoMemory;

  // A plane line of the file is its bytes-per-line value long when that
  // value holds the picture's width; the bytes past the width are dropped.
  const std::size_t lineBytes = (p.width + 7u) / 8u;
  // Width 321 needs 41 bytes; if the file says 42, the 42nd is decoded and dropped. Taking the
  // larger value also guarantees that the copy of lineBytes below stays inside the buffer.
  const std::size_t fileLine = std::max<std::size_t>(word(h + 66), lineBytes);
  std::vector<std::uint8_t> line(fileLine);
  ChunkReader in(handle);
  RunDecoder runs(in);
  for (std::size_t y = 0; y < p.height; ++y)
    for (std::size_t plane = 0; plane < p.planes; ++plane) {
      const bool more = runs.decode(line.data(), fileLine, true);
      // Stored even when the data has just ended, since decode has zeroed the part it could not
      // fill. The copy starts at offset 1 to leave the pad byte 0.
      const std::size_t at = planeLineOffset(p, y, plane);
      for (std::size_t k = 0; k < lineBytes; ++k) putByte(p, at + 1 + k, line[k]);
      if (!more) return pictureLoaded;  // a cut picture: the lines left stay black
    }
  return pictureLoaded;
}

int loadOwn(FileHandle handle, Picture& p) {
  std::uint8_t d[pictureDescriptorBytes];
  std::size_t got = 0;
  if (!readBytes(handle, d, sizeof d, got) || got < sizeof d) return pictureReadFault;
  p.kind = d[0];
  p.width = word(d + 1);
  p.height = word(d + 3);
  p.planes = word(d + 5);
  if (!sizeIsUsable(p)) return pictureBadData;
  setMaxColour(p);  // the descriptor's value cannot disagree with the planes
  // Reads up to d[775], so the descriptor must be at least 776 bytes long.
  for (std::size_t c = 0; c < 256; ++c)
    for (std::size_t k = 0; k < 3; ++k) p.palette[c][k] = d[8 + 3 * c + k];
  if (!allocateBlocks(p)) return pictureNoMemory;
  // The file body goes into the blocks unchanged, so it must already have the layout of
  // planeLineOffset, pad bytes included. A failed read rejects the picture here, whereas the
  // run-length loader treats it as a cut picture.
  for (auto& block : p.blocks) {
    if (!block.data) break;
    if (!readBytes(handle, block.data.get(), block.size, got)) return pictureReadFault;
    if (got < block.size) break;  // a cut picture
  }
  return pictureLoaded;
}

// An 8-bit picture's colours brought down to 16: the colours of the screen
// (two bits per component) that the pixels use, weighted by their pixel
// count; the most used one first, then each time the one whose pixels are
// worst served by the colours already chosen. Every palette entry then takes
// the nearest chosen colour.
std::array<std::uint8_t, 256> reduceTo16(Picture& p, const std::vector<std::uint8_t>& pixels) {
  // Keeps the top two bits, 0 to 3. Red 255, green 128, blue 0 become levels 3, 2, 0 and screen
  // colour 3 * 16 + 2 * 4 + 0 = 56.
  const auto level = [](std::uint8_t v) { return static_cast<int>(v >> 6); };
  const auto distance = [](int a, int b) {
    const int dr = (a >> 4) - (b >> 4), dg = ((a >> 2) & 3) - ((b >> 2) & 3), db = (a & 3) - (b & 3);
    return dr * dr + dg * dg + db * db;
  };
  std::array<int, 256> screenColour{};
  for (std::size_t c = 0; c < 256; ++c)
    screenColour[c] = level(p.palette[c][0]) << 4 | level(p.palette[c][1]) << 2 | level(p.palette[c][2]);
  std::array<std::uint64_t, 64> used{};
  for (std::uint8_t v : pixels) ++used[static_cast<std::size_t>(screenColour[v])];
  std::vector<int> chosen;
  std::array<int, 64> nearest;
  // Larger than any real distance, which is at most 27. The cap of 64 in the score thus acts only
  // in the first round, where it gives the colours equal weight and lets the pixel count alone
  // decide.
  nearest.fill(1 << 20);
  while (chosen.size() < 16) {
    int best = -1;
    std::uint64_t bestScore = 0;
    for (int c = 0; c < 64; ++c) {
      // Skips colours no pixel uses and those already chosen, whose distance is 0. In later rounds
      // 20 pixels at distance 9 score 180 and win over 100 pixels at distance 1.
      if (used[static_cast<std::size_t>(c)] == 0 || nearest[static_cast<std::size_t>(c)] == 0) continue;
      const std::uint64_t score = used[static_cast<std::size_t>(c)] *
                                  static_cast<std::uint64_t>(std::min(nearest[static_cast<std::size_t>(c)], 64));
      if (best < 0 || score > bestScore) {
        best = c;
        bestScore = score;
      }
    }
    // Fewer than 16 colours are in use and each of them has been chosen, so the pixels lose
    // nothing more.
    if (best < 0) break;
    chosen.push_back(best);
    for (int c = 0; c < 64; ++c)
      nearest[static_cast<std::size_t>(c)] = std::min(nearest[static_cast<std::size_t>(c)], distance(c, best));
  }
  // Happens when no row could be read; the search below needs at least one entry.
  if (chosen.empty()) chosen.push_back(0);
  std::array<std::uint8_t, 256> map{};
  for (std::size_t c = 0; c < 256; ++c) {
    std::size_t bestIndex = 0;
    for (std::size_t k = 1; k < chosen.size(); ++k)
      if (distance(screenColour[c], chosen[k]) < distance(screenColour[c], chosen[bestIndex])) bestIndex = k;
    map[c] = static_cast<std::uint8_t>(bestIndex);
  }
  // The old palette can go now, as the map was built from screenColour. Levels 0 to 3 become 0,
  // 85, 170 and 255, whose top two bits are the level again when egaPaletteValue reads them.
  p.palette = {};
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const int c = chosen[k];
    p.palette[k] = {static_cast<std::uint8_t>(85 * (c >> 4)), static_cast<std::uint8_t>(85 * ((c >> 2) & 3)),
                    static_cast<std::uint8_t>(85 * (c & 3))};
  }
  return map;
}

int loadBitmap(FileHandle handle, Picture& p) {
  std::uint8_t h[bitmapHeaderBytes];
  std::size_t got = 0;
  if (!readBytes(handle, h, sizeof h, got) || got < sizeof h) return pictureReadFault;
  const std::int64_t fileSize = File_Size(handle);
  const std::uint32_t pixelOffset = dword(h + 10);
  const std::uint32_t infoSize = dword(h + 14);
  const auto width = static_cast<std::int32_t>(dword(h + 18));
  const auto rawHeight = static_cast<std::int32_t>(dword(h + 22));
  const std::uint16_t bits = word(h + 28);
  const std::uint32_t compression = dword(h + 30);
  const std::uint32_t coloursUsed = dword(h + 46);
  if (bits != 1 && bits != 4 && bits != 8) return pictureUnsupported;
  if (compression != 0) return pictureUnsupported;
  const bool topDown = rawHeight < 0;
  // Widened before the sign change, because the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(rawHeight) : rawHeight;
  if (width <= 0 || width > 65535 || height <= 0 || height > 65535) return pictureBadData;
  if (pixelOffset < bitmapHeaderBytes || pixelOffset >= fileSize) return pictureBadData;

  p.kind = pictureKindBitmap;
  p.width = static_cast<std::uint16_t>(width);
  p.height = static_cast<std::uint16_t>(height);
  p.planes = bits;
  setMaxColour(p);
  // The colour table follows the information header (40 bytes or longer).
  const std::uint32_t tableAt = 14 + std::max<std::uint32_t>(infoSize, 40);
  // A count of 0 means a full table. maxColour must still reflect the file's own depth here; for 8
  // bits it drops to 15 further down, which would cut the table to 16 entries.
  const std::size_t colours = std::min<std::size_t>(coloursUsed == 0 ? 256u : coloursUsed, p.maxColour + 1u);
  if (tableAt < pixelOffset && File_Seek(handle, tableAt)) {
    std::vector<std::uint8_t> table(colours * 4);
    // Stops at the pixel data so that pixels are not taken for colours. An entry is four bytes,
    // blue first, and only whole entries are used.
    readBytes(handle, table.data(), std::min<std::size_t>(table.size(), pixelOffset - tableAt), got);
    for (std::size_t c = 0; c < got / 4; ++c)
      p.palette[c] = {table[4 * c + 2], table[4 * c + 1], table[4 * c]};
  }

  // Rows are padded to a multiple of four bytes: 10 pixels of 4 bits are 40 bits, which take 8
  // bytes.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (bits == 8) {
    p.planes = 4;  // reduced to 16 colours below
    setMaxColour(p);
  }
  if (!allocateBlocks(p)) return pictureNoMemory;
  if (!File_Seek(handle, pixelOffset)) return pictureReadFault;
  // One byte per pixel, the rows from the bottom up as the file holds them.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * p.height, 0);
  std::vector<std::uint8_t> row(rowBytes);
  std::size_t rowsRead = 0;
  for (; rowsRead < p.height; ++rowsRead) {
    if (!readBytes(handle, row.data(), rowBytes, got) || got < rowBytes) break;  // a cut picture
    std::uint8_t* out = pixels.data() + rowsRead * static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
      const std::size_t bit = x * bits;
      // The leftmost pixel sits in the highest bits: with 4 bits, pixel 0 is shifted right by 4
      // and pixel 1 by 0.
      out[x] = static_cast<std::uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
    }
  }
  // Pictures of 1 or 4 bits keep their colour numbers; only 8-bit ones get a real mapping.
  std::array<std::uint8_t, 256> map{};
  for (std::size_t c = 0; c < 256; ++c) map[c] = static_cast<std::uint8_t>(c);
  if (bits == 8) {
    // Only the rows read count: a cut picture's black rows are not its colours.
    map = reduceTo16(p, std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(
                                                                        rowsRead * static_cast<std::size_t>(width))));
  }
  std::vector<std::uint8_t> plane(pictureLineBytes(p) - 1);
  for (std::size_t r = 0; r < rowsRead; ++r) {
    const std::size_t line = topDown ? r : p.height - 1 - r;  // 0 = top
    const std::uint8_t* in = pixels.data() + r * static_cast<std::size_t>(width);
    // Plane pl collects bit pl of each mapped colour number, the leftmost pixel in the top bit: x
    // = 10 sets 20h in byte 1.
    for (std::size_t pl = 0; pl < p.planes; ++pl) {
      std::fill(plane.begin(), plane.end(), std::uint8_t{0});
      for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x)
        if ((map[in[x]] >> pl) & 1) plane[x / 8] = static_cast<std::uint8_t>(plane[x / 8] | (0x80 >> (x % 8)));
      const std::size_t at = planeLineOffset(p, line, pl);
      for (std::size_t k = 0; k < plane.size(); ++k) putByte(p, at + 1 + k, plane[k]);
    }
  }
  return pictureLoaded;
}

}  // namespace

// The extra byte is the zero pad that Picture_Show shifts in from the left. Width 321 gives 41 + 1
// = 42.
std::size_t pictureLineBytes(const Picture& p) { return (p.width + 7u) / 8u + 1u; }

std::size_t pictureDataSize(const Picture& p) {
  return static_cast<std::size_t>(p.planes) * p.height * pictureLineBytes(p);
}

// The reading side of putByte: bytes outside the blocks count as 0.
std::uint8_t pictureByte(const Picture& p, std::size_t offset) {
  const std::size_t b = offset / pictureBlockBytes;
  if (b >= p.blocks.size() || !p.blocks[b].data) return 0;
  const std::size_t at = offset % pictureBlockBytes;
  return at < p.blocks[b].size ? p.blocks[b].data[at] : std::uint8_t{0};
}

// Bit 7 of each component goes to the low three bits of the register value, bit 6 to the high
// three. Red 170, green 85, blue 0 give 4 + 16 = 14h.
std::uint8_t egaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const auto bit = [](std::uint8_t v, int n) { return (v >> n) & 1; };
  return static_cast<std::uint8_t>(bit(blue, 7) | bit(green, 7) << 1 | bit(red, 7) << 2 | bit(blue, 6) << 3 |
                                   bit(green, 6) << 4 | bit(red, 6) << 5);
}

int Video_Kind() {
  // The adapter is a VGA: it answers the EGA information and gives a colour
  // VGA as the active display; a monochrome text mode means a monochrome screen.
  return Bios_VideoMode() == 7 ? 7 : 19;
}

const ScreenGeometry* screenGeometry(int modeCode) {
  for (const auto& g : geometries)
    if (g.modeCode == modeCode) return &g;
  return nullptr;
}

int Picture_Load(std::string_view fileName, Picture& picture) {
  // The previous picture is gone even when the new file turns out to be missing.
  Picture_Free(picture);
  picture = Picture{};
  if (!File_Exists(fileName)) return pictureMissing;
  FileHandle handle = 0;
  if (!File_Open(fileName, openReadShared, handle)) {
    const int code = File_LastError();
    return code != 0 && code < 100 ? code : pictureReadFault;
  }
  std::uint8_t first[2] = {0, 0};
  std::size_t got = 0;
  int result = pictureUnsupported;
  // One byte is enough to recognise the first two formats. The position goes back to 0 because
  // each loader reads its header from the start.
  if (!readBytes(handle, first, 2, got) || got < 1 || !File_Seek(handle, 0)) {
    result = pictureReadFault;
  } else if (first[0] == 0x0A) {
    result = loadPcx(handle, picture);
  } else if (first[0] == pictureKindPlanar) {
    result = loadOwn(handle, picture);
  } else if (got == 2 && first[0] == 'B' && first[1] == 'M') {
    result = loadBitmap(handle, picture);
  }
  File_Close(handle);
  // Only the blocks are released; size and palette may already hold values from the failed file,
  // so callers must go by the result.
  if (result != pictureLoaded) Picture_Free(picture);
  return result;
}

void Picture_Free(Picture& picture) {
  for (auto& block : picture.blocks) {
    block.data.reset();
    block.size = 0;
  }
}

// The screen must already be in the given mode. A picture may run over the right or bottom edge
// and is cut there, but a start outside the screen draws nothing.
void Picture_Show(int modeCode, const Picture& p, int x, int y) {
  const ScreenGeometry* g = screenGeometry(modeCode);
  if (g == nullptr || g->planes > 4 || x < 0 || y < 0 || x >= g->width || y >= g->height) return;
  if (p.width == 0 || p.planes == 0) return;
  for (int c = 0; c <= std::min<int>(p.maxColour, 15); ++c) {
    const auto& rgb = p.palette[static_cast<std::size_t>(c)];
    Ega_SetPaletteRegister(c, egaPaletteValue(rgb[0], rgb[1], rgb[2]));
  }
  const int bytesPerRow = g->width / 8;
  const int shift = x % 8;
  const std::size_t lineBytes = pictureLineBytes(p) - 1;
  // At x = 5 with width 10 the shift is 5 and the row touches 2 screen bytes: the first mask is
  // 07h (3 pixels), the last FEh (7 pixels).
  const std::size_t spanBytes = (static_cast<std::size_t>(shift) + p.width + 7) / 8;
  const int lastBits = (shift + p.width) % 8;
  auto firstMask = static_cast<std::uint8_t>(0xFF >> shift);
  const auto lastMask = static_cast<std::uint8_t>(lastBits == 0 ? 0xFF : 0xFF << (8 - lastBits));
  // For a row inside a single byte: x = 2 and width 3 give 3Fh & F8h = 38h, columns 2 to 4.
  std::uint8_t onlyMask = static_cast<std::uint8_t>(firstMask & lastMask);
  std::vector<std::uint8_t> source(lineBytes + 1), shifted(spanBytes);
  for (std::size_t line = 0; line < p.height; ++line) {
    const std::size_t row = static_cast<std::size_t>(y) + line;
    if (row >= static_cast<std::size_t>(g->height)) break;
    for (int plane = 0; plane < g->planes; ++plane) {
      // The plane line with its pad byte in front, so that a shift right
      // brings the pad's zero bits into the first byte.
      if (static_cast<std::size_t>(plane) < p.planes) {
        const std::size_t at = planeLineOffset(p, line, static_cast<std::size_t>(plane));
        for (std::size_t k = 0; k <= lineBytes; ++k) source[k] = k == 0 ? std::uint8_t{0} : pictureByte(p, at + k);
      } else {
        // Planes the picture lacks are written as zeros, otherwise old screen bits would change
        // its colours.
        std::fill(source.begin(), source.end(), std::uint8_t{0});
      }
      for (std::size_t k = 0; k < spanBytes; ++k) {
        const unsigned hi = source[k];
        const unsigned lo = k + 1 <= lineBytes ? source[k + 1] : 0u;
        // With shift 5, pad 00h and first byte F0h give 07h: the top three pixels land at the
        // right end of the byte. With shift 0 the result is simply the byte after the pad.
        shifted[k] = static_cast<std::uint8_t>(((hi << 8 | lo) >> shift) & 0xFF);
      }
      // Writes and reads choose their plane separately; both must point to the same one, since
      // edge bytes are read back to keep the pixels around the picture.
      Ega_SetMapMask(static_cast<std::uint8_t>(1u << plane));
      Ega_SetReadMap(static_cast<std::uint8_t>(plane));
      for (std::size_t k = 0; k < spanBytes; ++k) {
        const std::size_t column = static_cast<std::size_t>(x / 8) + k;
        if (column >= static_cast<std::size_t>(bytesPerRow)) break;  // cut at the right edge
        const std::size_t offset = row * static_cast<std::size_t>(bytesPerRow) + column;
        const std::uint8_t mask = spanBytes == 1 ? onlyMask : k == 0 ? firstMask : k + 1 == spanBytes ? lastMask : 0xFF;
        std::uint8_t value = shifted[k];
        if (mask != 0xFF) value = static_cast<std::uint8_t>((Ega_Read(offset) & ~mask) | (value & mask));
        Ega_Write(offset, value);
      }
    }
  }
  // Back to writing to the four planes together and reading plane 0.
  Ega_SetMapMask(0x0F);
  Ega_SetReadMap(0);
}

void Title_Show(std::string_view baseName, bool& ok) {
  // Turns true only once the file has been read; until then the screen mode is untouched. On
  // success the graphics mode is still set at return.
  ok = false;
  const int kind = Video_Kind();
  const char letter = kind == 7 ? 'H' : kind == 4 ? 'C' : 'E';
  const std::string name = std::string(baseName) + letter + ".pcx";
  if (!File_Exists(name)) return;
  FileHandle handle = 0;
  if (!File_Open(name, openReadShared, handle)) return;
  std::uint8_t header[pcxHeaderBytes];
  std::size_t got = 0;
  const std::int64_t size = File_Size(handle);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::clamp<std::int64_t>(size - 128, 0, titleDataLimit)));
  const bool read = readBytes(handle, header, sizeof header, got) && got == sizeof header &&
                    readBytes(handle, data.data(), data.size(), got);
  File_Close(handle);
  if (!read || letter != 'E') return;
  // The decoder takes the vector's size as the end of the data, so it must match what was really
  // read.
  data.resize(got);
  ok = true;

  Bios_SetVideoMode(egaMode320x200);
  Ega_SetWriteMode(0);
  for (int c = 0; c < 16; ++c)
    Ega_SetPaletteRegister(c, egaPaletteValue(header[16 + 3 * c], header[17 + 3 * c], header[18 + 3 * c]));
  const std::size_t lines = static_cast<std::size_t>(static_cast<std::uint16_t>(word(header + 10) - word(header + 6))) + 1;
  const std::size_t lineBytes = std::min<std::size_t>(word(header + 66), titleLineLimit);
  constexpr std::size_t rowBytes = 40;
  std::uint8_t buffer[titleLineLimit];
  std::size_t pos = 0, runLeft = 0;
  std::uint8_t runByte = 0;
  // Runs go on across line ends; the picture ends with its data.
  for (std::size_t line = 0; line < lines && line < 200 && (pos < data.size() || runLeft > 0); ++line)
    for (int plane = 0; plane < 4; ++plane) {
      // Only the first 40 bytes reach the screen; clearing first makes a shorter line end in
      // zeros.
      std::memset(buffer, 0, sizeof buffer);
      for (std::size_t k = 0; k < lineBytes;) {
        if (runLeft > 0) {
          buffer[k++] = runByte;
          --runLeft;
        } else if (pos >= data.size()) {
          break;
        } else if (data[pos] >= 0xC0) {
          runLeft = data[pos] & 0x3Fu;
          // A count in the very last byte repeats 0. pos can then pass the end, which is why the
          // test above uses >=.
          runByte = pos + 1 < data.size() ? data[pos + 1] : 0;
          pos += 2;
        } else {
          buffer[k++] = data[pos++];
        }
      }
      Ega_SetMapMask(static_cast<std::uint8_t>(1u << plane));
      for (std::size_t k = 0; k < rowBytes; ++k) Ega_Write(line * rowBytes + k, buffer[k]);
    }
  Ega_SetMapMask(0x0F);
  readKey();
}
