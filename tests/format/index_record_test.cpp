// The records of the index files: the record parser, the probability of a
// specificity mark, the block directory records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format/index_record.h"

namespace {

// One parser serves the whole input, fed a byte at a time. The record is copied out at the moment
// the feed reports it complete, because the parser goes on to reuse the same record for the next
// one. Bytes after the last star yield nothing.
std::vector<IndexRecord> parseAll(std::string_view bytes, std::int32_t width = 4) {
  IndexParser parser;
  IndexParser_Start(parser, width);
  std::vector<IndexRecord> out;
  for (const char c : bytes)
    if (IndexParser_Feed(parser, static_cast<std::uint8_t>(c))) out.push_back(parser.record);
  return out;
}

// Frequencies are numbered from 1, so slot 0 is skipped; a record with no fields gives an empty
// list.
std::vector<std::int64_t> freqsOf(const IndexRecord& r) {
  return {r.partFreq.begin() + 1, r.partFreq.begin() + 1 + r.fieldCount};
}

TEST(IndexRecordParser, FieldsMarksAndTotalsOfWellFormedAndGarbledRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string word;
    std::vector<std::int64_t> freqs;
    std::int64_t total;
    bool allPresent;
    std::string columns;
    std::string lastText;
  };
  // Longer than the 78 characters a record keeps of its word, so the tail must be dropped without
  // disturbing the fields that follow.
  const std::string longWord(100, 'q');
  // A field counts once its slash arrives: "4*" has none, so the 4 ends up in lastText and no
  // frequency is stored. "1x" counts as 0 yet keeps its text in the columns. Columns are padded to
  // 4 but not cut, so 70000 and 40000 run together.
  const Case cases[] = {
      {"two parts", "arma 3/0/*", "arma", {3, 0}, 3, false, "   3   0", ""},
      {"mark on a field", "et 12 +3.5E-04/2/*", "et", {12, 2}, 14, true, "  12   2", ""},
      {"one part", "x 7/*", "x", {7}, 7, true, "   7", ""},
      {"per-part file", "roma 4*", "roma", {}, 0, false, "", "4"},
      {"field that is not a number", "w 1x/5/*", "w", {0, 5}, 5, false, "  1x   5", ""},
      {"values beyond 16 bits", "big 70000/40000/*", "big", {70000, 40000}, 110000, true, "7000040000", ""},
      {"star before any space", "abc*", "abc", {}, 0, false, "", ""},
      {"several spaces before a mark", "s 7  -1.0E-500/1/*", "s", {7, 1}, 8, true, "   7   1", ""},
      {"word kept to 78 characters", longWord + " 1/1/*", longWord.substr(0, 78), {1, 1}, 2, true, "   1   1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto records = parseAll(c.bytes);
    // Must stop the test here, since the next line takes the first record.
    ASSERT_EQ(records.size(), 1u);
    const IndexRecord& r = records[0];
    EXPECT_EQ(r.word.str(), c.word);
    EXPECT_EQ(freqsOf(r), c.freqs);
    EXPECT_EQ(r.total, c.total);
    EXPECT_EQ(r.allPartsPresent, c.allPresent);
    EXPECT_EQ(r.partColumns.str(), c.columns);
    EXPECT_EQ(r.lastText.str(), c.lastText);
  }
}

TEST(IndexRecordParser, MarksGoToTheirFieldAndToTheMarksLine) {
  const auto records = parseAll("roma 0 -1.7225E-02/4 +1.7225E-02/1/*");
  ASSERT_EQ(records.size(), 1u);
  const IndexRecord& r = records[0];
  EXPECT_EQ(freqsOf(r), (std::vector<std::int64_t>{0, 4, 1}));
  EXPECT_EQ(r.mark[1].str(), "-1.7225E-02");
  EXPECT_EQ(r.mark[2].str(), "+1.7225E-02");
  EXPECT_EQ(r.mark[3].str(), "");
  // After 25 blanks comes one column of width 4 per field, holding just the sign of its mark at
  // the right edge; the unmarked third field leaves 4 blanks.
  EXPECT_EQ(r.marksLine.str(), std::string(25, ' ') + "   -   +    ");
}

TEST(IndexRecordParser, RecordsFollowingEachOtherStartAfreshAndAnUnfinishedOneIsNotDelivered) {
  // The first record leaves a zero and a mark on field 2, which would show up in "b" if the parser
  // did not reset them.
  const auto records = parseAll("a 0/1 +2.0E-01/*b 2/2/*c 1/");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].word.str(), "b");
  EXPECT_EQ(freqsOf(records[1]), (std::vector<std::int64_t>{2, 2}));
  EXPECT_EQ(records[1].mark[2].str(), "");
  EXPECT_TRUE(records[1].allPartsPresent);
}

TEST(IndexRecordParser, MoreThanTwelveFieldsKeepsTheFirstTwelve) {
  std::string bytes = "w ";
  for (int i = 1; i <= 14; ++i) bytes += std::to_string(i) + "/";
  const auto records = parseAll(bytes + "*", 1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].fieldCount, 12);
  // 1 + 2 + ... + 12 = 78; counting fields 13 and 14 as well would give 105.
  EXPECT_EQ(records[0].total, 78);
}

TEST(IndexMarkProbability, DecimalRealsAfterTheSign) {
  struct Case {
    const char* mark;
    bool ok;
    double value;
  };
  // The first character is dropped as the sign, so "-3.5E-04" gives a positive value. Exponents
  // too small for a double are accepted as 0, while malformed text gives 0 with a false result.
  const Case cases[] = {
      {"+1.7225E-02", true, 0.017225}, {"-3.5E-04", true, 0.00035}, {"++1.2E-03", true, 0.0012},
      {"+0.5", true, 0.5},             {"+.5e1", true, 5.0},        {"+1.0E-400", true, 0.0},
      {"-9.9E-99999", true, 0.0},      {"+", false, 0.0},           {"", false, 0.0},
      {"+abc", false, 0.0},            {"+1.2E", false, 0.0},       {"+1.2E-03x", false, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    // Starts at a value no case expects, so a refused mark must still set it to 0.
    double p = -1;
    EXPECT_EQ(indexMarkProbability(c.mark, p), c.ok);
    EXPECT_DOUBLE_EQ(p, c.value);
  }
}

TEST(MotRecord, WrittenRecordsReadBackAndGarbledOnesAreRefused) {
  struct Case {
    std::string word;
    std::int64_t position;
  };
  // Covers both ends of the accepted ranges: positions 1 and 25600, words of 0 and 25 characters.
  const Case cases[] = {{"arma", 1}, {"res+publica", 25600}, {std::string(25, 'w'), 123}, {"", 7}};
  for (const Case& c : cases) {
    std::string bytes;
    appendMotRecord(bytes, c.word, c.position);
    // The copy into the 32-byte array below relies on this size.
    ASSERT_EQ(bytes.size(), 32u);
    std::uint8_t record[32];
    std::copy(bytes.begin(), bytes.end(), record);
    std::string word;
    std::int64_t position = 0;
    EXPECT_TRUE(motRecord(record, word, position)) << c.word;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(position, c.position);
  }
  // The empty record of a block without a record start, a word of 26
  // characters, a position past the block.
  const auto refused = [](std::string bytes) {
    std::uint8_t record[32];
    std::copy(bytes.begin(), bytes.end(), record);
    std::string word;
    std::int64_t position = 0;
    return !motRecord(record, word, position);
  };
  std::string empty;
  // Position 0 is refused even with a word given, as positions count from 1.
  appendMotRecord(empty, "x", 0);
  EXPECT_TRUE(refused(empty));
  std::string longWord;
  appendMotRecord(longWord, "ab", 1);
  // The first byte is the word's length; 26 is one more than the longest word accepted above.
  longWord[0] = 26;
  EXPECT_TRUE(refused(longWord));
  std::string farPosition;
  appendMotRecord(farPosition, "ab", 25601);
  EXPECT_TRUE(refused(farPosition));
}

}  // namespace
