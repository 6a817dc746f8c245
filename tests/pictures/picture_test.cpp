// Picture files and their drawing: each format decoded into the planes of the
// graphics screen, the block table, the drawing at any column and at the
// edges, the palette, bad files, and the title picture.
#include "pictures/picture.h"

#include <random>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "pictures/picture_fixtures.h"
#include "platform/ega.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"

namespace {

// A 13 × 3 grid using all 16 colours, wider than a byte and not a multiple of 8.
PixelGrid sixteenColours() {
  PixelGrid g{13, 3, {}};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) g.pixels.push_back(static_cast<std::uint8_t>((x + 5 * y) % 16));
  return g;
}

PixelGrid twoColours() {
  PixelGrid g{11, 2, {1, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1}};
  return g;
}

std::vector<RgbTriple> greyRamp(int n) {
  std::vector<RgbTriple> p;
  for (int k = 0; k < n; ++k) {
    const auto v = static_cast<std::uint8_t>(k * 255 / std::max(1, n - 1));
    p.push_back({v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(k * 16)});
  }
  return p;
}

class PictureTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    resetEga();
    resetGraphics();
    Bios_SetVideoMode(egaMode640x480);
  }
  void TearDown() override {
    Picture_Free(picture_);
    DataDirTest::TearDown();
  }

  int load(const std::string& name, const std::string& bytes) {
    writeFile(name, bytes);
    return Picture_Load(path(name), picture_);
  }

  // The screen's pixels of the rectangle, as the grid would hold them.
  ::testing::AssertionResult screenShows(const PixelGrid& g, int x0, int y0) const {
    std::string diff;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (Ega_Pixel(x0 + x, y0 + y) != g.at(x, y))
          diff += " (" + std::to_string(x) + "," + std::to_string(y) + ")=" + std::to_string(Ega_Pixel(x0 + x, y0 + y)) +
                  " not " + std::to_string(g.at(x, y));
    if (diff.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff;
  }

  Picture picture_;
};

TEST_F(PictureTest, EachFormatDrawsItsPixelsAndPalette) {
  struct Case {
    const char* name;
    std::string bytes;
    PixelGrid grid;
    int colours;
    std::uint8_t kind;
  };
  const PixelGrid sixteen = sixteenColours(), two = twoColours();
  const Case cases[] = {
      {"pcx 4 planes", pcxFile(sixteen, 4, greyRamp(16)), sixteen, 16, pictureKindPlanar},
      {"pcx even line length", pcxFile(sixteen, 4, greyRamp(16), 4), sixteen, 16, pictureKindPlanar},
      {"pcx 1 plane", pcxFile(two, 1, greyRamp(2)), two, 2, pictureKindPlanar},
      {"own layout", ownFile(sixteen, 4, greyRamp(16)), sixteen, 16, pictureKindPlanar},
      {"bitmap 4 bits", bmpFile(sixteen, 4, greyRamp(16)), sixteen, 16, pictureKindBitmap},
      {"bitmap 4 bits top down", bmpFile(sixteen, 4, greyRamp(16), true), sixteen, 16, pictureKindBitmap},
      {"bitmap 1 bit", bmpFile(two, 1, greyRamp(2)), two, 2, pictureKindBitmap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bios_SetVideoMode(egaMode640x480);
    ASSERT_EQ(load("IMAGE.PCX", c.bytes), pictureLoaded);
    EXPECT_EQ(picture_.kind, c.kind);
    EXPECT_EQ(picture_.width, c.grid.width);
    EXPECT_EQ(picture_.height, c.grid.height);
    Picture_Show(17, picture_, 0, 0);
    EXPECT_TRUE(screenShows(c.grid, 0, 0));
    const auto palette = greyRamp(c.colours);
    for (int k = 0; k < c.colours; ++k)
      EXPECT_EQ(egaState().palette[static_cast<std::size_t>(k)],
                egaPaletteValue(palette[static_cast<std::size_t>(k)][0], palette[static_cast<std::size_t>(k)][1],
                                palette[static_cast<std::size_t>(k)][2]))
          << k;
    // Nothing is drawn right of or below the picture.
    EXPECT_EQ(Ega_Pixel(c.grid.width, 0), 0);
    EXPECT_EQ(Ega_Pixel(0, c.grid.height), 0);
  }
}

// A picture with fewer planes than the screen leaves no trace of what the
// screen showed in the planes it lacks.
TEST_F(PictureTest, MissingPlanesAreDrawnAsZero) {
  for (int x = 0; x < 16; ++x) Ega_PutPixel(x, 0, 0x0E);
  ASSERT_EQ(load("UN.PCX", pcxFile(twoColours(), 1, greyRamp(2))), pictureLoaded);
  Picture_Show(17, picture_, 0, 0);
  EXPECT_TRUE(screenShows(twoColours(), 0, 0));
}

TEST_F(PictureTest, EightBitBitmapsComeDownToSixteenColours) {
  // 24 palette entries; the pixels use 18 of them, among which 17 distinct
  // screen colours (entries 0 and 1 both give black on the screen).
  std::vector<RgbTriple> palette;
  for (int k = 0; k < 24; ++k)
    palette.push_back({static_cast<std::uint8_t>(85 * (k % 4)), static_cast<std::uint8_t>(85 * (k / 4 % 4)),
                       static_cast<std::uint8_t>(k >= 16 ? 255 : 0)});
  palette[1] = {10, 20, 30};
  PixelGrid g{18, 4, {}};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) g.pixels.push_back(static_cast<std::uint8_t>(y == 0 ? x : 2));
  ASSERT_EQ(load("HUIT.BMP", bmpFile(g, 8, palette)), pictureLoaded);
  EXPECT_EQ(picture_.planes, 4);
  EXPECT_EQ(picture_.maxColour, 15);
  Picture_Show(17, picture_, 0, 0);
  // The most used colour keeps its exact value; every pixel shows one of 16.
  const auto shown = [&](int x, int y) { return egaRgb(egaState().palette[Ega_Pixel(x, y)]); };
  EXPECT_EQ(shown(5, 2), (EgaRgb{170, 0, 0}));
  EXPECT_EQ(shown(0, 0), (EgaRgb{0, 0, 0}));
  EXPECT_EQ(shown(1, 0), (EgaRgb{0, 0, 0}));
  int exact = 0;
  for (int x = 0; x < g.width; ++x) {
    const auto& want = palette[static_cast<std::size_t>(x)];
    if (shown(x, 0) == EgaRgb{want[0], want[1], want[2]}) ++exact;
  }
  EXPECT_GE(exact, 15);  // at most one of the 17 screen colours had to go
}

TEST_F(PictureTest, AFullScreenPictureTakesThreeBlocks) {
  PixelGrid g{640, 480, std::vector<std::uint8_t>(640 * 480, 9)};
  ASSERT_EQ(load("GRANDE.PCX", pcxFile(g, 4, greyRamp(16))), pictureLoaded);
  EXPECT_EQ(pictureDataSize(picture_), 155520u);
  EXPECT_EQ(picture_.blocks[0].size, 64512);
  EXPECT_EQ(picture_.blocks[1].size, 64512);
  EXPECT_EQ(picture_.blocks[2].size, 26496);
  EXPECT_FALSE(picture_.blocks[3].data);
  // Bottom line first: the last byte of the data is the top line's last plane.
  EXPECT_EQ(pictureByte(picture_, 0), 0);  // a pad byte
  EXPECT_EQ(pictureByte(picture_, 155520 - 1), 0xFF);  // colour 9 has plane 3
  Picture_Show(17, picture_, 0, 0);
  EXPECT_EQ(Ega_Pixel(639, 479), 9);
  Picture_Free(picture_);
  for (const auto& b : picture_.blocks) EXPECT_FALSE(b.data);
}

TEST_F(PictureTest, ShiftedPicturesKeepTheScreenAroundThem) {
  struct Case {
    int x, y;
  };
  const PixelGrid g = sixteenColours();
  ASSERT_EQ(load("DECALE.PCX", pcxFile(g, 4, greyRamp(16))), pictureLoaded);
  for (const Case c : {Case{3, 5}, Case{8, 0}, Case{15, 7}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.x));
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 40; ++x) Ega_PutPixel(x, y, 0x05);
    Picture_Show(17, picture_, c.x, c.y);
    EXPECT_TRUE(screenShows(g, c.x, c.y));
    for (int x = 0; x < c.x; ++x) EXPECT_EQ(Ega_Pixel(x, c.y), 5) << "left of the picture, x = " << x;
    for (int x = c.x + g.width; x < 40; ++x) EXPECT_EQ(Ega_Pixel(x, c.y + 1), 5) << "right of it, x = " << x;
    EXPECT_EQ(Ega_Pixel(c.x, c.y + g.height), 5);
  }
}

TEST_F(PictureTest, EdgesOfTheScreenCutThePicture) {
  PixelGrid g{40, 6, std::vector<std::uint8_t>(240, 12)};
  ASSERT_EQ(load("BORD.PCX", pcxFile(g, 4, greyRamp(16))), pictureLoaded);
  Picture_Show(17, picture_, 625, 476);
  for (int x = 625; x < 640; ++x) EXPECT_EQ(Ega_Pixel(x, 479), 12);
  // Nothing went round to the start of the next rows or past the screen.
  EXPECT_EQ(Ega_Pixel(0, 477), 0);
  EXPECT_EQ(Ega_Pixel(10, 478), 0);
  EXPECT_EQ(egaState().planes[0][480 * 80], 0);
  // A corner outside the screen draws nothing.
  Bios_SetVideoMode(egaMode640x480);
  Picture_Show(17, picture_, 640, 0);
  Picture_Show(17, picture_, 0, 480);
  Picture_Show(19, picture_, 0, 0);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(Ega_Pixel(x, 0), 0);
}

TEST(PalettePictures, ConversionToTheScreenAndBack) {
  EXPECT_EQ(egaPaletteValue(255, 128, 0), 0x26);
  EXPECT_EQ(egaRgb(0x26), (EgaRgb{255, 170, 0}));
  struct Case {
    std::uint8_t r, g, b, value;
  };
  for (const Case c : {Case{0, 0, 0, 0x00}, Case{255, 255, 255, 0x3F}, Case{0, 0, 170, 0x01}, Case{85, 85, 85, 0x38},
                       Case{170, 85, 0, 0x14}, Case{63, 200, 64, 0x1A}}) {
    EXPECT_EQ(egaPaletteValue(c.r, c.g, c.b), c.value) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    const EgaRgb back = egaRgb(c.value);
    EXPECT_EQ(egaPaletteValue(back.r, back.g, back.b), c.value);
  }
}

TEST_F(PictureTest, BadFilesGiveACodeOrACutPicture) {
  const PixelGrid g = sixteenColours();
  const std::string pcx = pcxFile(g, 4, greyRamp(16));
  const auto withWord = [](std::string s, std::size_t at, unsigned v) {
    putWord(s, at, v);
    return s;
  };
  const auto withByte = [](std::string s, std::size_t at, int v) {
    s[at] = static_cast<char>(v);
    return s;
  };
  const std::string bmp = bmpFile(g, 4, greyRamp(16));
  std::string bmpFar = bmp;
  putDword(bmpFar, 10, 100000);
  std::string bmp24 = bmp;
  putWord(bmp24, 28, 24);
  std::string bmpPacked = bmp;
  putDword(bmpPacked, 30, 2);
  struct Case {
    const char* what;
    std::string bytes;
    int result;
  };
  const Case cases[] = {
      {"GI", "GIF89a" + std::string(100, '\0'), pictureUnsupported},
      {"II", "II*" + std::string(100, '\0'), pictureUnsupported},
      {"unknown", "hello", pictureUnsupported},
      {"empty", "", pictureReadFault},
      {"truncated pcx header", pcx.substr(0, 60), pictureReadFault},
      {"truncated own descriptor", std::string(1, '\xAA') + std::string(200, '\0'), pictureReadFault},
      {"truncated bitmap header", bmp.substr(0, 30), pictureReadFault},
      {"width 0", withWord(pcx, 8, 0xFFFF), pictureBadData},
      {"height 0", withWord(pcx, 10, 0xFFFF), pictureBadData},
      {"width 65535 needs more than five blocks", withWord(withWord(pcx, 8, 65534), 10, 479), pictureNoMemory},
      {"0 planes", withByte(pcx, 65, 0), pictureBadData},
      {"9 planes", withByte(pcx, 65, 9), pictureBadData},
      {"own layout with 0 width", withWord(ownFile(g, 4, greyRamp(16)), 1, 0), pictureBadData},
      {"bitmap pixels beyond the file", bmpFar, pictureBadData},
      {"bitmap of 24 bits", bmp24, pictureUnsupported},
      {"compressed bitmap", bmpPacked, pictureUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(load("MAUVAISE.PCX", c.bytes), c.result);
    for (const auto& b : picture_.blocks) EXPECT_FALSE(b.data);
  }
  EXPECT_EQ(Picture_Load(path("ABSENTE.PCX"), picture_), pictureMissing);
}

TEST_F(PictureTest, CutFilesAndOverlongRunsStayInsideThePicture) {
  const PixelGrid g = sixteenColours();
  // Data cut in the middle of the second line: the first line is whole, the
  // others are black.
  const std::string pcx = pcxFile(g, 4, greyRamp(16));
  ASSERT_EQ(load("COUPEE.PCX", pcx.substr(0, 128 + 12)), pictureLoaded);
  Picture_Show(17, picture_, 0, 0);
  for (int x = 0; x < g.width; ++x) EXPECT_EQ(Ega_Pixel(x, 0), g.at(x, 0)) << x;
  for (int x = 0; x < g.width; ++x) EXPECT_EQ(Ega_Pixel(x, 2), 0) << x;

  // A run of 63 bytes in a plane line of 2: the run ends with its line and
  // the next plane line is read from the byte after the run.
  std::string runs(128, '\0');
  runs.replace(0, 128, pcx.substr(0, 128));
  putWord(runs, 8, 15);  // 16 pixels, two bytes a plane line
  putWord(runs, 10, 0);  // one line
  runs[65] = 1;
  putWord(runs, 66, 2);
  runs += "\xFF\x81";  // 63 times 81h
  ASSERT_EQ(load("RUNS.PCX", runs), pictureLoaded);
  EXPECT_EQ(pictureDataSize(picture_), 3u);
  EXPECT_EQ(pictureByte(picture_, 1), 0x81);
  EXPECT_EQ(pictureByte(picture_, 2), 0x81);
  EXPECT_EQ(pictureByte(picture_, 3), 0);

  // A bitmap cut after its first row (the bottom one).
  const std::string bmp = bmpFile(g, 4, greyRamp(16));
  ASSERT_EQ(load("COUPEE.BMP", bmp.substr(0, 54 + 64 + 8)), pictureLoaded);
  Bios_SetVideoMode(egaMode640x480);
  Picture_Show(17, picture_, 0, 0);
  for (int x = 0; x < g.width; ++x) EXPECT_EQ(Ega_Pixel(x, 2), g.at(x, 2)) << x;
  for (int x = 0; x < g.width; ++x) EXPECT_EQ(Ega_Pixel(x, 0), 0) << x;
}

// PCX reads go by chunks of 16384 bytes: a run whose count byte ends one
// chunk has its value at the start of the next.
TEST_F(PictureTest, RunsSplitByTheReadChunksGoOn) {
  // One byte per line (8 pixels, 1 plane); the data's first chunk holds
  // 16383 plain bytes and the count of a run whose value opens the next one.
  constexpr std::size_t plain = 16383, lines = plain + 2;
  PixelGrid g{8, 1, std::vector<std::uint8_t>(8, 0)};
  std::string s = pcxFile(g, 1, greyRamp(2)).substr(0, 128);
  putWord(s, 10, static_cast<unsigned>(lines - 1));
  s += std::string(plain, '\x01');
  s += "\xC1\xF0\x02";
  ASSERT_EQ(load("CHUNK.PCX", s), pictureLoaded);
  // Line k from the top is stored at place lines - 1 - k, two bytes each.
  const auto lineByte = [&](std::size_t k) { return pictureByte(picture_, (lines - 1 - k) * 2 + 1); };
  EXPECT_EQ(lineByte(plain - 1), 0x01);
  EXPECT_EQ(lineByte(plain), 0xF0);
  EXPECT_EQ(lineByte(plain + 1), 0x02);
}

// Garbled copies of every format (bytes changed, files cut) load to a code
// or a picture that draws inside the screen; the sanitizer build watches the
// reads and writes.
TEST_F(PictureTest, GarbledFilesNeverFault) {
  const PixelGrid g = sixteenColours();
  const std::string seeds[] = {pcxFile(g, 4, greyRamp(16)), bmpFile(g, 4, greyRamp(16)), bmpFile(twoColours(), 1, greyRamp(2)),
                               bmpFile(g, 8, greyRamp(16)), ownFile(g, 4, greyRamp(16))};
  std::mt19937 random(20261225);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = seeds[static_cast<std::size_t>(round) % std::size(seeds)];
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int k = 0; k < changes; ++k) bytes[random() % bytes.size()] = static_cast<char>(random() % 256);
    if (random() % 3 == 0) bytes.resize(random() % bytes.size());
    const int result = load("GARBLED.PCX", bytes);
    EXPECT_TRUE(result == pictureLoaded || (result > 0 && result < 100) || result == pictureNoMemory ||
                result == pictureUnsupported)
        << round << ": " << result;
    if (result == pictureLoaded) Picture_Show(17, picture_, static_cast<int>(random() % 640), static_cast<int>(random() % 480));
    Picture_Free(picture_);
  }
}

class TitlePictureTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    Bios_SetVideoMode(3);
  }
  // A 320 × 200 title picture of 4 planes, 40 bytes a plane line.
  static std::string title(const PixelGrid& g) {
    std::string s = pcxFile(g, 4, greyRamp(16), 40);
    return s;
  }
};

TEST_F(TitlePictureTest, ShownInItsModeAndDismissedByAKey) {
  PixelGrid g{320, 200, {}};
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) g.pixels.push_back(static_cast<std::uint8_t>((x / 20 + y / 50) % 16));
  writeFile("SERMOTAE.pcx", title(g));
  addKeys("<F5>");
  bool ok = false;
  const std::size_t before = keysLeft();
  Title_Show(dir_ + "/SERMOTA", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(keysLeft(), before - 1);  // the extended key was read whole
  EXPECT_EQ(egaState().mode, egaMode320x200);
  EXPECT_TRUE(screenShows(g, 0, 0));
  EXPECT_EQ(egaState().palette[15], egaPaletteValue(255, 0, 240));
}

TEST_F(TitlePictureTest, MissingOrOversizedTitles) {
  bool ok = true;
  Title_Show(dir_ + "/SERMOTA", ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(egaState().graphics);

  // Data past 20000 bytes is not read: the lines it held stay black.
  PixelGrid g{320, 200, {}};
  std::uint32_t seed = 12345;
  for (int k = 0; k < 320 * 200; ++k) {
    seed = seed * 1103515245u + 12345u;
    g.pixels.push_back(static_cast<std::uint8_t>(seed >> 28));
  }
  const std::string big = title(g);
  ASSERT_GT(big.size(), 128u + titleDataLimit);
  writeFile("SERMOTAE.PCX", big);
  addKeys("x");
  Title_Show(dir_ + "/SERMOTA", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Ega_Pixel(0, 0), g.at(0, 0));
  EXPECT_EQ(Ega_Pixel(319, 199), 0);

  // Garbled headers (sizes, bytes per line) and data stay inside the screen.
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    std::string bytes = title(g).substr(0, 128 + random() % 3000);
    for (int k = 0; k < 6; ++k) bytes[random() % 128] = static_cast<char>(random() % 256);
    bytes[0] = 0x0A;
    writeFile("SERMOTAE.PCX", bytes);
    addKeys("x");
    Title_Show(dir_ + "/SERMOTA", ok);
    EXPECT_TRUE(ok);
  }
  Bios_SetVideoMode(3);

  // A monochrome screen asks for the H picture, which this adapter has not.
  Bios_SetVideoMode(7);
  EXPECT_EQ(Video_Kind(), 7);
  writeFile("SERMOTAH.PCX", big);
  Title_Show(dir_ + "/SERMOTA", ok);
  EXPECT_FALSE(ok);
  Bios_SetVideoMode(3);
  EXPECT_EQ(Video_Kind(), 19);
}

}  // namespace
