// A test fixture with its own data directory: a fresh temporary folder that
// dataDir points at, files written into it byte for byte, a headless screen
// and every piece of program state back to its start-up values. The corpus
// base name is "CORP".
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "platform/keyboard.h"
#include "shell/program_state.h"
#include "support/files.h"
#include "support/headless.h"
#include "ui/screen.h"
#include "ui/windows.h"

class DataDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startHeadless();
    resetKeyboard();
    resetProgramState();
    resetZones();
    resetWindows();
    Window_Init();
    resetFileAccess();
    resetBlockReader();
    resetCorpusTables();
    namespace fs = std::filesystem;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
      const fs::path candidate = fs::temp_directory_path() / ("sermota-" + std::to_string(random() % 1000000000u));
      if (fs::create_directory(candidate)) dir_ = candidate.string();
    }
    ASSERT_FALSE(dir_.empty()) << "no temporary folder";
    programState().dataDir = dir_ + "/";
    programState().corpusBase = "CORP";
  }

  void TearDown() override {
    resetFileAccess();
    removeTree(dir_);
  }

  // Writes the bytes of contents into dataDir/name.
  void writeFile(std::string_view name, std::string_view contents) const {
    std::ofstream out(dir_ + "/" + std::string(name), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << name;
  }

  // dataDir + name, as the program names its files.
  std::string path(std::string_view name) const { return dir_ + "/" + std::string(name); }

  // Lines joined with CR LF after each, as the data files are written.
  static std::string crlf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
      out += line;
      out += "\r\n";
    }
    return out;
  }

  std::string dir_;
};
