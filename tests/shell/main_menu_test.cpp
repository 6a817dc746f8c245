// The main menu as the user sees it: its two sizes, the bar, the printer line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/startup.h"
#include "platform/text_screen.h"
#include "shell/entries.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "support/headless.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

const char* const prompt = " Choisissez avec les touches ↑ et ↓, puis validez avec <┘ ";

// The expected screen of the main menu with these labels and the bar on line `bar`.
std::vector<std::string> menuScreen(const std::string& title, const std::vector<std::string>& labels, int bar) {
  const int count = static_cast<int>(labels.size());
  std::vector<std::string> rows(25, std::string(Row()));
  rows[0] = Row().put(2, title);
  rows[3] = Row().put(8, "╔" + repeat("═", 63) + "╗");
  for (int r = 5; r <= count + 7; ++r) rows[static_cast<std::size_t>(r - 1)] = Row().put(8, "║").put(72, "║");
  for (int i = 1; i <= count; ++i) {
    Row row;
    row.put(8, "║").put(72, "║").put(20, labels[static_cast<std::size_t>(i - 1)]);
    if (i == bar) row.put(10, "►");
    rows[static_cast<std::size_t>(i + 4)] = row;
  }
  rows[static_cast<std::size_t>(count + 6)] = Row().put(8, "║").put(12, prompt).put(72, "║");
  rows[static_cast<std::size_t>(count + 7)] = Row().put(8, "╚" + repeat("═", 63) + "╝");
  return rows;
}

const std::vector<std::string> firstTenLabels = {
    "Informations",
    "Recherche dans les textes",
    "Contextes de phrase",
    "Index alphabétique de tout le corpus",
    "Index hiérarchique de tout le corpus",
    "Mots communs à toutes les parties du corpus",
    "Index alphabétique d'une partie",
    "Index hiérarchique d'une partie",
    "Tableau récapitulatif des fréquences",
    "Mots spécifiques des différentes parties",
};

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramState();
    resetWindows();
    resetZones();
    backend_ = &startHeadless();
    buildTexts();
    setUpScreen();
    defineProgramZones();
    programState().headerTitle = cp437("Cicéron, Catilinaires (extraits)");
  }

  // Runs the menu with these keys and returns the screen it waited on first.
  std::string runMenu(int entries, int start, std::string_view keys) {
    programState().menuEntryCount = static_cast<std::uint8_t>(entries);
    programState().menuChoice = static_cast<std::uint8_t>(start);
    addKeys(keys);
    showMainMenu(14);
    return backend_->waitScreens().front();
  }

  HeadlessBackend* backend_ = nullptr;
};

std::string joined(const std::vector<std::string>& rows) {
  std::string out;
  for (const auto& r : rows) out += r + "\n";
  return out;
}

TEST_F(MainMenuTest, ThirteenLinesOfferTheCorpusChange) {
  std::vector<std::string> labels = firstTenLabels;
  labels.insert(labels.end(), {"Changement de corpus", "Edition des résultats sur l'imprimante    ",
                               "Quitter le programme"});
  EXPECT_EQ(runMenu(13, 1, "<Enter>"), joined(menuScreen("Cicéron, Catilinaires (extraits)", labels, 1)));
}

TEST_F(MainMenuTest, TwelveLinesLeaveTheCorpusChangeOut) {
  std::vector<std::string> labels = firstTenLabels;
  labels.insert(labels.end(), {"Edition des résultats sur l'imprimante    ", "Quitter le programme"});
  EXPECT_EQ(runMenu(12, 3, "<Enter>"), joined(menuScreen("Cicéron, Catilinaires (extraits)", labels, 3)));
}

TEST_F(MainMenuTest, HeaderAndBarUseTheirColours) {
  // The printer line chosen in print mode leaves the menu drawn.
  programState().printMode = true;
  runMenu(13, 12, "<Enter>");
  EXPECT_EQ(attrsOf(1, 1, 3), "30 30 30");    // header line in keyAttr
  EXPECT_EQ(attrAt(80, 1), 0x30);
  EXPECT_EQ(attrsOf(10, 17, 2), "7F 7F");     // the bar on line 12 (row 17), marker included
  EXPECT_EQ(attrsOf(70, 17, 3), "7F 70 7F");  // bar end, inside of the box, its border
  EXPECT_EQ(attrAt(20, 16), 0x70);            // an ordinary line in normalAttr
  EXPECT_EQ(attrAt(12, 20), 0x30);            // the prompt in keyAttr
}

struct BarCase {
  int start;
  const char* keys;
  int chosen;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << "from " << c.start << " with " << c.keys; }

class MainMenuBarTest : public MainMenuTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(MainMenuBarTest, MovesAndWraps) {
  runMenu(13, GetParam().start, GetParam().keys);
  EXPECT_EQ(programState().menuChoice, GetParam().chosen);
  EXPECT_EQ(keysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainMenuBarTest,
                         ::testing::Values(BarCase{13, "<Down><Enter>", 1}, BarCase{1, "<Up><Enter>", 13},
                                           BarCase{4, "<Down><Down><Up><Enter>", 5},
                                           BarCase{4, "<Esc><F3>x<PgDn><Enter>", 4}),
                         [](const auto& param) { return "case" + std::to_string(param.index); });

TEST_F(MainMenuTest, PrinterLineSwitchesItsLabel) {
  programState().menuEntryCount = 12;
  EXPECT_EQ(programState().menuLabels[labelOfLine(11)].view(), cp437("Edition des résultats sur l'imprimante    "));
  programState().printMode = true;
  EXPECT_EQ(programState().menuLabels[labelOfLine(11)].view(), cp437("Arrêt de l'édition sur l'imprimante"));
  printerEntry();  // the printer line while printing stops it without a question
  EXPECT_FALSE(programState().printMode);
}

TEST_F(MainMenuTest, PrinterLineInPrintModeLeavesTheMenuDrawn) {
  programState().printMode = true;
  runMenu(12, 11, "<Enter>");
  EXPECT_EQ(charAt(8, 16), "║");  // box still there
  EXPECT_NE(screenRow(16).find("Arrêt de l'édition sur l'imprimante"), std::string::npos);
  programState().printMode = false;
  runMenu(12, 1, "<Enter>");
  EXPECT_EQ(screenRow(6), "");  // any other choice clears the work area
}

class StartDirectoryTest : public DataDirTest {
 protected:
  void TearDown() override {
    std::filesystem::current_path(before_);
    DataDirTest::TearDown();
  }
  std::filesystem::path before_ = std::filesystem::current_path();
};

TEST_F(StartDirectoryTest, NamesFilesOfTheCurrentDirectoryInTheProgramsCodePage) {
  namespace fs = std::filesystem;
  // French users keep their work in folders named with accents.
  const fs::path folder = fs::path(dir_) / fs::path(u8"Élèves de 3e");
  fs::create_directory(folder);
  fs::current_path(folder);
  const std::string start = startDirectory();
  const std::u8string utf8 = folder.u8string();
  EXPECT_EQ(start, cp437(std::string(utf8.begin(), utf8.end())) + hostPathSeparator);
  // A word list named from it lands in that folder.
  FileHandle handle = 0;
  ASSERT_TRUE(File_CreateText(start + "LISTE1A.DAT", handle));
  EXPECT_TRUE(File_Close(handle));
  EXPECT_TRUE(fs::exists(folder / "LISTE1A.DAT"));

  // The root: its separator is not doubled.
  fs::current_path(folder.root_path());
  const std::u8string root = folder.root_path().u8string();
  EXPECT_EQ(startDirectory(), std::string(root.begin(), root.end()));
}

}  // namespace

namespace {

// Pictures are possible on the colour screen (the adapter is a VGA), not on
// a monochrome display, which runs in mode 7.
TEST_F(MainMenuTest, GraphicsAreKnownAfterTheScreenSetUp) {
  EXPECT_TRUE(programState().graphicsCapable);
  EXPECT_EQ(Bios_VideoMode(), 3);
  videoState().colourDisplay = false;
  setUpScreen();
  EXPECT_EQ(Bios_VideoMode(), 7);
  setUpScreen();  // the second set-up, after the title picture
  EXPECT_FALSE(programState().graphicsCapable);
  videoState().colourDisplay = true;
}

}  // namespace
