// The block reader: full blocks without the sentence cut, blocks cut back to
// a sentence end outside tags with it, the end of the file, and files far
// larger than 256 blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "corpus/block_reader.h"
#include "corpus/data_dir_fixture.h"
#include "shell/program_state.h"

namespace {

// A signed copy, so that it mixes with the int lengths given to x(). The cases below are laid out
// for blocks of 25600 bytes, such as 25000 + 1 + 599.
constexpr int B = static_cast<int>(textBlockSize);

std::string x(int n) { return std::string(static_cast<std::size_t>(n), 'x'); }

class BlockReaderTest : public DataDirTest {
 protected:
  // Writes text as the corpus text, opens it and reads blocks until the
  // reader asks to stop; gives the blocks delivered. textTaken must follow
  // the delivered bytes at every block that did not reach the end.
  std::vector<std::string> walk(const std::string& text, bool cut) {
    writeFile("CORP.TLM", text);
    programState().sentenceCut = cut;
    std::vector<std::string> blocks;
    EXPECT_TRUE(Text_Open(path("CORP.TLM")));
    const BlockReaderState& r = blockReader();
    std::int64_t delivered = 0;
    // Every call moves forward by at least one byte, or ends the walk.
    for (std::size_t calls = 0; calls <= text.size() + 1; ++calls) {
      Text_NextBlock();
      // The stop is tested before anything is recorded, because the call that asks to stop
      // delivers no block and may leave the old textCount in place.
      if (programState().stopRequested) break;
      EXPECT_TRUE(programState().opOk);
      EXPECT_EQ(r.textPos, 1);
      // The block is not yet in the list here, so the first one must be number 1 while blocks is
      // still empty.
      EXPECT_EQ(r.blockNumber, static_cast<std::int64_t>(blocks.size() + 1));
      // The bytes are copied with an explicit length: the next call reuses textBuffer, and a block
      // may hold zero bytes.
      blocks.emplace_back(reinterpret_cast<const char*>(r.textBuffer.data()), static_cast<std::size_t>(r.textCount));
      delivered += r.textCount;
      // At the end of the file the two counts may differ, since bytes after the last sentence end
      // or after the end-of-file mark are taken but not delivered.
      if (!r.endOfText) {
        EXPECT_EQ(r.textTaken, delivered) << "after block " << blocks.size();
      }
    }
    EXPECT_TRUE(programState().stopRequested) << "the reader never stopped";
    return blocks;
  }
};

struct CutCase {
  const char* name;
  std::string text;
  bool cut;
  std::vector<std::size_t> lengths;  // of the blocks delivered, in order
};

TEST_F(BlockReaderTest, BlocksEndWhereTheyMust) {
  // The lengths follow from where byte 25600 falls. In the second case the block holds 25000 x,
  // the period and 599 x; it is cut to 25001, and the 599 bytes come back with the last 101 to
  // make 700. In the open tag case 25595 x and the 5 bytes of the tag fill the block; the tag is
  // held back and joins the 4 bytes left, giving 9. With a period as first byte, the next block
  // has no sentence end and goes whole, which leaves the final period alone.
  const std::vector<CutCase> cases = {
      {"without the cut, blocks are full but the last", x(B) + "." + x(B) + "." + x(98), false, {B, B, 100}},
      {"cut at the last sentence end", x(25000) + "." + x(599) + x(100) + ".", true, {25001, 700}},
      {"^. is no sentence end", x(25000) + "." + x(100) + "^." + x(497) + "y.", true, {25001, 601}},
      {"block ends inside a tag holding a period", x(25000) + "." + x(593) + "<E=a.b" + ">z.", true, {25001, 602}},
      {"block ends just after a tag holding periods", x(25000) + "." + x(590) + "<E=a.b.c>" + "z.", true,
       {25001, 601}},
      {"sentence end just before a tag near the edge", x(25590) + "." + "<Epg=3>" + "xx" + "z.", true,
       {25591, 11}},
      {"a full block with no sentence end goes whole", x(B) + "y.", true, {B, 2}},
      {"no sentence end, an open tag left for the next block", x(25595) + "<Epg=" + "1>y.", true, {25595, 9}},
      {"a block that is one unclosed tag goes whole", "<" + x(B - 1) + ">y.", true, {B, 3}},
      {"a > with no < before it is an ordinary byte", x(25000) + "." + x(100) + ">" + x(499) + "y.", true,
       {25001, 602}},
      {"a stray > as the last byte of the block", x(25000) + "." + x(598) + ">" + ".", true, {25001, 600}},
      {"a sentence end as the first byte", "." + x(B - 1) + "y.", true, {1, B, 1}},
      {"the end-of-file mark ends the text", "Una. Duo.\x1A" "tres.", false, {9}},
      {"the end-of-file mark ends the text, cut", "Una. Duo.\x1A" "tres.", true, {9}},
      {"bytes after the last sentence end of the file are dropped", "Una. Duo tres", true, {4}},
      {"without the cut they are kept", "Una. Duo tres", false, {13}},
      {"a last block with no sentence end gives nothing", "abc", true, {0}},
      {"an empty file gives one empty block", "", true, {0}},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The reader and the open files outlive a case, and each walk finishes with stopRequested set,
    // so all three are put back before the next one.
    resetBlockReader();
    resetFileAccess();
    programState().stopRequested = false;
    const std::vector<std::string> blocks = walk(c.text, c.cut);
    std::vector<std::size_t> lengths;
    std::string joined;
    for (const std::string& b : blocks) {
      lengths.push_back(b.size());
      joined += b;
    }
    EXPECT_EQ(lengths, c.lengths);
    // Each block starts with the first byte the previous one cut off.
    EXPECT_EQ(joined, c.text.substr(0, joined.size()));
  }
}

// The cut length counts bytes up to and including the last sentence end outside a tag, or is 0
// when there is none. A ^ directly before the byte escapes it, even when another ^ precedes, so
// "x^^." gives 0. In "a.<b.c>d" the period inside the tag is passed over and the answer is 2,
// while the stray > in "a>b.c>d<e" hides nothing and the answer is 4.
TEST_F(BlockReaderTest, SentenceEndBytes) {
  struct Case {
    std::string text;
    std::int64_t kept;
  };
  // The literals are split after \xA8 and \xAD because a hex escape would otherwise swallow the c
  // and d that follow as further digits.
  const std::vector<Case> cases = {
      {"ab!cd", 3},     {"ab.cd", 3},      {"ab:cd", 3},      {"ab?cd", 3},      {"ab|cd", 3},
      {"ab\xA8" "cd", 3}, {"ab\xAD" "cd", 3}, {"ab,cd", 0},      {"ab;cd", 0},      {"a^.cd", 0},
      {"a^\xA8" "cd", 0}, {".^.cd", 1},      {"^", 0},          {".", 1},          {"a.<b.c>d", 2},
      {"a.<b.c", 2},    {"a.b>c", 2},      {"a>b.c>d<e", 4},  {"x^^.", 0},       {">>>>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.text.data());
    EXPECT_EQ(sentenceCutLength(bytes, static_cast<std::int64_t>(c.text.size())), c.kept);
  }
}

// The end is known with the last block, but the stop comes one call later. That call still counts
// in blockNumber and leaves textCount at 9, so a consumer must test stopRequested before it uses
// the buffer again.
TEST_F(BlockReaderTest, AfterTheLastBlockOnlyStops) {
  writeFile("CORP.TLM", "Una. Duo.");
  ASSERT_TRUE(Text_Open(path("CORP.TLM")));
  const BlockReaderState& r = blockReader();
  Text_NextBlock();
  EXPECT_TRUE(r.endOfText);
  EXPECT_FALSE(programState().stopRequested);
  EXPECT_EQ(r.textCount, 9);
  Text_NextBlock();
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_EQ(r.blockNumber, 2);
  EXPECT_EQ(r.textCount, 9);  // nothing read
}

TEST_F(BlockReaderTest, AFailedReadStopsTheConsumer) {
  writeFile("CORP.TLM", x(B) + ".");
  ASSERT_TRUE(Text_Open(path("CORP.TLM")));
  BlockReaderState& r = blockReaderForTests();
  // A planted count: the 0 expected below can then only come from the failing call.
  r.textCount = 123;
  ASSERT_TRUE(File_Close(r.textHandle));  // the handle no longer reads
  Text_NextBlock();
  EXPECT_FALSE(programState().opOk);
  EXPECT_TRUE(programState().stopRequested);
  EXPECT_EQ(r.textCount, 0);
  EXPECT_EQ(r.blockNumber, 1);
}

TEST_F(BlockReaderTest, OpeningAMissingFileFails) {
  EXPECT_FALSE(Text_Open(path("NONE.TLM")));
  EXPECT_FALSE(programState().opOk);
}

// Words with annotations, tags and sentence ends, some escaped, at random.
std::string annotatedText(std::size_t size, unsigned seed) {
  // The standard fixes the output of mt19937 for a given seed, so the same text comes back on
  // every platform; the plain remainders below keep that true, which a library distribution would
  // not.
  std::mt19937 random(seed);
  std::string out;
  int page = 1;
  while (out.size() < size) {
    // Six of the twelve values fall to the default branch, so about half of the pieces are
    // annotated words.
    switch (random() % 12) {
      case 0: out += "<Epg=" + std::to_string(page++) + ">"; break;
      case 1: out += "<Elg=" + std::to_string(random() % 40) + ">"; break;
      case 2: out += ". "; break;
      case 3: out += "^. "; break;
      case 4: out += "? "; break;
      case 5: out += "\r\n"; break;
      default: out += "verbum{verbum/1A2.3}"; out += (random() % 2) ? " " : "_"; break;
    }
  }
  return out;
}

TEST_F(BlockReaderTest, NoSentenceNorTagSpansTwoBlocks) {
  const std::string text = annotatedText(300000, 7);
  const std::vector<std::string> blocks = walk(text, true);
  // 300000 bytes need at least 12 blocks of 25600, so this guards against a walk that stops early
  // and leaves the loop below little to check.
  ASSERT_GT(blocks.size(), 10u);
  std::string joined;
  for (const std::string& b : blocks) {
    ASSERT_FALSE(b.empty());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(b.data());
    // A block cut correctly is its own longest cut: running the rule on it again must give back
    // its full length.
    EXPECT_EQ(sentenceCutLength(bytes, static_cast<std::int64_t>(b.size())), static_cast<std::int64_t>(b.size()))
        << "block " << joined.size() << " does not end on a sentence end";
    // Equal counts show that no tag was split, because the generator writes < and > only in pairs.
    EXPECT_EQ(std::count(b.begin(), b.end(), '<'), std::count(b.begin(), b.end(), '>'));
    joined += b;
  }
  EXPECT_EQ(joined, text.substr(0, joined.size()));
  EXPECT_LT(text.size() - joined.size(), 200u);  // only the tail after the last sentence end
}

TEST_F(BlockReaderTest, FilesOfMoreThan256BlocksDoNotWrap) {
  // 300 blocks and a bit, with a sentence end every 100 bytes.
  std::string text;
  while (text.size() < 300u * B + 1234u) text += x(99) + ".";
  // The text is 7681300 bytes, all in sentences of 100. As 25600 is a multiple of 100, each full
  // block ends on a period, so the cut drops nothing and both runs expect the same total from 301
  // blocks.
  for (bool cut : {false, true}) {
    SCOPED_TRACE(cut ? "cut" : "uncut");
    resetBlockReader();
    resetFileAccess();
    programState().stopRequested = false;
    const std::vector<std::string> blocks = walk(text, cut);
    std::size_t total = 0;
    for (const std::string& b : blocks) total += b.size();
    EXPECT_EQ(total, text.size());
    EXPECT_GE(blocks.size(), 301u);
    // One more than the blocks delivered, because the call that only stops is counted too.
    EXPECT_EQ(blockReader().blockNumber, static_cast<std::int64_t>(blocks.size() + 1));
    EXPECT_EQ(blockReader().textSize, static_cast<std::int64_t>(text.size()));
  }
}

}  // namespace
