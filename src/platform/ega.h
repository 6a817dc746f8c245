// The EGA/VGA graphics adapter: four bit planes of 64 KB, the sequencer's map
// mask (the planes a write goes to), the graphics controller's read map (the
// plane a read comes from) and write mode, and the 16 palette registers, each
// a 6-bit colour: bits 0-2 the primary blue, green and red, bits 3-5 their
// secondary (one-third) intensities.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr int egaPlaneCount = 4;
inline constexpr std::size_t egaPlaneBytes = 65536;

// BIOS video modes of the adapter's 16-colour graphics.
inline constexpr std::uint8_t egaMode320x200 = 0x0D;
inline constexpr std::uint8_t egaMode640x200 = 0x0E;
inline constexpr std::uint8_t egaMode640x350 = 0x10;
inline constexpr std::uint8_t egaMode640x480 = 0x12;

struct EgaState {
  bool graphics = false;  // a graphics mode is on
  std::uint8_t mode = 3;  // BIOS mode while graphics is on
  int width = 0, height = 0;
  std::array<std::vector<std::uint8_t>, egaPlaneCount> planes;
  std::uint8_t mapMask = 0x0F;
  std::uint8_t readMap = 0;
  std::uint8_t writeMode = 0;
  std::array<std::uint8_t, 16> palette{};
  // Bumped by every change of what the screen shows.
  std::uint64_t version = 0;
};

EgaState& egaState();
// Text mode, no graphics memory (tests).
void resetEga();

// Modes 0Dh, 0Eh, 10h and 12h: memory cleared, map mask 0Fh, read map 0,
// write mode 0, the default palette. False for any other mode.
bool Ega_SetMode(std::uint8_t biosMode);
// Back to text: the graphics memory goes.
void Ega_Leave();
bool Ega_IsGraphicsMode(std::uint8_t biosMode);

void Ega_SetMapMask(std::uint8_t mask);
void Ega_SetReadMap(std::uint8_t plane);
void Ega_SetWriteMode(std::uint8_t mode);
// BIOS function 10h, sub-function 0: register index (0..15) := value (6 bits).
void Ega_SetPaletteRegister(int index, std::uint8_t value);

// A byte of video memory (8 pixels of a row): written to every plane of the
// map mask, read from the plane of the read map. Offsets past a plane are
// ignored (reads give 0).
void Ega_Write(std::size_t offset, std::uint8_t value);
std::uint8_t Ega_Read(std::size_t offset);
int Ega_BytesPerRow();

// Colour index (0..15) of a pixel; 0 outside the screen.
std::uint8_t Ega_Pixel(int x, int y);
// Sets a pixel in all four planes whatever the map mask; ignored outside.
void Ega_PutPixel(int x, int y, std::uint8_t colour);

struct EgaRgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const EgaRgb&, const EgaRgb&) = default;
};
// The colour of a palette register: each component is
// 85 × (2 × primary bit + secondary bit).
EgaRgb egaRgb(std::uint8_t paletteValue);

// What the screen shows, as 8-bit RGB rows from the top.
struct EgaFrame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // width × height × 3
};
EgaFrame Ega_Frame();
