// The drawings. Every illustration is 640 × 460, leaving the viewer's key
// bar its 20 rows, and keeps colour 0 black, 8 dark grey and 14 yellow, the
// colours the key bar is drawn with.
#include "drawings.h"

#include <cmath>

namespace {

// Paints every bundled picture in code and lists the results in one table. Each drawing function
// starts with a fresh Canvas, loads the base palette, redefines some slots for its own scene,
// paints and returns the canvas by value. Painting runs from back to front: later shapes cover
// earlier ones, so the order of statements is part of each picture. Small helpers draw parts that
// recur, such as columns, faces and sandals. The drawings share no changing state, so they can be
// run in any order; drawings() gives callers the table of names and functions.
constexpr int W = 640, H = 460;

// These are palette indices, in the order of the rows in basePalette. The enum is unscoped so that
// a name converts to int, and from there to a Paint or an index for setColour. Several drawings
// redefine slots, after which a name tells only the slot: in toga() RED is purple and LRED is
// skin.
enum : int {
  BLACK = 0, BLUE = 1, GREEN = 2, SKY = 3, RED = 4, BROWN = 5, OCHRE = 6, GREY = 7,
  DGREY = 8, LBLUE = 9, LGREEN = 10, PALE = 11, LRED = 12, CREAM = 13, YELLOW = 14, WHITE = 15
};

// Fills all 16 slots, so a drawing can use any name before redefining it. Row k must belong to
// enum value k. Components are levels from 0 to 3: row 6, OCHRE, is {3, 2, 1}, which is 255, 170,
// 85 on the screen.
void basePalette(Canvas& c) {
  const Colour base[16] = {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {1, 2, 3}, {2, 0, 0}, {2, 1, 0}, {3, 2, 1}, {2, 2, 2},
                           {1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {2, 3, 3}, {3, 1, 1}, {3, 3, 2}, {3, 3, 1}, {3, 3, 3}};
  for (int k = 0; k < 16; ++k) c.setColour(k, base[k]);
}

// Every drawing except title() starts here. The base palette goes in first, so that the setColour
// calls of the drawing replace single slots and are not overwritten.
Canvas illustration() {
  Canvas c(W, H);
  basePalette(c);
  return c;
}

// Geographic degrees to the map of Gaul.
Pt geo(double lon, double lat) { return {(lon + 5.0) * 40.0 + 20.0, (52.0 - lat) * 44.0 + 10.0}; }
// Converts each longitude and latitude with geo: 40 pixels to a degree across, 44 down, with
// longitude -5 at x = 20 and latitude 52 at y = 10. Latitude is subtracted because rows grow
// downwards. For example (1.4, 43.6) gives x = 6.4 * 40 + 20 = 276 and y = 8.4 * 44 + 10 = 379.6.
std::vector<Pt> geoPath(std::initializer_list<std::pair<double, double>> lonLat) {
  std::vector<Pt> pts;
  for (const auto& [lon, lat] : lonLat) pts.push_back(geo(lon, lat));
  return pts;
}

// A standing figure's parts, centred on x, the feet at y.
void sandals(Canvas& c, double x, double y, int skin) {
  // The feet lie 14 pixels to either side of x. The brown soles come after the skin, since they
  // cross the lower part of both ellipses and would vanish beneath them.
  c.ellipse(x - 14, y - 4, 11, 5, skin);
  c.ellipse(x + 14, y - 4, 11, 5, skin);
  c.line({x - 24, y - 2}, {x - 4, y - 2}, 2, BROWN);
  c.line({x + 4, y - 2}, {x + 24, y - 2}, 2, BROWN);
}

// Places all features in proportion to r, the half-height of the head; only the eyes' radius and
// the stroke widths are fixed. The sign s mirrors the eyes and nose about x. With x = 320, y = 100
// and r = 32, facing right, the eyes fall at x = 308.8 and 329.6 on row 101.6.
void face(Canvas& c, double x, double y, double r, int skin, int hair, bool facingLeft = false) {
  c.ellipse(x, y, r * 0.85, r, skin);
  // The upper half of an ellipse, closed along a straight hairline at y - 2. It goes over the skin
  // but before the eyes, whose top edge, y + 0.05 * r - 2, stays under that hairline for any
  // positive r.
  c.polygon(join(arc(x, y - 2, r * 0.9, r * 0.95, 0, 180, 16), {{x - r * 0.9, y - 2}}), hair);
  const double s = facingLeft ? -1 : 1;
  c.ellipse(x - 0.35 * r * s + (facingLeft ? 0 : 0), y + 0.05 * r, 2, 2, BLACK);
  c.ellipse(x + 0.3 * r * s, y + 0.05 * r, 2, 2, BLACK);
  c.line({x, y + 0.1 * r}, {x + 0.1 * r * s, y + 0.4 * r}, 2, BROWN);
  c.line({x - 0.2 * r, y + 0.62 * r}, {x + 0.2 * r, y + 0.62 * r}, 2, BROWN);
}

// ---------------------------------------------------------------- aqueduct
Canvas aqueduct() {
  Canvas c = illustration();
  // Pixels store slot numbers, so a redefined slot changes colour everywhere in the picture,
  // including in dithered paints that mix it.
  c.setColour(LBLUE, {1, 2, 1});   // far hills
  c.setColour(LRED, {2, 1, 1});    // shaded stone
  c.setColour(RED, {1, 1, 0});     // deep shadow, dark foliage
  c.verticalGradient(0, 290, {SKY, SKY, PALE});
  c.ellipse(540, 60, 26, 26, WHITE);
  c.ellipse(120, 50, 46, 13, WHITE);
  c.ellipse(160, 44, 30, 11, WHITE);
  c.polygon({{0, 250}, {90, 215}, {200, 232}, {330, 205}, {460, 228}, {560, 210}, {640, 226}, {640, 330}, {0, 330}},
            Paint(LBLUE, GREEN, 3));
  c.rect(0, 320, W, 408, Paint(GREEN, RED, 4));
  // The remainder k % 3 puts the bushes on rows 318, 322 and 326 in turn, which breaks up the line
  // where the ground begins.
  for (int k = 0; k < 9; ++k) c.ellipse(200 + k * 30, 318 + (k % 3) * 4, 14, 10, Paint(RED, GREEN, 5));

  // Three tiers of arches, their piers in line; the small arches of the top
  // tier come three to a large arch.
  const auto inOpening = [](double x, double y, double period, double half, double spring, double bottom) {
    // Rounding finds the nearest opening, counted from the middle of the picture, so all tiers
    // share the axis x = 320. For x = 400 and period 96, 80 / 96 rounds to 1, the centre is 416,
    // and the distance 16 lies inside a half-width of 36.
    const double k = std::round((x - 320) / period);
    const double cx = 320 + k * period;
    // Beyond the half-width, or from bottom down, there is stone. From the springing line down the
    // opening has straight sides; above it the circle test rounds the top with radius half. The
    // crown is therefore at spring - half: 127 - 11 = 116 in the top tier, six rows under the
    // tier's upper edge at 110.
    if (std::abs(x - cx) >= half || y >= bottom) return false;
    if (y >= spring) return true;
    const double dx = x - cx, dy = spring - y;
    return dx * dx + dy * dy < half * half;
  };
  // Classifies a point: 0 is open air, 1 a plain horizontal band, 2 masonry. The ranges are
  // half-open and meet end to end from 92 to 430, so no row between tiers is left out or counted
  // twice. Changing the edge of one tier means changing its neighbour and the bottom passed to
  // inOpening.
  const auto tierOf = [&](double x, double y) -> int {
    if (y >= 92 && y < 110) return 1;  // channel
    if (y >= 110 && y < 150) return inOpening(x, y, 32, 11, 127, 150) ? 0 : 2;
    if (y >= 150 && y < 157) return 1;
    if (y >= 157 && y < 262) return inOpening(x, y, 96, 36, 198, 262) ? 0 : 2;
    if (y >= 262 && y < 269) return 1;
    if (y >= 269 && y < 430) return inOpening(x, y, 96, 39, 322, 430) ? 0 : 2;
    return 0;
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // Testing the pixel's centre keeps the arches symmetrical about x = 320. Where the answer is
      // 0 nothing is written, which lets the sky, hills and ground painted earlier show through
      // the openings.
      const int t = tierOf(x + 0.5, y + 0.5);
      if (t == 0) continue;
      if (t == 1) {
        // Rows 109, 156 and 268 are the last rows of the three bands, and get a dark lower edge.
        // These numbers follow from the limits 110, 157 and 269 in tierOf and must move with them.
        c.set(x, y, (y == 109 || y == 156 || y == 268) ? Paint(LRED) : Paint(CREAM, OCHRE, 5));
        continue;
      }
      // Masonry: courses of 9 rows, joints staggered; shadow on the right
      // of each pier and under each arch.
      const bool bed = y % 9 == 0;
      // Joints are 18 pixels apart and shift by 9 in every other course. Row 120 is in course 13,
      // which is odd, so joints fall at x = 9, 27 and so on; row 130 is in course 14 and has them
      // at x = 0, 18 and so on.
      const bool joint = (x + (y / 9 % 2) * 9) % 18 == 0;
      // A stone pixel is shaded if the point six pixels to its left or six rows lower is open.
      // That darkens a six-pixel strip beside and above each opening. Rows 424 to 429 are shaded
      // as well, because tierOf gives 0 from 430 down, but the river later covers them.
      const bool shadow = tierOf(x - 5.5, y + 0.5) == 0 || tierOf(x + 0.5, y + 6.5) == 0;
      Paint p(OCHRE, CREAM, 3);
      if (shadow) p = Paint(OCHRE, LRED, 9);
      // Tested last so that mortar lines replace both the plain and the shaded stone, and the
      // courses stay visible in the shadow.
      if (bed || joint) p = Paint(LRED);
      c.set(x, y, p);
    }

  // The valley's sides in front of the ends, the river under the arches.
  c.polygon({{0, 80}, {40, 88}, {90, 120}, {130, 200}, {165, 300}, {190, 400}, {200, 460}, {0, 460}}, Paint(GREEN, RED, 5));
  c.polygon({{640, 76}, {600, 84}, {555, 120}, {520, 200}, {490, 300}, {470, 400}, {460, 460}, {640, 460}},
            Paint(GREEN, RED, 5));
  // The water must follow the arches and the valley sides: the piers run down to row 430 and the
  // slopes to 460, and this rectangle cuts both off at row 408.
  c.rect(0, 408, W, H, Paint(BLUE, SKY, 7));
  for (int k = 0; k < 26; ++k) {
    // Multiplying and taking the remainder scatters the ripples without random numbers, so every
    // run gives the same picture. For k = 7, 679 % 560 = 119 gives x = 159, and 259 % 38 = 31
    // gives y = 449. The strokes are 14, 20 or 26 pixels long.
    const double x = 40 + (k * 97) % 560, y = 418 + (k * 37) % 38;
    c.line({x, y}, {x + 14 + k % 3 * 6, y}, 2, PALE);
  }
  c.rect(0, 404, W, 409, Paint(RED, GREEN, 8));
  // Trees on both banks.
  const double trees[][3] = {{40, 380, 26}, {80, 395, 22}, {120, 385, 20}, {170, 398, 18}, {10, 330, 24},
                             {60, 300, 20}, {600, 380, 26}, {560, 392, 22}, {520, 396, 18}, {620, 320, 24},
                             {585, 290, 18}, {30, 230, 18}, {610, 215, 18}};
  // Each row is a centre and a radius. The lighter patch is moved up and left by 0.3 of the
  // radius, so that all trees seem lit from the same side.
  for (const auto& t : trees) {
    c.ellipse(t[0], t[1], t[2], t[2] * 0.9, Paint(RED, GREEN, 6));
    c.ellipse(t[0] - t[2] * 0.3, t[1] - t[2] * 0.3, t[2] * 0.5, t[2] * 0.45, Paint(GREEN, LGREEN, 5));
  }
  return c;
}

// ------------------------------------------------------------------- forum
void column(Canvas& c, double x, double top, double bottom, double w) {
  // The shaft is centred on x. Its shade runs from w / 6 to w / 2, the right-hand third: with w =
  // 12 that is 4 pixels. The capital rises 5 rows above top, while the base lies within the last 4
  // rows above bottom, so a column takes up more height than its arguments say.
  c.rect(x - w / 2, top, x + w / 2, bottom, WHITE);
  c.rect(x + w / 6, top, x + w / 2, bottom, Paint(WHITE, GREY, 8));
  c.rect(x - w / 2 - 3, top - 5, x + w / 2 + 3, top, CREAM);
  c.rect(x - w / 2 - 3, bottom - 4, x + w / 2 + 3, bottom, CREAM);
}

// Derives all proportions from the outer box. It needs at least two columns, since the spacing
// divides by columns - 1. For the Capitol in forum(), from 110 to 230 and 70 to 142 with six
// columns, colTop is 90.16, w is 120 / 13.2 = 9.09, and the column centres run from 119.09 to
// 220.91 in steps of 20.36.
void templeFront(Canvas& c, double left, double right, double top, double bottom, int columns, int roof) {
  const double colTop = top + (bottom - top) * 0.28, w = (right - left) / (columns * 2.2);
  c.rect(left, colTop, right, bottom, Paint(BROWN, DGREY, 8));
  for (int k = 0; k < columns; ++k) column(c, left + w + k * (right - left - 2 * w) / (columns - 1), colTop, bottom, w);
  // The beam is a tenth of the total height and is painted after the columns. At 72 rows high it
  // takes 7.2 rows, enough to cover the 5-row capitals that column() puts above colTop.
  c.rect(left - 4, colTop - (bottom - top) * 0.1, right + 4, colTop, CREAM);
  const double mid = (left + right) / 2, apex = top;
  c.polygon({{left - 8, colTop - (bottom - top) * 0.1}, {mid, apex}, {right + 8, colTop - (bottom - top) * 0.1}}, CREAM);
  // The roof line goes round the pediment 2 pixels further out at each corner, and comes last so
  // that its thick stroke covers the pediment's sloping edges.
  c.polyline({{left - 10, colTop - (bottom - top) * 0.1}, {mid, apex - 2}, {right + 10, colTop - (bottom - top) * 0.1}},
             4, roof);
}

Canvas forum() {
  Canvas c = illustration();
  c.setColour(LBLUE, {1, 2, 1});
  c.setColour(RED, {2, 1, 1});  // brick
  c.verticalGradient(0, 230, {SKY, PALE});
  // The Capitol behind, with its temple.
  c.polygon({{0, 235}, {30, 160}, {110, 140}, {260, 138}, {330, 175}, {420, 235}}, Paint(LBLUE, GREEN, 4));
  templeFront(c, 110, 230, 70, 142, 6, LRED);
  c.centredText(170, 44, 14, "Capitole", 2, BLACK);
  // Ground and the Sacred Way.
  c.rect(0, 232, W, H, Paint(CREAM, OCHRE, 6));
  // The road narrows from 300 pixels at row 460 to 50 at row 250. The paving lines in the loop
  // below use these same corners, so the two must be changed together.
  c.polygon({{170, 460}, {470, 460}, {360, 250}, {310, 250}}, Paint(GREY, CREAM, 4));
  for (int k = 0; k < 14; ++k) {
    // Squaring k makes the gaps grow towards the viewer, which gives depth: the rows begin 260,
    // 261.1, 264.4 and end at 445.9 for k = 13.
    const double y = 260 + k * k * 1.1;
    const double half = 25 + (y - 250) * 125.0 / 210.0;
    // Each end is interpolated along an edge of the road. The left edge moves 140 pixels outwards
    // over 210 rows and the right one 110, so at row 355, halfway down, the line runs from 240 to
    // 415.
    c.line({(y - 250) * -140.0 / 210.0 + 310, y}, {(y - 250) * 110.0 / 210.0 + 360, y}, 1, DGREY);
    (void)half;
  }
  // Temple of Saturn: a row of columns between the hill and the Rostra.
  c.rect(240, 150, 380, 164, CREAM);
  for (int k = 0; k < 6; ++k) column(c, 250 + k * 24, 164, 282, 11);
  c.rect(236, 282, 384, 292, CREAM);
  // The Curia on the left.
  c.rect(20, 150, 190, 336, Paint(RED, BROWN, 5));
  // The dither level 12 gives BROWN 12 pixels in 16 against 5 in the wall itself, so the courses
  // show as slightly darker rows without needing another palette slot.
  for (int y = 156; y < 336; y += 7) c.line({20, static_cast<double>(y)}, {190, static_cast<double>(y)}, 1, Paint(RED, BROWN, 12));
  c.polygon({{10, 152}, {105, 108}, {200, 152}}, Paint(RED, BROWN, 5));
  c.polyline({{8, 153}, {105, 106}, {202, 153}}, 4, CREAM);
  c.rect(10, 150, 200, 156, CREAM);
  // Frame, leaves and middle seam are laid one on the other, each smaller than the last; the seam
  // at x = 105 is on the axis of the gable above.
  c.rect(82, 250, 128, 336, BROWN);
  c.rect(86, 254, 124, 336, Paint(BROWN, YELLOW, 3));
  c.line({105, 254}, {105, 336}, 2, BROWN);
  for (int k = 0; k < 3; ++k) c.rect(48 + k * 46, 175, 72 + k * 46, 225, DGREY);
  c.centredText(105, 342, 14, "Curie", 2, BLACK);
  // The Rostra, the speakers' platform with the ships' beaks.
  c.rect(214, 296, 366, 340, CREAM);
  c.rect(214, 296, 366, 302, WHITE);
  for (int k = 0; k < 6; ++k) {
    const double x = 226 + k * 26;
    c.polygon({{x, 312}, {x + 16, 318}, {x, 324}}, Paint(BROWN, YELLOW, 6));
  }
  c.ellipse(240, 282, 6, 7, WHITE);
  c.rect(236, 288, 244, 296, WHITE);
  c.centredText(290, 348, 14, "Rostres", 2, BLACK);
  // The round temple of Vesta.
  c.ellipse(530, 330, 84, 16, GREY);
  // The round base is built from a lower ellipse for the front edge, this rectangle for the side,
  // and a lighter upper ellipse for the floor. All three are 168 pixels wide, and the floor must
  // be last to cover the rectangle's straight top.
  c.rect(446, 300, 614, 330, GREY);
  c.ellipse(530, 300, 84, 16, CREAM);
  c.rect(462, 196, 598, 300, Paint(BROWN, DGREY, 6));
  for (int k = 0; k < 9; ++k) {
    // Places nine columns round the front half of a circle, at the middle of nine equal angles.
    // The cosine crowds them at the sides and the sine makes the near ones thicker: the middle one
    // is 14 wide at x = 530, the outermost about 9.9 wide at x = 463.
    const double a = 3.14159 * (k + 0.5) / 9.0;
    column(c, 530 - 68 * std::cos(a), 200, 298, 9 + 5 * std::sin(a));
  }
  c.ellipse(530, 196, 74, 12, CREAM);
  // With 90 degrees upwards, the arc from 180 to 360 passes through the lowest point, so the eave
  // bows down to row 208. The added apex turns it into a cone.
  c.polygon(join(arc(530, 196, 74, 12, 180, 360, 16), {{530, 148}}), Paint(BROWN, OCHRE, 6));
  c.polygon({{456, 196}, {530, 146}, {604, 196}}, Paint(BROWN, OCHRE, 6));
  c.centredText(530, 352, 14, "Temple de Vesta", 2, BLACK);
  // The string is passed on as UTF-8, so this source file has to be kept in that encoding for the
  // accented letters to come out right.
  c.centredText(320, 420, 16, "Voie Sacrée", 2, BLACK);
  return c;
}

// ------------------------------------------------------------------- curia
Canvas curia() {
  Canvas c = illustration();
  c.setColour(RED, {2, 1, 1});
  c.verticalGradient(0, 400, {SKY, PALE});
  c.rect(0, 400, W, H, Paint(GREY, DGREY, 3));
  // The joints all slant by the same 30 pixels and stay parallel. The loop variable is an int and
  // is cast because braces do not allow a narrowing conversion to the doubles of Pt.
  for (int x = 0; x < W; x += 40) c.line({static_cast<double>(x), 400}, {static_cast<double>(x) - 30, 460}, 1, DGREY);
  // Steps.
  for (int k = 0; k < 4; ++k) {
    // Four steps of 8 rows, each 14 pixels wider on both sides than the one above. The last covers
    // rows 394 to 402 and x from 158 to 482, so it overlaps the pavement that starts at row 400.
    const double y = 370 + k * 8;
    c.rect(200 - k * 14, y, 440 + k * 14, y + 8, CREAM);
    c.line({200.0 - k * 14, y}, {440.0 + k * 14, y}, 1, GREY);
  }
  // The brick front between two pilasters, its cornice and pediment.
  c.rect(140, 120, 500, 370, Paint(RED, BROWN, 4));
  // The courses cross the whole front, and the pilasters painted next cover their ends.
  for (int y = 124; y < 370; y += 6) c.line({140, static_cast<double>(y)}, {500, static_cast<double>(y)}, 1, Paint(RED, BROWN, 12));
  c.rect(140, 120, 166, 370, CREAM);
  c.rect(474, 120, 500, 370, CREAM);
  c.rect(160, 120, 166, 370, Paint(CREAM, GREY, 8));
  c.rect(494, 120, 500, 370, Paint(CREAM, GREY, 8));
  c.rect(128, 104, 512, 122, CREAM);
  c.rect(128, 118, 512, 122, GREY);
  c.polygon({{124, 104}, {320, 30}, {516, 104}}, CREAM);
  c.polygon({{150, 98}, {320, 42}, {490, 98}}, Paint(RED, BROWN, 4));
  c.centredText(320, 64, 16, "SENATVS", 2, CREAM);
  // The size given to text is the height of the capitals, so this line fills rows 107 to 118 and
  // ends where the grey underside of the cornice begins.
  c.centredText(320, 107, 11, "CVRIA IVLIA", 1.6, BROWN);
  // Three windows over the door.
  for (int k = 0; k < 3; ++k) {
    // The centres are 235, 320 and 405, symmetrical about the door's axis at 320. In each window
    // the stone goes first, then the dark pane and its round top; the rim, of radius 21 and width
    // 5, then covers the edge of that top, whose radius is 18.
    const double cx = 235 + k * 85;
    c.rect(cx - 24, 154, cx + 24, 222, CREAM);
    c.rect(cx - 18, 160, cx + 18, 222, DGREY);
    c.polygon(join(arc(cx, 160, 18, 18, 0, 180, 12), {{cx - 18, 160}}), DGREY);
    c.polyline(arc(cx, 160, 21, 21, 0, 180, 12), 5, CREAM);
    c.line({cx, 145}, {cx, 222}, 2, GREY);
  }
  // The great bronze door in its stone frame.
  c.rect(258, 236, 382, 370, CREAM);
  c.rect(270, 246, 370, 370, BROWN);
  c.line({320, 246}, {320, 370}, 3, BLACK);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 2; ++col) {
      // Eight panels of 36 by 22. The step of 48 leaves 12 pixels between the two columns, from
      // 314 to 326, where the black seam at 320 stays visible. The last row ends at 360, inside
      // the door's foot at 370.
      const double x0 = 278 + col * 48, y0 = 254 + row * 28;
      c.rect(x0, y0, x0 + 36, y0 + 22, Paint(BROWN, YELLOW, 4));
      c.rect(x0 + 4, y0 + 4, x0 + 32, y0 + 18, Paint(BROWN, OCHRE, 8));
      c.ellipse(x0 + 18, y0 + 11, 3, 3, YELLOW);
    }
  c.ellipse(312, 318, 4, 4, YELLOW);
  c.ellipse(328, 318, 4, 4, YELLOW);
  return c;
}

// -------------------------------------------------------------------- toga
Canvas toga() {
  Canvas c = illustration();
  c.setColour(RED, {2, 0, 2});     // purple border
  c.setColour(LRED, {3, 2, 2});    // skin
  c.setColour(LBLUE, {2, 1, 1});   // wall
  c.rect(0, 0, W, 380, Paint(LBLUE, OCHRE, 6));
  c.rect(0, 380, W, H, Paint(GREY, DGREY, 4));
  for (const double x : {70.0, 570.0}) {
    c.rect(x - 28, 30, x + 28, 380, CREAM);
    c.rect(x + 8, 30, x + 28, 380, Paint(CREAM, GREY, 6));
    // Five flutes, 10 pixels apart and centred on the shaft. They come after the shade, which
    // would otherwise hide those on the right.
    for (int k = -2; k <= 2; ++k) c.line({x + k * 10.0, 40}, {x + k * 10.0, 370}, 1, GREY);
    c.rect(x - 36, 14, x + 36, 32, CREAM);
    c.rect(x - 36, 370, x + 36, 384, CREAM);
  }
  // The axis of the figure: nearly all coordinates below are offsets from it, so changing x moves
  // the whole man at once, scroll included.
  const double x = 320;
  sandals(c, x, 444, LRED);
  c.rect(x - 24, 400, x - 6, 440, LRED);
  c.rect(x + 6, 400, x + 24, 440, LRED);
  // The tunic shows at the neck; the toga wraps the body, its hem curved,
  // its right side in shade.
  std::vector<Pt> body = {{x - 56, 150}, {x + 56, 150}, {x + 72, 262}, {x + 80, 404}};
  // Sweeping from 0 to -180 runs from right to left through the bottom of the ellipse, which
  // continues an outline that has just come down the right side. The opposite direction would make
  // the outline cross itself.
  body = join(body, arc(x, 396, 80, 18, 0, -180, 16));
  body = join(body, {{x - 68, 262}});
  c.polygon(body, WHITE);
  c.ellipse(x - 50, 166, 18, 18, WHITE);
  c.ellipse(x + 50, 166, 18, 18, Paint(WHITE, GREY, 5));
  // Follows the right-hand points of the body outline, so the shade ends exactly at the toga's
  // edge. If the body's shape changes, these points must change too.
  c.polygon({{x + 40, 160}, {x + 56, 150}, {x + 72, 262}, {x + 80, 404}, {x + 48, 412}, {x + 46, 300}}, Paint(WHITE, GREY, 5));
  // Folds falling from the left shoulder and the curve of the sinus.
  c.polyline({{x - 50, 156}, {x - 20, 200}, {x + 30, 250}, {x + 72, 280}}, 3, GREY);
  c.polyline(arc(x + 4, 232, 76, 70, 200, 330, 16), 2, GREY);
  c.polyline(arc(x + 10, 250, 70, 64, 210, 320, 16), 2, Paint(WHITE, GREY, 10));
  for (int k = 0; k < 7; ++k) {
    // Seven folds start 21 pixels apart, from x = 258 to 384. Their lower ends stop at rows 404,
    // 408 and 412 in turn, so that they don't line up.
    const double fx = x - 62 + k * 21;
    c.polyline({{fx, 318 + k * 2.0}, {fx + 5, 362}, {fx - 1, 404 + (k % 3) * 4.0}}, 2, Paint(WHITE, GREY, 10));
  }
  // The purple border of the praetexta along the toga's edge.
  c.polyline({{x - 48, 150}, {x - 22, 196}, {x + 26, 246}, {x + 70, 276}}, 9, RED);
  c.polyline({{x - 70, 270}, {x - 80, 396}}, 8, RED);
  // The same half-ellipse as the hem of the body, traced the other way, so the border lies on the
  // cloth's edge. It follows the folds because it has to cover their lower ends.
  c.polyline(arc(x, 396, 80, 18, 180, 360, 16), 6, RED);
  // Arms: the right one in the fold, the left one holding a scroll.
  c.polygon({{x + 52, 160}, {x + 70, 170}, {x + 84, 250}, {x + 70, 256}}, WHITE);
  c.polygon({{x + 70, 240}, {x + 84, 250}, {x + 130, 238}, {x + 126, 226}}, LRED);
  c.rect(x + 120, 212, x + 136, 252, CREAM);
  c.ellipse(x + 128, 212, 8, 4, Paint(CREAM, GREY, 6));
  c.ellipse(x + 128, 252, 8, 4, Paint(CREAM, GREY, 6));
  c.polygon({{x - 52, 156}, {x - 70, 176}, {x - 72, 250}, {x - 50, 258}, {x - 46, 200}}, Paint(WHITE, GREY, 3));
  c.ellipse(x - 60, 262, 10, 12, LRED);
  // The neck reaches up to row 126, while the face drawn later goes down to row 132. The overlap
  // leaves no gap under the chin.
  c.rect(x - 14, 126, x + 14, 152, LRED);
  c.polygon({{x - 22, 148}, {x + 22, 148}, {x, 168}}, CREAM);
  face(c, x, 100, 32, LRED, BROWN);
  return c;
}

// ------------------------------------------------------------------ legion
Canvas legionary() {
  Canvas c = illustration();
  c.setColour(LRED, {3, 1, 1});
  // CREAM is the skin here, and is used for the legs, arms, hands and head; nothing in this
  // picture can use it for stone or cloth.
  c.setColour(CREAM, {3, 2, 2});  // skin
  c.verticalGradient(0, 300, {SKY, PALE});
  c.rect(0, 300, W, H, Paint(GREEN, LGREEN, 5));
  for (int x = 0; x < W; x += 9) c.rect(x, 282, x + 5, 302, BROWN);
  c.rect(0, 290, W, 293, BROWN);
  for (const double tx : {60.0, 130.0, 500.0, 570.0}) {
    c.polygon({{tx - 26, 300}, {tx, 268}, {tx + 26, 300}}, WHITE);
    c.line({tx, 268}, {tx, 300}, 2, GREY);
  }
  const double x = 310;
  // Legs and sandals, tunic and leather strips.
  sandals(c, x, 440, CREAM);
  c.rect(x - 26, 300, x - 8, 436, CREAM);
  c.rect(x + 8, 300, x + 26, 436, CREAM);
  for (int k = 0; k < 3; ++k) {
    // Each strap drops 4 pixels from left to right, and the three of them are 10 rows apart on
    // both shins.
    c.line({x - 28, 400.0 + k * 10}, {x - 6, 404.0 + k * 10}, 2, BROWN);
    c.line({x + 6, 400.0 + k * 10}, {x + 28, 404.0 + k * 10}, 2, BROWN);
  }
  c.polygon({{x - 44, 256}, {x + 44, 256}, {x + 50, 310}, {x - 50, 310}}, RED);
  for (int k = 0; k < 7; ++k) c.rect(x - 36 + k * 11, 262, x - 30 + k * 11, 300, BROWN);
  // The mail shirt: rings in rows, doubled on the shoulders.
  c.rect(x - 46, 150, x + 46, 262, GREY);
  for (int y = 152; y < 262; y += 4)
    for (int rx = static_cast<int>(x) - 46 + (y / 4 % 2) * 2; rx < x + 46; rx += 4) c.set(rx, y, DGREY);
  // This shade and the lighter shoulder band below it are painted over the rings and replace them.
  // The ring pattern therefore remains only below row 170 and to the left of x + 24.
  c.rect(x + 24, 150, x + 46, 262, Paint(GREY, DGREY, 5));
  c.rect(x - 46, 150, x + 46, 170, Paint(GREY, WHITE, 3));
  c.line({x - 46, 170}, {x + 46, 170}, 2, DGREY);
  c.ellipse(x - 46, 160, 18, 14, GREY);
  c.ellipse(x + 46, 160, 18, 14, GREY);
  c.line({x - 60, 152}, {x - 30, 152}, 2, DGREY);
  c.line({x + 30, 152}, {x + 60, 152}, 2, DGREY);
  // Belt and sword.
  c.rect(x - 48, 250, x + 48, 258, BROWN);
  c.polygon({{x + 40, 240}, {x + 50, 236}, {x + 76, 312}, {x + 66, 316}}, BROWN);
  c.polygon({{x + 36, 232}, {x + 54, 226}, {x + 56, 234}, {x + 38, 240}}, YELLOW);
  // Right arm and the pilum.
  c.polygon({{x + 56, 156}, {x + 70, 156}, {x + 82, 236}, {x + 68, 240}}, CREAM);
  c.line({x + 78, 40}, {x + 78, 170}, 3, DGREY);
  c.polygon({{x + 72, 44}, {x + 78, 20}, {x + 84, 44}}, DGREY);
  c.rect(x + 72, 166, x + 84, 176, DGREY);
  c.line({x + 78, 176}, {x + 78, 440}, 6, BROWN);
  // The hand comes after the shaft so that it seems to close round it; the shaft in turn comes
  // after the arm.
  c.ellipse(x + 78, 236, 10, 10, CREAM);
  // Head, helmet with cheek guards and crest.
  c.rect(x - 12, 128, x + 12, 150, CREAM);
  // The head has its own drawing instead of face(), as the helmet takes the place of hair. Skin
  // and features go first, then the dome, brow band and cheek guards, which cover the edges of the
  // face.
  c.ellipse(x, 112, 24, 28, CREAM);
  c.ellipse(x - 9, 110, 2, 2, BLACK);
  c.ellipse(x + 9, 110, 2, 2, BLACK);
  c.line({x, 112}, {x + 2, 122}, 2, BROWN);
  c.line({x - 8, 130}, {x + 8, 130}, 2, BROWN);
  c.polygon(join(arc(x, 102, 30, 30, 0, 180, 16), {{x - 30, 102}}), GREY);
  c.rect(x - 34, 98, x + 34, 104, DGREY);
  c.polygon({{x - 30, 102}, {x - 20, 102}, {x - 18, 132}, {x - 28, 126}}, GREY);
  // The mirror image of the guard above, with each x offset changed in sign. A change to one side
  // has to be made to the other.
  c.polygon({{x + 30, 102}, {x + 20, 102}, {x + 18, 132}, {x + 28, 126}}, GREY);
  c.polygon({{x - 34, 100}, {x - 44, 120}, {x - 30, 110}}, DGREY);
  c.polygon(join(arc(x, 74, 36, 22, 0, 180, 16), {{x - 36, 74}}), RED);
  for (int k = -3; k <= 3; ++k) c.line({x + k * 9.0, 56}, {x + k * 10.0, 74}, 2, LRED);
  c.rect(x - 4, 66, x + 4, 76, YELLOW);
  // The curved shield in front of the left side.
  const double sl = 150, sr = 276, st = 150, sb = 380;
  // Painted after the body, since the shield overlaps the mail from x = 264 to 276 and must hide
  // it there.
  c.rect(sl, st, sr, sb, RED);
  c.rect(sl, st, sl + 14, sb, Paint(RED, BLACK, 6));
  c.rect(sr - 10, st, sr, sb, Paint(RED, LRED, 6));
  // A polyline stays open, unlike a polygon, so the first corner is given again at the end to
  // close the frame.
  c.polyline({{sl + 4, st + 4}, {sr - 4, st + 4}, {sr - 4, sb - 4}, {sl + 4, sb - 4}, {sl + 4, st + 4}}, 5, YELLOW);
  const double cx = (sl + sr) / 2, cy = (st + sb) / 2;
  c.ellipse(cx, cy, 22, 22, YELLOW);
  c.ellipse(cx, cy, 15, 15, GREY);
  c.ellipse(cx - 4, cy - 4, 5, 5, WHITE);
  // The sign s mirrors the ornament about the boss at row 265. The zigzag reaches 98 pixels from
  // it, to rows 167 and 363, inside the yellow frame.
  for (const double s : {-1.0, 1.0}) {
    c.polyline({{cx, cy + s * 24}, {cx + 14, cy + s * 56}, {cx - 10, cy + s * 72}, {cx + 8, cy + s * 98}}, 4, YELLOW);
    c.polyline({{cx - 26, cy}, {cx - 44, cy + s * 30}}, 3, YELLOW);
    c.polyline({{cx + 26, cy}, {cx + 44, cy + s * 30}}, 3, YELLOW);
  }
  c.ellipse(sr - 4, 250, 10, 10, CREAM);
  return c;
}

// -------------------------------------------------------------------- camp
Canvas camp() {
  Canvas c = illustration();
  c.setColour(RED, {2, 0, 0});
  c.fill(Paint(GREEN, LGREEN, 6));
  const double l = 70, r = 570, t = 50, b = 410, round = 34;
  // Goes round the corners from the top right through top left, bottom left and bottom right. Each
  // quarter arc begins on the side where the previous one ended, so joining them supplies the
  // straight edges. The radius must be at most half the shorter side, or the edges would double
  // back.
  const auto roundRect = [](double x0, double y0, double x1, double y1, double rr) {
    std::vector<Pt> pts = arc(x1 - rr, y0 + rr, rr, rr, 0, 90, 8);
    pts = join(pts, arc(x0 + rr, y0 + rr, rr, rr, 90, 180, 8));
    pts = join(pts, arc(x0 + rr, y1 - rr, rr, rr, 180, 270, 8));
    return join(pts, arc(x1 - rr, y1 - rr, rr, rr, 270, 360, 8));
  };
  // The three areas are nested and painted from the largest inwards, each leaving a ring of the
  // one before: 12 pixels of ditch, then 16 of rampart. The radii shrink as well, from 34 to 24 to
  // 16, to keep the rings even at the corners.
  c.polygon(roundRect(l, t, r, b, round), Paint(BROWN, BLUE, 5));          // ditch
  c.polygon(roundRect(l + 12, t + 12, r - 12, b - 12, round - 10), Paint(BROWN, OCHRE, 10));  // rampart
  c.polygon(roundRect(l + 28, t + 28, r - 28, b - 28, round - 18), Paint(CREAM, OCHRE, 3));   // inside
  // The added point is the start of the first arc, at angle 0 of the top right corner, and closes
  // the line. It repeats the inset 26 and the radius round - 16 used in the call, so all of them
  // must agree.
  c.polyline(join(roundRect(l + 26, t + 26, r - 26, b - 26, round - 16), {{r - 26, t + 26 + round - 16}}), 2, BROWN);
  // Four gates through ditch and rampart, with their towers.
  const double cx = 320, principalis = 190, gateHalf = 16;
  // The order matters to the loop: the first two are on the top and bottom sides, the last two on
  // the left and right, and the even entries are those whose inward direction is positive.
  const Pt gates[4] = {{cx, t}, {cx, b}, {l, principalis}, {r, principalis}};
  for (int k = 0; k < 4; ++k) {
    const Pt g = gates[k];
    const bool vertical = k < 2;
    const double inward = (k == 0 || k == 2) ? 1 : -1;
    if (vertical) {
      // The passage runs 30 pixels inwards, just past the 28 of ditch and rampart. For the bottom
      // gate inward is -1, so min and max put the limits in rising order: 380 to 410.
      c.rect(g.x - gateHalf, std::min(g.y, g.y + inward * 30), g.x + gateHalf, std::max(g.y, g.y + inward * 30), CREAM);
      c.rect(g.x - gateHalf - 12, g.y + inward * 12 - 6, g.x - gateHalf, g.y + inward * 12 + 14, DGREY);
      c.rect(g.x + gateHalf, g.y + inward * 12 - 6, g.x + gateHalf + 12, g.y + inward * 12 + 14, DGREY);
    } else {
      c.rect(std::min(g.x, g.x + inward * 30), g.y - gateHalf, std::max(g.x, g.x + inward * 30), g.y + gateHalf, CREAM);
      c.rect(g.x + inward * 12 - 6, g.y - gateHalf - 12, g.x + inward * 12 + 14, g.y - gateHalf, DGREY);
      c.rect(g.x + inward * 12 - 6, g.y + gateHalf, g.x + inward * 12 + 14, g.y + gateHalf + 12, DGREY);
    }
  }
  // Tents in blocks, then the streets and the general's quarters over them.
  for (double y = t + 40; y < b - 40; y += 18)
    for (double x = l + 40; x < r - 40; x += 22) {
      // Tents of 14 by 10 repeat every 22 by 18 pixels, leaving lanes of 8. The last column starts
      // at x = 528 and ends at 542, the right-hand edge of the inside area.
      c.rect(x, y, x + 14, y + 10, WHITE);
      c.rect(x, y + 7, x + 14, y + 10, GREY);
    }
  // Centred on the same row as the side gates, while the next street is centred on cx like the
  // other two gates. Moving a gate therefore moves its street along with it.
  c.rect(l + 28, principalis - 9, r - 28, principalis + 9, Paint(GREY, CREAM, 12));
  c.rect(cx - 9, t + 28, cx + 9, b - 28, Paint(GREY, CREAM, 12));
  c.rect(l + 28, 290, r - 28, 300, Paint(GREY, CREAM, 12));
  c.rect(cx - 44, principalis + 14, cx + 44, principalis + 70, RED);
  c.rect(cx - 36, principalis + 20, cx + 36, principalis + 64, Paint(RED, LRED, 8));
  c.polygon({{cx - 20, principalis + 58}, {cx, principalis + 30}, {cx + 20, principalis + 58}}, WHITE);
  c.line({cx, principalis + 30}, {cx, principalis + 58}, 2, GREY);
  // Names.
  c.centredText(cx, 16, 15, "porta praetoria", 2, BLACK);
  c.centredText(cx, 424, 15, "porta decumana", 2, BLACK);
  c.centredText(190, principalis - 5, 11, "via principalis", 1.6, BLACK);
  c.centredText(450, principalis - 5, 11, "via principalis", 1.6, BLACK);
  // A plain plate under the name: without it the letters would lie on tents and street and be hard
  // to read. It has to come before the text.
  c.rect(cx - 56, principalis + 76, cx + 56, principalis + 96, CREAM);
  c.centredText(cx, principalis + 80, 13, "praetorium", 2, RED);
  c.text(8, 444, 12, "fossé", 1.6, BLACK);
  c.line({48, 440}, {78, 402}, 2, BLACK);
  c.text(560, 444, 12, "rempart", 1.6, BLACK);
  c.line({596, 440}, {560, 398}, 2, BLACK);
  c.text(4, 150, 12, "porta", 1.6, BLACK);
  c.text(578, 150, 12, "porta", 1.6, BLACK);
  return c;
}

// ----------------------------------------------------------------- lictor
Canvas lictor() {
  Canvas c = illustration();
  c.setColour(RED, {2, 0, 0});
  c.setColour(LRED, {3, 2, 2});  // skin
  c.rect(0, 0, W, 380, Paint(CREAM, OCHRE, 4));
  c.rect(0, 380, W, H, Paint(GREY, DGREY, 4));
  for (int x = 20; x < W; x += 120) {
    // Pillars of 40 pixels, repeated every 120. The darker dither on the last 12 pixels makes them
    // look round.
    c.rect(x, 0, x + 40, 380, Paint(CREAM, WHITE, 8));
    c.rect(x + 28, 0, x + 40, 380, Paint(CREAM, GREY, 6));
  }
  const double x = 270;
  sandals(c, x, 444, LRED);
  c.rect(x - 26, 340, x - 8, 440, LRED);
  c.rect(x + 8, 340, x + 26, 440, LRED);
  // White tunic, red cloak on the shoulders.
  c.polygon({{x - 50, 150}, {x + 50, 150}, {x + 58, 350}, {x - 58, 350}}, WHITE);
  c.line({x - 58, 346}, {x + 58, 346}, 4, RED);
  c.rect(x - 52, 240, x + 52, 250, BROWN);
  // The cloak covers the shoulders of the tunic and part of the belt, so it follows both; its two
  // fold lines and the brooch then go on top of it.
  c.polygon({{x - 56, 148}, {x + 56, 148}, {x + 66, 200}, {x + 20, 300}, {x - 70, 320}, {x - 66, 200}}, RED);
  c.polyline({{x - 40, 170}, {x - 52, 290}}, 2, Paint(RED, BLACK, 8));
  c.polyline({{x + 30, 170}, {x + 6, 280}}, 2, Paint(RED, BLACK, 8));
  c.ellipse(x + 40, 156, 7, 7, YELLOW);
  c.rect(x - 13, 126, x + 13, 150, LRED);
  face(c, x, 100, 32, LRED, BROWN);
  // The fasces on the left shoulder: rods bound with red straps, the axe at the top.
  const double fl = 336, fr = 384, ft = 96, fb = 400;
  // The width of 48 divides into eight rods of 6 pixels. The dark line at the right of each is
  // what keeps them apart, as all have the same paint. If fl or fr changes, the difference should
  // stay a multiple of 6.
  for (double rx = fl; rx < fr; rx += 6) {
    c.rect(rx, ft, rx + 6, fb, Paint(BROWN, OCHRE, 8));
    c.line({rx + 5, ft}, {rx + 5, fb}, 1, BROWN);
  }
  c.polygon(join(arc((fl + fr) / 2, ft, (fr - fl) / 2, 8, 0, 180, 10), {{fl, ft}}), Paint(BROWN, OCHRE, 8));
  // Each turn draws two crossing diagonals 22 rows high, then leaves 22 rows bare. The straps go 2
  // pixels past the bundle on both sides so as to seem wrapped round it.
  for (double y = ft + 20; y < fb - 10; y += 44) {
    c.line({fl - 2, y}, {fr + 2, y + 22}, 4, RED);
    c.line({fr + 2, y}, {fl - 2, y + 22}, 4, RED);
  }
  c.line({360, 50}, {360, 100}, 6, BROWN);
  c.polygon(join(arc(368, 76, 56, 42, -60, 60, 12), {{372, 96}, {372, 56}}), GREY);
  // Uses the same arc as the blade, so the bright line lies exactly on its cutting edge.
  c.polyline(arc(368, 76, 56, 42, -60, 60, 12), 3, WHITE);
  c.rect(352, 62, 376, 92, DGREY);
  // The hand that holds it.
  c.polygon({{x + 52, 160}, {x + 66, 170}, {x + 78, 250}, {x + 64, 256}}, WHITE);
  // The hand goes on after rods and straps, as if its fingers were in front of the bundle.
  c.ellipse(fl + 4, 252, 14, 11, LRED);
  return c;
}

// ------------------------------------------------------------------- wolf
Canvas wolf() {
  Canvas c = illustration();
  c.setColour(RED, {1, 1, 0});     // shadows of the fur
  c.setColour(LRED, {3, 2, 2});    // skin
  c.setColour(LBLUE, {1, 2, 1});
  c.verticalGradient(0, 220, {SKY, PALE});
  c.polygon({{0, 210}, {120, 180}, {260, 196}, {400, 170}, {520, 190}, {640, 176}, {640, 240}, {0, 240}},
            Paint(LBLUE, GREEN, 4));
  c.rect(0, 236, W, 350, Paint(GREEN, OCHRE, 5));
  c.rect(0, 345, W, H, Paint(BLUE, SKY, 8));
  for (int k = 0; k < 22; ++k) {
    const double xx = 20 + (k * 131) % 600, yy = 360 + (k * 41) % 92;
    c.line({xx, yy}, {xx + 18, yy}, 2, PALE);
  }
  c.centredText(520, 420, 16, "Tibre", 2, WHITE);
  // The fig tree.
  c.polygon({{86, 340}, {104, 340}, {110, 190}, {96, 150}, {80, 190}}, BROWN);
  // Each entry holds a centre and a horizontal radius. Only the first names its type; the element
  // type of the list is deduced from it, and the others are converted. Leaving it out would stop
  // the loop from compiling.
  for (const auto& f : {std::array<double, 3>{92, 120, 60}, {40, 160, 40}, {150, 150, 44}, {92, 70, 40}}) {
    c.ellipse(f[0], f[1], f[2], f[2] * 0.8, Paint(GREEN, RED, 6));
    c.ellipse(f[0] - f[2] * 0.3, f[1] - f[2] * 0.25, f[2] * 0.5, f[2] * 0.4, Paint(GREEN, LGREEN, 5));
  }
  // Reeds by the water.
  for (int k = 0; k < 12; ++k) {
    const double rx = 560 + k * 7;
    // The reeds lean by -6, 0 or 6 pixels and end on rows 300 to 324. The two remainders, by 3 and
    // by 4, repeat together only after twelve reeds, so no two are alike in both.
    c.line({rx, 350}, {rx + (k % 3 - 1) * 6.0, 300.0 + (k % 4) * 8}, 2, GREEN);
  }
  // The she-wolf, facing left: body, neck, head, legs and tail.
  const Paint fur(BROWN, OCHRE, 4), dark(BROWN, RED, 8);
  // The far legs are painted before the body, which hides their tops, and the near legs after it.
  // Stopping at row 322 instead of 326 and using the darker paint sets them further back.
  c.polygon({{476, 322}, {462, 250}, {486, 248}, {498, 322}}, dark);       // far hind leg
  c.polygon({{286, 322}, {282, 256}, {304, 254}, {308, 322}}, dark);       // far foreleg
  c.ellipse(384, 218, 130, 46, fur);
  c.polygon({{270, 200}, {232, 150}, {212, 150}, {230, 232}, {290, 246}}, fur);  // neck
  c.polygon({{228, 144}, {178, 160}, {150, 176}, {156, 188}, {196, 190}, {238, 182}}, fur);  // muzzle and head
  c.ellipse(226, 160, 28, 24, fur);
  c.polygon({{214, 142}, {222, 112}, {236, 140}}, dark);  // ears
  c.polygon({{236, 144}, {250, 116}, {254, 148}}, dark);
  c.ellipse(212, 156, 4, 3, BLACK);
  c.ellipse(152, 180, 5, 4, BLACK);
  c.line({156, 188}, {190, 186}, 2, RED);
  c.polygon({{454, 250}, {440, 326}, {462, 326}, {480, 250}}, fur);        // hind leg
  c.polyline({{500, 206}, {530, 212}, {548, 240}, {556, 276}, {566, 300}}, 14, fur);  // tail
  c.ellipse(566, 302, 8, 10, dark);
  c.polygon({{262, 236}, {256, 326}, {278, 326}, {290, 244}}, fur);        // foreleg
  // The values are the left edges of the legs at the ground; adding 11 centres a paw under the
  // near ones, which are 22 pixels wide there.
  for (const double px : {256.0, 282.0, 440.0, 476.0}) c.ellipse(px + 11, 326, 14, 6, dark);
  c.polyline({{266, 190}, {330, 176}, {430, 178}, {508, 200}}, 5, dark);  // the darker back
  for (int k = 0; k < 12; ++k) {
    const double fx = 280 + k * 18;
    // Short slanting strokes, every second one 4 rows lower, suggest fur on the flank without a
    // further colour.
    c.line({fx, 194 + (k % 2) * 4.0}, {fx + 8, 206 + (k % 2) * 4.0}, 2, dark);
  }
  c.polyline({{230, 196}, {244, 214}, {238, 232}}, 2, dark);
  for (int k = 0; k < 4; ++k) c.ellipse(350 + k * 20, 262, 4, 5, Paint(OCHRE, LRED, 8));
  // The twins under her, their heads raised.
  for (const double bx : {352.0, 412.0}) {
    // Both children use the same offsets from bx. They follow the wolf so that they stand out
    // against her legs, and their raised arms reach row 268, just under the belly.
    c.ellipse(bx, 312, 22, 16, LRED);
    c.ellipse(bx - 4, 282, 14, 14, LRED);
    c.line({bx - 2, 300}, {bx - 2, 268}, 5, LRED);
    c.line({bx + 10, 302}, {bx + 14, 276}, 5, LRED);
    c.ellipse(bx - 8, 280, 2, 2, BLACK);
    c.ellipse(bx - 4, 272, 10, 5, BROWN);
    c.line({bx - 16, 326}, {bx + 22, 326}, 3, LRED);
  }
  return c;
}

// ----------------------------------------------------------------- capitol
Canvas capitol() {
  Canvas c = illustration();
  c.setColour(RED, {3, 1, 0});  // roof tiles
  c.setColour(LBLUE, {1, 2, 1});
  c.verticalGradient(0, 380, {SKY, SKY, PALE});
  c.ellipse(520, 150, 70, 16, WHITE);
  c.ellipse(130, 90, 60, 14, WHITE);
  // The hill, its rocks and greenery.
  c.polygon({{0, 460}, {0, 350}, {70, 312}, {150, 292}, {490, 292}, {580, 320}, {640, 360}, {640, 460}}, Paint(LBLUE, GREEN, 6));
  c.polygon({{500, 300}, {640, 370}, {640, 460}, {560, 460}, {540, 380}}, Paint(GREY, DGREY, 6));
  for (int k = 0; k < 8; ++k) c.line({540.0 + k * 12, 330.0 + k * 5}, {548.0 + k * 12, 440}, 1, DGREY);
  for (const double cx : {40.0, 100.0, 110.0, 520.0, 200.0, 440.0}) {
    c.ellipse(cx, 320, 9, 30, Paint(GREEN, BLACK, 5));
  }
  c.polygon({{0, 400}, {160, 380}, {300, 420}, {460, 390}, {560, 430}, {640, 420}, {640, 460}, {0, 460}}, Paint(GREEN, LBLUE, 4));
  // The temple: podium, stairs, six columns, pediment and roof, gilded statues.
  c.rect(140, 250, 500, 300, CREAM);
  c.rect(140, 250, 500, 256, WHITE);
  for (int k = 0; k < 8; ++k) {
    // Eight steps of 5.5 rows fill the 44 rows from 256 to the podium's foot at 300. Each is 6
    // pixels wider on both sides, the last running from 178 to 462. Alternating two light colours
    // separates them without outlines.
    const double y = 256 + k * 5.5;
    c.rect(220 - k * 6, y, 420 + k * 6, y + 5.5, k % 2 ? CREAM : WHITE);
  }
  c.rect(160, 140, 480, 250, Paint(BROWN, DGREY, 8));
  // The centres run from 178 to 462 and are symmetrical about 320. With a width of 26 the shafts
  // reach from 165 to 475, within the dark wall that ends at 160 and 480.
  for (int k = 0; k < 6; ++k) column(c, 178 + k * 56.8, 140, 248, 26);
  // Covers the capitals, which column() places on rows 135 to 140. The inscription is 12 rows high
  // from 121, so it ends at 133, clear of the grey strip that starts at 134.
  c.rect(150, 118, 490, 140, CREAM);
  c.rect(150, 134, 490, 140, GREY);
  c.centredText(320, 121, 12, "IOVI OPTIMO MAXIMO", 1.6, BROWN);
  c.polygon({{142, 118}, {320, 54}, {498, 118}}, CREAM);
  c.polygon({{170, 112}, {320, 64}, {470, 112}}, Paint(CREAM, OCHRE, 4));
  c.polyline({{138, 119}, {320, 51}, {502, 119}}, 6, RED);
  c.ellipse(320, 92, 12, 12, YELLOW);
  // The chariot of Jupiter at the apex, eagles at the corners.
  c.rect(300, 30, 340, 46, YELLOW);
  c.polygon({{296, 46}, {290, 20}, {312, 30}}, YELLOW);
  c.polygon({{344, 46}, {350, 20}, {328, 30}}, YELLOW);
  c.ellipse(320, 22, 6, 8, YELLOW);
  for (const double ex : {146.0, 494.0}) c.polygon({{ex - 12, 118}, {ex, 100}, {ex + 12, 118}}, YELLOW);
  return c;
}

// ------------------------------------------------------------------- troy
void silhouetteFigure(Canvas& c, double x, double feet, double scale, bool helmet) {
  // Turns the figure's own units into pixels, measured up from the feet. The bare head ends 178
  // units up and the crest at 192: at scale 1.6 the crest is 307.2 pixels above the ground, and at
  // 0.9 the bare head is 160.2.
  const auto s = [&](double v) { return v * scale; };
  // One closed outline from the left shoulder, clockwise. The point on the axis at 60 units forms
  // the gap between the legs, so the points must keep this order.
  c.polygon({{x - s(16), feet - s(150)}, {x + s(16), feet - s(150)}, {x + s(22), feet - s(70)},
             {x + s(12), feet - s(70)}, {x + s(26), feet}, {x + s(12), feet}, {x, feet - s(60)}, {x - s(14), feet},
             {x - s(28), feet}, {x - s(12), feet - s(70)}, {x - s(22), feet - s(70)}},
            BLACK);
  c.ellipse(x, feet - s(164), s(12), s(14), BLACK);
  if (helmet) {
    c.polygon(join(arc(x, feet - s(168), s(14), s(12), 0, 180, 10), {{x - s(14), feet - s(168)}}), BLACK);
    c.polygon({{x - s(14), feet - s(178)}, {x + s(4), feet - s(192)}, {x + s(22), feet - s(182)}, {x + s(6), feet - s(174)}}, RED);
  }
}

Canvas troy() {
  Canvas c = illustration();
  // Five slots are darkened or turned to fire for the night scene. DGREY, BLACK, YELLOW and WHITE
  // keep their base colours and serve for walls, figures, light and stars.
  c.setColour(BLUE, {0, 0, 1});
  c.setColour(LBLUE, {1, 0, 1});   // smoke
  c.setColour(RED, {3, 1, 0});     // flames
  c.setColour(LRED, {3, 0, 0});
  c.setColour(BROWN, {1, 1, 0});   // ground at night
  c.verticalGradient(0, 300, {BLACK, BLUE, LBLUE, LRED});
  // The stars are scattered by remainders over the top 110 rows. They precede the smoke, which
  // hides those behind it.
  for (int k = 0; k < 40; ++k) c.set((k * 149) % W, (k * 53) % 110, WHITE);
  // Smoke, then the burning walls and towers.
  for (const auto& s : {std::array<double, 3>{120, 110, 60}, {260, 80, 70}, {420, 100, 80}, {560, 70, 60}})
    c.ellipse(s[0], s[1], s[2], s[2] * 0.6, Paint(LBLUE, DGREY, 6));
  const double flames[][3] = {{60, 190, 70}, {150, 170, 90}, {250, 200, 60}, {330, 150, 110}, {430, 180, 80}, {540, 160, 100}, {610, 200, 60}};
  for (const auto& f : flames) {
    const double fx = f[0], base = 250, h = f[2];
    // Three shapes with a common base, each smaller and brighter than the one before, so they must
    // go from the outside in. A height of 110 puts the outer tip at row 140, the middle one at 173
    // and the yellow core at 211.5. The wall painted later starts at row 230 and hides the base.
    c.polygon({{fx - 40, base}, {fx - 30, base - h * 0.6}, {fx - 14, base - h * 0.4}, {fx - 4, base - h},
               {fx + 10, base - h * 0.5}, {fx + 24, base - h * 0.8}, {fx + 40, base}}, LRED);
    c.polygon({{fx - 26, base}, {fx - 16, base - h * 0.45}, {fx - 2, base - h * 0.7}, {fx + 12, base - h * 0.35},
               {fx + 26, base}}, RED);
    c.polygon({{fx - 12, base}, {fx, base - h * 0.35}, {fx + 12, base}}, YELLOW);
  }
  c.rect(0, 230, W, 300, DGREY);
  for (int x = 0; x < W; x += 20) c.rect(x, 222, x + 12, 232, DGREY);
  for (const double tx : {40.0, 200.0, 380.0, 560.0}) {
    c.rect(tx, 180, tx + 56, 300, DGREY);
    for (int k = 0; k < 4; ++k) c.rect(tx + k * 16, 170, tx + k * 16 + 10, 182, DGREY);
    c.rect(tx + 20, 210, tx + 34, 232, Paint(RED, YELLOW, 8));
  }
  for (int x = 0; x < W; x += 34) c.line({static_cast<double>(x), 232}, {static_cast<double>(x), 300}, 1, BLACK);
  // The gate is cut after the joint lines, which it has to cover, and its half-ellipse sits on the
  // same 50-pixel width as the rectangle.
  c.rect(280, 240, 330, 300, BLACK);
  c.polygon(join(arc(305, 240, 25, 20, 0, 180, 10), {{280, 240}}), BLACK);
  c.rect(0, 300, W, H, Paint(BROWN, BLACK, 6));
  c.polygon({{300, 300}, {320, 300}, {640, 440}, {640, 460}, {560, 460}}, Paint(BROWN, RED, 3));
  // Aeneas with his father on his shoulders and his son by the hand.
  const double ax = 400, feet = 440;
  // The scale puts the shoulders at 150 * 1.6 = 240 pixels above the feet. The arms, the spear and
  // the old man are given in plain pixels, not scaled, so a different scale here would pull them
  // apart from the body.
  silhouetteFigure(c, ax, feet, 1.6, true);
  c.line({ax + 20, feet - 230}, {ax + 60, feet - 180}, 10, BLACK);      // arm to the boy
  c.line({ax - 40, 60}, {ax - 18, 440}, 4, BLACK);                         // spear
  c.ellipse(ax - 4, feet - 300, 26, 30, BLACK);                            // Anchises
  c.ellipse(ax - 8, feet - 340, 12, 14, BLACK);
  c.polygon({{ax - 26, feet - 290}, {ax - 40, feet - 240}, {ax - 30, feet - 236}, {ax - 10, feet - 280}}, BLACK);
  c.polygon({{ax + 16, feet - 290}, {ax + 30, feet - 236}, {ax + 40, feet - 240}, {ax + 26, feet - 290}}, BLACK);
  c.line({ax - 24, feet - 316}, {ax - 44, feet - 330}, 8, BLACK);          // holding the household gods
  c.rect(ax - 56, feet - 346, ax - 40, feet - 326, YELLOW);
  silhouetteFigure(c, ax + 84, feet, 0.9, false);                          // Ascanius
  // Begins where the father's arm ended, at (460, 260), which makes the two hands meet. If either
  // line moves, the other must follow.
  c.line({ax + 60, feet - 180}, {ax + 74, feet - 120}, 6, BLACK);
  // Firelight on their backs.
  c.polyline({{ax - 30, feet - 330}, {ax - 30, feet - 260}, {ax - 26, feet - 240}}, 2, RED);
  // The red edges come after all the black shapes, which would otherwise cover them.
  c.polyline({{ax - 26, feet - 110}, {ax - 34, feet - 4}}, 2, RED);
  c.polyline({{ax + 70, feet - 132}, {ax + 62, feet - 6}}, 2, RED);
  return c;
}

// ------------------------------------------------------------------- gaul
Canvas gaul() {
  Canvas c = illustration();
  c.setColour(RED, {3, 2, 2});     // the Province
  c.setColour(LBLUE, {2, 3, 2});   // the Helvetii
  c.fill(Paint(SKY, PALE, 5));
  // Land outside Gaul: Britain, Germany, the Alps and Italy, Spain.
  c.polygon(geoPath({{-5, 50.1}, {-3.5, 50.3}, {-1.5, 50.7}, {0.5, 50.8}, {1.4, 51.2}, {1.6, 52}, {-5, 52}}), GREY);
  // The neighbouring lands are drawn roughly and extend to the border of Gaul or over it. Gaul is
  // painted next and gives the shared edge its final form.
  c.polygon(geoPath({{4.5, 52}, {10.5, 52}, {10.5, 44.2}, {9.5, 44.1}, {8.5, 44.3}, {7.5, 43.75}, {7, 45}, {6.5, 46.3},
                     {6.2, 46.3}, {7, 47.4}, {7.6, 47.6}, {8.2, 49}, {8.4, 49.9}, {6.8, 51.1}, {5, 51.9}}), GREY);
  c.polygon(geoPath({{-1.5, 43.4}, {-3, 43.45}, {-5.5, 43.5}, {-5.5, 41.5}, {3.4, 41.5}, {3.2, 42.4}, {1.5, 42.6}, {0, 42.8}}), GREY);
  // Gaul, then its peoples over it.
  const auto gaulOutline = geoPath({{4.5, 52}, {3.5, 51.4}, {2.5, 51.1}, {1.6, 50.9}, {1.6, 50.2}, {0.2, 49.7}, {0.1, 49.4},
                                    {-1.2, 49.3}, {-1.3, 49.7}, {-1.9, 49.7}, {-1.6, 48.7}, {-3, 48.8}, {-4.7, 48.4},
                                    {-4.3, 47.9}, {-2.5, 47.4}, {-2.2, 47.2}, {-1.2, 46.3}, {-1.1, 45.6}, {-1.25, 44.6},
                                    {-1.5, 43.45}, {0, 42.8}, {1.5, 42.6}, {3.1, 42.45}, {3.0, 43.2}, {4.0, 43.5},
                                    {5.3, 43.3}, {6.5, 43.1}, {7.5, 43.75}, {7, 45}, {6.5, 46.3}, {7.9, 46.1}, {9.5, 46.6},
                                    {9.4, 47.6}, {7.6, 47.6}, {7.8, 48.6}, {8.2, 49}, {8.4, 49.9}, {7.6, 50.4},
                                    {6.8, 51.1}, {6.1, 51.8}, {5, 51.9}});
  // This fill also stands for the land labelled CELTES, which has no outline of its own: it is
  // whatever the four regions below leave uncovered.
  c.polygon(gaulOutline, CREAM);
  // Along the coast and the eastern border the region repeats the points of gaulOutline exactly,
  // such as (8.4, 49.9) and (5, 51.9). A point moved in one list only would leave a strip of the
  // wrong colour between them.
  const auto belgae = geoPath({{0.2, 49.5}, {1.5, 49.1}, {2.4, 48.8}, {3.2, 48.95}, {4.4, 48.9}, {4.9, 48.6}, {5.3, 47.9},
                               {6.5, 48.1}, {7.8, 48.4}, {7.8, 48.6}, {8.2, 49}, {8.4, 49.9}, {7.6, 50.4}, {6.8, 51.1},
                               {6.1, 51.8}, {5, 51.9}, {4.5, 52}, {3.5, 51.4}, {2.5, 51.1}, {1.6, 50.9}, {1.6, 50.2},
                               {0.2, 49.7}});
  c.polygon(belgae, LGREEN);
  const auto aquitani = geoPath({{-1.1, 45.6}, {-0.5, 44.8}, {0.6, 44.2}, {1.4, 43.6}, {1.0, 43.3}, {0.7, 42.8},
                                 {0, 42.8}, {-1.5, 43.45}, {-1.25, 44.6}});
  c.polygon(aquitani, OCHRE);
  // Shares the points (1.4, 43.6) and (1.0, 43.3) with the Aquitani, and its coast with
  // gaulOutline, so those values have to stay equal in all the lists.
  const auto province = geoPath({{1.4, 43.6}, {1.0, 43.3}, {1.5, 42.6}, {3.1, 42.45}, {3.0, 43.2}, {4.0, 43.5}, {5.3, 43.3},
                                 {6.5, 43.1}, {7.5, 43.75}, {7, 45}, {6.5, 46.3}, {6.0, 46.2}, {5.5, 45.9}, {4.8, 45.75},
                                 {4.0, 44.8}, {2.5, 44.1}});
  c.polygon(province, RED);
  const auto helvetii = geoPath({{6.2, 46.3}, {6.0, 46.6}, {7, 47.4}, {7.6, 47.6}, {9.4, 47.6}, {9.5, 46.6}, {7.9, 46.1}, {6.5, 46.3}});
  c.polygon(helvetii, LBLUE);
  for (const auto* region : {&belgae, &aquitani, &province, &helvetii}) {
    // The loop goes through pointers, and only this copy gets the first point added again to close
    // the border; the regions themselves stay unchanged. A region must not be empty, as front()
    // needs an element.
    std::vector<Pt> loop = *region;
    loop.push_back(loop.front());
    for (std::size_t k = 0; k + 1 < loop.size(); ++k) c.line(loop[k], loop[k + 1], 1, DGREY);
  }
  std::vector<Pt> coast = gaulOutline;
  coast.push_back(coast.front());
  // Twice as thick as the region borders and drawn after them, so the outline of Gaul stays
  // dominant where the two coincide.
  c.polyline(coast, 2, DGREY);
  // The Pyrenees and the Alps.
  for (const auto& m : {std::pair<double, double>{-1.0, 43.0}, {0.0, 42.75}, {1.0, 42.6}, {2.0, 42.5}, {7.2, 44.4},
                        {7.2, 45.2}, {7.6, 45.9}, {8.6, 46.3}, {9.8, 46.4}, {8.9, 44.9}, {9.8, 45.6}}) {
    const Pt p = geo(m.first, m.second);
    c.polygon({{p.x - 9, p.y + 6}, {p.x, p.y - 8}, {p.x + 9, p.y + 6}}, BROWN);
  }
  // Rivers.
  const Paint water(BLUE);
  // Follows the same points as the eastern border, so the river takes the place of the border
  // line. It must therefore come after the outlines.
  c.polyline(geoPath({{9.6, 46.5}, {9.4, 47.6}, {7.6, 47.6}, {7.8, 48.6}, {8.2, 49}, {8.4, 49.9}, {7.6, 50.4}, {6.8, 51.1},
                      {6.1, 51.8}, {5, 51.9}, {4.4, 52}}), 3, water);
  c.polyline(geoPath({{4.7, 47.5}, {4.0, 48.3}, {3.0, 48.4}, {2.4, 48.8}, {1.5, 49.1}, {0.2, 49.45}}), 2.5, water);
  c.polyline(geoPath({{5.3, 47.9}, {4.9, 48.6}, {4.4, 48.9}, {3.2, 48.95}, {2.4, 48.8}}), 2, water);
  // These are the first six points of the Aquitani in reverse order, so the river runs exactly
  // along their boundary.
  c.polyline(geoPath({{0.7, 42.8}, {1.0, 43.3}, {1.4, 43.6}, {0.6, 44.2}, {-0.5, 44.8}, {-1.1, 45.6}}), 2.5, water);
  c.polyline(geoPath({{6.2, 46.25}, {5.8, 46.0}, {4.8, 45.75}, {4.8, 45}, {4.7, 44.2}, {4.6, 43.7}, {4.7, 43.4}}), 2.5, water);
  // Starts at (4.8, 45.75), a point of the river before it, so that the two join without a gap.
  c.polyline(geoPath({{4.8, 45.75}, {4.9, 46.5}, {5.6, 47.3}, {5.9, 47.9}}), 1.5, water);
  const Pt leman = geo(6.5, 46.4);
  c.ellipse(leman.x, leman.y, 16, 5, water);
  // Names.
  const auto label = [&c](double lon, double lat, double size, const char* text, const Paint& p) {
    // The position gives the middle of the text across and its top edge down, so a name hangs
    // below its latitude. Strokes are 2.2 thick only for sizes above 14; at 14 itself, as for
    // GERMAINS, they are 1.6.
    const Pt at = geo(lon, lat);
    c.centredText(at.x, at.y, size, text, size > 14 ? 2.2 : 1.6, p);
  };
  label(4.3, 50.3, 17, "BELGES", BLACK);
  label(1.8, 47.0, 19, "CELTES", BLACK);
  label(-0.3, 44.3, 13, "AQUITAINS", BLACK);
  label(4.6, 44.1, 13, "PROVINCE", BLACK);
  // The second line of the name above. The 0.35 degree between them makes 15.4 rows, which leaves
  // 2.4 rows between capitals 13 high.
  label(4.6, 43.75, 13, "ROMAINE", BLACK);
  label(8.3, 47.05, 11, "HELVETES", BLACK);
  label(9.2, 50.8, 14, "GERMAINS", BLACK);
  label(-3.0, 51.6, 13, "BRETAGNE", BLACK);
  label(-3.0, 43.0, 13, "HISPANIE", BLACK);
  label(-3.2, 46.1, 16, "OCEAN", BLUE);
  label(6.0, 42.6, 13, "MER INTERIEURE", BLUE);
  label(8.5, 49.35, 11, "Rhin", BLUE);
  label(0.9, 49.65, 11, "Seine", BLUE);
  label(3.8, 49.4, 11, "Marne", BLUE);
  label(0.4, 44.75, 11, "Garonne", BLUE);
  label(5.4, 44.8, 11, "Rhône", BLUE);
  // The plate is centred on x = 108, like the caption, and hides the map behind it.
  c.rect(10, 422, 206, 454, WHITE);
  c.centredText(108, 427, 13, "La Gaule de César", 1.8, BLACK);
  return c;
}

// ------------------------------------------------------------------ title
// Flat colours only: the title decoder takes at most 20000 bytes of data.
Canvas title() {
  // This picture has its own size, so it can't use illustration(). Plain paints matter here
  // because run-length encoding shortens long stretches of equal bytes, while dithering breaks
  // them up and makes the file grow.
  Canvas c(320, 200);
  basePalette(c);
  c.setColour(BLUE, {0, 0, 1});
  c.fill(BLUE);
  c.rect(0, 150, 320, 200, DGREY);
  // A temple front over the name.
  c.polygon({{96, 46}, {160, 14}, {224, 46}}, CREAM);
  c.polygon({{110, 42}, {160, 22}, {210, 42}}, OCHRE);
  c.rect(96, 46, 224, 54, CREAM);
  // Six shafts, 10 pixels wide and 22 apart, run from 104 to 224. The last one ends level with the
  // beam on the right.
  for (int k = 0; k < 6; ++k) c.rect(104 + k * 22, 56, 114 + k * 22, 94, WHITE);
  c.rect(92, 94, 228, 100, CREAM);
  c.text(40, 106, 34, "SERMOTA", 4, YELLOW);
  c.centredText(160, 158, 11, "Etude de textes latins annotés", 1.4, WHITE);
  c.centredText(160, 180, 9, "Appuyez sur une touche", 1.2, GREY);
  return c;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference stays
// valid. Entries hold the drawing functions, not finished canvases: building the table paints
// nothing. Only title has 20000 as its third value, the limit noted above that function; the
// others have 0. A new picture needs a function above and a row here.
const std::vector<Drawing>& drawings() {
  static const std::vector<Drawing> all = {
      {"SERMOTAE.PCX", title, 20000}, {"AQUEDUC1.PCX", aqueduct, 0}, {"FORUM1.PCX", forum, 0},
      {"CURIE1.PCX", curia, 0},       {"TOGE1.PCX", toga, 0},         {"LEGION1.PCX", legionary, 0},
      {"CAMP1.PCX", camp, 0},         {"LICTEUR1.PCX", lictor, 0},    {"LOUVE1.PCX", wolf, 0},
      {"CAPITOL1.PCX", capitol, 0},   {"TROIE1.PCX", troy, 0},        {"GAULE1.PCX", gaul, 0},
  };
  return all;
}
