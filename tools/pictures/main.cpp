// Draws the bundled pictures and writes them as 16-colour PCX files.
//
// Usage: sermota-pictures OUTDIR [PREVIEWDIR]
// With PREVIEWDIR each picture is also written there as a PNG file.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "drawings.h"
#include "platform/frame_png.h"

namespace {

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // A failed open needs no check of its own: it sets the stream's fail state, the write then does
  // nothing, and the return value is false.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: sermota-pictures OUTDIR [PREVIEWDIR]\n");
    return 2;
  }
  const std::string outDir = argv[1];
  int failures = 0;
  for (const Drawing& d : drawings()) {
    const Canvas c = d.draw();
    const std::vector<std::uint8_t> bytes = c.pcx();
    // The limit leaves out the 128-byte PCX header, so with a limit of 1000 a 1128-byte file
    // passes and a 1129-byte one is refused.
    if (d.dataLimit != 0 && bytes.size() - 128 > d.dataLimit) {
      std::fprintf(stderr, "sermota-pictures: %s takes %zu bytes of data, more than %zu\n", d.name,
                   bytes.size() - 128, d.dataLimit);
      ++failures;
      // An oversized picture gets neither PCX nor preview, but the remaining ones are still drawn.
      continue;
    }
    if (!writeFile(outDir + "/" + d.name, bytes)) {
      std::fprintf(stderr, "sermota-pictures: cannot write %s/%s\n", outDir.c_str(), d.name);
      ++failures;
    }
    std::string error;
    // Runs even if the PCX write failed; ".png" is appended to the full name, not swapped for its
    // extension.
    if (argc == 3 && !Frame_WritePng(std::string(argv[2]) + "/" + d.name + ".png", EgaFrame{c.width(), c.height(), c.rgb()}, error)) {
      std::fprintf(stderr, "sermota-pictures: %s\n", error.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
