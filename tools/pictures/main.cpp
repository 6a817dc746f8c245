// Draws the bundled pictures and writes them as 16-colour PCX files.
//
// Usage: sermota-pictures OUTDIR [PREVIEWDIR]
// With PREVIEWDIR each picture is also written there as a PNG file.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "drawings.h"

namespace {

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool writePng(const std::string& path, const Canvas& c) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const std::vector<std::uint8_t> rgb = c.rgb();
  std::vector<png_bytep> rows(static_cast<std::size_t>(c.height()));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(rgb.data() + y * static_cast<std::size_t>(c.width()) * 3);
  bool ok = png && info;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width()), static_cast<png_uint_32>(c.height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  std::fclose(f);
  return ok;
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
    if (d.dataLimit != 0 && bytes.size() - 128 > d.dataLimit) {
      std::fprintf(stderr, "sermota-pictures: %s takes %zu bytes of data, more than %zu\n", d.name,
                   bytes.size() - 128, d.dataLimit);
      ++failures;
      continue;
    }
    if (!writeFile(outDir + "/" + d.name, bytes)) {
      std::fprintf(stderr, "sermota-pictures: cannot write %s/%s\n", outDir.c_str(), d.name);
      ++failures;
    }
    if (argc == 3 && !writePng(std::string(argv[2]) + "/" + d.name + ".png", c)) ++failures;
  }
  return failures == 0 ? 0 : 1;
}
