// Reading the catalogue of corpora: pairs of lines, at most 16 corpora,
// fields cut to their widths.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "corpus/fuzz_seeds.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"

namespace {

// Each test writes a CATAL.DAT into the fixture's data folder, calls readCatalogue and checks what
// it left in the shared program state: opOk, corpusCount and the catalogue slots counted from 1.
// Later tests carry that state on into chooseCorpus, which must pick a corpus from it, and
// dropFaultyCorpora, which removes the entries that cannot be used. File contents and expected
// fields holding accents go through cp437, while text taken from a dumped screen is compared as
// UTF-8.
class CatalogueTest : public DataDirTest {};

struct Entry {
  std::string baseName, title;
  // EXPECT_EQ on whole vectors of entries needs this operator.
  friend bool operator==(const Entry&, const Entry&) = default;
};

// Copies slots 1 to corpusCount into plain strings, so a wrong count shows up as a vector of the
// wrong length.
std::vector<Entry> readEntries() {
  const ProgramState& s = programState();
  std::vector<Entry> out;
  for (int i = 1; i <= s.corpusCount; ++i) out.push_back({s.catalogue[i].baseName.str(), s.catalogue[i].title.str()});
  return out;
}

// pairs(2) gives the four lines BASE1, Titre 1, BASE2, Titre 2, each ended by CR LF.
std::string pairs(int n) {
  std::string out;
  for (int i = 1; i <= n; ++i) out += "BASE" + std::to_string(i) + "\r\nTitre " + std::to_string(i) + "\r\n";
  return out;
}

TEST_F(CatalogueTest, ReadsPairsOfLines) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<Entry> entries;
  };
  // The widths tested are 8 for a base name and 46 for a title: ABCDEFGHIJKL is kept as ABCDEFGH,
  // and QUEUE after 46 letters is dropped. A short or blank line still yields an entry, with an
  // empty field.
  const std::vector<Case> cases = {
      {"two corpora", cp437("CESAR\r\nCésar, La guerre des Gaules\r\nCICERON\r\nCicéron, Catilinaires\r\n"),
       {{"CESAR", cp437("César, La guerre des Gaules")}, {"CICERON", cp437("Cicéron, Catilinaires")}}},
      {"a last pair without its title line", "CESAR\r\nGuerre\r\nCICERON", {{"CESAR", "Guerre"}, {"CICERON", ""}}},
      {"a blank line where a base name is expected", "CESAR\r\nGuerre\r\n\r\nSans nom\r\n",
       {{"CESAR", "Guerre"}, {"", "Sans nom"}}},
      {"lines ended by LF CR", "CESAR\n\rGuerre\n\r", {{"CESAR", "Guerre"}}},
      {"fields keep their first characters",
       "ABCDEFGHIJKL\r\n" + std::string(46, 't') + "QUEUE\r\n", {{"ABCDEFGH", std::string(46, 't')}}},
      {"an empty file gives one empty corpus", "", {{"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("CATAL.DAT", c.file);
    readCatalogue();
    EXPECT_TRUE(programState().opOk);
    EXPECT_EQ(readEntries(), c.entries);
  }
}

TEST_F(CatalogueTest, KeepsTheFirstSixteenCorpora) {
  // One pair more than fits: the seventeenth is left out and the read still succeeds.
  writeFile("CATAL.DAT", pairs(17));
  readCatalogue();
  EXPECT_TRUE(programState().opOk);
  ASSERT_EQ(programState().corpusCount, 16);
  EXPECT_EQ(programState().catalogue[16].baseName, "BASE16");
  EXPECT_EQ(programState().catalogue[16].title, "Titre 16");
}

TEST_F(CatalogueTest, ForgetsAnEarlierCatalogue) {
  writeFile("CATAL.DAT", pairs(5));
  readCatalogue();
  writeFile("CATAL.DAT", pairs(2));
  readCatalogue();
  EXPECT_EQ(programState().corpusCount, 2);
  // The count alone would not show this: slot 3 held BASE3 after the first read and must be
  // blanked by the second.
  EXPECT_TRUE(programState().catalogue[3].baseName.empty());
}

TEST_F(CatalogueTest, MissingCatalogue) {
  EXPECT_FALSE(catalogueExists());
  // A stale count, so that the 0 expected below can only come from the failed read.
  programState().corpusCount = 3;
  readCatalogue();
  EXPECT_FALSE(programState().opOk);
  EXPECT_EQ(programState().corpusCount, 0);
  // Its absence is the caller's message, not this one's.
  EXPECT_TRUE(static_cast<HeadlessBackend&>(platformBackend()).waitScreens().empty());
  writeFile("CATAL.DAT", pairs(1));
  EXPECT_TRUE(catalogueExists());
}

TEST_F(CatalogueTest, UnreadableCatalogueShowsTheDosError) {
  // A folder of that name exists but cannot be read as a file.
  std::filesystem::create_directory(path("CATAL.DAT"));
  // The message box has to consume this key; if none were shown, it would still be waiting at the
  // end.
  addKeys("<Esc>");
  readCatalogue();
  EXPECT_FALSE(programState().opOk);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(keysLeft(), 0u) << "no message box was shown";
}

// Damaged catalogues (tests/fuzz/catalogue/) still read as pairs of lines,
// and the corpus menu they give stays inside its box.
TEST_F(CatalogueTest, DamagedCataloguesReadAndShowSafely) {
  FUZZ_SEEDS(all, "catalogue");
  for (const FuzzSeed& seed : all) {
    SCOPED_TRACE(seed.name);
    // All shared state is reset before each seed, so one damaged file cannot influence the result
    // of the next.
    resetProgramState();
    resetFileAccess();
    resetZones();
    programState().dataDir = dir_ + "/";
    // Enter takes the line the bar opens on, hence corpus 1 below. A lone corpus is chosen without
    // showing the menu.
    startHeadless("<Enter>");
    writeFile("CATAL.DAT", seed.bytes);
    readCatalogue();
    ProgramState& s = programState();
    EXPECT_TRUE(s.opOk);
    EXPECT_TRUE(static_cast<HeadlessBackend&>(platformBackend()).waitScreens().empty());
    EXPECT_GE(s.corpusCount, 1);
    EXPECT_LE(s.corpusCount, maxCorpora);
    chooseCorpus();
    EXPECT_TRUE(s.opOk);
    EXPECT_EQ(s.corpusIndex, 1);
    EXPECT_EQ(s.corpusBase, s.catalogue[1].baseName.view());
    EXPECT_EQ(s.headerTitle, s.catalogue[1].title.view());
    // With a single corpus no box is drawn, so there is no frame to check.
    if (s.corpusCount >= 2) {
      // Same centring as the menu: for 2 corpora top is 12, the box starts on row 10, rows 2 to 9
      // are blank and the sides run from row 11 to 16. For 16 corpora top is 5 and the sides run
      // from row 4 to 23.
      const int top = (26 - s.corpusCount) / 2;
      for (int row = 2; row < top - 2; ++row) EXPECT_EQ(screenRow(row), "") << "row " << row;
      for (int row = top - 1; row <= s.corpusCount + top + 2; ++row) {
        EXPECT_EQ(charAt(8, row), "║") << "row " << row;
        EXPECT_EQ(charAt(72, row), "║") << "row " << row;
      }
    }
  }
}

}  // namespace

namespace {

TEST_F(CatalogueTest, BaseNamesTheProgramCannotUseAreNamedByTheirLine) {
  writeFile("CESAR.TLM", "");
  // The extension is in lower case on purpose: LIVIUS, entry 5, must still be found and gives no
  // fault.
  writeFile("LIVIUS.tlm", "");
  writeFile("CATAL.DAT",
            "CESAR\r\nCésar\r\nCESARBELLUM\r\nTrop long\r\nSUB\\X\r\nChemin\r\nABSENT\r\nSans texte\r\nLIVIUS\r\n"
            "Tite-Live\r\nA/B\r\nBarre\r\n");
  readCatalogue();
  const std::vector<CatalogueFault> faults = catalogueLineFaults();
  struct Expected {
    int entry;
    std::string message;
  };
  const std::vector<Expected> expected = {
      {2, "La ligne 3 de CATAL.DAT, « CESARBELLUM », n'est pas un nom de corpus : il a plus de 8 caractères."},
      {3, "La ligne 5 de CATAL.DAT, « SUB\\X », n'est pas un nom de corpus : il contient un séparateur de chemin."},
      {4, "La ligne 7 de CATAL.DAT nomme le corpus « ABSENT », dont le texte ABSENT.TLM n'est pas à côté du "
          "programme."},
      {6, "La ligne 11 de CATAL.DAT, « A/B », n'est pas un nom de corpus : il contient un séparateur de chemin."},
  };
  // Stops the test here on a mismatch, since the loop indexes both lists together.
  ASSERT_EQ(faults.size(), expected.size());
  for (std::size_t i = 0; i < faults.size(); ++i) {
    EXPECT_EQ(faults[i].entry, expected[i].entry);
    EXPECT_EQ(faults[i].message, cp437(expected[i].message + " Ce corpus n'est pas proposé."));
  }
  writeFile("CATAL.DAT", "CESAR\r\nCésar\r\nLIVIUS\r\nTite-Live\r\n");
  // No readCatalogue precedes this call, so the faults have to come from the file as it is now,
  // not from the entries in memory.
  EXPECT_TRUE(catalogueLineFaults().empty());
}

// The text of the message box on a screen: its lines joined again.
std::string messageShown(const std::string& screen) {
  std::istringstream rows(screen);
  std::string row, text;
  for (int n = 1; std::getline(rows, row); ++n) {
    const std::string bar = "║";
    const std::size_t left = row.find(bar), right = row.rfind(bar);
    // Rows above 14 are skipped, as are rows without two separate frame bars.
    if (n < 14 || left == std::string::npos || right == left) continue;
    // The bar takes several bytes in UTF-8, hence bar.size(); the extra 1 skips the space after
    // the left bar.
    std::string line = row.substr(left + bar.size() + 1, right - left - bar.size() - 1);
    // On a row of spaces only, npos + 1 wraps to 0 and the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    // The first blank row inside the frame ends the message; whatever follows it in the box is not
    // part of the text.
    if (line.empty()) break;
    text += (text.empty() ? "" : " ") + line;
  }
  return text;
}

// Blank lines name no corpus: those that end the file are left out without a
// word (so are the empty lines a file of 512 bytes, or an end-of-file mark
// after the last line, give last), a blank line in
// place of a base name is said as such, and a catalogue that names no corpus
// at all says so.
TEST_F(CatalogueTest, BlankLinesNameNoCorpus) {
  // Both texts exist, so no case can lose CESAR or LIVIUS for a missing file.
  writeFile("CESAR.TLM", "");
  writeFile("LIVIUS.TLM", "");
  std::string full = "CESAR\r\nCesar\r\nLIVIUS\r\nTite-Live";
  // Spaces pad the last title to byte 510 and CR LF brings the file to exactly 512.
  full += std::string(510 - full.size(), ' ') + "\r\n";
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> kept;
    std::string message;  // the one message shown, if any
  };
  const std::vector<Case> cases = {
      {"blank lines at the end", cp437("CESAR\r\nCésar\r\n\r\n\r\n\r\n"), {"CESAR"}, ""},
      {"a file of 512 bytes", full, {"CESAR", "LIVIUS"}, ""},
      {"an end-of-file mark after the last line", cp437("CESAR\r\nCésar\r\n\x1A"), {"CESAR"}, ""},
      {"a blank line for a base name", cp437("CESAR\r\nCésar\r\n\r\nSans nom\r\nLIVIUS\r\nTite-Live\r\n"),
       {"CESAR", "LIVIUS"},
       "La ligne 3 de CATAL.DAT est vide, à la place du nom du corpus « Sans nom ». Ce corpus n'est pas proposé."},
      {"an empty catalogue", "", {}, "Le fichier CATAL.DAT ne nomme aucun corpus."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& backend = startHeadless("<Esc>");
    writeFile("CATAL.DAT", c.file);
    readCatalogue();
    // The result tells whether at least one corpus is left to offer.
    EXPECT_EQ(dropFaultyCorpora(), !c.kept.empty());
    std::vector<std::string> kept;
    // The survivors must close up: when the blank second entry goes, LIVIUS moves from slot 3 to
    // slot 2.
    for (int i = 1; i <= programState().corpusCount; ++i) kept.push_back(programState().catalogue[i].baseName.str());
    EXPECT_EQ(kept, c.kept);
    // Silent cases must not wait for a key at all; the assertion also guards the access to the
    // first screen below.
    ASSERT_EQ(backend.waitScreens().size(), c.message.empty() ? 0u : 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(messageShown(backend.waitScreens()[0]), c.message);
    }
  }
}

}  // namespace
