// The information viewer: page tags, loading a page range, moving through
// the lines in the work area and in the windows over a result display, the
// Informations menu, and files that are missing or odd.
#include "info/info_viewer.h"

#include <string>
#include <vector>

#include "corpus/file_access.h"
#include "info/info_fixture.h"
#include "output/report.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

const std::string blankFrameRow = inFrame("");
const std::string keyBarEntry1 = " Flèches DEPLACEMENT" + std::string(49, ' ') + "F3 RETOUR  ";
const std::string topBorder = [] {
  std::string line = "┌";
  for (int i = 0; i < 78; ++i) line += "─";
  return line + "┐";
}();
const std::string bottomBorder = [] {
  std::string line = "└";
  for (int i = 0; i < 78; ++i) line += "─";
  return line + "┘";
}();

// Rows first..first+expected.size()-1 of a wait screen, with their numbers on failure.
::testing::AssertionResult rowsAre(const std::vector<std::string>& screen, int first,
                                   const std::vector<std::string>& expected) {
  std::string diff;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const std::size_t row = static_cast<std::size_t>(first) + k;
    const std::string actual = row - 1 < screen.size() ? screen[row - 1] : "<no row>";
    if (actual != expected[k])
      diff += "row " + std::to_string(row) + "\n  expected: |" + expected[k] + "|\n  actual:   |" + actual + "|\n";
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << diff;
}

// The lines "ligne 1" .. "ligne n" of a paging fixture, as shown from line first to last.
std::vector<std::string> shownLines(int first, int last) {
  std::vector<std::string> rows;
  for (int k = first; k <= last; ++k) rows.push_back(shown("ligne " + std::to_string(k)));
  return rows;
}

std::vector<std::string> blankRows(int count) { return std::vector<std::string>(static_cast<std::size_t>(count), blankFrameRow); }

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(InfoPageTag, TagsGiveTheirPageAndAreRemovedFromTheShownText) {
  struct Case {
    const char* line;
    bool tagged;
    std::int32_t page;
    const char* shownText;
  };
  const Case cases[] = {
      {"<Epg=12>Titre", true, 12, "Titre"},
      {"Texte sans balise", false, -1, "Texte sans balise"},
      {"<Epg=3>", true, 3, ""},
      {"<Epg=x7>Texte", true, 0, "Texte"},          // not a number
      {"<Epg=>Texte", true, 0, "Texte"},
      {"<Epg=123456>T", true, 12345, "T"},          // at most five characters are read
      {"<Epg= 4 >Texte", true, 4, "Texte"},
      {"<Epg=9 sans fin", true, 0, "<Epg=9 sans fin"},  // no ">": nothing is removed
      {"a>b<Epg=3>c", true, 0, "b<Epg=3>c"},        // the line's first ">" counts
      {"titre <Epg=5>suite", true, 5, "suite"},
  };
  for (const Case& c : cases) {
    std::int32_t page = -1;
    EXPECT_EQ(infoPageTag(c.line, page), c.tagged) << c.line;
    EXPECT_EQ(page, c.page) << c.line;
    EXPECT_EQ(infoShownText(c.line), c.shownText) << c.line;
  }
  EXPECT_EQ(infoNumber("99999999999"), 2147483647);
  EXPECT_EQ(infoNumber("-3"), 0);
}

// Which lines of a file a page range loads (entry 1, first screen).
TEST_F(InfoTest, APageRangeLoadsTheLinesOfItsPagesOnly) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> file;
    std::int32_t first, last;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"lines before the first tag are page 1",
       {"avant un", "avant deux", "<Epg=2>Titre deux", "texte deux"}, 1, 1, {"avant un", "avant deux"}},
      {"a first tag of page 2", {"avant un", "<Epg=2>Titre deux", "texte deux", "<Epg=3>trois"}, 2, 2,
       {"Titre deux", "texte deux"}},
      {"loading stops at the first tag beyond the range",
       {"<Epg=4>quatre", "<Epg=5>cinq", "texte cinq", "<Epg=6>six", "<Epg=5>encore cinq"}, 5, 5,
       {"cinq", "texte cinq"}},
      {"a tag and a title", {"<Epg=11>Onze", "<Epg=12>Titre"}, 12, 12, {"Titre"}},
      {"a page that is no number belongs to no page",
       {"<Epg=1>un", "<Epg=x>perdu", "perdu aussi", "<Epg=1>retour"}, 1, 1, {"un", "retour"}},
      {"a page range over several pages", {"<Epg=1>un", "<Epg=2>deux", "<Epg=3>trois", "<Epg=4>quatre"}, 2, 3,
       {"deux", "trois"}},
  };
  std::size_t screen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("CAS.INF", infoFile(c.file));
    Screen_Clear();
    keys("<F3>");
    showInfoFile(path("CAS.INF"), c.first, c.last, "", "");
    std::vector<std::string> expected;
    for (const auto& line : c.expected) expected.push_back(shown(line));
    const auto rows = waitScreen(screen++);
    EXPECT_TRUE(rowsAre(rows, 3, concat(expected, blankRows(20 - static_cast<int>(expected.size())))));
    EXPECT_TRUE(rowsAre(rows, 23, {inFrame("              * * * * * * * Fin des informations * * * * * * *")}));
  }
}

TEST_F(InfoTest, PagingAndScrollingInTheWorkArea) {
  std::string file = cp437("<Epg=1>ligne 1\r\n");
  for (int k = 2; k <= 25; ++k) file += (k == 16 ? "<Epg=2>" : "") + ("ligne " + std::to_string(k)) + "\r\n";
  writeFile("PAGES.INF", file);
  keys("<Down><Down><Down><Down><Down><PgDn><Up><PgUp><PgUp><PgDn><F3>");
  showInfoFile(path("PAGES.INF"), 1, 100, "", "");
  ASSERT_EQ(waitScreenCount(), 11u);
  const std::string endLine = inFrame("              * * * * * * * Fin des informations * * * * * * *");
  struct Step {
    std::size_t screen;
    int first, last;  // lines on rows 3.. of the screen
    bool atEnd;
  };
  const Step steps[] = {
      {0, 1, 20, false},   // the first page
      {1, 2, 21, false},   // Down: one line on
      {5, 6, 25, true},    // the last line reached: the end on the status line
      {6, 6, 25, true},    // PgDn at the end does nothing
      {7, 5, 24, false},   // Up: one line back, the end mark goes
      {8, 1, 20, false},   // PgUp: back to the first line
      {9, 1, 20, false},   // PgUp on the first line does nothing
      {10, 21, 25, true},  // PgDn: the next lines, the rest of the page blank
  };
  for (const Step& st : steps) {
    SCOPED_TRACE("screen " + std::to_string(st.screen));
    const auto rows = waitScreen(st.screen);
    EXPECT_TRUE(rowsAre(rows, 3, concat(shownLines(st.first, st.last), blankRows(20 - (st.last - st.first + 1)))));
    EXPECT_TRUE(rowsAre(rows, 23, {st.atEnd ? endLine : blankFrameRow}));
    EXPECT_TRUE(rowsAre(rows, 25, {keyBarEntry1}));
  }
  EXPECT_FALSE(programState().stopRequested);
  EXPECT_FALSE(programState().backToMenu);
  EXPECT_EQ(screenRow(25), "");
  EXPECT_TRUE(inZone2());
}

// Over a result display the viewer works in the half window, F5 switches to
// the large window and back, F6 moves the half window, and everything under
// it comes back at the end.
TEST_F(InfoTest, OverAResultDisplayTheWindowsZoomAndMoveAndTheDisplayComesBack) {
  ProgramState& s = programState();
  s.menuChoice = 3;
  s.endReached = true;
  s.stopRequested = true;
  for (int row = 1; row <= 21; ++row) {
    Screen_GotoXY(1, row);
    Screen_Write("resultat " + std::to_string(row));
  }
  const std::string before = Screen_DumpText();
  std::string file;
  for (int k = 1; k <= 30; ++k) file += "ligne " + std::to_string(k) + "\r\n";
  writeFile("CORP.INF", file);
  keys("<F5><Down><F5><F6><F5><F6><F5><F6><F3>");
  showInfoFile(corpusFileName("INF"), 1, 100, "", "");
  ASSERT_EQ(waitScreenCount(), 9u);

  const std::string& top = topBorder;
  // The half window: rows 15..23 hold 9 lines, the result above stays.
  auto half = waitScreen(0);
  EXPECT_TRUE(rowsAre(half, 14, concat({top}, shownLines(1, 9))));
  EXPECT_TRUE(rowsAre(half, 3, {inFrame("resultat 1")}));
  EXPECT_TRUE(rowsAre(half, 25, {" Flèches DEPLACEMENT  F5 ZOOM  F6 HAUT/BAS" + std::string(27, ' ') + "F3 RETOUR  "}));
  // F5: the large window, 20 lines from the same top line.
  EXPECT_TRUE(rowsAre(waitScreen(1), 2, concat(concat({top}, shownLines(1, 20)), {blankFrameRow})));
  // Down in the large window, then F5 back to 9 lines from the new top.
  EXPECT_TRUE(rowsAre(waitScreen(3), 14, concat({top}, shownLines(2, 10))));
  EXPECT_TRUE(rowsAre(waitScreen(3), 3, {inFrame("resultat 1")}));
  // F6: the half window at the top of the screen.
  EXPECT_TRUE(rowsAre(waitScreen(4), 2, concat({top}, shownLines(2, 10))));
  EXPECT_TRUE(rowsAre(waitScreen(4), 15, {inFrame("resultat 13")}));
  // F5 while moved: the large window; F6 is ignored there.
  EXPECT_TRUE(rowsAre(waitScreen(5), 3, shownLines(2, 21)));
  EXPECT_EQ(waitScreen(6), waitScreen(5));
  // F5: the half window again, still at the top; F6 puts it back at row 14.
  EXPECT_TRUE(rowsAre(waitScreen(7), 3, shownLines(2, 10)));
  EXPECT_TRUE(rowsAre(waitScreen(8), 15, shownLines(2, 10)));

  // Afterwards: the result display as it was, its zone, its end mark, a
  // fresh page for the report writer, the flags clear, the key bar cleared.
  EXPECT_EQ(Screen_DumpText(), before);
  EXPECT_EQ(currentZone(), 2);
  EXPECT_TRUE(inZone2());
  EXPECT_EQ(Window_CurrentName(), "console");
  EXPECT_EQ(Window_Find(cp437("moitié"))->y, 14);
  EXPECT_TRUE(s.endReached);
  EXPECT_FALSE(s.stopRequested);
  EXPECT_FALSE(s.backToMenu);
  EXPECT_EQ(reportState().lineOnPage, s.pageLength + 1);
}

TEST_F(InfoTest, OverAResultDisplayTheLastLinesWaitWithoutAnEndText) {
  programState().menuChoice = 5;
  std::string file;
  for (int page = 1; page <= 5; ++page)
    for (int k = 1; k <= 12; ++k)
      file += (k == 1 ? "<Epg=" + std::to_string(page) + ">" : "") + "page " + std::to_string(page) + " ligne " +
              std::to_string(k) + "\r\n";
  writeFile("DIDI.INF", file);
  keys("<PgDn><PgDn><Down><Esc>");
  showInfoFile(path("DIDI.INF"), 3, 3, "", "");
  ASSERT_EQ(waitScreenCount(), 4u);
  EXPECT_EQ(waitRow(0, 15), shown("page 3 ligne 1"));
  EXPECT_EQ(waitRow(0, 23), shown("page 3 ligne 9"));
  // PgDn: the last three lines of page 3, nothing of page 4; then nothing moves.
  for (std::size_t screen = 1; screen <= 3; ++screen) {
    EXPECT_EQ(waitRow(screen, 15), shown("page 3 ligne 10"));
    EXPECT_EQ(waitRow(screen, 17), shown("page 3 ligne 12"));
    EXPECT_EQ(waitRow(screen, 18), blankFrameRow);
    EXPECT_EQ(waitRow(screen, 23), blankFrameRow);
  }
}

// Lines wider than the window are cut at its edge, never wrapped; control
// characters are drawn, not obeyed.
TEST_F(InfoTest, LinesLongerThanTheScreenAreCutAtTheWindowEdge) {
  writeFile("LONG.INF", std::string(100, 'x') + "\r\nsuite\r\n" + std::string(300, 'y') + "\r\nfin\bbip\a\r\n");
  for (int choice : {1, 2}) {
    SCOPED_TRACE(choice);
    programState().menuChoice = static_cast<std::uint8_t>(choice);
    keys("<F3>");
    showInfoFile(path("LONG.INF"), 1, 1, "", "");
    const auto rows = waitScreen(static_cast<std::size_t>(choice - 1));
    const int first = choice == 1 ? 3 : 15;
    EXPECT_TRUE(rowsAre(rows, first,
                        {shown(std::string(73, 'x')), shown("suite"), shown(std::string(73, 'y')), shown("fin◘bip•")}));
  }
}

TEST_F(InfoTest, AMissingFileShowsTheSystemErrorAndTheCallerGoesOn) {
  for (int choice : {1, 3}) {
    SCOPED_TRACE(choice);
    ProgramState& s = programState();
    s.menuChoice = static_cast<std::uint8_t>(choice);
    const std::size_t seen = waitScreenCount();
    keys("<Esc>");
    showInfoFile(path("ABSENT.INF"), 1, 100, "", "");
    ASSERT_EQ(waitScreenCount(), seen + 1);
    EXPECT_NE(backend_->waitScreens()[seen].find("Fichier non trouvé."), std::string::npos);
    EXPECT_FALSE(s.stopRequested);
    EXPECT_FALSE(s.backToMenu);
    EXPECT_EQ(Window_CurrentName(), "console");
    EXPECT_TRUE(inZone2());
  }
}

TEST_F(InfoTest, APageRangeWithoutLinesShowsTheEmptyMessage) {
  // Empty, unterminated, only tags of other pages, pages that are no number.
  const std::string files[] = {"", "<Epg=1>un", "<Epg=1>un\r\n<Epg=2>deux\r\n", "<Epg=page>x\r\n<Epg=?>y\r\n",
                               std::string("\x1a\x1a", 2)};
  const std::string message = cp437("Il n'y a pas d'informations prévues pour ce mot.");
  std::size_t screen = 0;
  for (const std::string& contents : files) {
    SCOPED_TRACE(contents);
    writeFile("VIDE.CIV", contents);
    Screen_Clear();
    keys("<PgDn><Down><Up><F3>");
    showInfoFile(path("VIDE.CIV"), 7, 8, message, "");
    screen += 4;
    const auto rows = waitScreen(screen - 1);
    EXPECT_TRUE(rowsAre(rows, 3, concat({shown("Il n'y a pas d'informations prévues pour ce mot.")}, blankRows(20))));
  }
}

// F7 is offered, and runs the picture viewer, only with a picture list, a
// screen that can show pictures and a picture viewer.
TEST_F(InfoTest, PicturesAreOfferedOnlyWhenTheyCanBeShown) {
  static std::string received;
  static int calls = 0;
  writeFile("NOTE.CIV", "<Epg=1>Note\r\n");
  struct Case {
    const char* pictures;
    bool graphics;
    bool viewer;
    bool offered;
  };
  const Case cases[] = {
      {"3 7", true, true, true}, {"", true, true, false}, {"3 7", false, true, false}, {"3 7", true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pictures) + (c.graphics ? " graphics" : "") + (c.viewer ? " viewer" : ""));
    received.clear();
    calls = 0;
    programState().graphicsCapable = c.graphics;
    infoViewerState().showPictures = c.viewer ? +[](std::string_view list) {
      received = list;
      ++calls;
    } : nullptr;
    const std::size_t seen = waitScreenCount();
    keys("<F7><F3>");
    showInfoFile(path("NOTE.CIV"), 1, 1, "", c.pictures);
    const std::string bar = waitRow(seen, 25);
    EXPECT_EQ(bar, c.offered ? " Flèches DEPLACEMENT" + std::string(38, ' ') + "F7 IMAGE   F3 RETOUR"
                             : " Flèches DEPLACEMENT" + std::string(49, ' ') + "F3 RETOUR");
    EXPECT_EQ(calls, c.offered ? 1 : 0);
    if (c.offered) {
      EXPECT_EQ(received, "3 7");
    }
  }
}

// The Informations menu, with and without the photographic credits.
TEST_F(InfoTest, TheInformationsMenu) {
  keys("<Down><Down><Down><Down><Enter>");
  showInformations();
  ASSERT_EQ(waitScreenCount(), 5u);
  const auto menu = waitScreen(0);
  EXPECT_TRUE(rowsAre(menu, 2,
                      {topBorder,
                       blankFrameRow, blankFrameRow, blankFrameRow, blankFrameRow,
                       inFrame("          ►        Logiciel"),
                       inFrame("                   Catilinaires"),
                       inFrame("                   Textes latins"),
                       inFrame("                   Civilisation"),
                       inFrame("                   Retour au menu précédent"),
                       blankFrameRow,
                       inFrame("             Choisissez avec les touches ↑ et ↓, puis validez avec <┘ "),
                       blankFrameRow}));
  EXPECT_EQ(waitRow(4, 11), inFrame("          ►        Retour au menu précédent"));

  programState().graphicsCapable = true;
  keys("<Up><Enter>");
  showInformations();
  const auto withCredits = waitScreen(5);
  EXPECT_TRUE(rowsAre(withCredits, 11,
                      {inFrame("                   Crédits photographiques"),
                       inFrame("                   Retour au menu précédent")}));
  EXPECT_EQ(waitRow(6, 12), inFrame("          ►        Retour au menu précédent"));
}

// Each line of the menu shows its file; Civilisation needs the lexicon.
TEST_F(InfoTest, TheInformationsMenuShowsEachFile) {
  writeFile("DIDI.INF", "<Epg=1>logiciel\r\n<Epg=12>au-del\x85\r\n");
  writeFile("CATILINA.INF", "<Epg=1>catilinaires\r\n");
  writeFile("TEXTELAT.INF", "<Epg=100>textes\r\n<Epg=101>non\r\n");
  writeFile("SERMOTA.LIS", "<Epg=2>credits\r\n");
  programState().graphicsCapable = true;
  keys("<Enter><F3>"
       "<Down><Enter><F3>"
       "<Down><Down><Enter><F3>"
       "<Down><Down><Down><Enter>"
       "<Up><Up><Enter><F3>"
       "<Up><Enter>");
  showInformations();
  ASSERT_EQ(waitScreenCount(), 19u);
  EXPECT_EQ(waitRow(1, 3), shown("logiciel"));
  EXPECT_EQ(waitRow(1, 4), blankFrameRow);
  EXPECT_EQ(waitRow(4, 3), shown("catilinaires"));
  EXPECT_EQ(waitRow(8, 3), shown("textes"));
  EXPECT_EQ(waitRow(8, 4), blankFrameRow);
  // Civilisation without a lexicon: the menu comes back at once.
  EXPECT_EQ(waitRow(13, 7), inFrame("          ►        Logiciel"));
  EXPECT_EQ(waitRow(16, 3), shown("credits"));
}

// A page of the bundled software description, as the user sees it.
TEST_F(InfoTest, TheFirstPageOfTheBundledSoftwareDescription) {
  const std::string dir = File_ProgramDir();
  if (!File_Exists(dir + "DIDI.INF")) GTEST_SKIP() << "no DIDI.INF beside the test (build the sermota_data target)";
  programState().dataDir = dir;
  keys("<Enter><PgDn><F3><Down><Down><Down><Down><Enter>");
  showInformations();
  ASSERT_EQ(waitScreenCount(), 8u);
  const auto page = waitScreen(1);
  EXPECT_TRUE(rowsAre(
      page, 2,
      {topBorder,
       shown("SERMOTA : PRESENTATION ET MENU « INFORMATIONS »"),
       blankFrameRow,
       shown("SERMOTA sert à étudier des textes latins dont chaque mot porte, caché,"),
       shown("son analyse : lemme (forme du dictionnaire), partie du discours, puis"),
       shown("déclinaison, genre, nombre et cas, ou conjugaison, personne, voix, mode"),
       shown("et temps. Un corpus est divisé en parties (un discours, un auteur...)."),
       blankFrameRow,
       shown("Dans le menu principal, choisissez une ligne avec les flèches et"),
       shown("validez avec la touche Entrée (<┘). Sur les écrans de résultats, la"),
       shown("dernière ligne rappelle les touches : F2 ou PgDn montre la page"),
       shown("suivante, F3 ou Echap ramène au menu ; quand elles sont proposées, les"),
       shown("flèches et PgUp font revenir en arrière. F1 ouvre l'aide : notices de"),
       shown("civilisation, traduction et vocabulaire du corpus (s'ils existent),"),
       shown("présentation du corpus, et page de ce texte sur la ligne en cours."),
       blankFrameRow,
       shown("La ligne « Informations » ouvre un petit menu : « Logiciel » (ce texte),"),
       shown("« Catilinaires » et « Textes latins » (présentation des deux corpus),"),
       shown("« Civilisation » (notices de civilisation romaine) et, si l'écran peut"),
       shown("montrer des images, « Crédits photographiques ». PgDn et flèche basse"),
       shown("avancent, PgUp et flèche haute reculent, F3 sort."),
       blankFrameRow,
       bottomBorder,
       keyBarEntry1}));
  // PgDn: page 2 fills the next screen.
  EXPECT_EQ(waitRow(2, 3), shown("RECHERCHE DANS LES TEXTES"));
}

}  // namespace
