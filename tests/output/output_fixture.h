// A headless 80 × 25 screen with the report writer, the viewer and the
// printer in their start-up state, zone 2 (columns 2 to 79, rows 3 to 23)
// current in normalAttr: where every report writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/codepage.h"
#include "platform/keyboard.h"
#include "platform/printer_port.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "support/files.h"
#include "support/headless.h"
#include "ui/screen.h"
#include "ui/windows.h"

// Kinds as the reports of the program describe theirs: the text display,
// the contexts, and a listing of the whole corpus.
inline constexpr ReportKind textKind{.storedLines = true, .endText = "Fin du texte"};
inline constexpr ReportKind contextsKind{.storedLines = true,
                                         .dropsBlankLines = true,
                                         .repeatsHeader = true,
                                         .printsHeaderTitle = true,
                                         .printsPageTitle = true,
                                         .endText = "Fin de la recherche"};
inline constexpr ReportKind listingKind{.repeatsHeader = true,
                                        .printsHeaderTitle = true,
                                        .printsPageTitle = true,
                                        .endText = "Fin de l'extrait de l'index"};

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &startHeadless();
    resetKeyboard();
    resetProgramState();
    resetZones();
    resetWindows();
    Window_Init();
    resetFileAccess();
    resetBlockReader();
    resetReport();
    resetReportHooks();
    resetViewer();
    resetPrinter();
    Screen_SetAttr(programState().screenColours.normalAttr);
    selectZone(2);
  }

  void TearDown() override {
    resetReport();
    resetPrinter();
    resetFileAccess();
    if (!dir_.empty()) {
      removeTree(dir_);
    }
  }

  // A fresh temporary folder, made on first use.
  const std::string& tempDir() {
    namespace fs = std::filesystem;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("sermota-out-" + std::to_string(random() % 1000000000u));
      if (fs::create_directory(candidate)) dir_ = candidate.string();
    }
    EXPECT_FALSE(dir_.empty()) << "no temporary folder";
    return dir_;
  }

  static std::string readBytes(const std::string& path) { return readFileBytes(path); }

  // Row r (1-based) of zone 2 as it appears on the screen: column 1 of the
  // screen is outside the zone.
  static std::string zoneRow(std::string_view utf8) { return " " + std::string(utf8); }

  HeadlessBackend* backend = nullptr;

 private:
  std::string dir_;
};
