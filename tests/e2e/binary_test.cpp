// The real binary run headless: key scripts in, screens and exit status out.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeAll(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

struct Outcome {
  int status = -1;
  std::string screen;                // final screen
  std::string attrs;                 // final attributes
  std::vector<std::string> screens;  // every screen the program waited on
};

class BinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test executable sits beside the program in the build directory.
    const char* build = std::getenv("SERMOTA_BUILD_DIR");
    buildDir_ = build ? fs::path(build) : fs::read_symlink("/proc/self/exe").parent_path();
    static int serial = 0;
    dir_ = fs::temp_directory_path() / ("se2e-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A program directory of its own: the binary and the given files.
  fs::path installBinary() {
    fs::copy_file(buildDir_ / "sermota", dir_ / "sermota");
    return dir_ / "sermota";
  }

  // A catalogue of corpora in the program's own format (code page 437, CR LF).
  void writeCatalogue(const std::string& fileName, const std::vector<std::pair<std::string, std::string>>& corpora) {
    std::string text;
    for (const auto& [base, title] : corpora) {
      text += base + "\r\n" + cp437(title) + "\r\n";
      writeAll(dir_ / (base + ".PAR"), "Partie une/Une/Epa=1\r\nPartie deux/Deux/Epa=2\r\n");
    }
    writeAll(dir_ / fileName, text);
  }

  Outcome run(const fs::path& binary, const std::string& keys, const std::string& args = "") {
    writeAll(dir_ / "keys.txt", keys);
    const std::string cmd = "cd '" + dir_.string() + "' && " + extraEnv_ + " SERMOTA_KEYS=keys.txt SERMOTA_SCREEN=screen.txt " +
                            "SERMOTA_ATTRS=attrs.txt SERMOTA_SCREENS=screens.txt '" + binary.string() + "' " +
                            args + " >/dev/null 2>&1";
    Outcome r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.screen = readAll(dir_ / "screen.txt");
    r.attrs = readAll(dir_ / "attrs.txt");
    const std::string all = readAll(dir_ / "screens.txt");
    const std::string sep = std::string(80, '=') + "\n";
    std::size_t from = 0;
    for (std::size_t at; (at = all.find(sep, from)) != std::string::npos; from = at + sep.size())
      r.screens.push_back(all.substr(from, at - from));
    return r;
  }

  static std::string row(const std::string& screen, int n) {
    std::istringstream in(screen);
    std::string line;
    for (int k = 0; k < n && std::getline(in, line); ++k) {}
    return line;
  }

  // PNG width and height from its header; 0 × 0 when the file is not a PNG.
  static std::pair<int, int> pngSize(const fs::path& p) {
    const std::string png = readAll(p);
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto be = [&png](std::size_t at) {
      return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
             (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    return {be(16), be(20)};
  }

  fs::path buildDir_;
  fs::path dir_;
  std::string extraEnv_;  // variables put before the program's command
};

bool contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

TEST_F(BinaryTest, WalksTheMenuAndLeavesThroughTheExitLine) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}, {"DEUX", "Second corpus"}});
  const Outcome r = run(bin, "<Enter><Down><Down><Up><Up><Up><Enter>");
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_TRUE(contains(row(r.screens[0], 1), "CHOIX DU CORPUS"));
  EXPECT_TRUE(contains(r.screens[0], "Retour au Dos"));
  EXPECT_TRUE(contains(row(r.screens[1], 1), "Premier corpus"));
  EXPECT_TRUE(contains(r.screens[1], "Changement de corpus"));
  EXPECT_TRUE(contains(r.screens.back(), "►         Quitter le programme"));
  std::string blank;
  for (int k = 0; k < 25; ++k) blank += std::string(80, ' ') + "\n";
  EXPECT_EQ(r.screen, blank);
  EXPECT_EQ(r.attrs.substr(0, 4), "0707");  // the screen is left in 07h
}

TEST_F(BinaryTest, ChangingCorpusSwitchesTheHeaderTitle) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}, {"DEUX", "Second corpus"}});
  // Second corpus, then line 11 "Changement de corpus", then the first corpus, then exit.
  const Outcome r = run(bin, "<Down><Enter><Up><Up><Up><Enter><Up><Enter><Down><Down><Enter>");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 11u);
  std::vector<std::string> headers;
  for (const auto& s : r.screens) headers.push_back(row(s, 1));
  EXPECT_TRUE(contains(headers[0], "CHOIX DU CORPUS"));
  EXPECT_TRUE(contains(headers[2], "Second corpus"));
  EXPECT_TRUE(contains(headers[6], "CHOIX DU CORPUS"));
  EXPECT_TRUE(contains(headers.back(), "Premier corpus"));
}

TEST_F(BinaryTest, MissingCatalogueIsReportedAndEndsTheProgram) {
  const fs::path bin = installBinary();
  const Outcome r = run(bin, "x");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 1u);
  std::string upper = dir_.string() + "/";
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(contains(r.screens[0], "Le fichier " + upper + "Catal.dat est introuvable."))
      << r.screens[0];
}

TEST_F(BinaryTest, FindsDataFilesWhateverTheCaseOfTheirNames) {
  const fs::path bin = installBinary();
  writeCatalogue("catal.dat", {{"UN", "Premier corpus"}, {"DEUX", "Second corpus"}});
  const Outcome r = run(bin, "<Up><Enter>");
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_TRUE(contains(r.screens[0], "Second corpus"));
}

TEST_F(BinaryTest, SingleCorpusGivesTwelveLinesWithoutCorpusChoice) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}});
  const Outcome r = run(bin, "<Up><Enter>");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_FALSE(contains(r.screens[0], "Changement de corpus"));
  EXPECT_TRUE(contains(row(r.screens[0], 1), "Premier corpus"));
  EXPECT_TRUE(contains(row(r.screens[0], 17), "Quitter le programme"));  // line 12 on row 17
}

TEST_F(BinaryTest, UsedUpScriptEndsWithStatusThree) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}, {"DEUX", "Second corpus"}});
  const Outcome r = run(bin, "<Enter>");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(contains(row(r.screen, 1), "Premier corpus"));
}

TEST_F(BinaryTest, MonochromeArgumentChoosesTheMonochromeSet) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}});
  for (const char* arg : {"m", "Mono"}) {
    const Outcome r = run(bin, "", arg);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.attrs.substr(0, 2), "70") << arg;   // header in keyAttr 70h
    EXPECT_EQ(row(r.attrs, 7).substr(38, 2), "07") << arg;  // menu text in 07h
  }
  const Outcome colour = run(bin, "");
  EXPECT_EQ(colour.attrs.substr(0, 2), "30");
}

TEST_F(BinaryTest, BundledCataloguesStartsOnTheCorpusChoice) {
  if (!fs::exists(buildDir_ / "CATAL.DAT")) GTEST_SKIP() << "bundled data not built";
  // The title picture waits for a key, in graphics, before anything else.
  extraEnv_ = "SERMOTA_FRAMES='" + dir_.string() + "'";
  const Outcome r = run(buildDir_ / "sermota", "x");
  EXPECT_EQ(r.status, 3);
  ASSERT_EQ(r.screens.size(), 2u);
  EXPECT_EQ(pngSize(dir_ / "frame-0001.png"), std::make_pair(320, 200));
  EXPECT_FALSE(fs::exists(dir_ / "frame-0002.png"));
  EXPECT_TRUE(contains(r.screens[1], "CHOIX DU CORPUS"));
  EXPECT_TRUE(contains(r.screen, "CHOIX DU CORPUS"));
  EXPECT_TRUE(contains(r.screen, "Cicéron, Catilinaires (extraits)"));
  EXPECT_TRUE(contains(r.screen, "Textes latins (extraits)"));
}

// Civilisation, the note "curie" (pictures 3 and 2), F7, Down, Down, Up, Esc:
// one frame for each wait in graphics, and the note's screen as it was.
TEST_F(BinaryTest, TheNotesPicturesAreBrowsedAndTheTextComesBack) {
  if (!fs::exists(buildDir_ / "AQUEDUC1.PCX")) GTEST_SKIP() << "bundled data not built";
  extraEnv_ = "SERMOTA_FRAMES='" + dir_.string() + "'";
  std::string keys = "x<Enter><Enter><Down><Down><Down><Enter>";
  for (int k = 0; k < 14; ++k) keys += "<Down>";
  keys += "<Enter><F7><Down><Down><Up><Esc>";
  const Outcome r = run(buildDir_ / "sermota", keys);
  EXPECT_EQ(r.status, 3);
  for (int k = 2; k <= 5; ++k)
    EXPECT_EQ(pngSize(dir_ / ("frame-000" + std::to_string(k) + ".png")), std::make_pair(640, 480)) << k;
  EXPECT_FALSE(fs::exists(dir_ / "frame-0006.png"));
  const auto frame = [this](int k) { return readAll(dir_ / ("frame-000" + std::to_string(k) + ".png")); };
  EXPECT_NE(frame(2), frame(3));
  EXPECT_EQ(frame(3), frame(4));
  EXPECT_EQ(frame(2), frame(5));
  ASSERT_GE(r.screens.size(), 5u);
  const std::string& note = r.screens[r.screens.size() - 6];
  EXPECT_TRUE(contains(note, "CURIE (curia, ae, f.)"));
  EXPECT_TRUE(contains(note, "F7 IMAGE"));
  EXPECT_EQ(r.screens.back(), note);
  EXPECT_EQ(r.screen, note);
}

}  // namespace
