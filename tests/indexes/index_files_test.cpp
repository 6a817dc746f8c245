// The collation, the scan over the block reader and the lookup of a word through the block directory.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "index_fixture.h"
#include "ui/dialogs.h"
#include "prep/generated_corpus.h"

namespace {

TEST(IndexCompare, CollationOfTheAlphabeticalFiles) {
  struct Case {
    std::string word, key;
    IndexOrder order;
  };
  const std::string letters = "abcdefghijklmnopqrstuvwxyz";
  const Case cases[] = {
      {"arma", "arma", IndexOrder::equal},
      {"Arma", "arma", IndexOrder::before},  // same folded form: byte order
      {"arma", "Arma", IndexOrder::after},
      {"d\x82" "beo", "debeo", IndexOrder::after},
      {"-que", "que", IndexOrder::before},
      {"res+publica", "respublica", IndexOrder::before},
      {"et", "roma", IndexOrder::before},
      {"roma", "et", IndexOrder::after},
      {"ROMA", "rom", IndexOrder::after},
      {"3", "arma", IndexOrder::after},  // digits after every letter
      {"arma", "3", IndexOrder::before},
      {"12", "3", IndexOrder::before},
      {"zz", "1a", IndexOrder::before},
      {"", "a", IndexOrder::after},  // an empty folded form goes with the digits
      {"'", "a", IndexOrder::after},
      {letters + "A", letters + "B", IndexOrder::equal},  // only 25 characters count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + " / " + c.key);
    EXPECT_EQ(Index_Compare(c.word, c.key), c.order);
  }
}

class IndexScanTest : public IndexTest {
 protected:
  // Records "w00000 1/2/*", "w00001 2/3/*", ... until the file passes two
  // blocks, so that records straddle both block edges.
  static std::vector<std::string> makeRecords(std::string& bytes) {
    std::vector<std::string> words;
    for (int i = 0; static_cast<std::int64_t>(bytes.size()) < 2 * textBlockSize + 100; ++i) {
      char word[16];
      std::snprintf(word, sizeof word, "w%05d", i);
      words.emplace_back(word);
      bytes += std::string(word) + " " + std::to_string(i % 7 + 1) + "/" + std::to_string(i % 5) + "/*";
    }
    return words;
  }

  struct Seen {
    std::vector<std::string> words;
    std::vector<std::int64_t> totals;
    int ends = 0;
  };

  static void scan(Seen& seen, std::function<void(const IndexRecord&)> extra = {}) {
    Index_Scan({[&](const IndexRecord& r) {
                  seen.words.push_back(r.word.str());
                  seen.totals.push_back(r.total);
                  if (extra) extra(r);
                },
                [&] { ++seen.ends; }});
  }
};

TEST_F(IndexScanTest, DeliversEveryRecordAcrossBlockEdgesUpToTheEndOfTheData) {
  setParts({{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}});
  for (const bool endMark : {false, true}) {
    SCOPED_TRACE(endMark ? "with an end-of-file mark" : "without an end-of-file mark");
    std::string bytes;
    const auto words = makeRecords(bytes);
    // Both block edges fall inside a record.
    ASSERT_NE(bytes[textBlockSize - 1], '*');
    ASSERT_NE(bytes[2 * textBlockSize - 1], '*');
    if (endMark) bytes += "\x1A" "junk 9/9/*";
    writeFile("CORP.ALP", bytes);
    programState().stopRequested = false;
    ASSERT_TRUE(Index_Open("ALP"));
    Seen seen;
    scan(seen);
    EXPECT_EQ(seen.words, words);
    ASSERT_EQ(seen.totals.size(), words.size());
    for (std::size_t i = 0; i < words.size(); ++i) ASSERT_EQ(seen.totals[i], static_cast<std::int64_t>(i % 7 + 1 + i % 5));
    EXPECT_EQ(seen.ends, 1);
    EXPECT_TRUE(programState().opOk);
  }
}

TEST_F(IndexScanTest, AHandlerStopsTheScan) {
  setParts({{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}});
  writeFile("CORP.ALP", "a 1/1/*b 1/1/*c 1/1/*d 1/1/*");
  ASSERT_TRUE(Index_Open("ALP"));
  Seen seen;
  scan(seen, [](const IndexRecord& r) {
    if (r.word == "b") programState().stopRequested = true;
  });
  EXPECT_EQ(seen.words, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(seen.ends, 0);
}

TEST_F(IndexScanTest, GoingBackFromAHandlerRereadsEarlierRecordsAcrossABlockEdge) {
  setParts({{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}});
  std::string bytes;
  const auto words = makeRecords(bytes);
  writeFile("CORP.ALP", bytes);
  // The first record that begins in block 2: going back 4 from the record
  // after it lands in block 1.
  std::size_t k = 0;
  for (std::size_t off = 0; k < words.size(); ++k) {
    if (static_cast<std::int64_t>(off) >= textBlockSize) break;
    off = bytes.find('*', off) + 1;
  }
  ASSERT_TRUE(Index_Open("ALP"));
  Seen seen;
  bool wentBack = false;
  scan(seen, [&](const IndexRecord& r) {
    if (!wentBack && r.word == words[k + 1]) {
      wentBack = true;
      goBackEntries(4);  // as the viewer does with the last record shown on the page
    }
  });
  // Records up to k + 1, then again from k - 1 (the record after the page,
  // k + 2, less three) to the end.
  std::vector<std::string> expected(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(k + 2));
  expected.insert(expected.end(), words.begin() + static_cast<std::ptrdiff_t>(k - 1), words.end());
  EXPECT_EQ(seen.words, expected);
  EXPECT_EQ(seen.ends, 1);
}

// Lookups through the block directory of an index built by the preparation
// tool, several blocks long, checked against a plain walk of the file.
class FindWordTest : public IndexTest {
 protected:
  struct Entry {
    std::string word;
    std::int64_t offset;
  };

  void SetUp() override {
    IndexTest::SetUp();
    if (prepTool().empty()) return;
    // A corpus whose first block edge falls inside a word whose end sorts
    // after the next record, so that a walk that started at the edge instead
    // of at the first whole record would stop on that piece of word.
    std::string alp;
    for (std::uint32_t seed = 1; seed <= 40 && !splitWord_; ++seed) {
      prep_test::GeneratorSettings settings;
      settings.words = 40000;
      settings.vocabulary = 6000;
      settings.parts = 3;
      settings.seed = seed;
      corpus_ = prep_test::generateCorpus(settings);
      const prep_test::GeneratedCorpus& c = corpus_;
      writeFile("CORP.TLM", c.tlm);
      writeFile("CORP.PAR", c.par);
      built_ = buildWithTool();
      if (!built_) return;
      alp = fileBytes(path("CORP.ALP"));
      const auto edge = static_cast<std::size_t>(textBlockSize);
      if (alp.size() <= 2 * edge) continue;
      const std::size_t before = alp.find_last_of(" *", edge - 1), after = alp.find_first_of(" *", edge);
      if (before == std::string::npos || alp[before] != '*' || before + 1 >= edge || after == std::string::npos ||
          alp[after] != ' ')
        continue;
      // The piece after the edge sorts after the record that follows it.
      const std::size_t next = alp.find('*', after) + 1;
      const std::string piece = alp.substr(edge, after - edge);
      const std::string nextWord = alp.substr(next, alp.find(' ', next) - next);
      splitWord_ = Index_Compare(nextWord, piece) == IndexOrder::before;
    }
    setParts({{"Partie 1", "P1", "Liv=L1"}, {"Partie 2", "P2", "Liv=L2"}, {"Partie 3", "P3", "Liv=L3"}});
    for (std::size_t off = 0; off < alp.size();) {
      const std::size_t space = alp.find(' ', off), star = alp.find('*', off);
      if (star == std::string::npos) break;
      entries_.push_back({alp.substr(off, space - off), static_cast<std::int64_t>(off)});
      off = star + 1;
    }
  }

  // The first record, in file order, that is not before the key.
  const Entry* expectedFor(const std::string& key) const {
    for (const Entry& e : entries_)
      if (Index_Compare(e.word, key) != IndexOrder::before) return &e;
    return nullptr;
  }

  bool built_ = false;
  bool splitWord_ = false;
  prep_test::GeneratedCorpus corpus_;  // the corpus the index was built from
  std::vector<Entry> entries_;
};

TEST_F(FindWordTest, PositionsOnTheFirstRecordNotBeforeTheKey) {
  REQUIRE_PREP_TOOL();
  ASSERT_TRUE(built_);
  ASSERT_TRUE(splitWord_) << "no corpus whose block edge splits a word";
  std::vector<std::string> keys = {"a", "A", "\xFE", "0", "zzzzzz"};
  for (std::size_t i = 0; i < entries_.size(); i += 97) {
    const std::string& w = entries_[i].word;
    keys.push_back(w);                                  // a word of the file
    keys.push_back(normaliseWord(w));                   // folded
    keys.push_back(w + "~");                            // just after it
    keys.push_back(w.substr(0, (w.size() + 1) / 2));    // a beginning of it
  }
  // The first and last words of each block, and keys just around them.
  for (std::int64_t b = 0; b * textBlockSize < static_cast<std::int64_t>(entries_.back().offset); ++b) {
    const auto first = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const Entry& e) { return e.offset >= b * textBlockSize; });
    if (first == entries_.end()) continue;
    keys.push_back(first->word);
    keys.push_back(first->word + "~");
    if (first != entries_.begin()) {
      keys.push_back((first - 1)->word);
      keys.push_back((first - 1)->word + "~");
    }
  }
  const std::string alp = path("CORP.ALP");
  for (const std::string& key : keys) {
    SCOPED_TRACE("key " + key);
    const Entry* expected = expectedFor(key);
    if (expected == nullptr) continue;
    programState().stopRequested = false;
    ASSERT_EQ(Index_FindWord(key, alp), FindWordResult::found);
    EXPECT_EQ(indexState().extractFirstBlock, expected->offset / textBlockSize + 1);
    EXPECT_EQ(indexState().extractFirstPos, expected->offset % textBlockSize + 1);
    EXPECT_EQ(blockReader().textPos, expected->offset % textBlockSize + 1);
    // The scan starts with that record and goes on in file order.
    std::vector<std::string> seen;
    Index_Scan({[&](const IndexRecord& r) {
                  seen.push_back(r.word.str());
                  if (seen.size() == 3) programState().stopRequested = true;
                },
                {}});
    const auto at = static_cast<std::size_t>(expected - entries_.data());
    std::vector<std::string> wanted;
    for (std::size_t i = at; i < std::min(at + 3, entries_.size()); ++i) wanted.push_back(entries_[i].word);
    EXPECT_EQ(seen, wanted);
    ASSERT_TRUE(programState().opOk);
  }
}

// The index writer and the lookup agree on the collation: every word the
// corpus was written with is found as the very record that holds it, with
// the counts it was written with.
TEST_F(FindWordTest, EveryWordOfTheCorpusIsFoundAtItsOwnRecord) {
  REQUIRE_PREP_TOOL();
  ASSERT_TRUE(built_);
  ASSERT_GT(corpus_.counts.size(), 1000u);
  const std::string alp = path("CORP.ALP");
  for (const auto& [word, counts] : corpus_.counts) {
    SCOPED_TRACE("word " + word);
    programState().stopRequested = false;
    ASSERT_EQ(Index_FindWord(word, alp), FindWordResult::found);
    IndexRecord first;
    Index_Scan({[&](const IndexRecord& r) {
                  first = r;
                  programState().stopRequested = true;
                },
                {}});
    ASSERT_TRUE(programState().opOk);
    EXPECT_EQ(first.word.str(), word);
    EXPECT_EQ(std::vector<std::int64_t>(first.partFreq.begin() + 1, first.partFreq.begin() + 1 + first.fieldCount),
              counts);
  }
}

TEST_F(FindWordTest, AKeyAfterEveryWordShowsTheEndOfTheIndex) {
  REQUIRE_PREP_TOOL();
  ASSERT_TRUE(built_);
  ASSERT_EQ(expectedFor("@@@@"), nullptr);
  programState().menuChoice = 4;
  addKeys("<PgDn><F3>");
  EXPECT_EQ(Index_FindWord("@@@@", path("CORP.ALP")), FindWordResult::pastTheEnd);
  EXPECT_TRUE(programState().opOk);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_TRUE(reportState().reportDone);
  // The viewer waited with the message on the status row, ignoring PgDn.
  ASSERT_EQ(backend().waitScreens().size(), 2u);
  EXPECT_NE(waitRows(1, 23, 23)[0].find("Mot au-delà de la fin de l'index"), std::string::npos)
      << waitRows(1, 23, 23)[0];
}

TEST_F(IndexTest, FindWordWithoutDirectoryReportsTheMissingFile) {
  useMini();
  std::filesystem::remove(path("CORP.MOT"));
  addKeys("<Esc>");
  EXPECT_EQ(Index_FindWord("roma", path("CORP.ALP")), FindWordResult::missingFile);
  EXPECT_TRUE(programState().backToMenu);
  ASSERT_EQ(backend().waitScreens().size(), 1u);
  EXPECT_NE(screenWords(backend().waitScreens()[0]).find("CORP.MOT est introuvable."), std::string::npos)
      << backend().waitScreens()[0];
}

TEST_F(IndexTest, FindWordOnTheMiniIndexAndAnEmptyKey) {
  useMini();
  struct Case {
    const char* key;
    const char* first;
  };
  // ALP order: arma cano débeo et IIII -que res+publica Roma roma urbs vir 3
  const Case cases[] = {{"roma", "roma"},  {"ROMA", "Roma"}, {"que", "res+publica"}, {"QUE", "res+publica"}, {"'que", "-que"},
                        {"debeo", "d\x82" "beo"}, {"b", "cano"},   {"4", ""},  {"", "arma"},
                        {"2", "3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    resetReport();
    programState().backToMenu = false;
    programState().stopRequested = false;
    if (*c.first == 0) {
      addKeys("<F3>");
      EXPECT_EQ(Index_FindWord(c.key, path("CORP.ALP")), FindWordResult::pastTheEnd);
      continue;
    }
    ASSERT_EQ(Index_FindWord(c.key, path("CORP.ALP")), FindWordResult::found);
    std::string first;
    Index_Scan({[&](const IndexRecord& r) {
                  first = r.word.str();
                  programState().stopRequested = true;
                },
                {}});
    EXPECT_EQ(first, c.first);
  }
}

TEST_F(IndexTest, FindWordWithADirectoryThatDoesNotFitTheIndex) {
  // Directories naming a block the ALP file does not have, its word before
  // the key or equal to it, or a position past the bytes of the block: the
  // key is still found in the data that exist.
  auto record = [](const std::string& word, const std::string& pos) {
    std::string r(32, '\0');
    r[0] = static_cast<char>(word.size());
    r.replace(1, word.size(), word);
    r[26] = static_cast<char>(pos.size());
    r.replace(27, pos.size(), pos);
    return r;
  };
  struct Case {
    const char* name;
    bool appended;  // after the directory's own record, or instead of it
    std::string record;
  };
  const Case cases[] = {
      {"a second block, word before the key", true, record("b", "1")},
      {"a second block, word equal to the key", true, record("roma", "1")},
      {"a position past the data", false, record("arma", "20000")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    useMini();
    writeFile("CORP.MOT", (c.appended ? fileBytes(path("CORP.MOT")) : std::string()) + c.record);
    programState().opOk = true;
    programState().backToMenu = false;
    programState().stopRequested = false;
    ASSERT_EQ(Index_FindWord("roma", path("CORP.ALP")), FindWordResult::found);
    EXPECT_TRUE(programState().opOk);
    EXPECT_EQ(indexState().extractFirstBlock, 1);
    std::string first;
    Index_Scan({[&](const IndexRecord& r) {
                  first = r.word.str();
                  programState().stopRequested = true;
                },
                {}});
    EXPECT_EQ(first, "roma");
    EXPECT_TRUE(backend().waitScreens().empty());
  }
}

}  // namespace

namespace {

// The directory of an index whose last record begins in block 1 and ends in
// block 2: as the preparation tool writes it, the record of block 2 holds the
// last word followed by 01h and the position 1.
TEST_F(IndexTest, FindWordAfterALastRecordSplitAcrossTheLastBlockEdge) {
  setParts({{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}});
  std::string alp;
  for (int i = 0; i <= 2133; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%05d", i);
    alp += std::string(word) + " 1/1/*";
  }
  ASSERT_EQ(alp.substr(textBlockSize - 4, 4), "w021");  // the last word is split
  auto record = [](const std::string& word, const std::string& pos) {
    std::string r(32, '\0');
    r[0] = static_cast<char>(word.size());
    r.replace(1, word.size(), word);
    r[26] = static_cast<char>(pos.size());
    r.replace(27, pos.size(), pos);
    return r;
  };
  writeFile("CORP.ALP", alp);
  writeFile("CORP.MOT", record("w00000", "1") + record("w02133\x01", "1"));
  ASSERT_EQ(Index_FindWord("w02133", path("CORP.ALP")), FindWordResult::found);
  EXPECT_EQ(indexState().extractFirstBlock, 1);
  EXPECT_EQ(blockReader().textPos, textBlockSize - 3);
  File_Close(blockReader().textHandle);
  // After the last word: the piece "33" that begins block 2 is no record.
  programState().menuChoice = 4;
  addKeys("<F3>");
  EXPECT_EQ(Index_FindWord("w02134", path("CORP.ALP")), FindWordResult::pastTheEnd);
  EXPECT_TRUE(programState().opOk);
  ASSERT_EQ(backend().waitScreens().size(), 1u);
  EXPECT_NE(backend().waitScreens()[0].find("Mot au-delà de la fin de l'index"), std::string::npos);
}

}  // namespace
