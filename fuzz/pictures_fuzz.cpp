// The picture files (PCX, Windows bitmaps, the program's own layout) and the
// title picture. Input: three bytes, then the file. The first byte chooses
// the screen mode (its low bits) and whether the file is also shown as the
// title picture (bit 7); the next two place the picture's corner, anywhere
// on the screen and past its edges.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "pictures/picture.h"
#include "platform/ega.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t choice = data[0];
  const int x = data[1] * 3, y = data[2] * 2;
  const std::string_view file(reinterpret_cast<const char*>(data + 3), size - 3);
  fuzzStartProgram(fuzzKeysThenLeave("x", 0));
  resetEga();
  resetGraphics();
  fuzzWrite("PICT.PCX", file);

  const int modeCode = 13 + choice % 6;
  Bios_SetVideoMode(static_cast<std::uint8_t>(modeCode));
  Picture picture;
  const int result = Picture_Load(fuzzPath("PICT.PCX"), picture);
  fuzzCheck(result == pictureLoaded || result == pictureBadData || result == pictureReadFault ||
                result == pictureNoMemory || result == pictureUnsupported,
            "a picture loads or says why not");
  if (result == pictureLoaded) {
    fuzzCheck(pictureDataSize(picture) <= pictureBlockBytes * pictureMaxBlocks, "the pixels fit their blocks");
    Picture_Show(modeCode, picture, x, y);
  }
  Picture_Free(picture);

  if (choice & 0x80) {
    Bios_SetVideoMode(3);
    fuzzWrite("TE.pcx", file);
    bool ok = false;
    Title_Show(fuzzPath("T"), ok);
  }
  resetEga();
  return 0;
}
