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
#include "support/csv_reader.h"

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
      writeAll(dir_ / (base + ".TLM"), "<Epa=1>a{a/2}.\r\n");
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

// Keys that move a menu bar from line `from` to line `to` and pick it.
std::string pick(int from, int to) {
  std::string keys;
  for (int i = from; i < to; ++i) keys += "<Down>";
  for (int i = from; i > to; --i) keys += "<Up>";
  return keys + "<Enter>";
}

// The selection of the ablative case in the criteria dialogue, and no other.
const std::string ablative = pick(1, 8) + pick(1, 6) + pick(6, 8) + pick(8, 13) + "<Enter>";

// Every result display of the bundled CATILINA, reached from the main menu:
// the keys after the entry is chosen, and the command line that exports the
// same report.
struct ResultDisplay {
  int entry;
  std::string keys;
  std::string kind;     // in the file name
  std::string command;  // the arguments of --export
};

const ResultDisplay resultDisplays[] = {
    {2, "O" + ablative, "texte", "texte --cas ablatif"},
    {3, "O" + ablative, "contextes", "contextes --cas ablatif"},
    {4, "O", "index-alphabetique", "index-alphabetique"},
    {5, "O", "index-hierarchique", "index-hierarchique"},
    {6, "", "mots-communs", "mots-communs"},
    {7, "<Down><Enter>N", "index-alphabetique-partie-2", "index-alphabetique-partie --partie 2"},
    {8, "<Down><Enter>N3<Enter>1<Enter>", "index-hierarchique-partie-2",
     "index-hierarchique-partie --partie 2 --max 3 --min 1"},
    {9, "", "tableau-frequences", "tableau-frequences"},
    {10, "<Enter>", "specificites-index", "specificites-index"},
    {10, "<Down><Enter><Down><Down><Enter>", "specificites-partie-3", "specificites-partie --partie 3"},
};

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


// A corpus whose part file is missing is not worked on with the parts of the
// corpus chosen before it: its entries name the missing file, once.
TEST_F(BinaryTest, CorpusWithoutItsPartFileNamesItInItsEntries) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}, {"DEUX", "Second corpus"}});
  fs::remove(dir_ / "DEUX.PAR");
  // The first corpus, back to the corpus choice, the second one, then the
  // frequency table (line 9), the message left with Esc, and the exit line.
  const Outcome r = run(bin, pick(1, 1) + pick(1, 11) + pick(1, 2) + pick(11, 9) + "<Esc>" + pick(9, 13));
  EXPECT_EQ(r.status, 0);
  int messages = 0;
  for (const std::string& screen : r.screens) {
    if (contains(screen, "║ Traitement impossible")) {
      ++messages;
      // The message is cut into lines where the folder's name makes it.
      EXPECT_TRUE(contains(screen, "/DEUX.PAR") && contains(screen, "introuvable.")) << screen;
    }
    EXPECT_FALSE(contains(screen, "Fichier non trouvé.")) << screen;
  }
  EXPECT_EQ(messages, 1);
  EXPECT_TRUE(contains(r.screens.back(), "►         Quitter le programme"));
}
// Installed in a folder far deeper than any DOS name: the program finds its
// catalogue and the corpus files beside it, and reads their part tables.
TEST_F(BinaryTest, RunsFromAFolderOfAnyDepth) {
  const fs::path deep = dir_ / std::string(70, 'p') / std::string(70, 'q') / std::string(70, 'r');
  fs::create_directories(deep);
  ASSERT_GT(deep.string().size(), 220u);
  fs::copy_file(buildDir_ / "sermota", deep / "sermota");
  writeAll(deep / "CATAL.DAT", "UN\r\nPremier corpus\r\nDEUX\r\nSecond corpus\r\n");
  for (const char* base : {"UN", "DEUX"}) {
    writeAll(deep / (std::string(base) + ".PAR"), "Partie une/Une/Epa=1\r\nPartie deux/Deux/Epa=2\r\n");
    writeAll(deep / (std::string(base) + ".TLM"), "<Epa=1>a{a/2}.\r\n");
  }
  writeAll(deep / "UN.STA", "3/2/1/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*0/0/0/*"
                            "3/2/1/*");
  // The first corpus, its frequency table (entry 9), then the exit line.
  std::string keys = "<Enter>";
  for (int i = 0; i < 8; ++i) keys += "<Down>";
  keys += "<Enter><Esc><Down><Down><Down><Down><Enter>";
  const Outcome table = run(deep / "sermota", keys);
  EXPECT_EQ(table.status, 0);
  ASSERT_GE(table.screens.size(), 3u);
  EXPECT_TRUE(contains(row(table.screens[0], 1), "CHOIX DU CORPUS")) << table.screens[0];
  bool shown = false;
  for (const std::string& screen : table.screens) shown = shown || contains(screen, "│    TOTAL      │        2      │");
  EXPECT_TRUE(shown) << table.screens.back();
}

// A corpus whose files mix two builds (a build stopped while it renamed its
// files: new indexes, the statistics of the build before) is refused with the
// reason, not listed with the wrong totals.
TEST_F(BinaryTest, CorpusThatMixesTwoBuildsIsRefused) {
  const fs::path prep = buildDir_ / "sermota-prep";
  if (!fs::exists(prep)) GTEST_SKIP() << "sermota-prep absent du dossier de build";
  const fs::path bin = installBinary();
  const fs::path mini = fs::path(SERMOTA_SOURCE_DIR) / "tests/prep/fixtures/mini";
  fs::copy_file(mini / "MINI.TLM", dir_ / "UN.TLM");
  fs::copy_file(mini / "MINI.PAR", dir_ / "UN.PAR");
  writeAll(dir_ / "CATAL.DAT", "UN\r\nPremier corpus\r\n");
  const std::string build = "'" + prep.string() + "' build '" + (dir_ / "UN").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(build.c_str()), 0);
  const std::string oldSta = readAll(dir_ / "UN.STA");
  writeAll(dir_ / "UN.TLM", readAll(dir_ / "UN.TLM") + cp437("Vir{vir/202111} bonus{bonus/511111} est{sum/1700103111}.\r\n"));
  ASSERT_EQ(std::system(build.c_str()), 0);
  ASSERT_NE(readAll(dir_ / "UN.STA"), oldSta);
  // Entry 9 (the frequency table) on the set as built, then on the mixed one.
  const std::string keys = "<Down><Down><Down><Down><Down><Down><Down><Down><Enter><Esc><Down><Down><Down><Enter>";
  const Outcome sound = run(bin, keys);
  EXPECT_EQ(sound.status, 0);
  bool table = false;
  for (const std::string& screen : sound.screens) table = table || contains(screen, "OCCURRENCES");
  EXPECT_TRUE(table);
  writeAll(dir_ / "UN.STA", oldSta);
  const Outcome mixed = run(bin, keys);
  EXPECT_EQ(mixed.status, 0);
  bool refused = false;
  for (const std::string& screen : mixed.screens) {
    EXPECT_FALSE(contains(screen, "OCCURRENCES")) << screen;
    refused = refused || contains(screen, "Les index de ce corpus ne correspondent pas");
  }
  EXPECT_TRUE(refused);
  // The command line refuses the mixed set too, and a damaged table once the
  // set has no manifest: the message on the error output, status 1.
  const auto exported = [&] {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + bin.string() +
                            "' --export tableau-frequences UN > out.csv 2> err.txt";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(exported(), 1);
  EXPECT_TRUE(contains(readAll(dir_ / "err.txt"), "Les index de ce corpus ne correspondent pas"))
      << readAll(dir_ / "err.txt");
  EXPECT_EQ(readAll(dir_ / "out.csv"), "");
  fs::remove(dir_ / "UN.MAN");
  writeAll(dir_ / "UN.STA", "-5/3/1/*");
  EXPECT_EQ(exported(), 1);
  EXPECT_TRUE(contains(readAll(dir_ / "err.txt"), "UN.STA est endommagé")) << readAll(dir_ / "err.txt");
}

// A write past the file-size limit fails as on a full disk: the program says
// so and goes on, the command line and sermota-prep say why, and none of them
// leaves a temporary file behind.
TEST_F(BinaryTest, WritesPastTheFileSizeLimitAreReportedAndLeaveNoTemporaryFile) {
  const fs::path prep = buildDir_ / "sermota-prep";
  if (!fs::exists(buildDir_ / "CATILINA.TLM") || !fs::exists(prep)) GTEST_SKIP() << "bundled data not built";
  const std::string limit = "ulimit -f 8 && ";  // 8 KiB: less than the alphabetical index
  const auto leftovers = [this] {
    std::string found;
    for (const auto& f : fs::recursive_directory_iterator(dir_)) {
      const std::string name = f.path().filename().string();
      if (name.ends_with(".$$$") || name.ends_with(".csv") || name.ends_with(".prep-tmp")) found += name + " ";
    }
    return found;
  };
  extraEnv_ = limit;
  const Outcome screen = run(buildDir_ / "sermota", "x<Enter>" + pick(1, 4) + "O<F8>");
  EXPECT_EQ(screen.status, 3);
  EXPECT_TRUE(contains(screen.screen, "Erreur d'écriture.")) << screen.screen;
  const std::string export_ = "cd '" + dir_.string() + "' && " + limit + "'" + (buildDir_ / "sermota").string() +
                              "' --export index-alphabetique CATILINA > index.txt 2> err.txt";
  const int exported = std::system(export_.c_str());
  EXPECT_EQ(WIFEXITED(exported) ? WEXITSTATUS(exported) : -1, 1);
  EXPECT_TRUE(contains(readAll(dir_ / "err.txt"), "n'a pu être écrit en entier")) << readAll(dir_ / "err.txt");
  fs::create_directories(dir_ / "corpus");
  for (const std::string ext : {".TLM", ".PAR"}) fs::copy_file(buildDir_ / ("CATILINA" + ext), dir_ / "corpus" / ("C" + ext));
  const std::string build =
      "cd '" + dir_.string() + "' && " + limit + "'" + prep.string() + "' build corpus/C 2> err.txt";
  const int built = std::system(build.c_str());
  EXPECT_EQ(WIFEXITED(built) ? WEXITSTATUS(built) : -1, 2);
  EXPECT_TRUE(contains(readAll(dir_ / "err.txt"), "fichier trop grand")) << readAll(dir_ / "err.txt");
  EXPECT_EQ(leftovers(), "");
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

TEST_F(BinaryTest, CatalogueLinesThatNameNoUsableCorpusAreReportedAtStartUp) {
  const fs::path bin = installBinary();
  writeCatalogue("CATAL.DAT", {{"UN", "Premier corpus"}, {"DEUX", "Second corpus"}});
  std::string catalogue = readAll(dir_ / "CATAL.DAT");
  catalogue += "TROPLONGNOM\r\nTrop long\r\nABSENT\r\nSans texte\r\n";
  writeAll(dir_ / "CATAL.DAT", catalogue);
  // Two messages, each left with Esc, then the menu of the two good corpora.
  const Outcome r = run(bin, "<Esc><Esc><Up><Enter>");
  EXPECT_EQ(r.status, 0);
  ASSERT_GE(r.screens.size(), 3u);
  EXPECT_TRUE(contains(r.screens[0], "La ligne 5 de CATAL.DAT, « TROPLONGNOM », n'est pas un nom"))
      << r.screens[0];
  EXPECT_TRUE(contains(r.screens[1], "La ligne 7 de CATAL.DAT nomme le corpus « ABSENT », dont le"))
      << r.screens[1];
  EXPECT_TRUE(contains(r.screens[2], "CHOIX DU CORPUS"));
  EXPECT_TRUE(contains(r.screens[2], "Second corpus"));
  EXPECT_FALSE(contains(r.screens[2], "Trop long"));
  EXPECT_FALSE(contains(r.screens[2], "Sans texte"));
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

// A file of a treebank without punctuation, in the LASLA manner: `ablatives`
// of its sentences hold an ablative plural noun.
std::string treebankFile(const std::string& id, int sentences, int ablatives) {
  std::string t;
  for (int s = 1; s <= sentences; ++s) {
    const std::string cite = "CitationHierarchy=Liber_1,Capitulum_" + std::to_string(s) + ",Paragraphus_1";
    const bool inAblative = s <= ablatives;
    t += "# sent_id = " + id + "-" + std::to_string(s) + "\n";
    t += "1\t" + std::string(inAblative ? "armis" : "arma") + "\tarma\tNOUN\tA2\tCase=" + (inAblative ? "Abl" : "Nom") +
         "|Gender=Neut|Number=Plur\t_\t_\t_\t" + cite + "\n";
    t += "2\tuincit\tuinco\tVERB\tB3\tMood=Ind|Number=Sing|Person=3|Tense=Pres|VerbForm=Fin|Voice=Act\t_\t_\t_\t" +
         cite + "\n\n";
  }
  return t;
}

TEST_F(BinaryTest, ATreebankImportedInOneCommandIsSearchedAndCounted) {
  const fs::path bin = installBinary();
  writeAll(dir_ / "Auteur_Bellum_Liv1.conllu", treebankFile("L1", 4, 3));
  writeAll(dir_ / "Auteur_Bellum_Liv2.conllu", treebankFile("L2", 2, 1));
  const std::string import = "'" + (buildDir_ / "sermota-prep").string() + "' conllu --title 'Guerre, livres I-II' '" +
                             (dir_ / "GUERRE").string() + "' '" + (dir_ / "Auteur_Bellum_Liv1.conllu").string() +
                             "' '" + (dir_ / "Auteur_Bellum_Liv2.conllu").string() + "' > /dev/null";
  ASSERT_EQ(std::system(import.c_str()), 0);
  // Contexts of the ablative plural nouns, then the frequency table, then the exit line.
  const std::string selection =
      pick(1, 3) + pick(1, 2) + pick(2, 10) + pick(3, 7) + pick(1, 2) + pick(2, 3) + pick(7, 8) + pick(1, 6) +
      pick(6, 8) + pick(8, 13) + pick(1, 1);
  const Outcome r = run(bin, pick(1, 3) + "O" + selection + "<F3>" + pick(3, 9) + "<F3>" + pick(9, 12));
  EXPECT_EQ(r.status, 0);
  std::string contexts, table;
  for (const std::string& screen : r.screens) {
    if (contains(screen, "Fin de la recherche")) contexts = screen;
    if (contains(screen, "OCCURRENCES")) table = screen;
  }
  EXPECT_TRUE(contains(row(contexts, 1), "Guerre, livres I-II")) << contexts;
  EXPECT_TRUE(contains(contexts, "1 - Auteur Bellum Liv1 page 1 ligne 1 § 1.1.1")) << contexts;
  EXPECT_TRUE(contains(contexts, "4 - Auteur Bellum Liv2 page 5 ligne 1 § 1.1.1")) << contexts;
  EXPECT_FALSE(contains(contexts, "5 - ")) << contexts;
  // Each part counts the words of its file.
  EXPECT_TRUE(contains(table, "│   Liv1        │        2      │        8      │")) << table;
  EXPECT_TRUE(contains(table, "│   Liv2        │        2      │        4      │")) << table;
  EXPECT_TRUE(contains(table, "│    TOTAL      │        2      │       12      │")) << table;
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

// In every result display F8 EXPORT stands on the key bar between the keys
// on the left and F3 MENU, and writes the whole report to a CSV file of the
// start directory that says where it went; `sermota --export` gives the same
// file byte for byte.
TEST_F(BinaryTest, EveryResultDisplayExportsWhatTheCommandLineExports) {
  if (!fs::exists(buildDir_ / "CATILINA.HIE")) GTEST_SKIP() << "bundled data not built";
  for (const ResultDisplay& d : resultDisplays) {
    SCOPED_TRACE(d.kind);
    for (const auto& f : fs::directory_iterator(dir_)) fs::remove(f.path());
    // A key past the title picture, the first corpus, the entry.
    const std::string keys = "x<Enter>" + pick(1, d.entry) + d.keys + "<F8><Esc><F3>";
    const Outcome r = run(buildDir_ / "sermota", keys);
    std::size_t said = 0;
    while (said < r.screens.size() && !contains(r.screens[said], "Résultats exportés dans")) ++said;
    ASSERT_TRUE(said > 0 && said < r.screens.size()) << r.screen;
    // The key bar of the display as the user saw it before F8.
    const std::string bar = row(r.screens[said - 1], 25);
    EXPECT_TRUE(contains(bar, "F8 EXPORT    F3 MENU ")) << bar;
    EXPECT_TRUE(contains(bar, "F1 AIDE")) << bar;
    std::string file;
    for (const auto& f : fs::directory_iterator(dir_))
      if (f.path().extension() == ".csv") file = f.path().filename().string();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file.rfind("CATILINA-" + d.kind + "-", 0), 0u) << file;
    EXPECT_EQ(file.size(), std::string("CATILINA-" + d.kind + "-20261225-1430.csv").size()) << file;
    EXPECT_TRUE(contains(r.screens[said], file.substr(0, 20))) << r.screens[said];
    const std::string keyFile = readAll(dir_ / file);
    const CsvDocument doc = readCsv(keyFile);
    EXPECT_TRUE(doc.byteOrderMark && doc.wellFormed && doc.crlf);
    ASSERT_GE(doc.records.size(), 2u);
    for (const auto& record : doc.records) EXPECT_EQ(record.size(), doc.records[0].size());
    // The same report from the command line, without a screen.
    const std::string cmd = "cd '" + dir_.string() + "' && '" + (buildDir_ / "sermota").string() + "' --export " +
                            d.command + " CATILINA > out.csv 2> err.txt";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << readAll(dir_ / "err.txt");
    EXPECT_EQ(readAll(dir_ / "out.csv"), keyFile);
  }
}

// The command line says what it cannot do, in French, with its status, and
// writes nothing on its standard output then; --help tells the reports and
// the options.
TEST_F(BinaryTest, CommandLineRefusalsAndHelp) {
  if (!fs::exists(buildDir_ / "CATAL.DAT")) GTEST_SKIP() << "bundled data not built";
  struct Case {
    std::string arguments;
    int status;
    std::string said;  // on the error output, or the standard output for --help
  };
  const Case cases[] = {
      {"--help", 0, "--export GENRE [options] CORPUS"},
      {"--export listes CATILINA", 2, "genre de rapport inconnu : listes"},
      {"--export contextes --couleur rouge CATILINA", 2, "option inconnue : --couleur"},
      {"--export contextes --cas ablatifs CATILINA", 2, "valeur inconnue : ablatifs"},
      {"--export contextes --cas", 2, "valeur manquante après --cas"},
      {"--export contextes --cas ablatif", 2, "corpus manquant"},
      {"--export contextes --cas ablatif VERRINES", 1, "corpus inconnu : VERRINES (le catalogue a : CATILINA, TEXTELAT)"},
      {"--export contextes CATILINA", 1, "au moins un critère"},
      {"--export index-alphabetique-partie --partie 9 CATILINA", 1, "le corpus n'a que 4 parties"},
      {"--export index-alphabetique --cas ablatif CATILINA", 2,
       "l'option --cas ne s'applique pas au rapport index-alphabetique"},
      {"--export contextes --cas ablatif --max 3 CATILINA", 2, "l'option --max ne s'applique pas au rapport contextes"},
      {"--export tableau-frequences --partie 2 CATILINA", 2,
       "l'option --partie ne s'applique pas au rapport tableau-frequences"},
      {"--export index-hierarchique-partie --originaux CATILINA", 2,
       "l'option --originaux ne s'applique pas au rapport index-hierarchique-partie"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const std::string cmd = "cd '" + dir_.string() + "' && '" + (buildDir_ / "sermota").string() + "' " + c.arguments +
                            " > out.txt 2> err.txt";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, c.status);
    const std::string out = readAll(dir_ / "out.txt"), err = readAll(dir_ / "err.txt");
    EXPECT_TRUE(contains(c.status == 0 ? out : err, c.said)) << out << err;
    if (c.status != 0) {
      EXPECT_EQ(out, "");
    }
  }
  // A listed word that is no key of the corpus is said, as the dialogue says
  // it, and the export goes on.
  {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + (buildDir_ / "sermota").string() +
                            "' --export contextes --mots 'fatuus,fatum,zz*' CATILINA > out.csv 2> err.txt";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readAll(dir_ / "err.txt"), "sermota : Mots absents du corpus : fatuus, zz*\n");
    EXPECT_GE(readCsv(readAll(dir_ / "out.csv")).records.size(), 2u);
  }
  // A standard output that takes nothing: said, with status 1.
  {
    const std::string cmd = "cd '" + dir_.string() + "' && '" + (buildDir_ / "sermota").string() +
                            "' --export tableau-frequences CATILINA > /dev/full 2> err.txt";
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_TRUE(contains(readAll(dir_ / "err.txt"), "la sortie standard")) << readAll(dir_ / "err.txt");
  }
  // A star word and the page range: the rows of those pages only.
  const std::string cmd = "cd '" + dir_.string() + "' && '" + (buildDir_ / "sermota").string() +
                          "' --export contextes --mots 'fat*' --pages 1-3 CATILINA > out.csv";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const CsvDocument doc = readCsv(readAll(dir_ / "out.csv"));
  ASSERT_GE(doc.records.size(), 2u);
  for (std::size_t i = 1; i < doc.records.size(); ++i) {
    EXPECT_EQ(doc.records[i][7].rfind("fat", 0), 0u) << doc.records[i][7];
    EXPECT_LE(std::stoi(doc.records[i][2]), 3);
  }
}

// Without --pages the export reads the whole corpus, pages beyond 1000 too.
TEST_F(BinaryTest, CommandLineExportReadsTheWholeCorpus) {
  const fs::path program = installBinary();
  writeAll(dir_ / "CATAL.DAT", "LONG\r\nUn long corpus\r\n");
  writeAll(dir_ / "LONG.PAR", "Livre un/Un/Liv=1\r\n");
  writeAll(dir_ / "LONG.TLM", "<Liv=1><Erf=2011><Epg=1>Rosam{rosa/201213} amat{amo/1100103111}.\r\n"
                              "<Epg=1000>Rosam{rosa/201213} dat{do/1100103111}.\r\n"
                              "<Epg=2500>Rosam{rosa/201213} habeo{habeo/1200101111}.\r\n");
  const std::string cmd = "cd '" + dir_.string() + "' && '" + program.string() +
                          "' --export contextes --mots rosa LONG > out.csv 2> err.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << readAll(dir_ / "err.txt");
  const CsvDocument doc = readCsv(readAll(dir_ / "out.csv"));
  ASSERT_EQ(doc.records.size(), 4u);
  EXPECT_EQ(doc.records[3][2], "2500");
}

// An export that a limit of the file size stops is a failed write: the DOS
// message, no file left, and the program still running.
TEST_F(BinaryTest, ExportBeyondTheFileSizeLimitGivesTheDosMessage) {
  if (!fs::exists(buildDir_ / "CATILINA.TLM")) GTEST_SKIP() << "bundled data not built";
  writeAll(dir_ / "keys.txt", "x<Enter>" + pick(1, 3) + "O" + ablative + "<F8>");
  // 64 KB: the final screen fits, the concordance of the ablatives does not.
  const std::string cmd = "cd '" + dir_.string() + "' && ulimit -f 128 && SERMOTA_KEYS=keys.txt SERMOTA_SCREEN=screen.txt '" +
                          (buildDir_ / "sermota").string() + "' >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 3);  // waiting on the message when the keys ran out
  EXPECT_TRUE(contains(readAll(dir_ / "screen.txt"), "Erreur d'écriture.")) << readAll(dir_ / "screen.txt");
  for (const auto& f : fs::directory_iterator(dir_))
    EXPECT_TRUE(f.path().extension() != ".csv" && f.path().extension() != ".$$$") << f.path();
}

// The concordance of the contexts holds one row per highlighted word with
// the reference the screen shows above its sentence.
TEST_F(BinaryTest, ExportedContextsCarryTheReferencesOfTheScreen) {
  if (!fs::exists(buildDir_ / "CATILINA.TLM")) GTEST_SKIP() << "bundled data not built";
  const Outcome r = run(buildDir_ / "sermota", "x<Enter>" + pick(1, 3) + "O" + ablative + "<F8><Esc><F3>");
  std::string file;
  for (const auto& f : fs::directory_iterator(dir_))
    if (f.path().extension() == ".csv") file = f.path().string();
  ASSERT_FALSE(file.empty());
  const CsvDocument doc = readCsv(readAll(file));
  ASSERT_EQ(doc.records.size(), 258u);  // 257 highlighted words and the header
  std::size_t page = 0;
  while (page < r.screens.size() && !contains(r.screens[page], "F8 EXPORT")) ++page;
  ASSERT_LT(page, r.screens.size());
  const std::string& screen = r.screens[page];
  const auto reference = [](const std::vector<std::string>& c) {
    return c[0] + " - " + c[1] + " page " + c[2] + " ligne " + c[3];
  };
  // The contexts whose reference the first page shows; the last of them may
  // go on over the next page.
  std::string last;
  for (std::size_t i = 1; i < doc.records.size(); ++i)
    if (contains(screen, reference(doc.records[i]))) last = doc.records[i][0];
  int onScreen = 0;
  for (std::size_t i = 1; i < doc.records.size(); ++i) {
    const auto& c = doc.records[i];
    if (!contains(screen, reference(c)) || c[0] == last) continue;
    ++onScreen;
    EXPECT_TRUE(contains(screen, c[6])) << c[6];
  }
  EXPECT_GT(onScreen, 3);
  EXPECT_TRUE(contains(screen, doc.records[1][0] + " - " + doc.records[1][1] + " page 1 ligne 1"));
  EXPECT_EQ(doc.records.back()[0], "67");
}

// A printer that takes UTF-8 receives, through a command, the text of the
// screen: the frequency table printed through tee (the port gives a
// command's own output to /dev/null, so tee keeps it) is the table shown.
TEST_F(BinaryTest, UTF8PrintingThroughACommandGivesTheTextOfTheScreen) {
  if (!fs::exists(buildDir_ / "CATILINA.STA")) GTEST_SKIP() << "bundled data not built";
  // The table on the screen, then the printer entry (line 12, printer 1, no
  // marks) and the table again, printed.
  const std::string shown = "x<Enter>" + pick(1, 9) + "<F3>";
  const Outcome screen = run(buildDir_ / "sermota", shown);
  writeAll(dir_ / "keys.txt", "x<Enter>" + pick(1, 12) + "<Enter>N" + pick(12, 9) + "<F3>");
  const std::string cmd = "cd '" + dir_.string() +
                          "' && SERMOTA_KEYS=keys.txt SERMOTA_PRINTER='|tee printed.txt' SERMOTA_PRINTER_ENCODING=utf-8 '" +
                          (buildDir_ / "sermota").string() + "' > /dev/null 2>&1";
  std::system(cmd.c_str());
  const std::string printed = readAll(dir_ / "printed.txt");
  ASSERT_FALSE(printed.empty());
  EXPECT_TRUE(contains(printed, "\f"));
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = printed.find("\n\r", at)) != std::string::npos; at = end + 2)
    lines.push_back(printed.substr(at, end - at));
  std::size_t page = 0;
  while (page < screen.screens.size() && !contains(screen.screens[page], "OCCURRENCES")) ++page;
  ASSERT_LT(page, screen.screens.size());
  int table = 0;
  for (const std::string& line : lines) {
    if (!contains(line, "│") && !contains(line, "┌") && !contains(line, "└") && !contains(line, "├")) continue;
    ++table;
    EXPECT_TRUE(contains(screen.screens[page], "│" + line)) << line;
  }
  EXPECT_EQ(table, 10);  // rules, titles, four parts and the total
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
