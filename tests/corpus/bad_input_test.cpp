// Damaged corpus files: every seed file of tests/fuzz/<kind>/ is installed as
// the file of that kind and read the way the program reads it. Nothing may
// crash, hang, read out of bounds or write outside the tables and the zone;
// a file that can be read gives its ordinary result.
//
// Kinds here: sta (.STA), pag (.PAG), tab (.TAB) and text (a corpus text
// read by blocks); the catalogue and part seeds are walked by the shell's
// tests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/data_dir_fixture.h"
#include "corpus/fuzz_seeds.h"
#include "platform/backend.h"
#include "platform/text_screen.h"
#include "shell/program_state.h"
#include "support/headless.h"
#include "ui/screen.h"

namespace {

class BadInputTest : public DataDirTest {
 protected:
  // Program state back to start-up for the next seed; keys for message boxes.
  void freshState() {
    startHeadless("<Esc><Esc><Esc><Esc>");
    resetKeyboard();
    resetProgramState();
    resetZones();
    resetFileAccess();
    resetBlockReader();
    resetCorpusTables();
    programState().dataDir = dir_ + "/";
    programState().corpusBase = "CORP";
    Screen_SetAttr(programState().screenColours.normalAttr);
  }

  static std::size_t messagesShown() { return static_cast<HeadlessBackend&>(platformBackend()).waitScreens().size(); }
};

TEST_F(BadInputTest, StatisticsTables) {
  FUZZ_SEEDS(all, "sta");
  for (const FuzzSeed& seed : all) {
    SCOPED_TRACE(seed.name);
    freshState();
    writeFile("CORP.STA", seed.bytes);
    Sta_Load();
    const CorpusTables& t = corpusTables();
    EXPECT_TRUE(programState().opOk);
    EXPECT_TRUE(t.staLoaded);
    EXPECT_EQ(messagesShown(), 0u);
    for (int r = 1; r <= staRows; ++r)
      for (int c = 1; c <= staColumns; ++c) EXPECT_TRUE(std::isfinite(t.staTable[r][c])) << r << "," << c;
    EXPECT_EQ(t.corpusTotal, t.staTable[staRows][1]);
  }
}

TEST_F(BadInputTest, PageTables) {
  FUZZ_SEEDS(all, "pag");
  for (const FuzzSeed& seed : all) {
    SCOPED_TRACE(seed.name);
    freshState();
    writeFile("CORP.PAG", seed.bytes);
    Pag_Load();
    EXPECT_TRUE(programState().opOk);
    EXPECT_TRUE(corpusTables().pagLoaded);
    EXPECT_EQ(corpusTables().startRef, "0011");
    EXPECT_EQ(messagesShown(), 0u);
  }
}

TEST_F(BadInputTest, TablesOfContents) {
  FUZZ_SEEDS(all, "tab");
  for (const FuzzSeed& seed : all) {
    SCOPED_TRACE(seed.name);
    freshState();
    defineZone(2, 2, 3, 79, 23);
    drawWorkFrame();
    const std::string frameTop = screenRow(2);
    const std::string frameBottom = screenRow(24);
    writeFile("CORP.TAB", seed.bytes);
    Tab_Show();
    EXPECT_TRUE(programState().opOk);
    EXPECT_FALSE(programState().stopRequested);
    EXPECT_EQ(messagesShown(), 0u);
    // Whatever the bytes, the text stays inside the work frame.
    EXPECT_EQ(screenRow(1), "");
    EXPECT_EQ(screenRow(2), frameTop);
    EXPECT_EQ(screenRow(24), frameBottom);
    EXPECT_EQ(screenRow(25), "");
    for (int row = 3; row <= 23; ++row) {
      EXPECT_EQ(charAt(1, row), "│") << "row " << row;
      EXPECT_EQ(charAt(80, row), "│") << "row " << row;
    }
  }
}

TEST_F(BadInputTest, CorpusTexts) {
  FUZZ_SEEDS(all, "text");
  for (const FuzzSeed& seed : all) {
    for (bool cut : {false, true}) {
      SCOPED_TRACE(seed.name + (cut ? ", cut" : ", uncut"));
      freshState();
      writeFile("CORP.TLM", seed.bytes);
      programState().sentenceCut = cut;
      ASSERT_TRUE(Text_Open(path("CORP.TLM")));
      const BlockReaderState& r = blockReader();
      std::string joined;
      std::size_t calls = 0;
      // Each block moves forward, so there are never more calls than bytes.
      for (; calls <= seed.bytes.size() + 1; ++calls) {
        Text_NextBlock();
        if (programState().stopRequested) break;
        ASSERT_GE(r.textCount, 0);
        ASSERT_LE(r.textCount, textBlockSize);
        ASSERT_TRUE(r.textCount > 0 || r.endOfText) << "a block of nothing before the end";
        joined.append(reinterpret_cast<const char*>(r.textBuffer.data()), static_cast<std::size_t>(r.textCount));
      }
      EXPECT_TRUE(programState().stopRequested) << "the reader never stopped";
      EXPECT_TRUE(programState().opOk);
      EXPECT_EQ(joined, seed.bytes.substr(0, joined.size()));
      if (!cut) {
        // Everything, but the last block loses what follows its first 1Ah.
        const std::size_t size = seed.bytes.size();
        const std::size_t lastStart = size == 0 ? 0 : (size - 1) / textBlockSize * textBlockSize;
        const std::string last = seed.bytes.substr(lastStart);
        EXPECT_EQ(joined, seed.bytes.substr(0, lastStart) + last.substr(0, last.find('\x1A')));
      }
    }
  }
}

}  // namespace
