/*
 * Reduces all drawing to single pixels set with Ega_PutPixel, which ignores those off the screen,
 * so nothing here clips. Text becomes lines and lines become pixels. The setters change one shared
 * state that later drawing calls read, and opening or closing graphics leaves its colours and text
 * scale alone.
 */
#include "graphics.h"

#include <cstdlib>
#include <span>

#include "ega.h"
#include "stroke_font.h"
#include "text_screen.h"

namespace {

struct GraphState {
  bool active = false;
  std::uint8_t textMode = 3;
  std::uint8_t colour = 15;
  std::uint8_t fillColour = 15;
  int multX = 1, divX = 1, multY = 1, divY = 1;
};
GraphState graph;

std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

void resetGraphics() { graph = GraphState{}; }

bool Graph_Init() {
  const std::uint8_t mode = Bios_VideoMode();
  if (mode == 7) return false;
  // With a graphics mode already on there is no text mode to remember, so closing goes to mode 3.
  graph.textMode = Ega_IsGraphicsMode(mode) ? std::uint8_t{3} : mode;
  Bios_SetVideoMode(egaMode640x480);
  graph.active = true;
  return true;
}

void Graph_Close() {
  if (!graph.active) return;
  graph.active = false;
  Bios_SetVideoMode(graph.textMode);
}

bool Graph_Active() { return graph.active; }

void Graph_SetColour(std::uint8_t colour) { graph.colour = colour & 0x0F; }
void Graph_SetFillColour(std::uint8_t colour) { graph.fillColour = colour & 0x0F; }

void Graph_Bar(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) Ega_PutPixel(x, y, graph.fillColour);
}

// Bresenham's line, both ends included, in whole numbers for any direction. From (0,0) to (3,1),
// dx = 3, dy = -1 and err starts at 2: the pixels are (0,0), (1,0), (2,1), (3,1).
void Graph_Line(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Ega_PutPixel(x1, y1, graph.colour);
    if (x1 == x2 && y1 == y2) break;
    // Both tests use the error from before either step, so one turn can move diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Graph_SetTextScale(int multX, int divX, int multY, int divY) {
  // One bad factor rejects all four, which keeps the divisors above zero.
  if (multX <= 0 || divX <= 0 || multY <= 0 || divY <= 0) return;
  graph.multX = multX;
  graph.divX = divX;
  graph.multY = multY;
  graph.divY = divY;
}

// The pen stays in font units and is scaled at each point, so rounding does not build up: at 1/2,
// two characters 5 units wide end at pixel 5, not 2 + 2 = 4.
void Graph_OutTextXY(int x, int y, std::string_view text) {
  int penX = 0;  // font units from the left edge of the text
  const auto px = [&](int fx) { return x + (penX + fx) * graph.multX / graph.divX; };
  const auto py = [&](int fy) { return y + (fy - strokeFontTop) * graph.multY / graph.divY; };
  for (std::uint8_t c : bytesOf(text)) {
    const StrokeGlyph& g = strokeGlyph(c);
    // Puts the glyph's left edge on the pen; with left = -5 and right = 5 the pen advances 10 in
    // all.
    penX -= g.left;
    int lastX = 0, lastY = 0;
    for (const StrokePoint& p : strokePoints(g)) {
      const int sx = px(p.x), sy = py(p.y);
      if (p.penUp) Ega_PutPixel(sx, sy, graph.colour);
      else Graph_Line(lastX, lastY, sx, sy);
      lastX = sx;
      lastY = sy;
    }
    penX += g.right;
  }
}

int Graph_TextWidth(std::string_view text) { return strokeTextWidth(bytesOf(text)) * graph.multX / graph.divX; }
