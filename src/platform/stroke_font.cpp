#include "stroke_font.h"

namespace {
// Generated at build time (sermota-fonttable) into the build tree.
#include <simplex_font.inc>
}  // namespace

const StrokeGlyph& strokeGlyph(std::uint8_t c) { return simplexGlyphs[c]; }

std::span<const StrokePoint> strokePoints(const StrokeGlyph& g) {
  return std::span<const StrokePoint>(simplexPoints + g.first, g.count);
}

int strokeTextWidth(std::span<const std::uint8_t> text) {
  int width = 0;
  for (std::uint8_t c : text) width += strokeGlyph(c).right - strokeGlyph(c).left;
  return width;
}
