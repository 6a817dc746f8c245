// Turns the Simplex face of the Hershey fonts (a .jhf file) into the compact
// stroke table the program compiles in: one glyph for each code-page-437
// character that the face or an accent over one of its letters can draw.
//
// Usage: sermota-fonttable FONT.jhf OUT.inc
//
// A .jhf glyph is a line: five columns of glyph number, three of vertex
// count, then count pairs of characters, each coordinate being the
// character's code minus 'R'; the first pair is the left and right side
// bearings, " R" lifts the pen. Long glyphs go on over following lines.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Point {
  int x, y;
  bool penUp;
};

struct Glyph {
  int left = 0, right = 0;
  std::vector<Point> points;
  bool present = false;
};

bool readFace(const char* path, std::vector<Glyph>& ascii, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = std::string("cannot read ") + path;
    return false;
  }
  std::vector<std::string> records;
  std::string line, pending;
  std::size_t wanted = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (pending.empty()) {
      if (line.size() < 8) continue;
      wanted = 8 + 2 * static_cast<std::size_t>(std::stoi(line.substr(5, 3)));
    }
    pending += line;
    if (pending.size() >= wanted) {
      records.push_back(pending.substr(0, wanted));
      pending.clear();
    }
  }
  if (records.size() < 95) {
    error = "fewer than 95 glyphs in the face";
    return false;
  }
  ascii.assign(128, Glyph{});
  for (std::size_t k = 0; k < 95; ++k) {
    const std::string& r = records[k];
    Glyph& g = ascii[32 + k];
    g.present = true;
    g.left = r[8] - 'R';
    g.right = r[9] - 'R';
    bool up = true;
    for (std::size_t i = 10; i + 1 < r.size(); i += 2) {
      if (r[i] == ' ' && r[i + 1] == 'R') {
        up = true;
        continue;
      }
      g.points.push_back(Point{r[i] - 'R', r[i + 1] - 'R', up});
      up = false;
    }
  }
  return true;
}

// Accent marks, in the face's units around the glyph's centre line; y grows
// downwards, the small letters' x-height is at -5 and the capitals' top at -12.
enum class Mark { grave, acute, circumflex, diaeresis, cedilla, tilde };

std::vector<Point> markStrokes(Mark mark, bool capital) {
  const int top = capital ? -17 : -11;  // highest point of the mark
  switch (mark) {
    case Mark::grave:
      return {{-2, top, true}, {1, top + 3, false}};
    case Mark::acute:
      return {{-1, top + 3, true}, {2, top, false}};
    case Mark::circumflex:
      return {{-3, top + 3, true}, {0, top, false}, {3, top + 3, false}};
    case Mark::diaeresis:
      return {{-3, top + 1, true}, {-3, top + 2, false}, {3, top + 1, true}, {3, top + 2, false}};
    case Mark::tilde:
      return {{-4, top + 2, true}, {-2, top, false}, {2, top + 2, false}, {4, top, false}};
    case Mark::cedilla:
      return {{0, 9, true}, {2, 11, false}, {0, 13, false}, {-2, 13, false}};
  }
  return {};
}

struct Accented {
  unsigned code;  // code-page-437 byte
  char base;
  Mark mark;
};

constexpr Accented accented[] = {
    {0x80, 'C', Mark::cedilla},    {0x81, 'u', Mark::diaeresis}, {0x82, 'e', Mark::acute},
    {0x83, 'a', Mark::circumflex}, {0x84, 'a', Mark::diaeresis}, {0x85, 'a', Mark::grave},
    {0x87, 'c', Mark::cedilla},    {0x88, 'e', Mark::circumflex}, {0x89, 'e', Mark::diaeresis},
    {0x8A, 'e', Mark::grave},      {0x8B, 'i', Mark::diaeresis}, {0x8C, 'i', Mark::circumflex},
    {0x8D, 'i', Mark::grave},      {0x8E, 'A', Mark::diaeresis}, {0x90, 'E', Mark::acute},
    {0x93, 'o', Mark::circumflex}, {0x94, 'o', Mark::diaeresis}, {0x95, 'o', Mark::grave},
    {0x96, 'u', Mark::circumflex}, {0x97, 'u', Mark::grave},     {0x98, 'y', Mark::diaeresis},
    {0x99, 'O', Mark::diaeresis},  {0x9A, 'U', Mark::diaeresis}, {0xA0, 'a', Mark::acute},
    {0xA1, 'i', Mark::acute},      {0xA2, 'o', Mark::acute},     {0xA3, 'u', Mark::acute},
    {0xA4, 'n', Mark::tilde},      {0xA5, 'N', Mark::tilde},
};

Glyph compose(const Glyph& base, char baseChar, Mark mark) {
  Glyph g = base;
  if (baseChar == 'i') {
    // The accent takes the place of the dot: the dot is the glyph's first stroke.
    std::size_t k = 1;
    while (k < g.points.size() && !g.points[k].penUp) ++k;
    g.points.erase(g.points.begin(), g.points.begin() + static_cast<std::ptrdiff_t>(k));
  }
  const bool capital = baseChar >= 'A' && baseChar <= 'Z';
  for (const Point& p : markStrokes(mark, capital && mark != Mark::cedilla)) g.points.push_back(p);
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sermota-fonttable FONT.jhf OUT.inc\n");
    return 2;
  }
  std::vector<Glyph> ascii;
  std::string error;
  if (!readFace(argv[1], ascii, error)) {
    std::fprintf(stderr, "sermota-fonttable: %s\n", error.c_str());
    return 1;
  }
  std::vector<Glyph> table(256);
  for (unsigned c = 32; c < 127; ++c) table[c] = ascii[c];
  for (const Accented& a : accented) table[a.code] = compose(ascii[static_cast<unsigned>(a.base)], a.base, a.mark);

  std::ostringstream glyphs, points;
  std::size_t offset = 0;
  for (unsigned c = 0; c < 256; ++c) {
    const Glyph& g = table[c];
    glyphs << "    {" << g.left << ", " << g.right << ", " << offset << ", " << g.points.size() << "},"
           << (c % 4 == 3 ? "\n" : "");
    for (const Point& p : g.points) {
      points << "{" << p.x << "," << p.y << "," << (p.penUp ? 1 : 0) << "},";
      if (++offset % 12 == 0) points << "\n    ";
    }
  }
  std::ofstream out(argv[2], std::ios::trunc);
  out << "// Generated by sermota-fonttable from " << argv[1] << "; do not edit.\n"
      << "// The Hershey Fonts were originally created by Dr. A. V. Hershey while working\n"
      << "// at the U. S. National Bureau of Standards. The format of the Font data in\n"
      << "// this distribution was originally created by James Hurt, Cognition, Inc.,\n"
      << "// 900 Technology Park Drive, Billerica, MA 01821.\n"
      << "inline constexpr StrokePoint simplexPoints[] = {\n    " << points.str() << "{0,0,1}};\n"
      << "inline constexpr StrokeGlyph simplexGlyphs[256] = {\n" << glyphs.str() << "};\n";
  return out ? 0 : 1;
}
