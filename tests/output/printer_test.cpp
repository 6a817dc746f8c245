// Print mode: the bytes that reach the printer, page breaks, repeated column
// titles, interrupted runs, the host destinations and the printer dialogue.
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "output_fixture.h"

namespace {

class PrinterTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    device = tempDir() + "/printer.txt";
    Port_SetDestinationOverride(device);
    ProgramState& ps = programState();
    ps.printMode = true;
    ps.printerOn = true;
    ps.pageLength = 20;
    ps.headerTitle = "TITRE";
    ps.pageTitle = "PAGE";
  }

  std::string printed() const { return readBytes(device); }

  // The printed pages, split at the form feeds.
  std::vector<std::string> pages() const {
    std::vector<std::string> out(1);
    for (char c : printed()) {
      if (c == '\f')
        out.emplace_back();
      else
        out.back() += c;
    }
    return out;
  }

  static int rowsOf(const std::string& page) {
    int rows = 0;
    for (std::size_t i = page.find("\n\r"); i != std::string::npos; i = page.find("\n\r", i + 2)) ++rows;
    return rows;
  }

  // How many of the screens the program waited on showed the text.
  int waitsShowing(const std::string& utf8) const {
    int n = 0;
    for (const std::string& screen : backend->waitScreens())
      if (screen.find(utf8) != std::string::npos) ++n;
    return n;
  }

  std::string device;
};

TEST_F(PrinterTest, FormFeedAfterEverySixteenthRowTitlesIncluded) {
  ReportKind titled;  // headerTitle and pageTitle are printed
  titled.printsHeaderTitle = titled.printsPageTitle = true;
  Out_Describe(titled);
  Out_Begin();
  for (int i = 1; i <= 38; ++i) Out_Line("ligne " + std::to_string(i));
  Out_End();
  const std::vector<std::string> p = pages();
  ASSERT_EQ(p.size(), 4u) << printed();
  EXPECT_EQ(rowsOf(p[0]), 16);
  EXPECT_EQ(rowsOf(p[1]), 16);
  EXPECT_EQ(rowsOf(p[2]), 8);
  EXPECT_EQ(p[3], "");
  const std::string titles = std::string(36, ' ') + "TITRE\n\r" + std::string(36, ' ') + "PAGE\n\r";
  EXPECT_EQ(p[0].substr(0, titles.size() + 9), titles + "ligne 1\n\r");
  EXPECT_EQ(p[1].substr(0, 10), "ligne 15\n\r");
  EXPECT_FALSE(printerState().deviceOpen);
  EXPECT_NE(screenRow(23).find("Fin de l'édition sur imprimante"), std::string::npos) << screenRow(23);
  // The screen shows nothing of the report itself.
  EXPECT_EQ(screenRow(3), "");
}

// A device may take UTF-8: every character of the line, box drawing,
// accents and the paragraph sign of the references (15h) included, is its
// UTF-8 sequence, while the line ends and the form feed stay single bytes. The variable of the device wins over the one of
// every device; without either the bytes are code page 437.
TEST_F(PrinterTest, UTF8DevicesTakeEveryCharacterInUTF8) {
  struct Case {
    const char* forDevice;  // SERMOTA_PRINTER1_ENCODING, null: unset
    const char* forAll;     // SERMOTA_PRINTER_ENCODING, null: unset
    bool utf8;
  };
  const Case cases[] = {
      {nullptr, nullptr, false}, {"utf-8", nullptr, true}, {nullptr, "UTF-8", true},
      {"cp437", "utf-8", false}, {nullptr, "utf8", true},  {"latin1", nullptr, false},
  };
  const std::string line = cp437("│ Décliné ┌─┐ é à ç » page 3 § 1.2");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.forDevice ? c.forDevice : "-") + " / " + (c.forAll ? c.forAll : "-"));
    SetUp();
    std::filesystem::remove(device);
    setEnvironment("SERMOTA_PRINTER1_ENCODING", c.forDevice);
    setEnvironment("SERMOTA_PRINTER_ENCODING", c.forAll);
    Out_Describe(ReportKind{});
    Out_Begin();
    Out_Line(line);
    Out_End();
    setEnvironment("SERMOTA_PRINTER1_ENCODING", nullptr);
    setEnvironment("SERMOTA_PRINTER_ENCODING", nullptr);
    const std::string expected = (c.utf8 ? cp437ToUtf8(line) : line) + "\n\r\f";
    EXPECT_EQ(printed(), expected);
  }
}

TEST_F(PrinterTest, LineEndsAreLineFeedThenCarriageReturnAndTitlesRepeatOnNewPages) {
  ProgramState& ps = programState();
  Out_Describe(listingKind);
  ps.partCount = 2;
  Out_Begin();
  reportState().headerLine = "HDR";
  for (int i = 1; i <= 16; ++i) Out_Line("0123456789");
  Out_Line("next");
  Printer_Close();
  const std::string bytes = printed();
  // Two title rows, then fourteen lines of ten bytes, each with its row end.
  const std::string titles = std::string(36, ' ') + "TITRE\n\r" + std::string(36, ' ') + "PAGE\n\r";
  EXPECT_EQ(bytes.substr(0, titles.size() + 12), titles + "0123456789\n\r");
  // The column titles open the new page: their own CR LF, then an empty row.
  const std::size_t ff = bytes.find('\f');
  ASSERT_NE(ff, std::string::npos);
  EXPECT_EQ(bytes.substr(ff), "\fHDR\r\n\n\r0123456789\n\r0123456789\n\rnext\n\r");
  EXPECT_EQ(reportState().lineOnPage, 6);
}

TEST_F(PrinterTest, SelectedWordsCarryTheirMarksAndEmptyContextLinesAreNotPrinted) {
  Out_Describe(contextsKind);
  Out_Begin();
  const std::size_t start = printed().size();
  Out_NewLine();
  Out_Text("arma ");
  printerState().printMarkOn = "[";
  printerState().printMarkOff = "]";
  Out_Text("virum");
  printerState().printMarkOn.clear();
  printerState().printMarkOff.clear();
  Out_Text("que");
  Out_EndLine();
  Out_Text(" , ;");
  Out_EndLine();
  Out_Text("cano");
  Out_EndLine();
  Printer_Close();
  EXPECT_EQ(printed().substr(start), "     arma [virum]que\n\r     cano\n\r");
  EXPECT_EQ(reportState().resultsFirst, nullptr);  // nothing is stored in print mode
}

struct InterruptCase {
  const char* name;
  std::int64_t bytesAccepted;
  std::string reached;
};

// Cases print as their names in test listings.
void PrintTo(const InterruptCase& c, std::ostream* os) { *os << c.name; }

class PrinterInterruptTest : public PrinterTest, public ::testing::WithParamInterface<InterruptCase> {};

TEST_P(PrinterInterruptTest, FirstFailedByteStopsTheRunWithOneMessage) {
  ProgramState& ps = programState();
  Out_Describe(textKind);  // no title rows
  Out_Begin();
  Port_SetByteLimit(GetParam().bytesAccepted);
  addKeys("<F3>");  // leaves the message box
  Out_Line("0123456789");
  Out_Line("suite");
  Out_End();
  EXPECT_EQ(printed(), GetParam().reached);
  EXPECT_FALSE(ps.printerOn);
  EXPECT_TRUE(ps.backToMenu);
  EXPECT_EQ(waitsShowing("Impression interrompue !"), 1);
  EXPECT_EQ(keysLeft(), 0u);
  // The message box put the screen back.
  EXPECT_EQ(screenRow(14), "");
}

INSTANTIATE_TEST_SUITE_P(Failures, PrinterInterruptTest,
                         ::testing::Values(InterruptCase{"InTheMiddleOfALine", 4, "0123"},
                                           InterruptCase{"OnTheLineFeedCarriageReturnNotSent", 10, "0123456789"},
                                           InterruptCase{"OnTheCarriageReturn", 11, "0123456789\n"}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(PrinterTest, PrinterThatCannotBeOpenedIsReportedAndPrintingStops) {
  Port_SetDestinationOverride(tempDir() + "/no-such-folder/LPT1.txt");
  Out_Describe(listingKind);
  addKeys("<F3>");
  Out_Begin();
  EXPECT_FALSE(programState().printerOn);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(waitsShowing("Impression impossible sur LPT1 : Chemin non trouvé."), 1);
  Out_Line("rien");
  Out_End();
  EXPECT_EQ(keysLeft(), 0u);
}

TEST_F(PrinterTest, ReportDeviceLeftOpenByAnInterruptionIsReopenedCleanly) {
  Out_Describe(textKind);
  Out_Begin();
  Port_SetByteLimit(0);
  addKeys("<F3>");
  Out_Line("x");
  EXPECT_TRUE(printerState().deviceOpen);  // an interrupted run does not close it
  // Print mode switched on again: the next run opens the device anew.
  Port_SetByteLimit(-1);
  programState().printerOn = true;
  programState().backToMenu = false;
  Out_Begin();
  Out_Line("y");
  Out_End();
  EXPECT_EQ(printed(), "y\n\r\f");
}

// The host side: commands run without a shell (on Windows the same is
// tested with a command of the test build).
class PrinterPortTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
#ifdef _WIN32
    GTEST_SKIP() << "tee and true are POSIX commands";
#endif
  }
};

TEST_F(PrinterPortTest, CommandReceivesTheBytesOnItsStandardInput) {
  const std::string path = tempDir() + "/tee-out.txt";
  Port_SetDestinationOverride("|tee " + path);
  ASSERT_TRUE(Port_Open(1, "unused"));
  for (char c : std::string("abc\n\r")) ASSERT_TRUE(Port_WriteByte(static_cast<std::uint8_t>(c)));
  EXPECT_TRUE(Port_Close());
  EXPECT_EQ(readBytes(path), "abc\n\r");
}

TEST_F(PrinterPortTest, CommandThatEndsMakesWritesFailInsteadOfEndingTheProgram) {
  Port_SetDestinationOverride("|true");
  ASSERT_TRUE(Port_Open(1, "unused"));
  bool failed = false;
  for (int i = 0; i < 1 << 22 && !failed; ++i) failed = !Port_WriteByte('x');
  EXPECT_TRUE(failed);
  Port_Close();
}

// A command that stops reading (a stuck spooler) fills its pipe: the
// printer is given up on F3 or Esc typed while it waits, or after the stall
// limit, and the close does not wait for the command to end either.
TEST_F(PrinterPortTest, CommandThatStopsReadingNeverFreezesTheProgram) {
  struct Case {
    const char* name;
    bool typeF3;
    std::int64_t stallLimitMs;
  };
  for (const Case& c : {Case{"F3 typed while the pipe is full", true, 600000},
                        Case{"Esc typed while the pipe is full", false, 600000},
                        Case{"nothing typed: the stall limit", false, 300}}) {
    SCOPED_TRACE(c.name);
    resetPrinter();
    startHeadless("<Esc>");  // leaves the message box
    backend = static_cast<HeadlessBackend*>(&platformBackend());
    if (c.stallLimitMs > 1000)
      backend->typeAhead({c.typeF3 ? KeyEvent::extended(scanF3) : KeyEvent::character(keyEsc)});
    printerState().stallLimitMs = c.stallLimitMs;
    Port_SetDestinationOverride("|sleep 30");
    ProgramState& ps = programState();
    ps.printerOn = true;
    ps.backToMenu = false;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Printer_Open(1));
    // Far more than any pipe holds.
    Printer_Text(ps.printerOn, std::string(4 << 20, 'x'));
    EXPECT_FALSE(ps.printerOn);
    EXPECT_TRUE(ps.backToMenu);
    EXPECT_EQ(keysLeft(), 0u);
    ASSERT_FALSE(backend->waitScreens().empty());
    EXPECT_NE(backend->waitScreens().back().find("Impression interrompue !"), std::string::npos);
    Printer_Close();
    EXPECT_FALSE(Port_IsOpen());
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
  }
  // Everything sent fits in the pipe, but the command does not end: the close
  // gives it the stall limit, then stops it.
  resetPrinter();
  startHeadless();
  printerState().stallLimitMs = 300;
  Port_SetDestinationOverride("|sleep 30");
  bool on = true;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(Printer_Open(1));
  Printer_Line(on, "une ligne");
  EXPECT_TRUE(on);
  Printer_Close();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 10.0);
}

TEST_F(PrinterPortTest, MissingCommandDoesNotOpen) {
  Port_SetDestinationOverride("|sermota-no-such-command");
  EXPECT_FALSE(Port_Open(1, "unused"));
  EXPECT_EQ(File_LastError(), 2);
  EXPECT_FALSE(Port_IsOpen());
}

TEST_F(PrinterPortTest, DefaultDeviceFileIsAppendedTo) {
  programState().startDir = tempDir() + "/";
  ASSERT_TRUE(Printer_Open(2));
  bool on = true;
  Printer_Line(on, "un");
  Printer_Close();
  ASSERT_TRUE(Printer_Open(2));
  Printer_Line(on, "deux");
  Printer_Close();
  EXPECT_EQ(readBytes(tempDir() + "/LPT2.txt"), "un\r\ndeux\r\n");
}

struct SetupCase {
  const char* name;
  const char* keys;
  bool accepted;
  int number;
  std::string firstMark;
};

// Cases print as their names in test listings.
void PrintTo(const SetupCase& c, std::ostream* os) { *os << c.name; }

class PrinterSetupTest : public OutputTest, public ::testing::WithParamInterface<SetupCase> {};

TEST_P(PrinterSetupTest, AsksTheNumberAndTheMarks) {
  ProgramState& ps = programState();
  ps.printerOn = false;  // an earlier run failed
  printerState().printerNumber = 1;
  addKeys(GetParam().keys);
  EXPECT_EQ(Printer_Setup(), GetParam().accepted);
  EXPECT_EQ(keysLeft(), 0u);
  EXPECT_EQ(printerState().printerNumber, GetParam().number);
  EXPECT_EQ(printerState().selectionMarks[1].on.str(), GetParam().firstMark);
  EXPECT_EQ(ps.printerOn, GetParam().accepted);
  EXPECT_EQ(ps.backToMenu, !GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogue, PrinterSetupTest,
    ::testing::Values(SetupCase{"NumberAndMarks", "x03<Enter>O", true, 3, "*"},
                      SetupCase{"DefaultNumberNoMarks", "<Enter><Enter>", true, 1, ""},
                      SetupCase{"EscOnTheNumber", "5<Esc>", false, 1, ""},
                      SetupCase{"F3OnTheMarks", "4<Enter><F3>", false, 1, ""}),
    [](const auto& c) { return std::string(c.param.name); });

// Every line of the dialogue fits in the work area: nothing wraps onto the
// start of the next row.
// The printer dialogue says which printers take UTF-8.
TEST_F(OutputTest, PrinterSetupTellsAUTF8Printer) {
  Port_SetDestinationOverride("|lp -d bureau");
  for (const bool utf8 : {false, true}) {
    if (utf8) setEnvironment("SERMOTA_PRINTER_ENCODING", "utf-8");
    addKeys("<Enter><Enter>");
    ASSERT_TRUE(Printer_Setup());
    setEnvironment("SERMOTA_PRINTER_ENCODING", nullptr);
    const std::string said = "Destination : |lp -d bureau" + std::string(utf8 ? " (UTF-8)" : "");
    EXPECT_EQ(screenRow(12).find(said), 10u) << screenRow(12);
  }
  resetPrinterPort();
}

TEST_F(OutputTest, PrinterSetupLinesStayInsideTheWorkArea) {
  addKeys("<Enter><Enter>");
  ASSERT_TRUE(Printer_Setup());
  for (int row = 3; row <= 23; ++row)
    for (int col = 2; col <= 10; ++col) EXPECT_EQ(charAt(col, row), " ") << "row " << row << ", column " << col;
  EXPECT_NE(screenRow(16).find("*mot* pour la sélection 1"), std::string::npos) << screenRow(16);
}

}  // namespace
