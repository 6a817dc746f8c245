// The stroked Simplex font: one glyph per code-page-437 character, made of
// pen strokes in font units (y grows downwards, the baseline at 9, the
// capitals' top at -12, small letters' x-height at -5; x is measured from the
// glyph's centre line, and the advance runs from `left` to `right`).
#pragma once

#include <cstdint>
#include <span>

struct StrokePoint {
  std::int8_t x, y;
  std::uint8_t penUp;  // 1: the pen is lifted before going to this point
};

struct StrokeGlyph {
  std::int8_t left, right;
  std::uint16_t first, count;  // points of the glyph in the point table
};

// Top of a line of text in font units (room for accents over capitals) and
// its bottom (descenders).
inline constexpr int strokeFontTop = -18;
inline constexpr int strokeFontBottom = 14;

const StrokeGlyph& strokeGlyph(std::uint8_t cp437);
std::span<const StrokePoint> strokePoints(const StrokeGlyph& glyph);
// Advance of a text in font units.
int strokeTextWidth(std::span<const std::uint8_t> cp437Text);
