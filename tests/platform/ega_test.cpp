// The emulated EGA/VGA: planes written through the map mask and read through
// the read map, modes and their memory, the palette as RGB, and the graphics
// library's bars and stroked text.
#include "platform/ega.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "support/headless.h"

namespace {

class EgaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadless();
    resetEga();
    resetGraphics();
  }
};

TEST_F(EgaTest, MapMaskChoosesThePlanesWrittenReadMapThePlaneRead) {
  Bios_SetVideoMode(egaMode640x480);
  Ega_SetMapMask(0x05);  // planes 0 and 2
  Ega_Write(81, 0xA5);
  Ega_SetMapMask(0x02);
  Ega_Write(81, 0x0F);
  const std::uint8_t expected[4] = {0xA5, 0x0F, 0xA5, 0x00};
  for (std::uint8_t p = 0; p < 4; ++p) {
    Ega_SetReadMap(p);
    EXPECT_EQ(Ega_Read(81), expected[p]) << int(p);
  }
  // Byte 81 is pixels 8..15 of row 1: bit 7 is pixel 8.
  EXPECT_EQ(Ega_Pixel(8, 1), 0x05);   // planes 0 and 2
  EXPECT_EQ(Ega_Pixel(12, 1), 0x02);  // plane 1 only
  EXPECT_EQ(Ega_Pixel(15, 1), 0x07);
  // Writes past a plane's 64 KB are dropped.
  Ega_Write(egaPlaneBytes, 0xFF);
  EXPECT_EQ(Ega_Read(egaPlaneBytes), 0);
}

TEST_F(EgaTest, ModesSetTheirSizeAndAClearScreenText) {
  Screen_Write("texte");
  Bios_SetVideoMode(egaMode320x200);
  EXPECT_TRUE(egaState().graphics);
  EXPECT_EQ(egaState().width, 320);
  EXPECT_EQ(Ega_BytesPerRow(), 40);
  EXPECT_EQ(egaState().palette[6], 0x14);  // the default palette: brown
  EXPECT_EQ(Screen_RowText(0).substr(0, 5), "     ");
  Ega_PutPixel(319, 199, 9);
  EXPECT_EQ(Ega_Frame().rgb.size(), 320u * 200u * 3u);
  Bios_SetVideoMode(3);
  EXPECT_FALSE(egaState().graphics);
  EXPECT_EQ(Ega_Pixel(319, 199), 0);
  EXPECT_TRUE(Ega_Frame().rgb.empty());
}

TEST_F(EgaTest, FramesShowThePaletteAsRgb) {
  Bios_SetVideoMode(egaMode640x480);
  Ega_SetPaletteRegister(3, 0x26);
  Ega_PutPixel(5, 7, 3);
  const EgaFrame f = Ega_Frame();
  ASSERT_EQ(f.width, 640);
  ASSERT_EQ(f.height, 480);
  const std::size_t at = (7u * 640u + 5u) * 3u;
  EXPECT_EQ(f.rgb[at], 255);
  EXPECT_EQ(f.rgb[at + 1], 170);
  EXPECT_EQ(f.rgb[at + 2], 0);
  struct Case {
    std::uint8_t value;
    EgaRgb rgb;
  };
  for (const Case c : {Case{0x00, {0, 0, 0}}, Case{0x3F, {255, 255, 255}}, Case{0x38, {85, 85, 85}},
                       Case{0x07, {170, 170, 170}}, Case{0x14, {170, 85, 0}}, Case{0x3E, {255, 255, 85}}})
    EXPECT_EQ(egaRgb(c.value), c.rgb) << int(c.value);
}

TEST_F(EgaTest, BarsAndStrokedTextStayWhereTheyAreDrawn) {
  ASSERT_TRUE(Graph_Init());
  Graph_SetFillColour(8);
  Graph_Bar(0, 460, 639, 479);
  EXPECT_EQ(Ega_Pixel(0, 460), 8);
  EXPECT_EQ(Ega_Pixel(639, 479), 8);
  EXPECT_EQ(Ega_Pixel(0, 459), 0);
  Graph_SetTextScale(3, 6, 3, 7);
  Graph_SetColour(0);
  const std::string text = cp437("Flèches");
  const int width = Graph_TextWidth(text);
  EXPECT_GT(width, 45);
  EXPECT_LT(width, 65);
  Graph_OutTextXY(8, 460, text);
  int left = 640, right = -1, top = 480, bottom = -1;
  for (int y = 455; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (Ega_Pixel(x, y) == 0 && y >= 460) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_GE(left, 8);
  EXPECT_LE(right, 8 + width);
  EXPECT_GE(top, 460);
  EXPECT_LE(bottom, 479);
  EXPECT_GE(bottom - top, 8);  // capitals and the accent make a line of some height
  // A monochrome text screen has no colour graphics.
  Graph_Close();
  EXPECT_FALSE(egaState().graphics);
  Bios_SetVideoMode(7);
  EXPECT_FALSE(Graph_Init());
}

}  // namespace
