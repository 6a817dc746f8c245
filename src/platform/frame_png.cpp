/*
 * Checks the frame, then hands libpng a table of pointers into the frame's own pixels, which it
 * compresses and writes in one pass. A local PngFile owns the file and libpng's structures, so
 * each return, early or not, releases them.
 */
#include "frame_png.h"

#include <cstdio>
#include <vector>

#include <png.h>

namespace {
struct PngFile {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  // Copes with a half-filled object: libpng's structures, if created, go first, then the file they
  // write to.
  ~PngFile() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};
}  // namespace

bool Frame_WritePng(const std::string& path, const EgaFrame& frame, std::string& error) {
  // The row pointers below rely on this exact size: 640 × 480 needs 921600 bytes.
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.rgb.size() != static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height) * 3) {
    error = "Image vide : " + path;
    return false;
  }
  PngFile out;
  out.file = std::fopen(path.c_str(), "wb");
  if (!out.file) {
    error = "Impossible d'écrire " + path;
    return false;
  }
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (out.png) out.info = png_create_info_struct(out.png);
  if (!out.png || !out.info) {
    error = "Mémoire insuffisante pour écrire " + path;
    return false;
  }
  // Built before setjmp, because a jump back over the construction of a vector would skip its
  // destructor. Row y starts at y × width × 3: at 640 wide, row 2 is at byte 3840.
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  for (std::size_t y = 0; y < rows.size(); ++y)
    rows[y] = const_cast<png_bytep>(frame.rgb.data() + y * static_cast<std::size_t>(frame.width) * 3);
  // libpng reports its failures by jumping back here.
  if (setjmp(png_jmpbuf(out.png))) {
    error = "Impossible d'écrire " + path;
    return false;
  }
  png_init_io(out.png, out.file);
  png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(out.png, out.info);
  png_write_image(out.png, rows.data());
  png_write_end(out.png, nullptr);
  return true;
}
