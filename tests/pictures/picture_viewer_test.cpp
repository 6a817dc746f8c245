// The picture viewer: F7 from a note browses its pictures in graphics mode
// and gives the text screen back unchanged; its key bar; failures reported
// after the return to text mode; the saving of screen rectangles.
#include "pictures/picture_viewer.h"

#include <filesystem>
#include <string>
#include <vector>

#include "info/info_fixture.h"
#include "pictures/picture.h"
#include "pictures/picture_fixtures.h"
#include "platform/ega.h"
#include "platform/graphics.h"
#include "platform/text_screen.h"
#include "ui/screen.h"

namespace {

// Red steps with the low two bits of k and green with the high two, over the levels 0, 85, 170 and
// 255, so the 16 colours all differ on the screen and a frame's RGB leads back to one index. For
// example k = 6 gives {170, 85, 170}.
std::vector<RgbTriple> palette16() {
  std::vector<RgbTriple> p;
  for (int k = 0; k < 16; ++k)
    p.push_back({static_cast<std::uint8_t>(85 * (k & 3)), static_cast<std::uint8_t>(85 * (k >> 2)), 170});
  return p;
}

// A 640 × 460 picture of one colour with a square of another at (x, 100).
std::string picture(int colour, int squareAt) {
  // 460 rows leave rows 460 to 479 of the 480-line screen to the key bar. The square covers
  // columns squareAt to squareAt + 39, so squareAt must stay at or below 600 or it would run into
  // the next row.
  PixelGrid g{640, 460, std::vector<std::uint8_t>(640 * 460, static_cast<std::uint8_t>(colour))};
  for (int y = 100; y < 140; ++y)
    for (int x = squareAt; x < squareAt + 40; ++x) g.pixels[static_cast<std::size_t>(y * 640 + x)] = 15;
  return pcxFile(g, 4, palette16());
}

// Finds the colour index behind a kept frame's pixel by comparing its three RGB bytes with each
// palette entry. The lowest matching index wins, and 0xFF means that no entry matches.
std::uint8_t frameIndexAt(const EgaFrame& f, int x, int y, const std::array<std::uint8_t, 16>& palette) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)) * 3;
  for (std::uint8_t k = 0; k < 16; ++k) {
    const EgaRgb c = egaRgb(palette[k]);
    if (c.r == f.rgb[at] && c.g == f.rgb[at + 1] && c.b == f.rgb[at + 2]) return k;
  }
  return 0xFF;
}

class PictureViewerTest : public InfoTest {
 protected:
  void SetUp() override {
    InfoTest::SetUp();
    resetEga();
    resetGraphics();
    resetPictureViewer();
    infoViewerState().showPictures = Pictures_Show;
    // The order here gives the pictures their numbers: 1 and 2 load, 3 has no file, 4 is cut
    // inside its 128-byte header and 5 is of an unsupported format.
    writeFile("SERMOTA.IMA", crlf({"AQUEDUC1", "DEUX", "ABSENTE", "MAUVAISE", "GIF"}));
    writeFile("AQUEDUC1.PCX", picture(1, 40));
    writeFile("DEUX.PCX", picture(2, 300));
    writeFile("MAUVAISE.PCX", std::string("\x0A", 1) + std::string(20, '\0'));
    writeFile("GIF.PCX", "GIF89a");
    writeFile("SERMOTA.CIV", infoFile({"<Epg=1>AQUEDUC", "Une ligne de la notice."}));
    programState().graphicsCapable = true;
    loadPictureList();
    backend_->keepFrames();
  }

  // The pictures are numbers from the list, separated by spaces. Keys must be queued before the
  // call, as the note and the viewer read them until the last Esc.
  void showNote(std::string_view pictures) {
    showInfoFile(path("SERMOTA.CIV"), 1, 1, "", pictures);
  }
};

TEST_F(PictureViewerTest, ArrowsBrowseThePicturesAndEscGivesTheTextBack) {
  ASSERT_TRUE(programState().graphicsCapable);
  for (const int entry : {1, 3}) {
    SCOPED_TRACE(entry);
    programState().menuChoice = static_cast<std::uint8_t>(entry);
    // Frames and waits pile up over both rounds, so each round counts from where it began.
    const std::size_t firstWait = waitScreenCount();
    const std::size_t firstFrame = backend_->waitFrames().size();
    // F7, the two Downs and the Up each lead to a wait in graphics mode, hence four frames. The
    // first Esc leaves the viewer and the second closes the note.
    keys("<F7><Down><Down><Up><Esc><Esc>");
    showNote("1 2");
    const auto& frames = backend_->waitFrames();
    ASSERT_EQ(frames.size() - firstFrame, 4u);
    const EgaFrame& first = frames[firstFrame];
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 480);
    // Text mode is normally back by now, so the palette is worked out from palette16 as the
    // loading of the picture would set it.
    const std::array<std::uint8_t, 16> palette = egaState().graphics ? egaState().palette : [] {
      std::array<std::uint8_t, 16> p{};
      for (std::size_t k = 0; k < 16; ++k) {
        const auto c = palette16()[k];
        p[k] = egaPaletteValue(c[0], c[1], c[2]);
      }
      return p;
    }();
    EXPECT_EQ(frameIndexAt(first, 10, 10, palette), 1);
    EXPECT_EQ(frameIndexAt(first, 50, 110, palette), 15);
    EXPECT_EQ(frameIndexAt(frames[firstFrame + 1], 10, 10, palette), 2);
    EXPECT_EQ(frameIndexAt(frames[firstFrame + 1], 310, 110, palette), 15);
    // This point lay in the first picture's square (columns 40 to 79), so colour 2 shows that the
    // new picture replaced it.
    EXPECT_EQ(frameIndexAt(frames[firstFrame + 1], 50, 110, palette), 2);
    EXPECT_EQ(frames[firstFrame + 2].rgb, frames[firstFrame + 1].rgb) << "a second Down changed the picture";
    EXPECT_EQ(frames[firstFrame + 3].rgb, first.rgb) << "Up did not bring the first picture back";
    // The key bar, drawn once, is still there under the later pictures.
    EXPECT_EQ(frameIndexAt(frames[firstFrame + 3], 300, 470, palette), 8);
    // The text screen before F7 and after Esc are the same screen.
    ASSERT_EQ(waitScreenCount() - firstWait, 2u + 4u);
    EXPECT_EQ(backend_->waitScreens()[firstWait + 5], backend_->waitScreens()[firstWait]);
    EXPECT_EQ(backend_->waitAttrs()[firstWait + 5], backend_->waitAttrs()[firstWait]);
    EXPECT_FALSE(egaState().graphics);
    EXPECT_EQ(programState().lastKey, KeyString::ofChar(0));
  }
}

TEST_F(PictureViewerTest, ASinglePictureHasOnlyTheReturnKey) {
  struct Case {
    bool arrows;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.arrows);
    Bios_SetVideoMode(egaMode640x480);
    Pictures_KeyBar(c.arrows);
    int yellowLeft = 0, blackLeft = 0, yellowF3 = 0, blackRight = 0, other = 0;
    for (int y = 460; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Columns below 540 belong to the arrows' part and those from 552 to the return key.
        // Yellow or black outside the ranges tested is not counted; "other" takes only colours
        // besides 0, 8 and 14.
        const std::uint8_t p = Ega_Pixel(x, y);
        if (x < 540 && p == 14) ++yellowLeft;
        else if (x < 540 && p == 0) ++blackLeft;
        else if (x >= 552 && x <= 567 && p == 14) ++yellowF3;
        else if (x >= 552 && p == 0) ++blackRight;
        else if (p != 8 && p != 14 && p != 0) ++other;
      }
    EXPECT_EQ(yellowLeft > 0, c.arrows);
    EXPECT_EQ(blackLeft > 0, c.arrows);  // "Flèches" and "Changement d'image"
    EXPECT_GT(yellowF3, 0);
    EXPECT_GT(blackRight, 20);  // "F3" and "RETOUR"
    EXPECT_EQ(other, 0);
    EXPECT_EQ(Ega_Pixel(320, 459), 0);  // the band starts at row 460
  }
  Bios_SetVideoMode(3);
  // Through the viewer: a single picture never draws the arrows' box.
  keys("<F7><Esc><Esc>");
  showNote("1");
  ASSERT_EQ(backend_->waitFrames().size(), 1u);
  const EgaFrame& f = backend_->waitFrames()[0];
  const std::size_t at = (470u * 640u + 20u) * 3u;
  // The bar is seen through the picture's palette, where index 8 is {0, 170, 170}.
  const EgaRgb grey = egaRgb(egaPaletteValue(palette16()[8][0], palette16()[8][1], palette16()[8][2]));
  EXPECT_EQ((EgaRgb{f.rgb[at], f.rgb[at + 1], f.rgb[at + 2]}), grey);
}

TEST_F(PictureViewerTest, FailuresAreToldAfterTheReturnToText) {
  struct Case {
    const char* list;
    std::size_t frames;
    const char* message;
  };
  // "frames" counts the pictures shown before the failure. The unsupported GIF gets the message
  // about memory.
  const Case cases[] = {
      {"3 1", 0, "Traitement impossible, le fichier ABSENTE.PCX est"},
      {"1 4", 1, "Problème au chargement de l'image"},
      {"1 5", 1, "Mémoire insuffisante pour afficher l'image"},
      {"4", 0, "Problème au chargement de l'image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::size_t frames = backend_->waitFrames().size();
    const std::size_t waits = waitScreenCount();
    keys(c.frames == 0 ? "<F7><Esc><Esc>" : "<F7><Down><Esc><Esc>");
    showNote(c.list);
    EXPECT_EQ(backend_->waitFrames().size() - frames, c.frames);
    ASSERT_GE(waitScreenCount(), waits + 3);
    // The note's wait comes first, then the frames, then the message box, then the note again.
    // With one frame these are places 0, 1, 2 and 3.
    const std::string box = backend_->waitScreens()[waits + 1 + c.frames];
    EXPECT_NE(box.find(c.message), std::string::npos) << box;
    EXPECT_EQ(backend_->waitScreens()[waits + 2 + c.frames], backend_->waitScreens()[waits]);
  }
}

TEST_F(PictureViewerTest, ListTokensThatNameNoPictureAreLeftOut) {
  keys("<Esc>");
  // Only 2 and 1 name one of the five listed pictures, and they keep the order given, not that of
  // the list.
  Pictures_Show("x 0 41 2 99  7 1");
  EXPECT_EQ(pictureViewerState().chosenPictures, (std::vector<std::string>{"DEUX", "AQUEDUC1"}));
  EXPECT_EQ(backend_->waitFrames().size(), 1u);
  // With no picture left the viewer returns without waiting, so no key is needed.
  keys("");
  Pictures_Show("0 abc 40");
  EXPECT_TRUE(pictureViewerState().chosenPictures.empty());
  EXPECT_EQ(backend_->waitFrames().size(), 1u);
}

TEST_F(PictureViewerTest, PicturesAreFoundHereFirstThenBesideTheProgram) {
  namespace fs = std::filesystem;
  // The current directory belongs to the whole process and is put back at the end. The checks are
  // EXPECT, so a failed one doesn't skip that.
  const fs::path kept = fs::current_path();
  const fs::path here = fs::path(dir_) / "ici";
  fs::create_directory(here);
  fs::current_path(here);
  EXPECT_EQ(pictureFilePath("DEUX.PCX"), path("DEUX.PCX"));
  // A file found in neither place comes back as its bare name.
  EXPECT_EQ(pictureFilePath("NULLE.PCX"), "NULLE.PCX");
  { std::ofstream(here / "DEUX.PCX") << "x"; }
  EXPECT_EQ(pictureFilePath("DEUX.PCX"), "DEUX.PCX");
  // AQUEDUC1.PCX beside the program is enough for pictures to be offered.
  programState().graphicsCapable = true;
  loadPictureList();
  EXPECT_TRUE(programState().graphicsCapable);
  fs::current_path(kept);
}

TEST(ScreenRectangles, SavedAndRestoredCellForCell) {
  startHeadless();
  // The attribute tells the column and, with 25 rows and 26 letters, the letter tells the row
  // within it, so no two cells are alike and a misplaced one shows.
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 80; ++x) videoCell(0, x, y) = Cell{static_cast<std::uint8_t>('A' + (x + y) % 26), static_cast<std::uint8_t>(x)};
  const VideoPage before = videoState().pages[0];
  ScreenBuffer whole{}, corner{};
  Screen_Save(1, 1, 80, 25, whole);
  // Corners count from 1: columns 77 to 79 and rows 22 to 24 are on the screen, 9 cells of the 36.
  Screen_Save(78, 23, 6, 6, corner);  // partly outside the screen
  for (auto& cell : videoState().pages[0]) cell = Cell{};
  Screen_Restore(78, 23, 6, 6, corner);
  EXPECT_EQ(videoCell(0, 79, 24), before[24 * 80 + 79]);
  EXPECT_EQ(videoCell(0, 77, 22), before[22 * 80 + 77]);
  // The column just left of the rectangle must stay blank.
  EXPECT_EQ(videoCell(0, 76, 22), Cell{});
  Screen_Restore(1, 1, 80, 25, whole);
  EXPECT_EQ(videoState().pages[0], before);
  // A rectangle larger than the buffer keeps only the rows that fit.
  ScreenBuffer big{};
  Screen_Save(1, 1, 80, 60, big);
  Screen_Restore(1, 1, 80, 60, big);
  EXPECT_EQ(videoState().pages[0], before);
}

}  // namespace
