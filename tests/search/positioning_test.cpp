// Page positioning in the annotated text, with and without page tables, and
// the backward walk over index records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "indexes/index_files.h"
#include "search/annotated_text.h"
#include "search/positioning.h"

namespace {

class PositioningTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    resetReference();
    resetMachine();
    resetPageRange();
    resetPositioning();
    resetIndexState();
  }

  // Pages first..last, each "<Epg=k>" then a sentence; pages listed in skip
  // have no tag. offsets[k] is the file offset of the tag of page k.
  std::string pages(int last, std::vector<int> skip = {}, std::string_view beforePage = {}, int beforeWhich = 0) {
    std::string text;
    offsets.assign(static_cast<std::size_t>(last + 1), -1);
    for (int k = 1; k <= last; ++k) {
      if (k == beforeWhich) text += beforePage;
      if (std::find(skip.begin(), skip.end(), k) != skip.end()) continue;
      offsets[static_cast<std::size_t>(k)] = static_cast<std::int64_t>(text.size());
      text += "<Epg=" + std::to_string(k) + ">Verba{verbum/2} paginae.\r\n";
    }
    return text;
  }

  void openText(const std::string& text) {
    writeFile("CORP.TLM", text);
    ASSERT_TRUE(Text_Open(corpusFileName("TLM")));
  }

  // Page-table entries (offset, page) and (descriptor, page).
  static void tables(std::vector<std::pair<std::int64_t, int>> offs, std::vector<std::pair<int, int>> refs) {
    CorpusTables& t = corpusTables();
    for (std::size_t i = 0; i < offs.size(); ++i) {
      t.pagOffset[i + 1] = offs[i].first;
      t.pagOffsetPage[i + 1] = offs[i].second;
    }
    for (std::size_t i = 0; i < refs.size(); ++i) {
      t.pagRef[i + 1] = refs[i].first;
      t.pagRefPage[i + 1] = refs[i].second;
    }
    t.pagLoaded = true;
  }

  // File offset of the block in the buffer, and the text from textPos on.
  static std::int64_t blockStart() { return blockReader().textTaken - blockReader().textCount; }
  static std::string atReading(std::size_t n) {
    const BlockReaderState& r = blockReader();
    if (r.textPos < 1 || r.textPos > r.textCount) return {};
    const auto from = static_cast<std::size_t>(r.textPos - 1);
    return std::string(reinterpret_cast<const char*>(r.textBuffer.data()) + from,
                       std::min<std::size_t>(n, static_cast<std::size_t>(r.textCount) - from));
  }

  std::vector<std::int64_t> offsets;
};

TEST_F(PositioningTest, TablesStartAtTheLastEntryNotAfterThePage) {
  openText(pages(100, {}, "<Erf=00000>", 45));
  corpusTables().startRef = "0011";
  tables({{offsets[1], 1}, {offsets[40], 40}, {offsets[80], 80}}, {{110, 1}, {20111, 45}});
  struct Case {
    int page;
    int entry;  // the page of the table entry reading starts from
  };
  for (const Case c : {Case{50, 40}, Case{40, 40}, Case{80, 80}, Case{2, 1}, Case{100, 80}}) {
    positionAtPage(c.page);
    const std::string tag = "<Epg=" + std::to_string(c.page) + ">";
    EXPECT_TRUE(positioningState().pageFound) << c.page;
    EXPECT_EQ(blockStart(), offsets[static_cast<std::size_t>(c.entry)]) << c.page;
    EXPECT_EQ(blockReader().textPos, positioningState().pageTagPos) << c.page;
    EXPECT_EQ(atReading(tag.size()), tag) << c.page;
    EXPECT_EQ(referenceState().currentPage, c.page);
    EXPECT_EQ(machineState().state, ScanState::plainText);
  }
  // The descriptor comes from the table (20111 from page 45 on); the "Erf"
  // tag of the text is passed over.
  positionAtPage(50);
  EXPECT_TRUE(referenceState().flags.showPart);
  EXPECT_TRUE(referenceState().flags.partHeadings);
  EXPECT_TRUE(referenceState().flags.showParagraph);
  positionAtPage(44);
  EXPECT_FALSE(referenceState().flags.showPart);
  EXPECT_TRUE(referenceState().flags.showPage);
  EXPECT_EQ(referenceState().currentPart, 1);
  EXPECT_EQ(referenceState().lastHeadedPart, 0);
}

TEST_F(PositioningTest, WithoutTablesTheTextIsReadFromItsStart) {
  openText(pages(60, {50}, "<Erf=10020>", 45));
  corpusTables().startRef = "0011";
  positionAtPage(50);  // no tag for page 50: reading starts at page 51
  EXPECT_TRUE(positioningState().pageFound);
  EXPECT_EQ(atReading(8), "<Epg=51>");
  EXPECT_EQ(referenceState().currentPage, 51);
  // The "Erf" tag met before the page is in force.
  EXPECT_TRUE(referenceState().flags.showPart);
  EXPECT_TRUE(referenceState().flags.verseNumbering);
  EXPECT_FALSE(referenceState().flags.showPage);
  positionAtPage(30);
  EXPECT_FALSE(referenceState().flags.showPart);  // the default descriptor again
  EXPECT_TRUE(referenceState().flags.showPage);
}

TEST_F(PositioningTest, FirstPageAndPagesPastTheEnd) {
  openText("Prooemium{prooemium/2}. " + pages(5));
  positioningState().pageTagPos = 99;
  positionAtPage(1);
  EXPECT_TRUE(positioningState().pageFound);
  EXPECT_EQ(positioningState().pageTagPos, 1);
  EXPECT_EQ(blockReader().textPos, 1);
  EXPECT_EQ(blockStart(), 0);
  EXPECT_EQ(referenceState().currentPage, 0);  // nothing was scanned

  programState().stopRequested = true;  // cleared on entry
  positionAtPage(6);
  EXPECT_FALSE(positioningState().pageFound);
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_TRUE(programState().opOk);

  tables({{offsets[1], 1}, {offsets[4], 4}}, {{110, 1}});
  positionAtPage(9);
  EXPECT_FALSE(positioningState().pageFound);
  EXPECT_TRUE(programState().stopRequested);
}

TEST_F(PositioningTest, GarbledTablesAndTextsNeverLoseTheReader) {
  const std::string text = pages(30);
  openText(text);
  // Offsets outside the file: reading starts from the beginning instead.
  for (const std::int64_t bad : {std::int64_t{-5}, std::int64_t{1} << 40}) {
    resetCorpusTables();
    tables({{0, 1}, {bad, 10}}, {{110, 1}});
    positionAtPage(20);
    EXPECT_TRUE(positioningState().pageFound) << bad;
    EXPECT_EQ(atReading(8), "<Epg=20>") << bad;
  }
  // Random bytes with random tables: every request ends, found or not, and
  // a found page leaves textPos on a "<" inside the block.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string junk(static_cast<std::size_t>(random() % 60000), ' ');
    for (char& c : junk) c = "<>=Epgrf{}/.^9 1x"[random() % 17];
    File_Close(blockReader().textHandle);
    openText(junk);
    resetCorpusTables();
    if (round % 2 == 0) {
      CorpusTables& t = corpusTables();
      for (int i = 1; i <= pagEntries; ++i) {
        t.pagOffset[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(random() % 70000) - 100;
        t.pagOffsetPage[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(random() % 12);
        t.pagRef[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(random() % 30000) - 10;
        t.pagRefPage[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(random() % 12);
      }
      t.pagLoaded = true;
    }
    programState().sentenceCut = round % 4 < 2;
    const auto p = static_cast<std::int32_t>(random() % 12);
    positionAtPage(p);
    if (positioningState().pageFound && p > 1) {
      EXPECT_EQ(atReading(1), "<") << round;
    }
  }
}

TEST_F(PositioningTest, PageTagAcrossTwoBlocksIsReadWhole) {
  // Without the sentence cut, the tag of page 7 straddles the first block's end.
  std::string text = "<Epg=6>" + std::string(static_cast<std::size_t>(textBlockSize) - 3 - 7, 'x');
  const auto tagAt = static_cast<std::int64_t>(text.size());
  text += "<Epg=7>Finis{finis/2}.";
  openText(text);
  positionAtPage(7);
  EXPECT_TRUE(positioningState().pageFound);
  EXPECT_EQ(blockStart(), tagAt);
  EXPECT_EQ(positioningState().pageTagPos, 1);
  EXPECT_EQ(atReading(7), "<Epg=7>");
}

TEST_F(PositioningTest, BundledCorporaPagesAgreeWithAndWithoutTables) {
  const char* build = std::getenv("SERMOTA_BUILD_DIR");
  const std::string dir = std::string(build != nullptr ? build : SERMOTA_SOURCE_DIR "/build") + "/";
  struct Corpus {
    const char* base;
    int pages;
  };
  for (const Corpus c : {Corpus{"CATILINA", 11}, Corpus{"TEXTELAT", 9}}) {
    const std::string base = dir + c.base;
    if (!std::filesystem::exists(base + ".TLM") || !std::filesystem::exists(base + ".PAG"))
      GTEST_SKIP() << "no bundled " << c.base << ".TLM and .PAG in " << dir;
    resetCorpusTables();
    ProgramState& s = programState();
    s.dataDir = dir;
    s.corpusBase = c.base;
    s.sentenceCut = true;
    Pag_Load();
    ASSERT_TRUE(corpusTables().pagLoaded);
    ASSERT_TRUE(Text_Open(corpusFileName("TLM")));
    // Where each page starts, and the descriptor flags in force there.
    struct Start {
      std::int64_t offset;
      bool part, verse, paragraph;
    };
    const auto measure = [] {
      const ReferenceState& r = referenceState();
      return Start{blockStart() + blockReader().textPos - 1, r.flags.showPart, r.flags.verseNumbering, r.flags.showParagraph};
    };
    int lastPage = 0;
    std::vector<Start> withTables;
    for (int p = 1; p <= 40; ++p) {
      positionAtPage(p);
      if (!positioningState().pageFound) break;
      lastPage = p;
      const std::string tag = "<Epg=" + std::to_string(p) + ">";
      EXPECT_EQ(atReading(tag.size()), tag) << c.base << " " << p;
      withTables.push_back(measure());
    }
    EXPECT_EQ(lastPage, c.pages) << c.base;
    EXPECT_TRUE(s.stopRequested);
    corpusTables().pagLoaded = false;
    for (int p = 2; p <= lastPage; ++p) {
      positionAtPage(p);
      ASSERT_TRUE(positioningState().pageFound) << c.base << " " << p;
      const Start a = withTables[static_cast<std::size_t>(p - 1)], b = measure();
      EXPECT_EQ(a.offset, b.offset) << c.base << " " << p;
      EXPECT_EQ(a.part, b.part) << c.base << " " << p;
      EXPECT_EQ(a.verse, b.verse) << c.base << " " << p;
      EXPECT_EQ(a.paragraph, b.paragraph) << c.base << " " << p;
    }
    File_Close(blockReader().textHandle);
  }
}

// An index file of n records "w000001 1/*" (11 bytes each): record i
// begins at offset (i - 1) * 11.
class GoBackTest : public PositioningTest {
 protected:
  void openIndex(int n) {
    std::string text;
    char record[16];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(record, sizeof record, "w%06d 1/*", i);
      text += record;
    }
    writeFile("CORP.ALP", text);
    ASSERT_TRUE(Text_Open(corpusFileName("ALP")));
    Text_NextBlock();
  }
  // Reads block b as Index_Scan would have.
  static void readBlock(std::int64_t b) {
    ASSERT_TRUE(Text_SeekBlock(b));
    Text_NextBlock();
  }
  static std::int64_t startOf(int record) { return (record - 1) * 11; }  // file offset
  // The word of the record the scanner resumes with (after textPos), as far
  // as the block holds it.
  static std::string resumesWith() {
    const BlockReaderState& r = blockReader();
    const auto from = static_cast<std::size_t>(r.textPos);  // textPos + 1, 0-based
    const auto n = std::min<std::size_t>(7, static_cast<std::size_t>(r.textCount) - from);
    return std::string(reinterpret_cast<const char*>(r.textBuffer.data()) + from, n);
  }
};

TEST_F(GoBackTest, FromTheStartOfARecordInTheFirstBlock) {
  openIndex(10);
  const auto start5 = startOf(5) + 1;
  struct Case {
    std::int64_t from;  // textPos
    std::int64_t n;
    std::int64_t textPos;  // expected
  };
  const Case cases[] = {
      {start5, 3, startOf(4) - 1 + 1},  // on the "*" that ends record 3 (R - 2): resumes with record 4
      {start5, 2, startOf(5)},          // the "*" that ends record 4
      {start5, 5, startOf(2)},          // the "*" that ends record 1
      {start5, 6, 0},                   // the first record: textPos 0
      {start5, 40, 0},                  // past the first record
      {start5, 1, start5},              // nothing to go back over
      {startOf(5), 3, startOf(3)},      // from the "*" of record 4 (R = 5): resumes with record 3
      {0, 3, 0},
  };
  for (const Case& c : cases) {
    Text_SetPos(c.from);
    goBackEntries(c.n);
    EXPECT_EQ(blockReader().textPos, c.textPos) << "from " << c.from << " n " << c.n;
    EXPECT_TRUE(programState().opOk);
  }
  Text_SetPos(start5);
  goBackEntries(3);
  EXPECT_EQ(resumesWith(), "w000004");
}

TEST_F(GoBackTest, RandomWalksStayInsideTheBuffer) {
  std::mt19937 random(11);
  openIndex(5000);
  for (int round = 0; round < 200; ++round) {
    const std::int64_t block = 1 + static_cast<std::int64_t>(random() % 3);
    readBlock(block);
    indexState().extractFirstBlock = 1 + static_cast<std::int64_t>(random() % 3);
    indexState().extractFirstPos = static_cast<std::int64_t>(random() % 30000);
    Text_SetPos(static_cast<std::int64_t>(random() % 26000));
    goBackEntries(2 + static_cast<std::int64_t>(random() % 5000));
    const BlockReaderState& r = blockReader();
    ASSERT_GE(r.textPos, 0) << round;
    ASSERT_LE(r.textPos, r.textCount) << round;
    if (r.textPos > 0 && r.blockNumber > indexState().extractFirstBlock) {
      ASSERT_EQ(r.textBuffer[static_cast<std::size_t>(r.textPos - 1)], '*') << round;
    }
    ASSERT_GE(r.blockNumber, 1);
  }
}

TEST_F(GoBackTest, WalksBackIntoTheBlockBeforeAndStopsAtTheListingsStart) {
  openIndex(3000);
  readBlock(2);
  ASSERT_EQ(blockReader().blockNumber, 2);
  // Record 2328 straddles the two blocks; 2329 begins at position 9 of block 2.
  const std::int64_t start2329 = startOf(2329) - textBlockSize + 1;
  ASSERT_EQ(start2329, 9);
  Text_SetPos(start2329);
  goBackEntries(3);
  EXPECT_EQ(blockReader().blockNumber, 1);
  EXPECT_EQ(blockReader().textPos, startOf(2328));
  EXPECT_EQ(resumesWith(), "w00");  // the rest of record 2328 is in block 2
  EXPECT_FALSE(blockReader().endOfText);

  // A listing that began with record 2329 in block 2 goes back no further.
  readBlock(2);
  indexState().extractFirstBlock = 2;
  indexState().extractFirstPos = start2329;
  Text_SetPos(start2329 + 22);  // record 2331
  goBackEntries(10);
  EXPECT_EQ(blockReader().blockNumber, 2);
  EXPECT_EQ(blockReader().textPos, start2329 - 1);
  EXPECT_EQ(resumesWith(), "w002329");
  Text_SetPos(start2329 + 22);
  goBackEntries(2);
  EXPECT_EQ(resumesWith(), "w002331");

  // A failed seek leaves opOk false.
  resetIndexState();
  readBlock(2);
  Text_SetPos(start2329);
  File_Close(blockReader().textHandle);
  goBackEntries(3);
  EXPECT_FALSE(programState().opOk);
}

}  // namespace
