// The civilisation lexicon and its browser, the notes it opens and the
// picture list.
#include "info/notes.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "corpus/file_access.h"
#include "info/info_fixture.h"
#include "info/info_viewer.h"
#include "platform/codepage.h"
#include "ui/windows.h"

namespace {

TEST(ParseNotion, TheThreeFormsAndOddLines) {
  struct Case {
    const char* line;
    const char* word;
    std::int32_t first, last;
    const char* pictures;
  };
  const Case cases[] = {
      {"aqueduc/12-14/3 7", "aqueduc", 12, 14, "3 7"},
      {"forum/9", "forum", 9, 9, ""},
      {"consul/14-15", "consul", 14, 15, ""},
      {"aqueduc/4/1", "aqueduc", 4, 4, "1"},
      {"un mot bien trop long pour la liste/5", "un mot bien trop lon", 5, 5, ""},
      {"vide/3/", "vide", 3, 3, ""},
      {"espaces/ 2 - 3 /4", "espaces", 2, 3, "4"},
      {"sans barre", "sans barre", 0, 0, ""},
      {"lettres/a-b", "lettres", 0, 0, ""},
      {"/7", "", 7, 7, ""},
  };
  for (const Case& c : cases) {
    const Notion n = parseNotion(c.line);
    EXPECT_EQ(notionWord(n), c.word) << c.line;
    EXPECT_EQ(n.firstPage, c.first) << c.line;
    EXPECT_EQ(n.lastPage, c.last) << c.line;
    EXPECT_EQ(notionPictures(n), c.pictures) << c.line;
  }
  EXPECT_EQ(parseNotion("aqueduc/12-14/3 7").label, "aqueduc/3 7");
  EXPECT_EQ(parseNotion("forum/9").label, "forum");
}

class NotesTest : public InfoTest {
 protected:
  // A lexicon of n notions "notion 1" .. "notion n", notion k on page k, and
  // a notes file whose page k is "NOTE k" then "texte k".
  void writeNotions(int n) {
    std::string lexicon, notes;
    for (int k = 1; k <= n; ++k) {
      lexicon += "notion " + std::to_string(k) + "/" + std::to_string(k) + (k == 3 ? "-3/2 5" : "") + "\r\n";
      notes += "<Epg=" + std::to_string(k) + ">NOTE " + std::to_string(k) + "\r\ntexte " + std::to_string(k) + "\r\n";
    }
    writeFile("SERMOTA.LEX", lexicon);
    writeFile("SERMOTA.CIV", notes);
    loadLexicon();
  }

  // The window "civilisation" sits at columns 55..80 once moved left: row r of
  // its inside is screen row r + 2, and a row shows "   " + the word.
  static std::string browserRow(const std::string& text) {
    std::string row = "│" + text;
    row.append(24 - text.size(), ' ');
    return row + "│";
  }
  // Text of the browser's inside row r in wait screen n (its 24 cells).
  std::string browserCells(std::size_t n, int r) const {
    const auto rows = waitScreen(n);
    const std::string& row = rows.at(static_cast<std::size_t>(r + 1));
    // Columns 56..79: skip 55 characters (frame characters are 3 bytes in UTF-8).
    std::size_t i = 0;
    for (int col = 1; col < 56; ++col) decodeUtf8(row, i);
    std::size_t j = i;
    for (int col = 56; col <= 79; ++col) decodeUtf8(row, j);
    std::string cells = row.substr(i, j - i);
    while (!cells.empty() && cells.back() == ' ') cells.pop_back();
    return cells;
  }
  // The row of the marker in wait screen n, 0 when none.
  int markedRow(std::size_t n) const {
    for (int r = 1; r <= 21; ++r)
      if (browserCells(n, r).rfind(" ►", 0) == 0) return r;
    return 0;
  }
  // The notion on row r of wait screen n ("notion k" gives k).
  int notionOnRow(std::size_t n, int r) const {
    const std::string cells = browserCells(n, r);
    const auto at = cells.find("notion ");
    return at == std::string::npos ? 0 : std::stoi(cells.substr(at + 7));
  }
};

TEST_F(NotesTest, TheLexiconIsLoadedOnlyWhenItHoldsNotions) {
  EXPECT_FALSE(civilisationAvailable());
  loadLexicon();  // no file
  EXPECT_FALSE(civilisationAvailable());
  writeFile("SERMOTA.LEX", "");
  loadLexicon();
  EXPECT_FALSE(civilisationAvailable());
  writeFile("SERMOTA.LEX", cp437("âge d'or/1\r\n\r\naqueduc/4-4/1\r\nforum/22-22/2 3"));
  loadLexicon();
  ASSERT_TRUE(civilisationAvailable());
  ASSERT_EQ(notesState().notions.size(), 3u);  // the blank line names nothing
  EXPECT_EQ(notionWord(notesState().notions[0]), cp437("âge d'or"));
  EXPECT_EQ(notesState().notions[2].firstPage, 22);
  EXPECT_EQ(notionPictures(notesState().notions[2]), "2 3");
}

TEST_F(NotesTest, BrowsingThirtyNotions) {
  writeNotions(30);
  keys("<Up><Down><PgDn><Down><PgDn><Up><Up><PgUp><Esc>");
  browseNotions();
  ASSERT_EQ(waitScreenCount(), 9u);
  struct Step {
    std::size_t screen;
    int firstNotion;  // on row 1
    int row;          // marked
  };
  const Step steps[] = {
      {0, 1, 1},    // the first page, row 1
      {1, 1, 1},    // Up on row 1 of the first page stays
      {2, 1, 2},    // Down
      {3, 10, 2},   // PgDn: the last page stays full, notions 10 to 30, same row
      {4, 10, 3},   // Down
      {5, 10, 3},   // PgDn on the last page does nothing
      {6, 10, 2},   // Up
      {7, 10, 1},   // Up
      {8, 1, 1},    // PgUp: the first page, same row
  };
  for (const Step& st : steps) {
    SCOPED_TRACE("screen " + std::to_string(st.screen));
    EXPECT_EQ(notionOnRow(st.screen, 1), st.firstNotion);
    EXPECT_EQ(notionOnRow(st.screen, 21), st.firstNotion + 20);
    EXPECT_EQ(markedRow(st.screen), st.row);
  }
  // Title, frame and key bar of the browser.
  const auto first = waitScreen(0);
  EXPECT_NE(first[1].find("Notions disponibles"), std::string::npos) << first[1];
  EXPECT_EQ(browserCells(0, 1), " ► notion 1");
  EXPECT_EQ(browserCells(0, 2), "   notion 2");
  EXPECT_EQ(waitRow(0, 25), std::string(69, ' ') + "F3 RETOUR");
  EXPECT_EQ(Window_CurrentName(), "console");
  EXPECT_TRUE(inZone2());
  EXPECT_EQ(screenRow(25), "");
}

TEST_F(NotesTest, TheEdgesOfTheListStopTheSelection) {
  writeNotions(30);
  // Row 21 of the last page: Down does nothing. Up on row 1 of the last page
  // goes to row 21 of the previous one.
  std::string script = "<PgDn><Up>";
  for (int k = 0; k < 22; ++k) script += "<Down>";
  keys(script + "<Esc>");
  browseNotions();
  ASSERT_EQ(waitScreenCount(), 25u);
  EXPECT_EQ(notionOnRow(2, 1), 1);
  EXPECT_EQ(markedRow(2), 21);
  EXPECT_EQ(notionOnRow(3, 1), 10);  // Down on row 21: row 1 of the next page
  EXPECT_EQ(markedRow(3), 1);
  const std::size_t last = waitScreenCount() - 1;
  EXPECT_EQ(notionOnRow(last, 1), 10);
  EXPECT_EQ(markedRow(last), 21);
  EXPECT_EQ(markedRow(last - 1), 21);

  resetNotes();
  writeNotions(4);
  const std::size_t seen = waitScreenCount();
  keys("<Down><Down><Down><Down><PgDn><Down><Esc>");
  browseNotions();
  EXPECT_EQ(markedRow(seen + 3), 4);
  EXPECT_EQ(markedRow(seen + 6), 4);  // the selection stays on the rows that exist
  EXPECT_EQ(browserCells(seen + 6, 5), "");
  // The browser starts at the top each time.
  keys("<Esc>");
  browseNotions();
  EXPECT_EQ(markedRow(waitScreenCount() - 1), 1);
}

// Enter shows the note of the selected notion in the work area (entry 1),
// then the browser comes back on the same row.
TEST_F(NotesTest, ANoteIsShownAndTheBrowserComesBackOnTheSameRow) {
  writeNotions(30);
  static std::string pictures;
  pictures.clear();
  infoViewerState().showPictures = +[](std::string_view list) { pictures = list; };
  programState().graphicsCapable = true;
  keys("<PgDn><Down><Enter><F7><F3><Enter><Esc><Esc>");
  browseNotions();
  ASSERT_EQ(waitScreenCount(), 8u);
  // Notion 11 is on row 2 of the second page.
  const auto note = waitScreen(3);
  EXPECT_EQ(waitRow(3, 3), shown("NOTE 11"));
  EXPECT_EQ(waitRow(3, 4), shown("texte 11"));
  EXPECT_EQ(waitRow(3, 5), inFrame(""));
  EXPECT_EQ(waitRow(3, 23), inFrame("              * * * * * * * Fin des informations * * * * * * *"));
  EXPECT_EQ(waitRow(3, 25), " Flèches DEPLACEMENT" + std::string(49, ' ') + "F3 RETOUR");
  EXPECT_TRUE(pictures.empty());  // notion 11 has no pictures: F7 does nothing
  EXPECT_EQ(note[1].find("Notions"), std::string::npos);
  // Back in the browser on the same page and row, the work area cleared.
  EXPECT_EQ(notionOnRow(5, 1), 10);
  EXPECT_EQ(markedRow(5), 2);
  EXPECT_EQ(waitRow(5, 3).substr(0, 56), "│" + std::string(53, ' '));

  // A notion whose pages hold no line.
  resetNotes();
  writeFile("SERMOTA.LEX", "perdu/99\r\nimages/3-3/2 5\r\n");
  loadLexicon();
  const std::size_t seen = waitScreenCount();
  keys("<Enter><Esc><Down><Enter><F7><Esc><Esc>");
  browseNotions();
  EXPECT_EQ(waitRow(seen + 1, 3), shown("Il n'y a pas d'informations prévues pour ce mot."));
  EXPECT_EQ(waitRow(seen + 4, 3), shown("NOTE 3"));
  EXPECT_EQ(pictures, "2 5");
}

// Over a result display the note opens in the half window and the result
// comes back under the browser.
TEST_F(NotesTest, OverAResultDisplayTheNoteUsesTheHalfWindow) {
  writeNotions(5);
  programState().menuChoice = 4;
  Screen_GotoXY(1, 1);
  Screen_Write("ligne de resultat");
  std::vector<std::string> before;
  for (int row = 0; row < 24; ++row) before.push_back(Screen_RowText(row));
  keys("<Down><Enter><Esc><Esc>");
  browseNotions();
  ASSERT_EQ(waitScreenCount(), 4u);
  EXPECT_EQ(waitRow(2, 15), shown("NOTE 2"));
  EXPECT_EQ(waitRow(2, 3), inFrame("ligne de resultat"));
  EXPECT_EQ(markedRow(3), 2);
  for (int row = 0; row < 24; ++row) EXPECT_EQ(Screen_RowText(row), before[static_cast<std::size_t>(row)]) << row + 1;
  EXPECT_TRUE(inZone2());
}

TEST_F(NotesTest, AMissingNotesFileShowsTheSystemErrorAndTheBrowserComesBack) {
  writeFile("SERMOTA.LEX", "forum/9\r\n");
  loadLexicon();
  keys("<Enter><Esc><Esc>");
  browseNotions();
  ASSERT_EQ(waitScreenCount(), 3u);
  EXPECT_NE(backend_->waitScreens()[1].find("Fichier non trouvé."), std::string::npos);
  EXPECT_EQ(markedRow(2), 1);
  EXPECT_FALSE(programState().backToMenu);
}

// Pictures stay possible only with the picture list, a graphics adapter and
// AQUEDUC1.PCX in the current directory.
TEST_F(NotesTest, ThePictureList) {
  namespace fs = std::filesystem;
  const fs::path kept = fs::current_path();
  fs::current_path(dir_);
  std::string list;
  for (int k = 1; k <= 45; ++k) list += "IMAGE" + std::to_string(k) + "LONGUE\r\n";
  struct Case {
    bool listFile, graphics, aqueduct, capable;
  };
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.listFile) + std::to_string(c.graphics) + std::to_string(c.aqueduct));
    resetNotes();
    fs::remove(path("SERMOTA.IMA"));
    fs::remove(path("AQUEDUC1.PCX"));
    if (c.listFile) writeFile("SERMOTA.IMA", list);
    if (c.aqueduct) writeFile("AQUEDUC1.PCX", "x");
    programState().graphicsCapable = c.graphics;
    loadPictureList();
    EXPECT_EQ(programState().graphicsCapable, c.capable);
  }
  fs::current_path(kept);
  // The last case read the list: 40 names, each cut to 8 characters.
  EXPECT_EQ(notesState().pictureCount, 40);
  EXPECT_EQ(pictureName(1), "IMAGE1LO");
  EXPECT_EQ(pictureName(40), "IMAGE40L");
  EXPECT_EQ(pictureName(41), "");
  EXPECT_EQ(pictureName(0), "");
}

// Files of random bytes (line ends, tags and slashes among them) are shown
// and browsed like any other.
TEST_F(NotesTest, GarbledFilesAreShownWithoutFault) {
  std::mt19937 random(20261222);
  const std::string alphabet = std::string("ab/-0123456789 <Epg=>\r\n\x1a\x00\x08\xff", 25);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::string lexicon, notes;
    for (int k = 0; k < 3000; ++k) {
      lexicon += alphabet[random() % alphabet.size()];
      notes += round % 2 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
    }
    writeFile("SERMOTA.LEX", lexicon);
    writeFile("SERMOTA.CIV", notes);
    resetNotes();
    loadLexicon();
    ASSERT_TRUE(civilisationAvailable());
    programState().menuChoice = static_cast<std::uint8_t>(1 + round % 3);
    keys("<PgDn><Down><Enter><PgDn><Down><F5><Down><F6><Up><PgUp><F3><PgUp><Up><Esc>");
    browseNotions();
    keys("<PgDn><Down><PgDn><F5><PgUp><Up><F3>");
    showInfoFile(path("SERMOTA.CIV"), 0, 99999, "", "");
    EXPECT_EQ(Window_CurrentName(), "console");
    EXPECT_TRUE(inZone2());
  }
  EXPECT_EQ(keysLeft(), 0u);
}

// The bundled lexicon opens the bundled notes.
TEST_F(NotesTest, TheBundledLexiconOpensItsNotes) {
  const std::string dir = File_ProgramDir();
  if (!File_Exists(dir + "SERMOTA.LEX") || !File_Exists(dir + "SERMOTA.CIV"))
    GTEST_SKIP() << "no SERMOTA.LEX and SERMOTA.CIV beside the test (build the sermota_data target)";
  programState().dataDir = dir;
  loadLexicon();
  ASSERT_TRUE(civilisationAvailable());
  keys("<Down><Down><Down><Enter><F3><Esc>");
  browseNotions();
  EXPECT_EQ(browserCells(0, 1), " ► âge d'or");
  EXPECT_EQ(waitRow(4, 3), shown("AQUEDUC (aquaeductus, us, m.)"));
}

}  // namespace
