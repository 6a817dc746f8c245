/*
 * Keeps the EGA's planar graphics memory in ordinary arrays, with the registers that choose planes
 * and colours. Ega_SetMode has to come first, since outside graphics mode pixel and byte writes
 * are ignored and reads give 0. A colour is stored as one bit in each plane: Ega_PutPixel spreads
 * it, Ega_Pixel gathers it, and Ega_Frame passes it through the palette to build an RGB image.
 */
#include "ega.h"

#include <algorithm>

namespace {
EgaState ega;

// Entry 6 is 14h instead of 06h: egaRgb turns it into red 170, green 85, blue 0, which is brown
// rather than dark yellow.
constexpr std::array<std::uint8_t, 16> defaultPalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct ModeSize {
  std::uint8_t mode;
  int width, height;
};
constexpr ModeSize modeSizes[] = {
    {egaMode320x200, 320, 200}, {egaMode640x200, 640, 200}, {egaMode640x350, 640, 350}, {egaMode640x480, 640, 480}};

std::size_t pixelOffset(int x, int y) {
  // Eight pixels share a byte: on a 640-pixel row of 80 bytes, (10, 2) lies at 2 × 80 + 1 = 161.
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(Ega_BytesPerRow()) + static_cast<std::size_t>(x / 8);
}
}  // namespace

EgaState& egaState() { return ega; }

void resetEga() { ega = EgaState{}; }

bool Ega_IsGraphicsMode(std::uint8_t mode) {
  return std::any_of(std::begin(modeSizes), std::end(modeSizes), [mode](const ModeSize& m) { return m.mode == mode; });
}

bool Ega_SetMode(std::uint8_t mode) {
  const auto* m = std::find_if(std::begin(modeSizes), std::end(modeSizes), [mode](const ModeSize& s) { return s.mode == mode; });
  if (m == std::end(modeSizes)) return false;
  // The count is carried across the reset, so that it goes on rising and a mode change cannot
  // bring back an earlier value.
  const std::uint64_t version = ega.version;
  ega = EgaState{};
  ega.graphics = true;
  ega.mode = mode;
  ega.width = m->width;
  ega.height = m->height;
  // Each plane gets the full egaPlaneBytes whatever the mode, which is the bound Ega_Write and
  // Ega_Read test offsets against.
  for (auto& plane : ega.planes) plane.assign(egaPlaneBytes, 0);
  ega.palette = defaultPalette;
  ega.version = version + 1;
  return true;
}

void Ega_Leave() {
  const std::uint64_t version = ega.version;
  ega = EgaState{};
  ega.version = version + 1;
}

void Ega_SetMapMask(std::uint8_t mask) { ega.mapMask = mask & 0x0F; }
// The mask keeps the plane in 0..3, so Ega_Read can use it as an index without a check.
void Ega_SetReadMap(std::uint8_t plane) { ega.readMap = plane & 0x03; }
void Ega_SetWriteMode(std::uint8_t mode) { ega.writeMode = mode & 0x03; }

void Ega_SetPaletteRegister(int index, std::uint8_t value) {
  if (index < 0 || index > 15) return;
  ega.palette[static_cast<std::size_t>(index)] = value & 0x3F;
  ++ega.version;
}

// One byte goes to every plane selected in the map mask: mask 05h changes planes 0 and 2 and
// leaves the others as they were.
void Ega_Write(std::size_t offset, std::uint8_t value) {
  if (!ega.graphics || offset >= egaPlaneBytes) return;
  for (int p = 0; p < egaPlaneCount; ++p)
    if ((ega.mapMask >> p) & 1) ega.planes[static_cast<std::size_t>(p)][offset] = value;
  ++ega.version;
}

std::uint8_t Ega_Read(std::size_t offset) {
  if (!ega.graphics || offset >= egaPlaneBytes) return 0;
  return ega.planes[ega.readMap][offset];
}

int Ega_BytesPerRow() { return ega.width / 8; }

std::uint8_t Ega_Pixel(int x, int y) {
  if (!ega.graphics || x < 0 || y < 0 || x >= ega.width || y >= ega.height) return 0;
  const std::size_t at = pixelOffset(x, y);
  const int bit = 7 - (x & 7);
  std::uint8_t colour = 0;
  for (int p = 0; p < egaPlaneCount; ++p)
    colour = static_cast<std::uint8_t>(colour | (((ega.planes[static_cast<std::size_t>(p)][at] >> bit) & 1) << p));
  return colour;
}

void Ega_PutPixel(int x, int y, std::uint8_t colour) {
  if (!ega.graphics || x < 0 || y < 0 || x >= ega.width || y >= ega.height) return;
  const std::size_t at = pixelOffset(x, y);
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
  for (int p = 0; p < egaPlaneCount; ++p) {
    std::uint8_t& byte = ega.planes[static_cast<std::size_t>(p)][at];
    // Clears the bit where the colour has a 0, so nothing of the old colour remains; the map mask
    // plays no part here.
    byte = ((colour >> p) & 1) ? static_cast<std::uint8_t>(byte | bit) : static_cast<std::uint8_t>(byte & ~bit);
  }
  ++ega.version;
}

EgaRgb egaRgb(std::uint8_t v) {
  const auto level = [v](int primary, int secondary) {
    // Each primary has a strong and a weak bit, giving the four levels 0, 85, 170 and 255.
    return static_cast<std::uint8_t>(85 * (2 * ((v >> primary) & 1) + ((v >> secondary) & 1)));
  };
  return EgaRgb{level(2, 5), level(1, 4), level(0, 3)};
}

EgaFrame Ega_Frame() {
  EgaFrame f;
  if (!ega.graphics) return f;
  f.width = ega.width;
  f.height = ega.height;
  f.rgb.resize(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height) * 3);
  std::array<EgaRgb, 16> colours;
  // The 16 registers are converted once, ahead of the pixel loops, instead of once for each pixel.
  for (std::size_t k = 0; k < 16; ++k) colours[k] = egaRgb(ega.palette[k]);
  std::size_t out = 0;
  for (int y = 0; y < f.height; ++y)
    for (int x = 0; x < f.width; ++x) {
      const EgaRgb c = colours[Ega_Pixel(x, y)];
      f.rgb[out++] = c.r;
      f.rgb[out++] = c.g;
      f.rgb[out++] = c.b;
    }
  return f;
}
