// The message frame and box, the stop dialogue, yes/no questions and the
// continue prompt, driven by scripted keys and read back from the screen.
#include <numeric>

#include "platform/codepage.h"
#include "ui/dialogs.h"
#include "ui_fixture.h"

namespace {

// Drives the dialogues with scripted keys and checks two records: the live screen after a dialogue
// returns, and the snapshots the headless backend took each time the program waited for a key.
// Whatever a dialogue wipes on leaving can be seen only in the snapshots. A test calls start()
// first, because it sets capture, which the wait helpers dereference; calling it again gives the
// next case a fresh screen, state and key script.
class DialogsTest : public UiTest {
 protected:
  // A blank screen, the start-up state and a keyboard that gives these keys.
  void start(std::string_view keys) {
    capture = &startHeadless(keys);
    resetProgramState();
    resetZones();
  }

  // A screen where every cell differs from its neighbours, to see what a
  // dialogue covers and whether it comes back.
  static void patternScreen() {
    // The letter moves by 1 per column and 3 per row, the attribute by 1 both ways: (0,0) is 'a'
    // on 10h, its right neighbour 'b' on 11h, the one below 'd' on 11h. A block put back one cell
    // off therefore shows in the comparison.
    for (int row = 0; row < screenRows; ++row)
      for (int col = 0; col < screenColumns; ++col)
        videoCell(0, col, row) = Cell{static_cast<std::uint8_t>('a' + (col + 3 * row) % 26),
                                      static_cast<std::uint8_t>(0x10 + (col + row) % 16)};
  }
  // Text and attributes are joined so that one comparison before and after a dialogue catches a
  // change in either.
  static std::string fullScreen() { return Screen_DumpText() + Screen_DumpAttrs(); }

  // Row (1-based) of the text of the screen on which the program waited for key n (0-based).
  std::string waitRow(std::size_t n, int row) const { return lineOf(capture->waitScreens().at(n), row); }
  // Needs at least one recorded wait: with none, size() - 1 wraps to a huge index and at() throws.
  std::string lastWaitRow(int row) const { return waitRow(capture->waitScreens().size() - 1, row); }
  // Attribute of 1-based (col, row) on that screen.
  std::uint8_t waitAttr(std::size_t n, int col, int row) const {
    // The attribute dump holds two hex digits per cell with no separator, so column 61 starts at
    // offset 120.
    return static_cast<std::uint8_t>(std::stoi(lineOf(capture->waitAttrs().at(n), row).substr(2 * (col - 1), 2), nullptr, 16));
  }
  std::size_t keysUnread() const { return capture->keysLeft(); }

  // Skips row - 1 line ends to reach the row. The row must exist in the dump: a failed find gives
  // npos, and npos + 1 is 0, which is the first row again.
  static std::string lineOf(const std::string& dump, int row) {
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = dump.find('\n', start) + 1;
    return dump.substr(start, dump.find('\n', start) - start);
  }
  // Takes blanks off the right only; the indentation stays, since it proves the column where a
  // frame starts.
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  HeadlessBackend* capture = nullptr;
};

// Takes a string rather than a char because the box characters are several bytes long in UTF-8.
std::string times(std::string_view s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// Rows of the message frame on a blank screen, from its top border to its bottom border.
std::vector<std::string> frameRows(const std::vector<std::string>& lines) {
  // Seven blanks put the left border in column 8; with 63 cells inside, the right border falls in
  // column 72.
  const std::string pad(7, ' ');
  std::vector<std::string> rows{pad + "╔" + times("═", 63) + "╗", pad + "║" + std::string(63, ' ') + "║"};
  for (const std::string& line : lines) {
    // Counts characters, not bytes: an "é" is two bytes but one cell, and counting bytes would
    // pull the right border in by one.
    std::size_t chars = 0;
    for (std::size_t i = 0; i < line.size(); ++chars) decodeUtf8(line, i);
    // The blank after the border uses one of the 63 inner cells, leaving 62. "Fichier non trouvé."
    // has 19 characters and gets 43 blanks. A line may not exceed 62 characters, or the unsigned
    // subtraction wraps.
    rows.push_back(pad + "║ " + line + std::string(62 - chars, ' ') + "║");
  }
  // The second blank row brings the height to the number of lines plus 4, so one line takes rows
  // 12 to 16.
  rows.push_back(rows[1]);
  rows.push_back(pad + "╚" + times("═", 63) + "╝");
  return rows;
}

TEST(MessageLinesTest, CutsAfterTheLastBlankWithinSixtyAndLosesNothing) {
  const std::string word70(70, 'w');
  // Words take 5 cells up to "mot9 " and 6 from "mot10 " on, so the loop ends at 302 characters.
  // At 60 per line that needs at least six lines.
  const std::string long300 = [] {
    std::string s;
    for (int k = 0; s.size() < 300; ++k) s += "mot" + std::to_string(k) + " ";
    return s;
  }();
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::size_t> lengths;
  };
  // The blank where a line is cut stays at its end and counts in its length: 54 letters and a
  // blank give 55. Without a blank in the first 60 characters the cut falls at 60. In the long
  // word case "Le fichier " is 11, the word gives 60, and its last 10 letters with " manque." make
  // 18.
  const Case cases[] = {
      {"61 characters, last blank at 55", std::string(54, 'a') + " " + std::string(6, 'b'), {55, 6}},
      {"exactly 60 characters", std::string(30, 'a') + " " + std::string(29, 'b'), {60}},
      {"blank at 61 only", std::string(60, 'a') + " b", {60, 2}},
      {"word of 70 characters", word70, {60, 10}},
      {"long word after a short one", "Le fichier " + word70 + " manque.", {11, 60, 18}},
      {"empty", "", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = messageLines(c.text);
    std::vector<std::size_t> lengths;
    for (const std::string& line : lines) lengths.push_back(line.size());
    EXPECT_EQ(lengths, c.lengths);
    // Joining the lines with nothing between them must give the text back, so a cut may neither
    // drop nor add a blank.
    EXPECT_EQ(std::accumulate(lines.begin(), lines.end(), std::string()), c.text);
  }
  const std::vector<std::string> lines = messageLines(long300);
  EXPECT_GT(lines.size(), 4u);
  EXPECT_EQ(std::accumulate(lines.begin(), lines.end(), std::string()), long300);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 60u);
    // Compares addresses, not contents, so that only the last line is exempt. The words here are
    // short, so every other line must have been cut after a blank.
    if (&line != &lines.back()) {
      EXPECT_EQ(line.back(), ' ');
    }
  }
}

TEST_F(DialogsTest, LayoutOfOneAndTwoLinesAtTheirRows) {
  start("");
  const std::string sixty = std::string(30, 'a') + " " + std::string(29, 'b');
  layoutMessage(sixty);
  // Rows 11 and 17 are checked as blank so that a frame one row too tall does not pass.
  EXPECT_TRUE(screenRowsAre(11, {""}));
  EXPECT_TRUE(screenRowsAre(12, frameRows({sixty})));  // rows 12 to 16
  EXPECT_TRUE(screenRowsAre(17, {""}));
  EXPECT_EQ(attrAt(8, 12), programState().screenColours.frameAttr);
  EXPECT_EQ(attrAt(72, 16), programState().screenColours.frameAttr);
  // The border is in column 8 and a blank in column 9, so column 10 of row 14 is the first letter
  // of the text.
  EXPECT_EQ(attrAt(10, 14), 0x07);  // text in the current attribute

  start("");
  const std::string first = std::string(54, 'a') + " ";
  layoutMessage(first + "bbbbbb");
  EXPECT_TRUE(screenRowsAre(12, frameRows({first, "bbbbbb"})));
  EXPECT_TRUE(screenRowsAre(18, {""}));
}

TEST_F(DialogsTest, LongMessagesStayOnTheScreenWithAllTheirText) {
  struct Case {
    int lines;
    int top;
  };
  // Up to nine lines the frame grows downwards from row 12; beyond, it ends on row 24.
  for (const Case c : {Case{4, 12}, Case{9, 12}, Case{12, 9}, Case{20, 1}}) {
    // The frame is four rows taller than the text. Nine lines take 13 rows, 12 to 24; twelve take
    // 16, so the top moves up to 24 - 15 = 9; twenty take 24 and start on row 1, the most that
    // fits above row 25.
    SCOPED_TRACE(c.lines);
    start("");
    std::vector<std::string> lines;
    std::string text;
    for (int k = 0; k < c.lines; ++k) {
      // 59 letters and a blank fill a line exactly, so the message is cut where the test expects.
      // A different letter per line reveals a lost or swapped one.
      lines.push_back(std::string(59, static_cast<char>('a' + k)) + " ");
      text += lines.back();
    }
    layoutMessage(text);
    EXPECT_TRUE(screenRowsAre(c.top, frameRows(lines)));
    EXPECT_EQ(screenRow(25), "");
  }
  // A word longer than the frame continues on the next line.
  start("");
  layoutMessage("Le fichier " + std::string(70, 'W') + " manque.");
  EXPECT_TRUE(screenRowsAre(12, frameRows({"Le fichier ", std::string(60, 'W'), std::string(10, 'W') + " manque."})));
}

TEST_F(DialogsTest, LayoutDrawsOnTheWholeScreenAndGivesTheZoneBack) {
  start("");
  // Zone 2 starts at column 2, row 3. A frame placed relative to it would be shifted, so finding
  // it on row 12 at column 8 shows that whole-screen coordinates were used.
  selectZone(2);
  layoutMessage(cp437("Fichier non trouvé."));
  EXPECT_TRUE(screenRowsAre(12, frameRows({"Fichier non trouvé."})));
  EXPECT_EQ(currentZone(), 2);
}

TEST_F(DialogsTest, MessageBoxWaitsForF3OrEscAndPutsTheScreenBack) {
  // Each script has keys the box must ignore before the one that closes it. With no key left
  // unread afterwards, they were consumed without closing it early.
  for (const char* keys : {"x<Enter><F3>", "<F1><Esc>"}) {
    SCOPED_TRACE(keys);
    start(keys);
    patternScreen();
    selectZone(2);
    Screen_GotoXY(5, 7);
    const std::string before = fullScreen();

    messageBox("Le fichier existe.");

    EXPECT_EQ(keysUnread(), 0u);
    EXPECT_EQ(fullScreen(), before);
    // Closing the box sets backToMenu but not stopRequested, unlike an "O" in the stop dialogue,
    // which sets both.
    EXPECT_TRUE(programState().backToMenu);
    EXPECT_FALSE(programState().stopRequested);
    EXPECT_EQ(currentZone(), 2);
    EXPECT_EQ(Screen_WhereX(), 5);
    EXPECT_EQ(Screen_WhereY(), 7);
    // The screen has been restored by now, so the text is looked up in the last snapshot: border
    // on row 12, blank row 13, text on row 14.
    EXPECT_NE(lastWaitRow(14).find("║ Le fichier existe.    "), std::string::npos) << lastWaitRow(14);
    EXPECT_NE(lastWaitRow(25).find("F3 MENU"), std::string::npos);
  }
}

TEST_F(DialogsTest, StopDialogueTakesOOrNInEitherCaseAndIgnoresOtherKeys) {
  struct Case {
    const char* keys;
    bool stop;
  };
  // F3 and Esc are among the ignored keys: this dialogue can be left only by answering it.
  const Case cases[] = {{"o", true}, {"O", true}, {"n", false}, {"N", false}, {"x<Enter><F3><Esc><Up>1n", false},
                        {"<Del>zo", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    programState().backToMenu = true;  // cleared by the dialogue before it asks
    patternScreen();
    selectZone(2);
    Screen_GotoXY(3, 4);
    const std::string before = fullScreen();

    stopDialogue();

    EXPECT_EQ(keysUnread(), 0u);
    EXPECT_EQ(programState().backToMenu, c.stop);
    EXPECT_EQ(programState().stopRequested, c.stop);
    EXPECT_EQ(fullScreen(), before);
    EXPECT_EQ(currentZone(), 2);
    EXPECT_EQ(Screen_WhereX(), 3);
    EXPECT_EQ(Screen_WhereY(), 4);
    EXPECT_TRUE(cursorHidden());
  }
}

TEST_F(DialogsTest, StopDialogueFrameAndAnswerCell) {
  start("n");
  // Sets an attribute other than keyAttr, so that the answer cell, which keeps the caller's
  // attribute, stands out from the rest of the row.
  Screen_SetAttr(0x70);
  selectZone(3);
  stopDialogue();
  const std::string pad(15, ' ');
  EXPECT_EQ(trimmed(waitRow(0, 10)), pad + "╔" + times("═", 47) + "╗");
  EXPECT_EQ(trimmed(waitRow(0, 11)), pad + "║" + std::string(47, ' ') + "║");
  EXPECT_EQ(trimmed(waitRow(0, 12)), pad + "║  Voulez-vous arrêter le traitement ? (O/N)    ║");
  EXPECT_EQ(trimmed(waitRow(0, 13)), pad + "║" + std::string(47, ' ') + "║");
  EXPECT_EQ(trimmed(waitRow(0, 14)), pad + "╚" + times("═", 47) + "╝");
  const std::uint8_t keyAttr = programState().screenColours.keyAttr;
  // The question takes columns 19 to 59. Columns 60 and 62 enclose the answer cell, so a highlight
  // one cell too wide or misplaced is caught.
  for (int col : {16, 17, 60, 62, 63, 64}) EXPECT_EQ(waitAttr(0, col, 12), keyAttr) << col;
  EXPECT_EQ(waitAttr(0, 61, 12), 0x70);  // the answer cell
  EXPECT_EQ(waitAttr(0, 16, 10), keyAttr);
  EXPECT_EQ(waitAttr(0, 64, 14), keyAttr);
}

TEST_F(DialogsTest, AskYesNoAnswersAndEchoes) {
  struct Case {
    const char* keys;
    bool defaultAnswer;
    bool expected;
    const char* echo;
  };
  // Enter takes the default, O and N count in either case, and other keys are skipped without
  // changing the answer.
  const Case cases[] = {
      {"<Enter>", true, true, "O"}, {"<Enter>", false, false, "N"}, {"n", true, false, "N"},
      {"o", false, true, "O"},      {"x<Down><Tab>1N", true, false, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    start(c.keys);
    const std::uint8_t keyAttr = programState().screenColours.keyAttr;
    selectZone(2);
    const bool answer = askYesNo(2, 3, cp437("Voulez-vous la totalité du corpus"), c.defaultAnswer);

    EXPECT_EQ(answer, c.expected);
    EXPECT_EQ(keysUnread(), 0u);
    EXPECT_FALSE(programState().backToMenu);
    EXPECT_FALSE(programState().stopRequested);
    // Zone 2 starts at column 2, row 3: the question is at column 3, row 5.
    EXPECT_EQ(screenRow(5), std::string("  Voulez-vous la totalité du corpus ? (O/N) ") + c.echo);
    // The question's 33 characters and the 9 of " ? (O/N) " fill columns 3 to 44, so the answer is
    // echoed in column 45.
    EXPECT_EQ(attrAt(45, 5), keyAttr);
    EXPECT_EQ(attrAt(44, 5), 0x07);
    EXPECT_EQ(screenRow(25), "");  // the key bar is gone
    // The first snapshot precedes any key, so the letter shown there is the default.
    EXPECT_EQ(trimmed(waitRow(0, 5)), std::string("  Voulez-vous la totalité du corpus ? (O/N) ") +
                                          (c.defaultAnswer ? "O" : "N"));
    EXPECT_NE(waitRow(0, 25).find("F3 MENU"), std::string::npos);
    EXPECT_EQ(waitAttr(0, 45, 5), keyAttr);
  }
}

TEST_F(DialogsTest, AskYesNoLeftWithF3OrEscGivesTheDefaultAndAsksToStop) {
  for (const char* keys : {"<F3>", "<Esc>"}) {
    for (bool defaultAnswer : {true, false}) {
      SCOPED_TRACE(std::string(keys) + (defaultAnswer ? " O" : " N"));
      start(keys);
      // The result alone cannot tell F3 from Enter, as both give the default; a caller has to look
      // at the two flags.
      EXPECT_EQ(askYesNo(1, 1, "Question", defaultAnswer), defaultAnswer);
      EXPECT_TRUE(programState().backToMenu);
      EXPECT_TRUE(programState().stopRequested);
      EXPECT_EQ(screenRow(1), std::string("Question ? (O/N) ") + (defaultAnswer ? "O" : "N"));
      // The key bar stays when the question is left this way, whereas an answer wipes it.
      EXPECT_NE(screenRow(25).find("F3 MENU"), std::string::npos);
    }
  }
}

TEST_F(DialogsTest, ContinuePromptOnTheStatusRow) {
  struct Case {
    const char* keys;
    bool expected;
  };
  const std::string prompt = "Appuyez sur une touche pour continuer, F3 pour arrêter";
  for (const Case c : {Case{"a", true}, Case{"<Enter>", true}, Case{"<F2>", true}, Case{"<F3>", false},
                       Case{"<Esc>", false}}) {
    for (int zone : {1, 2, 5}) {
      SCOPED_TRACE(std::string(c.keys) + " zone " + std::to_string(zone));
      start(c.keys);
      selectZone(zone);
      EXPECT_EQ(continuePrompt(), c.expected);
      // F2 is an extended key; nothing may be left of it for the next read.
      EXPECT_EQ(keysUnread(), 0u);
      EXPECT_EQ(programState().backToMenu, !c.expected);
      EXPECT_EQ(programState().stopRequested, !c.expected);
      // The prompt starts in the region's first column, on screen row 23.
      const int col = zone == 1 ? 1 : 2;
      EXPECT_EQ(trimmed(lastWaitRow(23)), std::string(static_cast<std::size_t>(col - 1), ' ') + prompt);
      EXPECT_EQ(waitAttr(0, col, 23), programState().screenColours.keyAttr);
      EXPECT_EQ(screenRow(23), "");  // wiped once answered
    }
  }
}

}  // namespace
