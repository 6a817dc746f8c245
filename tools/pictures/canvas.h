// A 16-colour drawing surface for the bundled pictures: filled shapes with
// plain or dithered paints, thick lines, stroked text, and the PCX file the
// program reads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Pt {
  double x, y;
};

// A colour of the palette, or two of them mixed by ordered dithering:
// `level` of 16 pixels take `b`, the others `a`.
struct Paint {
  std::uint8_t a = 0, b = 0;
  int level = 0;
  Paint(int colour = 0) : a(static_cast<std::uint8_t>(colour)), b(static_cast<std::uint8_t>(colour)) {}  // NOLINT
  Paint(int ca, int cb, int lv) : a(static_cast<std::uint8_t>(ca)), b(static_cast<std::uint8_t>(cb)), level(lv) {}
};

// The palette levels of the screen: every component is 0, 85, 170 or 255.
struct Colour {
  int r, g, b;  // 0..3
};

class Canvas {
 public:
  Canvas(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  void setColour(int index, Colour c) { palette_[static_cast<std::size_t>(index)] = c; }
  std::uint8_t at(int x, int y) const;
  void set(int x, int y, const Paint& p);

  void fill(const Paint& p);
  void rect(double x0, double y0, double x1, double y1, const Paint& p);
  void polygon(const std::vector<Pt>& points, const Paint& p);
  void ellipse(double cx, double cy, double rx, double ry, const Paint& p);
  void line(Pt a, Pt b, double width, const Paint& p);
  void polyline(const std::vector<Pt>& points, double width, const Paint& p);
  // Every pixel whose centre satisfies inside.
  void fillWhere(const std::function<bool(double, double)>& inside, const Paint& p);
  // A vertical gradient over rows y0..y1 through the colours given, dithered.
  void verticalGradient(double y0, double y1, const std::vector<int>& colours, double x0 = 0, double x1 = 1e9);
  // Stroked text, its top-left at (x, y), `size` pixels per 21 font units
  // (the capitals' height), strokes `weight` pixels thick.
  void text(double x, double y, double size, std::string_view utf8, double weight, const Paint& p);
  double textWidth(double size, std::string_view utf8) const;
  // The same, centred on x.
  void centredText(double x, double y, double size, std::string_view utf8, double weight, const Paint& p);

  // The PCX file: 4 planes of 1 bit, run-length encoded.
  std::vector<std::uint8_t> pcx() const;
  // 8-bit RGB rows, for a look at the picture.
  std::vector<std::uint8_t> rgb() const;

 private:
  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  std::array<Colour, 16> palette_{};
};

// Points of an arc of the ellipse (cx, cy, rx, ry) from angle a0 to a1
// (degrees, 0 to the right, 90 upwards).
std::vector<Pt> arc(double cx, double cy, double rx, double ry, double a0, double a1, int steps = 24);
// a followed by b.
std::vector<Pt> join(std::vector<Pt> a, const std::vector<Pt>& b);
