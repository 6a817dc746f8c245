// A data directory with the report writer, the viewer, the listings and the
// block reader in their start-up state, the work frame drawn and zone 2
// current, as the main loop leaves things before an index entry. Corpora come
// from the hand-checked files of the preparation tool's "mini" fixture, from
// bytes written by the test, or from the preparation tool run on a text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "indexes/index_displays.h"
#include "indexes/index_files.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/text_screen.h"
#include "search/positioning.h"
#include "support/files.h"

class IndexTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    resetReport();
    resetReportHooks();
    resetViewer();
    resetPrinter();
    resetListing();
    resetIndexState();
    resetPositioning();
    ProgramState& s = programState();
    s.partWord = "partie";
    s.partWordCaps = " PARTIE ";
    s.ofThePartCaps = "DE LA PARTIE ";
    s.backLabel = cp437("Retour au menu précédent");
    s.opOk = true;
    Screen_SetAttr(s.screenColours.normalAttr);
    drawWorkFrame();
  }

  void TearDown() override {
    resetReport();
    DataDirTest::TearDown();
  }

  static HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(platformBackend()); }

  // The parts of the corpus: name, label, value of each.
  static void setParts(const std::vector<std::vector<std::string>>& parts) {
    ProgramState& s = programState();
    s.partCount = static_cast<std::int32_t>(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p) {
      s.partTable[p + 1].partName = cp437(parts[p][0]);
      s.partTable[p + 1].partLabel = cp437(parts[p][1]);
      s.partTable[p + 1].partValue = parts[p][2];
    }
    s.partColumnWidth = 52 / (s.partCount + 1);
  }

  static std::string fileBytes(const std::string& path) { return readFileBytes(path); }

  // The mini corpus of the preparation tool (two parts, twelve words) as
  // CORP.*: its index files exactly as the tool writes them.
  void useMini() {
    const std::string dir = std::string(SERMOTA_SOURCE_DIR) + "/tests/prep/fixtures/mini/expected/";
    for (const char* ext : {"ALP", "MOT", "HIE", "FCO", "H1", "H2", "STA"})
      writeFile(std::string("CORP.") + ext, fileBytes(dir + "MINI." + ext));
    setParts({{"Premier livre", "Livre I", "Liv=1"}, {"Second livre", "Livre II", "Liv=2"}});
  }

  // Runs a main-menu entry as the main loop does, with the keys given.
  static void runEntry(int entry, void (*function)(), std::string_view keys) {
    ProgramState& s = programState();
    s.menuChoice = static_cast<std::uint8_t>(entry);
    s.pageLength = 20;
    s.backToMenu = false;
    s.stopRequested = false;
    s.arrowsKeyBar = entry == 4 || entry == 6 || entry == 7 || entry == 10;
    s.sentenceCut = false;
    addKeys(keys);
    selectZone(2);
    function();
  }

  // The rows of a screen text (as the backend keeps it), trailing blanks removed.
  static std::vector<std::string> rowsOf(const std::string& screen) {
    std::vector<std::string> rows;
    std::istringstream in(screen);
    for (std::string row; std::getline(in, row);) {
      row.erase(row.find_last_not_of(' ') + 1);
      rows.push_back(row);
    }
    return rows;
  }

  // Rows first..last (1-based) of the screen on which the program waited
  // for the n-th key (0-based), trailing blanks removed.
  static std::vector<std::string> waitRows(std::size_t n, int first, int last) {
    const auto& screens = backend().waitScreens();
    if (n >= screens.size()) return {"(no screen " + std::to_string(n) + ")"};
    const std::vector<std::string> rows = rowsOf(screens[n]);
    return {rows.begin() + first - 1, rows.begin() + last};
  }

  // The preparation tool beside the test programs, or "" when it is absent.
  static std::string prepTool() {
    const char* dir = std::getenv("SERMOTA_BUILD_DIR");
    if (dir == nullptr) return {};
    const std::string tool = std::string(dir) + "/sermota-prep";
    return std::filesystem::exists(tool) ? tool : std::string();
  }

  // Builds every index of CORP.TLM and CORP.PAR (already in the data
  // directory) with the preparation tool; false when it failed.
  bool buildWithTool() const {
    const std::string cmd = "'" + prepTool() + "' build '" + path("CORP") + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  }
};

// Skips the test when the preparation tool has not been built.
#define REQUIRE_PREP_TOOL()                                                              \
  do {                                                                                   \
    if (prepTool().empty()) GTEST_SKIP() << "sermota-prep absent du dossier de build"; \
  } while (0)
