// Pictures in memory and their files: PCX, Windows bitmaps (1, 4 and 8 bits
// per pixel) and the program's own layout, drawn straight into the planes of
// the EGA/VGA; the title picture shown at start-up.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/bstring.h"

inline constexpr std::size_t pictureBlockBytes = 64512;
inline constexpr int pictureMaxBlocks = 5;
inline constexpr std::size_t pictureDescriptorBytes = 776;
inline constexpr std::uint8_t pictureKindPlanar = 0xAA;  // read from a PCX or own-format file
inline constexpr std::uint8_t pictureKindBitmap = 2;

// Results of Picture_Load besides the code of a missing file.
inline constexpr int pictureLoaded = 0;
inline constexpr int pictureMissing = 2;     // the file is not there
inline constexpr int pictureBadData = 13;    // a header that describes no picture
inline constexpr int pictureReadFault = 30;  // a file too short for its header, a failed read
inline constexpr int pictureNoMemory = 101;
inline constexpr int pictureUnsupported = 103;

struct PictureBlock {
  std::unique_ptr<std::uint8_t[]> data;
  std::uint16_t size = 0;
};

// A picture: its descriptor, then its pixels in up to five blocks, the lines
// from the bottom of the picture up, each line `planes` plane lines of a pad
// byte (0) and (width + 7) div 8 bytes, the leftmost pixel in bit 7.
struct Picture {
  std::uint8_t kind = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint16_t planes = 0;
  std::uint8_t maxColour = 0;
  std::array<std::array<std::uint8_t, 3>, 256> palette{};  // red, green, blue
  std::array<PictureBlock, pictureMaxBlocks> blocks;
};

// Bytes of one plane line with its pad byte, and of the whole pixel data.
std::size_t pictureLineBytes(const Picture& picture);
std::size_t pictureDataSize(const Picture& picture);
// The byte at offset of the pixel data, across the blocks; 0 outside them.
std::uint8_t pictureByte(const Picture& picture, std::size_t offset);

// The EGA palette register value of an 8-bit colour: bits 0, 1, 2 are bit 7
// of blue, green and red, bits 3, 4, 5 their bit 6.
std::uint8_t egaPaletteValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

// The display adapter: 7 monochrome, 4 CGA, 13 EGA, 19 VGA (or MCGA).
int Video_Kind();

// Loads a picture file (first byte 0Ah PCX, AAh own format, "BM" bitmap):
// 0, pictureMissing, pictureBadData or pictureReadFault (a loading failure),
// pictureNoMemory (more than five blocks), pictureUnsupported (not a format
// above, "GI", "II", a bitmap of another depth or compressed). A file that
// ends early gives the lines it holds, the others black. An 8-bit bitmap is
// reduced to 16 colours (4 planes).
int Picture_Load(std::string_view fileName, Picture& picture);
// Draws the picture with its top-left corner at (x, y) on the screen of mode
// code 13..18 (screenGeometry); pixels of the screen beside it are kept, the
// parts past the right and bottom edges are cut; planes the picture lacks are
// drawn as 0. Mode 19 and unknown modes draw nothing.
void Picture_Show(int modeCode, const Picture& picture, int x, int y);
// Frees every block and empties the table.
void Picture_Free(Picture& picture);

struct ScreenGeometry {
  int modeCode, width, height, planes;
};
// The geometry of a mode code, or null.
const ScreenGeometry* screenGeometry(int modeCode);

// Bytes of a title picture file after its 128-byte header that are read; the
// rest of a longer file is left out.
inline constexpr std::size_t titleDataLimit = 20000;
// Shows baseName + adapter letter + ".pcx" (C for a CGA, H for a monochrome
// adapter, E for EGA and VGA) and waits for a key; ok is false when the file
// cannot be read, or is not the EGA/VGA one, which is the only one this
// adapter draws.
void Title_Show(std::string_view baseName, bool& ok);
