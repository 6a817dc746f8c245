// Direct writes to the visible video page, relative to the active region.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text_screen.h"

// A copy of the cells of a rectangle, row by row from the top.
using CellBuffer = std::vector<Cell>;

// Writes text with attr from (col, row) rightwards. Nothing happens when the
// start cell lies outside the active region; the text is cut at the region's
// right edge. The cursor does not move.
void Video_PutString(int col, int row, std::string_view cp437Text, std::uint8_t attr);
// Writes ch with attr count times from (col, row), with the same cutting.
void Video_PutChars(int col, int row, int count, std::uint8_t ch, std::uint8_t attr);
// Copies every cell of the active region into buffer (resized to fit).
void Video_SaveRegion(CellBuffer& buffer);
// Copies buffer back over the active region; a buffer of another size only
// fills the cells it has.
void Video_RestoreRegion(const CellBuffer& buffer);
// Bytes a copy of the active region takes: width × height × 2.
std::size_t Video_RegionSize();
// Copies video page `from` to page `to` (4096 bytes).
void Video_CopyPage(int from, int to);
