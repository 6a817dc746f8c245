// A data directory of its own, the program's windows and zones as the shell
// declares them, the work frame drawn and zone 2 current, and every piece of
// state of the information subsystem back to its start-up values. Keys are
// given with keys(); the screens on which the program waited for a key are
// kept, split into rows.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "info/info_viewer.h"
#include "info/notes.h"
#include "output/report.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "shell/main_loop.h"
#include "platform/text_screen.h"

// A row of the work frame or of a framed window 78 cells wide: │, the UTF-8
// text padded to 78 characters, │.
inline std::string inFrame(std::string_view utf8) {
  std::size_t chars = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++chars;
  std::string row = "│" + std::string(utf8);
  if (chars < 78) row.append(78 - chars, ' ');
  return row + "│";
}

// An information-file line as the viewer shows it in a 78-wide frame.
inline std::string shown(std::string_view utf8) { return inFrame("     " + std::string(utf8)); }

class InfoTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    resetReport();
    resetReportHooks();
    resetInfoViewer();
    resetNotes();
    ProgramState& s = programState();
    s.programName = "SERMOTA";
    s.backLabel = cp437("Retour au menu précédent");
    s.menuChoice = 1;
    s.screenColours = colourSet;
    Screen_SetAttr(s.screenColours.normalAttr);
    Screen_Clear();
    declareProgramWindows();
    drawWorkFrame();
    backend_ = dynamic_cast<HeadlessBackend*>(&platformBackend());
  }

  // The eight windows of the program, declared as the shell does at start-up.
  static void declareProgramWindows() { makeProgramWindows(); }

  // Keys for the program to read; the screens seen so far stay.
  void keys(std::string_view script) { addKeys(script); }

  // Rows (1-based, UTF-8, trailing blanks kept to 80 columns) of wait screen n.
  std::vector<std::string> waitScreen(std::size_t n) const {
    std::vector<std::string> rows;
    if (backend_ == nullptr || n >= backend_->waitScreens().size()) return rows;
    std::istringstream in(backend_->waitScreens()[n]);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
  }
  std::size_t waitScreenCount() const { return backend_ ? backend_->waitScreens().size() : 0; }

  // Row `row` (1-based) of wait screen n, trailing blanks removed.
  std::string waitRow(std::size_t n, int row) const {
    const auto rows = waitScreen(n);
    if (row < 1 || row > static_cast<int>(rows.size())) return "<no row>";
    std::string text = rows[static_cast<std::size_t>(row - 1)];
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // Information-file text: UTF-8 lines turned into code page 437, CR LF after each.
  static std::string infoFile(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
      out += cp437(line);
      out += "\r\n";
    }
    return out;
  }

  // The active region is zone 2 (columns 2 to 79, rows 3 to 23).
  static bool inZone2() {
    const VideoState& v = videoState();
    return v.regionLeft == 1 && v.regionTop == 2 && v.regionRight == 78 && v.regionBottom == 22;
  }

  HeadlessBackend* backend_ = nullptr;
};
