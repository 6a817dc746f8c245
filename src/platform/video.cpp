/*
 * Puts cells straight into the shared video state, leaving the cursor and current attribute alone;
 * a write that goes ahead raises version, so that a backend sees there is something to draw.
 */
#include "video.h"

namespace {
// 0-based absolute cell of region-relative (col, row), or false when outside.
bool regionCell(int col, int row, int& x, int& y) {
  const VideoState& v = videoState();
  // Column 1 is the region's left edge: with regionLeft 9, column 3 gives x = 11.
  x = v.regionLeft + col - 1;
  y = v.regionTop + row - 1;
  return col >= 1 && row >= 1 && x <= v.regionRight && y <= v.regionBottom;
}
}  // namespace

void Video_PutString(int col, int row, std::string_view text, std::uint8_t attr) {
  int x = 0, y = 0;
  if (!regionCell(col, row, x, y)) return;
  const int right = videoState().regionRight;
  for (char c : text) {
    if (x > right) break;
    videoCell(0, x++, y) = Cell{static_cast<std::uint8_t>(c), attr};
  }
  ++videoState().version;
}

void Video_PutChars(int col, int row, int count, std::uint8_t ch, std::uint8_t attr) {
  int x = 0, y = 0;
  if (!regionCell(col, row, x, y)) return;
  const int right = videoState().regionRight;
  // A zero or negative count writes nothing.
  for (int k = 0; k < count && x <= right; ++k) videoCell(0, x++, y) = Cell{ch, attr};
  ++videoState().version;
}

void Video_SaveRegion(CellBuffer& buffer) {
  const VideoState& v = videoState();
  buffer.clear();
  // The size is in bytes, two per cell: 80 × 25 gives 4000, hence 2000 cells.
  buffer.reserve(Video_RegionSize() / 2);
  for (int y = v.regionTop; y <= v.regionBottom; ++y)
    for (int x = v.regionLeft; x <= v.regionRight; ++x) buffer.push_back(videoCell(0, x, y));
}

void Video_RestoreRegion(const CellBuffer& buffer) {
  const VideoState& v = videoState();
  // k runs on across rows, so a region of another width than the saved one gets its rows shifted.
  std::size_t k = 0;
  for (int y = v.regionTop; y <= v.regionBottom; ++y)
    for (int x = v.regionLeft; x <= v.regionRight && k < buffer.size(); ++x)
      videoCell(0, x, y) = buffer[k++];
  ++videoState().version;
}

std::size_t Video_RegionSize() {
  return static_cast<std::size_t>(Screen_RegionWidth() * Screen_RegionHeight() * 2);
}

void Video_CopyPage(int from, int to) {
  VideoState& v = videoState();
  // Both page numbers must be 0 or 1: the index is not checked.
  v.pages[static_cast<std::size_t>(to)] = v.pages[static_cast<std::size_t>(from)];
  ++v.version;
}
