// The graphics library over the EGA/VGA adapter: 640 × 480 in 16 colours with
// its driver and the stroked Simplex font held inside the program, filled
// bars, a drawing colour and text at a pixel position.
#pragma once

#include <cstdint>
#include <string_view>

// Switches to 640 × 480 in 16 colours with the default palette, remembering
// the text mode in use. False, nothing changed, on a monochrome text screen
// (mode 7), whose adapter has no colour graphics.
bool Graph_Init();
// Back to the text mode in use when Graph_Init was called.
void Graph_Close();
bool Graph_Active();

void Graph_SetColour(std::uint8_t colour);
void Graph_SetFillColour(std::uint8_t colour);
// Fills the rectangle (corners included) with the fill colour, solid.
void Graph_Bar(int x1, int y1, int x2, int y2);
void Graph_Line(int x1, int y1, int x2, int y2);
// Stroked text, horizontal, its characters scaled by multX/divX in width and
// multY/divY in height from the font's design size.
void Graph_SetTextScale(int multX, int divX, int multY, int divY);
// Writes code-page-437 text in the drawing colour, the top-left corner of
// its first character cell at (x, y).
void Graph_OutTextXY(int x, int y, std::string_view cp437Text);
// Width in pixels of the text at the current scale.
int Graph_TextWidth(std::string_view cp437Text);
// Text style and colours back to their start values (tests).
void resetGraphics();
