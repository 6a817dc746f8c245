// Frames of the graphics screen as PNG files: not in the Windows build, which
// has no PNG library (SERMOTA_FRAMES is a testing aid of the headless runs).
#include "platform/frame_png.h"

bool Frame_WritePng(const std::string& path, const EgaFrame&, std::string& error) {
  error = "Images PNG non disponibles sous Windows : " + path + " n'est pas écrit.";
  return false;
}
