// The word list: its file name, the grid editor driven by scripted keys,
// compacting, and the list files saved and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "corpus/file_access.h"
#include "platform/codepage.h"
#include "platform/host_files.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "search/criteria.h"
#include "search/word_list.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "support/file_size_limit.h"
#include "ui/ui_fixture.h"

namespace {

namespace fs = std::filesystem;

// A search entry's screen with the program's windows, and a fresh start
// directory for the list files of the first corpus.
class WordListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    resetKeyboard();
    resetFileAccess();
    resetSelections();
    makeProgramWindows();
    ProgramState& ps = programState();
    Screen_SetAttr(ps.screenColours.normalAttr);
    Screen_Clear();
    drawWorkFrame();
    if (!dir_.empty()) {  // a case of a table starting again
      std::error_code ignored;
      fs::remove_all(dir_, ignored);
      dir_.clear();
    }
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("sermota-wl-" + std::to_string(random() % 1000000000u));
      if (fs::create_directory(candidate)) dir_ = candidate;
    }
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
    ps.startDir = dir_.string() + "/";
    ps.corpusIndex = 1;
  }
  void TearDown() override {
    resetFileAccess();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  static const std::vector<std::string>& waits() {
    return static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
  }
  // Row (1-based, UTF-8, trailing blanks removed) of the screen shown while key n (from 0) was awaited.
  static std::string waitRow(std::size_t n, int row) {
    const std::string& shown = waits().at(n);
    std::size_t at = 0;
    for (int r = 1; r < row; ++r) at = shown.find('\n', at) + 1;
    std::string text = shown.substr(at, shown.find('\n', at) - at);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  fs::path listPath(std::string_view name = "LISTE1A.DAT") const { return dir_ / std::string(name); }
  void writeList(std::string_view bytes, std::string_view name = "LISTE1A.DAT") const {
    std::ofstream out(listPath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }
  std::string readList(std::string_view name = "LISTE1A.DAT") const {
    std::ifstream in(listPath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::vector<std::string> wordsOf(const Selection& s) {
    std::vector<std::string> words;
    for (int i = 1; i <= s.wordCount; ++i) words.push_back(s.words[static_cast<std::size_t>(i)].str());
    return words;
  }

  fs::path dir_;
};

// Number of key presses in a key script (a name in angle brackets is one).
std::size_t presses(std::string_view keys) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < keys.size(); ++i, ++n)
    if (keys[i] == '<') i = keys.find('>', i);
  return n;
}

TEST_F(WordListTest, FileNameComesFromSelectionAndCorpusOnly) {
  struct Case {
    int selection;
    int corpusIndex;
    std::string startDir;
    std::string name;
  };
  const std::string longDir = "/" + std::string(80, 'd') + "/";
  const Case cases[] = {
      {1, 1, "/home/eleve/", "/home/eleve/LISTE1A.DAT"},
      {3, 2, "/home/eleve/", "/home/eleve/LISTE3B.DAT"},
      {2, 16, "", "LISTE2P.DAT"},
      {1, 1, longDir, longDir + "LISTE1A.DAT"},  // a deep start folder is kept whole
  };
  for (const Case& c : cases) {
    programState().startDir = c.startDir;
    programState().corpusIndex = static_cast<std::uint8_t>(c.corpusIndex);
    EXPECT_EQ(wordListFileName(c.selection), c.name);
  }
}

// Cells are reached with the arrows, Home and Tab (which passes from the
// second column to the first column of the next row); after Enter the
// words are moved up in order and their markup becomes plain text.
TEST_F(WordListTest, GridEditingWithTabAndCompacting) {
  struct Case {
    const char* keys;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      // Cells 3, 6 (Tab past the second column), 7 and 25.
      {"<Down><Down>res+publica<Down><Down><Down><Down>-que<Tab><Up><Up>dies<Tab>x<Enter>",
       {"res publica", "x", "-que", "dies"}},
      // Up from row 1 is row 20; Down from row 20 is row 1; Home is cell 1.
      {"<Up>ultimus<Tab>quadraginta<Down>a<Home>primus<Enter>", {"primus", "ultimus", "a", "quadraginta"}},
      {"<Tab><Tab>l`homme<Enter>", {"l'homme"}},
      // A word of blanks is no word; typing stops at 25 characters.
      {"   <Down>abcdefghijklmnopqrstuvwxyz<Enter>", {"abcdefghijklmnopqrstuvwxy"}},
      {"<Enter>", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    SetUp();
    addKeys(std::string(c.keys) + "N");  // not kept on disk
    editWordList(1);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_FALSE(programState().backToMenu);
    EXPECT_EQ(wordsOf(selectionRecord(1)), c.words);
    for (int i = static_cast<int>(c.words.size()) + 1; i <= maxWords; ++i)
      EXPECT_TRUE(selectionRecord(1).words[static_cast<std::size_t>(i)].empty()) << i;
    EXPECT_FALSE(fs::exists(listPath()));
  }
}

TEST_F(WordListTest, GridScreenBeforeAndAfterCompacting) {
  const std::string typing = "<Down><Down>res+publica<Down><Down><Down><Down>-que<Tab><Up><Up>dies<Enter>";
  addKeys(typing + "N");
  editWordList(1);
  const std::vector<std::string> top = {
      "",
      "             ┌──────────── LISTE DES MOTS A ETUDIER ─────────────┐",
      "             │                         │                         │",
      "             │                         │                         │",
  };
  for (int row = 2; row <= 5; ++row) EXPECT_EQ(waitRow(0, row), top[static_cast<std::size_t>(row - 2)]) << row;
  EXPECT_EQ(waitRow(0, 24), "             └─────────────────────────┴─────────────────────────┘");
  EXPECT_EQ(waitRow(0, 25), " ↑ ↓ Déplacement        Tab Changement de colonne                       F3 MENU");
  // While typing, the cells hold what was typed.
  const std::size_t enter = presses(typing) - 1;
  EXPECT_EQ(waitRow(enter, 6), "             │res+publica              │                         │");
  EXPECT_EQ(waitRow(enter, 8), "             │                         │dies                     │");
  EXPECT_EQ(waitRow(enter, 10), "             │-que                     │                         │");
  // The keep question shows the compacted list.
  const std::size_t question = presses(typing);
  EXPECT_EQ(waitRow(question, 4), "             │res publica              │                         │");
  EXPECT_EQ(waitRow(question, 5), "             │-que                     │                         │");
  EXPECT_EQ(waitRow(question, 6), "             │dies                     │                         │");
  EXPECT_EQ(waitRow(question, 8), "             │                         │                         │");
  EXPECT_EQ(waitRow(question, 25), "         Voulez-vous conserver cette liste sur disque ? (O/N) N        F3 MENU");
  // At the end rows 2 to 25 are cleared.
  for (int row = 2; row <= 25; ++row) EXPECT_EQ(screenRow(row), "") << row;
}

TEST_F(WordListTest, KeptListIsWrittenAndOfferedNextTime) {
  addKeys("res+publica<Down><Down>amo<Enter>O");
  editWordList(2);
  ASSERT_FALSE(programState().backToMenu);
  EXPECT_EQ(readList("LISTE2A.DAT"), "res publica\n\ramo\n\r");  // lines end with LF CR
  EXPECT_FALSE(fs::exists(listPath("LISTE2A.$$$")));

  // The next time: offered, taken as it is (no edit, no keep question).
  resetSelections();
  addKeys("OO<Enter>N");
  editWordList(2);
  EXPECT_EQ(keysLeft(), 0u);
  EXPECT_EQ(wordsOf(selectionRecord(2)), (std::vector<std::string>{"res publica", "amo"}));
  EXPECT_EQ(readList("LISTE2A.DAT"), "res publica\n\ramo\n\r");
}

TEST_F(WordListTest, SavedListIsOfferedAsItIsOrReplaced) {
  struct Case {
    const char* what;
    const char* keys;
    std::vector<std::string> words;
    std::string fileAfter;
  };
  const std::string saved = "amo\r\n\r\nres+publica\n\r\r\nl`homme\r\n";
  const Case cases[] = {
      // Used as it is: no edit and no keep question.
      {"used unchanged", "ON", {"amo", "res publica", "l'homme"}, saved},
      // Completed: the cursor starts on cell 1, which holds the first word.
      {"completed and kept", "OO<Down><Down><Down>video<Enter>O", {"amo", "res publica", "l'homme", "video"},
       "amo\n\rres publica\n\rl'homme\n\rvideo\n\r"},
      // Refused: an empty grid, and the new list replaces the file.
      {"replaced", "Nnovus<Enter>O", {"novus"}, "novus\n\r"},
      {"replaced but not kept", "Nnovus<Enter>N", {"novus"}, saved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    writeList(saved);
    addKeys(c.keys);
    editWordList(1);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_FALSE(programState().backToMenu);
    EXPECT_EQ(wordsOf(selectionRecord(1)), c.words);
    EXPECT_EQ(readList(), c.fileAfter);
    // The list is shown with its markup already turned into text.
    EXPECT_EQ(waitRow(0, 5), "             │res publica              │                         │");
    EXPECT_EQ(waitRow(0, 25), "         Voulez-vous utiliser cette liste ? (O/N) O                    F3 MENU");
  }
}

TEST_F(WordListTest, ReadingListFiles) {
  std::string many;
  for (int i = 1; i <= 45; ++i) many += "w" + std::to_string(i) + (i % 2 ? "\r\n" : "\n\r") + (i % 7 ? "" : "\r\n");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> words;
  };
  std::vector<std::string> first40;
  for (int i = 1; i <= 40; ++i) first40.push_back("w" + std::to_string(i));
  const Case cases[] = {
      {"empty lines skipped", "\r\n\r\namo\r\n\r\n\r\namas\r\n", {"amo", "amas"}},
      {"last line without its end", "amo\n\ramat", {"amo", "amat"}},
      {"long word cut", std::string(30, 'x') + "\r\n", {std::string(25, 'x')}},
      {"first 40 words of more", many, first40},
      {"only empty lines", "\r\n\r\n", {}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeList(c.bytes);
    Selection s;
    s.words[3] = "old";
    ASSERT_TRUE(loadWordList(listPath().string(), s));
    EXPECT_EQ(wordsOf(s), c.words);
    if (c.words.size() < 3) {
      EXPECT_TRUE(s.words[3].empty());
    }
  }
  EXPECT_EQ(Host_OpenCount(), 0);
}

// Leading characters that no one can type go at the next edit, and so do
// the blanks around a word; a leading hyphen or digit stays.
TEST_F(WordListTest, EditCleansWordsFromAFile) {
  writeList("\xF0\xF1" "amo\r\n  amas \r\n-que\r\n3us\r\n");
  addKeys("OO<Enter>N");
  editWordList(1);
  EXPECT_EQ(wordsOf(selectionRecord(1)), (std::vector<std::string>{"amo", "amas", "-que", "3us"}));
}

TEST_F(WordListTest, LeavingTheDialogue) {
  struct Case {
    const char* what;
    const char* keys;
    bool left;
  };
  const Case cases[] = {
      {"Esc at the first question", "<Esc>", true},
      {"F3 at the second question", "O<F3>", true},
      {"F3 while editing, confirmed", "OO<F3>O", true},
      {"F3 while editing, resumed", "OO<F3>Nnovus<Enter><Esc>", true},
      {"Esc at the keep question", "N<Enter><Esc>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    writeList("vetus\r\n");
    addKeys(c.keys);
    editWordList(1);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_EQ(programState().backToMenu, c.left);
    EXPECT_EQ(readList(), "vetus\r\n");
    EXPECT_EQ(currentZone(), 2);
    for (int row = 2; row <= 25; ++row) EXPECT_EQ(screenRow(row), "") << row;
  }
}

// A list that cannot be written is reported with its DOS message, and the
// list kept before stays whole.
TEST_F(WordListTest, FailedWriteKeepsTheOldList) {
  struct Case {
    const char* what;
    const char* message;
  };
  const Case cases[] = {
      {"a folder holds the temporary file's name", "Liste non enregistrée : un dossier occupe"},
      {"the disk is full", "Erreur d'écriture."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    writeList("vetus\r\nverba\r\n");
    const fs::path temporary = listPath("LISTE1A.$$$");
    const bool folder = std::string(c.message) != "Erreur d'écriture.";
    if (!folder) SERMOTA_NEEDS_FILE_SIZE_LIMIT();
    if (folder) fs::create_directory(temporary);
    const std::string keys = "OO<Down><Down>novus<Enter>O";
    addKeys(keys + "<Esc>");
    {
      // The old list is 14 bytes: the new one cannot be written whole.
      const FileSizeLimit full(folder ? RLIM_INFINITY : 4);
      editWordList(1);
    }
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_TRUE(programState().backToMenu);
    EXPECT_TRUE(programState().stopRequested);
    EXPECT_EQ(readList(), "vetus\r\nverba\r\n");
    ASSERT_EQ(waits().size(), presses(keys) + 1);
    bool shown = false;
    for (int row = 12; row <= 16; ++row) shown = shown || waitRow(presses(keys), row).find(c.message) != std::string::npos;
    EXPECT_TRUE(shown) << c.message;
    EXPECT_EQ(Host_OpenCount(), 0);
    // A half-written copy does not stay beside the list.
    if (!folder) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    }
  }
}

}  // namespace

// A list word that names no key of the corpus's index is said when the list
// is accepted, typed or taken from its file; the list is kept as it is and
// the dialogue goes on. A word ending with "*" is present when some key
// begins with what precedes the star.
TEST_F(WordListTest, WordsAbsentFromTheIndexAreSaidAndKept) {
  ProgramState& ps = programState();
  // The corpus MINI with an alphabetical index of these records.
  const auto useIndex = [&](const char* records) {
    ps.dataDir = dir_.string() + "/";
    ps.corpusBase = "MINI";
    std::ofstream alp(dir_ / "MINI.ALP", std::ios::binary);
    alp << records;
  };
  const char* records = "fatalis 1/0/*fatum 2 +1.0E-02/1/*res+publica 1/1/*";
  useIndex(records);
  Selection list;
  const char* words[] = {"fatum", "fatus", "fat*", "fal*", "res publica", "Fatum"};
  for (const char* w : words) list.words[++list.wordCount] = w;
  EXPECT_EQ(absentWords(list), (std::vector<std::string>{"fatus", "fal*", "Fatum"}));

  struct Case {
    const char* what;
    const char* listFile;  // empty: no saved list
    const char* keys;
    const char* said;      // row 12 of the message window
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"typed", "", "fatum<Down>fatus<Down>fat*<Enter> O", "Mot absent du corpus : fatus",
       {"fatum", "fatus", "fat*"}},
      {"several", "", "fatus<Down>res publica<Down>zz*<Enter> N", "Mots absents du corpus : fatus, zz*",
       {"fatus", "res publica", "zz*"}},
      {"taken from the file", "fatalis\r\nfatuus\r\n", "ON ", "Mot absent du corpus : fatuus",
       {"fatalis", "fatuus"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    useIndex(records);
    if (*c.listFile) writeList(c.listFile);
    addKeys(c.keys);
    editWordList(1);
    EXPECT_EQ(keysLeft(), 0u);
    EXPECT_FALSE(ps.backToMenu);
    EXPECT_EQ(wordsOf(selectionRecord(1)), c.words);
    bool said = false;
    for (std::size_t n = 0; n < waits().size(); ++n) said = said || waitRow(n, 12).find(c.said) != std::string::npos;
    EXPECT_TRUE(said) << c.said;
  }
  // More absent words than a line of the message window holds: said over as
  // many windows as they need, each cut between two words.
  SetUp();
  useIndex(records);
  addKeys("fatuus<Down>fortunna<Down>virtutem<Down>amicus<Down>abcdefghijklmnopqrstuvwx<Enter>  N");
  editWordList(1);
  EXPECT_EQ(keysLeft(), 0u);
  std::vector<std::string> said;
  for (std::size_t n = 0; n < waits().size(); ++n) {
    std::string row = waitRow(n, 12);
    const std::size_t first = row.find_first_not_of(" │");
    const std::size_t last = row.find_last_not_of(" │");
    if (first == std::string::npos || waitRow(n, 13).find("Appuyez sur une touche") == std::string::npos) continue;
    row = row.substr(first, last - first + 1);
    if (said.empty() || said.back() != row) said.push_back(row);
  }
  EXPECT_EQ(said, (std::vector<std::string>{"Mots absents du corpus : fatuus, fortunna,",
                                            "virtutem, amicus, abcdefghijklmnopqrstuvwx"}));

  // Everything present: no message, the keep question follows the grid at once.
  SetUp();
  useIndex("fatalis 1/0/*fatum 2/1/*");
  addKeys("fat*<Enter>N");
  editWordList(1);
  EXPECT_EQ(keysLeft(), 0u);
  EXPECT_EQ(wordsOf(selectionRecord(1)), (std::vector<std::string>{"fat*"}));
  EXPECT_NE(waitRow(waits().size() - 1, 25).find("conserver"), std::string::npos);
}
