/*
 * Draws shapes and stroke text into a buffer of one palette index per pixel and exports the
 * picture as a 16-colour PCX file or as RGB bytes. The drawing methods end in set, which clips to
 * the picture and mixes the two colours of a Paint by ordered dithering. Thick lines are a polygon
 * with round ends, and text is a series of such lines. Later drawing replaces earlier drawing, so
 * the order of calls decides what stays visible. The free functions at the end build point lists
 * for polygons and polylines.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/codepage.h"
#include "platform/stroke_font.h"

namespace {
// Thresholds 0 to 15, each once, spread so that any level gives an even texture. A level of n
// turns n of every 16 pixels to the second colour.
constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

std::string cp437Of(std::string_view utf8) { return cp437(utf8); }
}  // namespace

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

std::uint8_t Canvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Canvas::set(int x, int y, const Paint& p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Level 0 gives only a, level 16 only b. The pattern is tied to picture coordinates, not to the
  // shape, so neighbouring shapes with the same Paint join without a seam.
  const std::uint8_t c = bayer[y & 3][x & 3] < p.level ? p.b : p.a;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

void Canvas::fill(const Paint& p) { rect(0, 0, width_, height_, p); }

void Canvas::rect(double x0, double y0, double x1, double y1, const Paint& p) {
  // A pixel belongs to the rectangle if its centre lies in [x0, x1) and [y0, y1). From 2.5 to 4.5
  // that is pixels 2 and 3. Rectangles that share an edge therefore neither overlap nor leave a
  // gap.
  for (int y = std::max(0, static_cast<int>(std::ceil(y0 - 0.5))); y < height_ && y + 0.5 < y1; ++y)
    for (int x = std::max(0, static_cast<int>(std::ceil(x0 - 0.5))); x < width_ && x + 0.5 < x1; ++x) set(x, y, p);
}

void Canvas::polygon(const std::vector<Pt>& pts, const Paint& p) {
  if (pts.size() < 3) return;
  double minY = pts[0].y, maxY = pts[0].y;
  for (const Pt& q : pts) {
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  std::vector<double> xs;
  for (int y = std::max(0, static_cast<int>(minY) - 1); y <= std::min(height_ - 1, static_cast<int>(maxY) + 1); ++y) {
    const double cy = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const Pt& a = pts[i];
      const Pt& b = pts[(i + 1) % pts.size()];
      // Counting one end of the edge and not the other makes an outline that passes through a
      // vertex cross once there. It also leaves out horizontal edges, so the division is not by
      // zero.
      if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy)) xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    // Sorted crossings are taken in pairs, inside between the first and second, outside up to the
    // third. Where an outline overlaps itself twice, the area stays unpainted.
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5))); x < width_ && x + 0.5 < xs[k + 1]; ++x)
        set(x, y, p);
  }
}

void Canvas::fillWhere(const std::function<bool(double, double)>& inside, const Paint& p) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (inside(x + 0.5, y + 0.5)) set(x, y, p);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, const Paint& p) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = std::max(0, static_cast<int>(cy - ry) - 1); y <= std::min(height_ - 1, static_cast<int>(cy + ry) + 1); ++y)
    for (int x = std::max(0, static_cast<int>(cx - rx) - 1); x <= std::min(width_ - 1, static_cast<int>(cx + rx) + 1); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) set(x, y, p);
    }
}

void Canvas::line(Pt a, Pt b, double w, const Paint& p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len = std::hypot(dx, dy);
  const double r = w / 2;
  // Equal end points have no direction to divide by; the code below still draws a dot for them.
  if (len > 0) {
    const double nx = -dy / len * r, ny = dx / len * r;
    polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}, p);
  }
  // The round ends also fill the notches between the segments of a polyline. Thinner lines get
  // their two end pixels instead, since a narrow polygon can miss every pixel centre.
  if (w >= 2) {
    ellipse(a.x, a.y, r, r, p);
    ellipse(b.x, b.y, r, r, p);
  } else {
    set(static_cast<int>(a.x), static_cast<int>(a.y), p);
    set(static_cast<int>(b.x), static_cast<int>(b.y), p);
  }
}

void Canvas::polyline(const std::vector<Pt>& pts, double w, const Paint& p) {
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) line(pts[i], pts[i + 1], w, p);
}

void Canvas::verticalGradient(double y0, double y1, const std::vector<int>& colours, double x0, double x1) {
  if (colours.size() < 2 || y1 <= y0) return;
  const double bands = static_cast<double>(colours.size() - 1);
  for (int y = std::max(0, static_cast<int>(y0)); y < std::min<double>(height_, y1); ++y) {
    // Position measured in bands, from the true y0 even when the top is clipped. With three
    // colours from 0 to 100, row 74 gives 1.49: band 1, level 7, so 7 of 16 pixels take the third
    // colour.
    const double t = (y + 0.5 - y0) / (y1 - y0) * bands;
    const auto band = std::min(static_cast<std::size_t>(t), colours.size() - 2);
    const int level = static_cast<int>((t - static_cast<double>(band)) * 16.0);
    const Paint p(colours[band], colours[band + 1], std::clamp(level, 0, 16));
    for (int x = std::max(0, static_cast<int>(x0)); x < std::min<double>(width_, x1); ++x) set(x, y, p);
  }
}

void Canvas::text(double x, double y, double size, std::string_view utf8, double weight, const Paint& p) {
  // 21 font units make size pixels. Adding 12 to the font's y puts its -12, the top of the
  // capitals, at the caller's y.
  const double s = size / 21.0;
  double penX = 0;
  for (unsigned char c : cp437Of(utf8)) {
    const StrokeGlyph& g = strokeGlyph(c);
    // Glyph coordinates are centred, so the pen moves by the left bearing before drawing and by
    // the right one after it. Bearings of -8 and 8 advance it by 16 units.
    penX -= g.left;
    Pt last{0, 0};
    for (const StrokePoint& q : strokePoints(g)) {
      const Pt here{x + (penX + q.x) * s, y + (q.y + 12) * s};
      if (!q.penUp) line(last, here, weight, p);
      last = here;
    }
    penX += g.right;
  }
}

double Canvas::textWidth(double size, std::string_view utf8) const {
  const std::string t = cp437Of(utf8);
  // Must use the same scale as text, or centredText would be off centre.
  return strokeTextWidth({reinterpret_cast<const std::uint8_t*>(t.data()), t.size()}) * size / 21.0;
}

void Canvas::centredText(double x, double y, double size, std::string_view utf8, double weight, const Paint& p) {
  text(x - textWidth(size, utf8) / 2, y, size, utf8, weight, p);
}

std::vector<std::uint8_t> Canvas::pcx() const {
  std::vector<std::uint8_t> out(128, 0);
  const auto putWord = [&out](std::size_t at, int v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  // A width of 641 needs 81 bytes, rounded up to 82; 640 gives 80 and stays.
  const int lineBytes = (width_ + 7) / 8 + ((width_ + 7) / 8) % 2;  // even, as PCX wants
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = 1;
  putWord(8, width_ - 1);
  putWord(10, height_ - 1);
  putWord(12, 72);
  putWord(14, 72);
  for (std::size_t c = 0; c < 16; ++c) {
    // Palette levels 0 to 3 become 0, 85, 170 and 255; a higher level would wrap in the byte.
    out[16 + 3 * c] = static_cast<std::uint8_t>(85 * palette_[c].r);
    out[17 + 3 * c] = static_cast<std::uint8_t>(85 * palette_[c].g);
    out[18 + 3 * c] = static_cast<std::uint8_t>(85 * palette_[c].b);
  }
  out[65] = 4;
  putWord(66, lineBytes);
  putWord(68, 1);
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(lineBytes));
  for (int y = 0; y < height_; ++y)
    for (int p = 0; p < 4; ++p) {
      // Each line is stored as four planes in turn, plane p holding bit p of the colours, leftmost
      // pixel in the highest bit. Clearing first also zeroes the padding.
      std::fill(plane.begin(), plane.end(), std::uint8_t{0});
      for (int x = 0; x < width_; ++x)
        if ((at(x, y) >> p) & 1) plane[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      // Runs end with their plane line.
      for (std::size_t k = 0; k < plane.size();) {
        std::size_t n = 1;
        while (k + n < plane.size() && n < 63 && plane[k + n] == plane[k]) ++n;
        // The two top bits mark a count, leaving six bits, hence runs of at most 63. A single byte
        // from C0 up needs a count as well, or it would be read as one: C5 becomes C1 C5. Eighty
        // zeros become FF 00 D1 00.
        if (n > 1 || plane[k] >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 | n));
        out.push_back(plane[k]);
        k += n;
      }
    }
  return out;
}

std::vector<std::uint8_t> Canvas::rgb() const {
  std::vector<std::uint8_t> out;
  out.reserve(pixels_.size() * 3);
  for (std::uint8_t c : pixels_) {
    out.push_back(static_cast<std::uint8_t>(85 * palette_[c].r));
    out.push_back(static_cast<std::uint8_t>(85 * palette_[c].g));
    out.push_back(static_cast<std::uint8_t>(85 * palette_[c].b));
  }
  return out;
}

std::vector<Pt> arc(double cx, double cy, double rx, double ry, double a0, double a1, int steps) {
  std::vector<Pt> pts;
  constexpr double pi = 3.14159265358979323846;
  for (int i = 0; i <= steps; ++i) {
    // Angles are in degrees and run anticlockwise on screen, as y grows downwards: 90 is the top.
    // Both ends are included, giving steps + 1 points; steps must be at least 1, or this divides
    // by zero.
    const double a = (a0 + (a1 - a0) * i / steps) * pi / 180.0;
    pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return pts;
}

std::vector<Pt> join(std::vector<Pt> a, const std::vector<Pt>& b) {
  // A point shared by both lists stays in twice, which adds an edge of no length that polygon
  // ignores.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
