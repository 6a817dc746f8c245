// Named windows: placement, frames and titles, save-under, snapshots, the
// chain of previous windows and the messages that end the program on misuse.
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "ui_fixture.h"

namespace {

using WindowsTest = UiTest;

// A screen where every cell differs from its neighbours in character and attribute.
void patternScreen() {
  // One step right changes the letter by 1 and the attribute by 1, one step down changes them by 3
  // and 1: cell (0, 0) is 'a' in 00h, the one below it 'd' in 01h. A block put back one column or
  // row off therefore shows.
  for (int row = 0; row < screenRows; ++row)
    for (int col = 0; col < screenColumns; ++col)
      videoCell(0, col, row) = Cell{static_cast<std::uint8_t>('a' + (col + 3 * row) % 26),
                                    static_cast<std::uint8_t>((col + row) % 16)};
}

// Text and attributes joined into one string, so that a single comparison covers both halves of
// the cells.
std::string fullScreen() { return Screen_DumpText() + Screen_DumpAttrs(); }

std::string dots(int n) { return std::string(static_cast<std::size_t>(n), '.'); }

TEST_F(WindowsTest, OpeningMovesAWindowThatDoesNotFitAndKeepsThePlace) {
  struct Case {
    const char* name;
    bool framed;
    int x, y, width, height;
    int openX, openY;
  };
  // A frame adds two columns and two rows around the declared size. "aide" is 22 wide outside, and
  // 60 + 22 - 1 = 81 passes column 80, so it opens at 59. "bas" is 7 high outside and would end on
  // row 26, so it moves up to 19. "nu" has no frame: 75 + 10 - 1 = 84, hence 71.
  const Case cases[] = {
      {"aide", true, 60, 2, 20, 5, 59, 2},           {"civilisation", true, 60, 2, 24, 21, 55, 2},
      {"info", true, 2, 2, 78, 21, 1, 2},            {"moitié", true, 2, 14, 78, 9, 1, 14},
      {"bas", true, 10, 20, 10, 5, 10, 19},          {"nu", false, 75, 1, 10, 1, 71, 1},
      {"coin", false, 75, 24, 10, 3, 71, 23},        {"tient", true, 10, 5, 10, 5, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = cp437(c.name);
    Window_Make(name, "", c.framed, c.x, c.y, c.width, c.height);
    // The second round opens the same declaration again and expects the same place. The close at
    // the end of each round is needed, because opening an open window ends the program.
    for (int opening = 1; opening <= 2; ++opening) {
      Window_Open(name, true);
      const TextWindow* w = Window_Find(name);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->x, c.openX);
      EXPECT_EQ(w->y, c.openY);
      const int border = c.framed ? 1 : 0;
      // The inner bounds are 0-based and absolute while x and y are 1-based, hence the + 1. For
      // "aide" the inside runs from column 60 to 79, with the frame on 59 and 80.
      EXPECT_EQ(w->innerMinX + 1, c.openX + border);
      EXPECT_EQ(w->innerMaxX + 1, c.openX + border + c.width - 1);
      EXPECT_EQ(w->innerMaxY + 1, c.openY + border + c.height - 1);
      if (c.framed) {
        EXPECT_EQ(charAt(c.openX + c.width + 1, c.openY), "┐");
      }
      Window_Close(name);
    }
  }
}

TEST_F(WindowsTest, DeclarationCutsTheSize) {
  // The limits apply at declaration, before any opening: a framed window keeps 80 - 2 columns and
  // 25 - 2 rows for its inside, an unframed one can take the whole 80 × 25.
  Window_Make("cadre", "", true, 1, 1, 100, 30);
  Window_Make("plein", "", false, 1, 1, 100, 30);
  EXPECT_EQ(Window_Find("cadre")->width, 78);
  EXPECT_EQ(Window_Find("cadre")->height, 23);
  EXPECT_EQ(Window_Find("plein")->width, 80);
  EXPECT_EQ(Window_Find("plein")->height, 25);
}

TEST_F(WindowsTest, FramedWindowShowsBorderTitleAndClearedInside) {
  fillScreen('.', 0x07);
  Window_Make("aide", "Aide", true, 60, 2, 20, 5);
  Window_SetTitleAttr("aide", 0x74);
  Window_Open("aide", false);
  Screen_Write("Texte");

  const std::string inside = "│" + std::string(20, ' ') + "│";
  // The outer rectangle covers columns 59 to 80 and rows 2 to 8. Rows 1 and 9 are compared too, so
  // that drawing outside it is noticed.
  EXPECT_TRUE(screenRowsAre(1, {dots(80),
                                dots(58) + "┌────────Aide────────┐",
                                dots(58) + "│Texte               │",
                                dots(58) + inside, dots(58) + inside, dots(58) + inside, dots(58) + inside,
                                dots(58) + "└────────────────────┘", dots(80)}));
  // Columns 57 to 69: two cells of background, the corner and eight dashes in the frame's 7F, then
  // "Ai" in 74. Setting the title attribute leaves the frame's alone.
  EXPECT_EQ(attrsOf(57, 2, 13), "07 07 7F 7F 7F 7F 7F 7F 7F 7F 7F 74 74");
  EXPECT_EQ(attrsOf(58, 3, 4), "07 7F 70 70");
  EXPECT_EQ(attrAt(80, 8), 0x7F);
  EXPECT_EQ(Screen_Attr(), 0x70);
  // The cursor is relative to the inside of the window: five letters written from column 1 leave
  // it on column 6 of row 1.
  EXPECT_EQ(Screen_WhereX(), 6);
  EXPECT_EQ(Screen_WhereY(), 1);
}

TEST_F(WindowsTest, TitleIsCentredAndCutToTheOuterWidth) {
  struct Case {
    const char* title;
    const char* topRow;  // outer width 12
  };
  // Ten cells lie between the corners. "AB" leaves 8, four on each side; "ABC" leaves 7, three on
  // the left and the odd one on the right. Of fourteen letters the first ten remain, and the
  // corners are kept.
  const Case cases[] = {
      {"", "┌──────────┐"},           {"AB", "┌────AB────┐"},
      {"ABC", "┌───ABC────┐"},        {"ABCDEFGHIJ", "┌ABCDEFGHIJ┐"},
      {"ABCDEFGHIJKLMN", "┌ABCDEFGHIJ┐"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each round declares "titre" again, which ends the program unless the earlier declaration has
    // been dropped first.
    resetWindows();
    Window_Init();
    Window_Make("titre", c.title, true, 1, 1, 10, 2);
    Window_Open("titre", false);
    EXPECT_EQ(screenRow(1), c.topRow);
    Window_Close("titre");
  }
  Window_Make("long", std::string(70, 'T'), true, 1, 1, 78, 2);
  // The stored title is limited to 63 characters by the declaration itself; the window, 78 columns
  // wide inside, would have had room for all 70.
  EXPECT_EQ(Window_Find("long")->title.size(), 63u);
}

TEST_F(WindowsTest, ClosingRestoresTheScreenAndTheConsole) {
  patternScreen();
  // Attribute and cursor are moved away from their start-up values, so that the checks below can
  // tell a restored console from one that was merely reset.
  Screen_SetAttr(0x1E);
  Screen_GotoXY(7, 9);
  const std::string before = fullScreen();

  Window_Make("menu2", "", true, 21, 5, 35, 13);
  Window_Open("menu2", true);
  Screen_Write("Contenu de la fenêtre");
  Window_Close("menu2");

  EXPECT_EQ(fullScreen(), before);
  EXPECT_EQ(Window_CurrentName(), "console");
  EXPECT_EQ(Screen_Attr(), 0x1E);
  EXPECT_EQ(Screen_WhereX(), 7);
  EXPECT_EQ(Screen_WhereY(), 9);
  EXPECT_EQ(Screen_RegionWidth(), 80);
  EXPECT_EQ(Screen_RegionHeight(), 25);
  EXPECT_FALSE(Window_Find("menu2")->isOpen);
  // The saved cells belong to one opening only: closing puts them back and leaves no buffer
  // behind, though the window stays declared.
  EXPECT_EQ(Window_Find("menu2")->saveUnder, nullptr);
}

TEST_F(WindowsTest, ClosingAWindowThatIsNotCurrentRelinksTheChain) {
  patternScreen();
  const std::string before = Screen_DumpText();
  const VideoPage cells = videoState().pages[0];
  Window_Make("a", "", true, 1, 1, 10, 3);
  Window_Make("b", "", true, 20, 1, 10, 3);
  Window_Make("c", "", true, 40, 1, 10, 3);
  Window_Open("a", true);
  Window_Open("b", true);
  Window_Open("c", true);
  // The cursor is placed in "c" before "b" is closed, to show that repairing the screen under
  // another window does not disturb the current one.
  Screen_GotoXY(3, 2);

  Window_Close("b");
  EXPECT_EQ(Window_CurrentName(), "c");
  EXPECT_EQ(Screen_WhereX(), 3);
  EXPECT_EQ(Screen_WhereY(), 2);
  EXPECT_EQ(Screen_Attr(), 0x70);
  // The frame of "c" stands on column 40, so its inside starts on column 41, which is 40 when
  // counted from 0.
  EXPECT_EQ(videoState().regionLeft, 40);  // c's inside, 0-based
  // The outer rectangle of "b": columns 20 to 31 and rows 1 to 5, here counted from 0. The three
  // windows do not overlap, so these cells must show the pattern again while "a" and "c" are still
  // open.
  for (int row = 0; row < 5; ++row)
    for (int col = 19; col < 31; ++col)
      EXPECT_EQ(videoCell(0, col, row), cells[static_cast<std::size_t>(row * screenColumns + col)])
          << "column " << col + 1 << " row " << row + 1;
  EXPECT_EQ(charAt(40, 1), "┌");
  // With "b" taken out, "c" must point to "a", or closing "c" would go back to a closed window.
  // The ASSERT stops the test before the next line follows a null pointer.
  ASSERT_NE(Window_Find("c")->previous, nullptr);
  EXPECT_EQ(Window_Find("c")->previous->name, "a");

  Window_Close("c");
  EXPECT_EQ(Window_CurrentName(), "a");
  Window_Close("a");
  EXPECT_EQ(Window_CurrentName(), "console");
  EXPECT_EQ(Screen_DumpText(), before);
}

TEST_F(WindowsTest, ClosingWithoutSaveUnderClearsTheOuterRectangleWithTheCurrentAttribute) {
  for (const bool current : {true, false}) {
    SCOPED_TRACE(current ? "closed while current" : "closed while another is current");
    resetWindows();
    Window_Init();
    fillScreen('.', 0x07);
    Window_Make("w", "Titre", true, 10, 5, 6, 2);
    Window_Make("autre", "", true, 40, 5, 6, 2);
    Window_SetTextAttr("w", 0x1E);
    // Opened with false, the window keeps no copy of what it covers, so closing it can only blank
    // the area.
    Window_Open("w", false);
    if (!current) Window_Open("autre", true);
    Window_Close("w");
    for (int row = 5; row <= 8; ++row) {
      // The outer rectangle spans columns 10 to 17 and rows 5 to 8. The ten characters from offset
      // 8 are columns 9 to 18, one untouched dot on each side of eight blanks.
      EXPECT_EQ(Screen_RowText(row - 1).substr(8, 10), "." + std::string(8, ' ') + ".") << "row " << row;
      // 1E is the text attribute of "w". It is expected in both rounds, even when "autre", which
      // has a different one, is current.
      EXPECT_EQ(attrsOf(9, row, 10), "07 1E 1E 1E 1E 1E 1E 1E 1E 07") << "row " << row;
    }
    EXPECT_EQ(Window_CurrentName(), current ? "console" : "autre");
  }
}

TEST_F(WindowsTest, NamesAgreeingInTheirFirst20CharactersAreOneWindow) {
  const std::string name20 = "abcdefghijklmnopqrst";
  Window_Make(name20 + "-premier", "", true, 1, 1, 10, 3);
  // Declared with one ending and opened with another: both names are cut to the same 20 characters
  // before they are compared.
  Window_Open(name20 + "-second", false);
  EXPECT_EQ(Window_CurrentName(), name20);
  EXPECT_EQ(Window_Find(name20 + "XYZ"), Window_Find(name20));
  // Cutting is not prefix matching: a name of 19 characters stays as it is and finds nothing.
  EXPECT_EQ(Window_Find(name20.substr(0, 19)), nullptr);
}

TEST_F(WindowsTest, SelectMovesRegionAttributeAndCursor) {
  Screen_SetAttr(0x07);
  Screen_GotoXY(5, 20);
  Window_Make("a", "", true, 1, 1, 20, 5);
  Window_Make("b", "", false, 40, 10, 20, 5);
  Window_SetTextAttr("a", 0x1E);
  Window_Open("a", true);
  Screen_Write("abc");
  Window_Open("b", true);
  Screen_Write("xy");

  // Each switch has to store the cursor of the window being left and load that of the one entered.
  // "abc" left column 4 in "a", "xy" column 3 in "b", and the console was left at (5, 20).
  Window_Select("a");
  EXPECT_EQ(Screen_Attr(), 0x1E);
  EXPECT_EQ(Screen_WhereX(), 4);
  EXPECT_EQ(videoState().cursorCol, 4);  // absolute, 0-based: inside starts at column 2
  Window_Select("console");
  EXPECT_EQ(Screen_Attr(), 0x07);
  EXPECT_EQ(Screen_WhereX(), 5);
  EXPECT_EQ(Screen_WhereY(), 20);
  Screen_GotoXY(9, 9);
  // Selecting the window that is already current must keep the live cursor at column 9 and not
  // load the older stored column 5.
  Window_Select("console");
  EXPECT_EQ(Screen_WhereX(), 9);
  Window_Select("b");
  EXPECT_EQ(Screen_WhereX(), 3);
  // "b" has no frame, so its first inside row is screen row 10, or 9 counted from 0.
  EXPECT_EQ(videoState().cursorRow, 9);
  Window_Select("console");
  EXPECT_EQ(Screen_WhereX(), 9);
  EXPECT_EQ(Screen_WhereY(), 9);
}

TEST_F(WindowsTest, SnapshotBringsAHiddenWindowBack) {
  Window_Make("menu1", "Choix", true, 1, 2, 35, 13);
  Window_Make("message", "", true, 50, 20, 10, 2);
  Window_Open("menu1", true);
  Screen_WriteLn("Ligne 1");
  Screen_Write("Ligne 2");
  Window_Open("message", true);
  Screen_GotoXY(4, 2);

  // "menu1" is not current here: saving it must take its cells and cursor and then return to
  // "message" with the cursor where it was.
  Window_Save("menu1");
  EXPECT_EQ(Window_CurrentName(), "message");
  EXPECT_EQ(Screen_WhereX(), 4);
  EXPECT_EQ(Screen_WhereY(), 2);
  // Two bytes, character and attribute, for each cell of the inside; the frame is not part of the
  // snapshot.
  EXPECT_EQ(Window_Find("menu1")->snapshotSize, 35u * 13u * 2u);
  Window_Close("message");
  const std::string shown = fullScreen();
  Window_Close("menu1");
  // Closing has removed the contents from the screen, and opening draws an empty inside even
  // though a snapshot exists. Only Window_Restore brings the text back.
  Window_Open("menu1", false);
  EXPECT_EQ(screenRow(3), "│" + std::string(35, ' ') + "│");

  // The second round shows that restoring does not use up the snapshot. The cursor comes back with
  // it: seven letters on the second line leave it at (8, 2).
  for (int round = 1; round <= 2; ++round) {
    Window_Restore("menu1");
    EXPECT_EQ(fullScreen(), shown);
    EXPECT_EQ(Screen_WhereX(), 8);
    EXPECT_EQ(Screen_WhereY(), 2);
  }
}

TEST_F(WindowsTest, RestoreWithoutSnapshotOnlyVisitsTheWindow) {
  Window_Make("a", "", true, 1, 1, 10, 3);
  Window_Make("b", "", true, 30, 1, 10, 3);
  Window_Open("a", true);
  Screen_Write("abc");
  Window_Open("b", true);
  Screen_GotoXY(2, 2);
  const std::string before = fullScreen();
  Window_Restore("a");
  EXPECT_EQ(fullScreen(), before);
  EXPECT_EQ(Window_CurrentName(), "b");
  EXPECT_EQ(Screen_WhereX(), 2);
  EXPECT_EQ(Screen_WhereY(), 2);
}

TEST_F(WindowsTest, StartUpForcesATextModeAndChoosesTheTitleAttribute) {
  struct Case {
    std::uint8_t mode, modeAfter, titleAttr;
  };
  for (const Case c : {Case{1, 3, 0x7F}, Case{2, 2, 0x0F}, Case{3, 3, 0x7F}, Case{7, 7, 0x0F}}) {
    SCOPED_TRACE(int{c.mode});
    // The mode has to be set before Window_Init, which reads it to choose the defaults that later
    // declarations take. Mode 1 is replaced by 3; modes 2 and 7 are kept and give 0F where mode 3
    // gives 7F.
    videoState().mode = c.mode;
    resetWindows();
    Window_Init();
    Window_Make("w", "", true, 1, 1, 5, 5);
    EXPECT_EQ(Bios_VideoMode(), c.modeAfter);
    EXPECT_EQ(Window_Find("w")->titleAttr, c.titleAttr);
    EXPECT_EQ(Window_Find("w")->frameAttr, c.titleAttr);
    EXPECT_EQ(Window_Find("w")->textAttr, 0x70);
  }
}

// Misuse: the message and "Une touche SVP." in red on black at the console's
// cursor, one key read, exit code 0.
class WindowMisuseTest : public UiTest {
 protected:
  // Runs act in a child process; the child's final screen goes to screenFile.
  void runChild(const std::function<void()>& act, std::string_view keys) {
    std::vector<KeyEvent> script;
    std::string error;
    ASSERT_TRUE(parseKeyScript(keys, script, error));
    HeadlessOutputs outputs;
    outputs.screenFile = screenFile;
    outputs.attrsFile = attrsFile;
    // The backend carries the scripted keys and the names of the output files, so it must be in
    // place before act runs.
    Platform_SetBackend(std::make_unique<HeadlessBackend>(script, outputs));
    // The message starts at the console's cursor, so this is why the test reads it on row 10 and
    // the key prompt on row 11.
    Screen_GotoXY(1, 10);
    Window_Make("aide", "", true, 60, 2, 20, 5);
    Window_Make("info", "", true, 2, 2, 78, 21);
    // If act returns, the process has not ended, and EXPECT_EXIT counts that as a failure.
    act();
  }
  // Rows count from 1, and trailing blanks are dropped. A file that cannot be opened gives an
  // empty string, so the comparison fails and substr(0, n) does not throw.
  static std::string rowOf(const std::string& file, int row) {
    std::ifstream in(file);
    std::string line;
    for (int k = 0; k < row && std::getline(in, line); ++k) {
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  // Named after the process: ctest runs the cases of this suite side by side.
  // On Windows the death test's child is a new process that runs the whole
  // executable alone: there the name is the suite's.
#ifdef _WIN32
  const std::string stem = ::testing::TempDir() + "sermota_misuse";
#else
  const std::string stem = ::testing::TempDir() + "sermota_misuse_" + std::to_string(::getpid());
#endif
  // Members are initialised in the order of their declaration, so stem must stay above the two
  // names built from it.
  const std::string screenFile = stem + "_screen.txt";
  const std::string attrsFile = stem + "_attrs.txt";
};

TEST_F(WindowMisuseTest, EachMisuseShowsItsMessageAndEndsTheProgram) {
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string message;
  };
  const std::string notOpen = "Erreur - Tentative de fermer ou utiliser une fenêtre non ouverte : aide";
  const Case cases[] = {
      {"make twice", [] { Window_Make("aide", "", false, 1, 1, 5, 5); },
       "Erreur - Fenêtre déjà été créée avec Window_Make : aide"},
      {"make twice, 20 characters", [] { Window_Make("abcdefghijklmnopqrstA", "", false, 1, 1, 5, 5);
                                         // The names differ only in their 21st character, so the
                                         // second declaration meets the first, and the message
                                         // shows the shortened name.
                                         Window_Make("abcdefghijklmnopqrstB", "", false, 1, 1, 5, 5); },
       "Erreur - Fenêtre déjà été créée avec Window_Make : abcdefghijklmnopqrst"},
      {"open undeclared", [] { Window_Open("nulle", true); },
       "Erreur - Tentative d'utiliser une fenêtre qui n'existe pas/plus : nulle"},
      {"move undeclared", [] { Window_Move("nulle", 1, 1); },
       "Erreur - Tentative d'utiliser une fenêtre qui n'existe pas/plus : nulle"},
      {"open twice", [] { Window_Open("aide", true); Window_Open("aide", true); },
       "Erreur - Fenêtre déjà ouverte : aide"},
      {"select closed", [] { Window_Select("aide"); }, notOpen},
      {"close closed from a window", [] { Window_Open("info", true); Window_Close("aide"); }, notOpen},
      {"save closed", [] { Window_Save("aide"); }, notOpen},
      {"restore closed", [] { Window_Restore("aide"); }, notOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a child that wrote no screen could pass on the picture left by the case before
    // it.
    std::remove(screenFile.c_str());
    // The child reads "x" as the key the message waits for. The empty pattern accepts any output
    // on stderr.
    EXPECT_EXIT(runChild(c.act, "x"), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(rowOf(screenFile, 10).substr(0, c.message.size()), c.message);
    EXPECT_EQ(rowOf(screenFile, 11).substr(0, 15), "Une touche SVP.");
    // The attribute file has two hexadecimal digits for each cell and no separator, so four
    // characters are the first two cells, both 04, red on black.
    EXPECT_EQ(rowOf(attrsFile, 10).substr(0, 4), "0404");
    EXPECT_EQ(rowOf(attrsFile, 11).substr(0, 4), "0404");
  }
}

TEST_F(WindowMisuseTest, MisuseWaitsForAKey) {
  // With no key left the headless run ends with status 3 while waiting.
  EXPECT_EXIT(runChild([] { Window_Open("nulle", true); }, ""), ::testing::ExitedWithCode(3), "");
}

}  // namespace
