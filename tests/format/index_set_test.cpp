// The manifest of a built set: its text read back, damaged texts refused, and
// a checksum that does not depend on how the bytes are cut.
#include <gtest/gtest.h>

#include <string>

#include "format/index_set.h"

namespace {

TEST(IndexSet, ManifestReadsBackAndDamagedOnesAreRefused) {
  const IndexSet set{{{"TLM", 48213, 0x8c3f0d2a9e71b455ULL}, {"H12", 0, 0x7ULL}, {"ALP", 9120, 0}}};
  const std::string text = writeIndexSet(set);
  EXPECT_EQ(text.substr(0, 17), "SERMOTA-INDEX 1\r\n");
  EXPECT_NE(text.find("H12 0 0000000000000007\r\n"), std::string::npos) << text;
  IndexSet back;
  ASSERT_TRUE(parseIndexSet(text, back));
  EXPECT_EQ(back, set);

  const std::string head = "SERMOTA-INDEX 1\r\n";
  const std::string line = "ALP 12 00000000000000ff\r\n";
  ASSERT_TRUE(parseIndexSet(head + line, back));
  for (const std::string& damaged : {
           std::string(),                                      // nothing at all
           "SERMOTA-INDEX 2\r\n" + line,                       // another version
           head + line.substr(0, line.size() - 2),             // the last line unfinished
           head + "ALP 12 00000000000000FF\r\n",               // capitals in the checksum
           head + "ALP 12 ff\r\n",                             // a short checksum
           head + "ALP -12 00000000000000ff\r\n",              // a size that is no count
           head + "ALPH 12 00000000000000ff\r\n",              // an extension too long
           head + "alp 12 00000000000000ff\r\n",               // small letters
           head + line + line,                                 // a file named twice
           head + line + "garbage\r\n",                        // a line of another form
           head + std::string(indexSetMaxBytes, ' ') + "\r\n",  // far too long
       }) {
    SCOPED_TRACE(damaged);
    back.files.push_back({});
    EXPECT_FALSE(parseIndexSet(damaged, back));
    EXPECT_TRUE(back.files.empty());
  }
}

TEST(IndexSet, ChecksumOfPiecesIsTheChecksumOfTheWhole) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>((i * 37) % 256);
  const std::uint64_t whole = checksumOf(bytes);
  for (const std::size_t cut : {std::size_t{1}, std::size_t{7}, std::size_t{31}, std::size_t{32}, std::size_t{33},
                                std::size_t{500}}) {
    SetChecksum sum = checksumStart();
    for (std::size_t at = 0; at < bytes.size(); at += cut)
      checksumAdd(sum, bytes.data() + at, std::min(cut, bytes.size() - at));
    EXPECT_EQ(checksumEnd(sum), whole) << cut;
  }
  // One byte changed anywhere, one byte more or less, two bytes swapped.
  for (const std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{990}, std::size_t{999}}) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(changed[at] ^ 1);
    EXPECT_NE(checksumOf(changed), whole) << at;
  }
  EXPECT_NE(checksumOf(bytes + '\0'), whole);
  EXPECT_NE(checksumOf(bytes.substr(1)), whole);
  std::string swapped = bytes;
  std::swap(swapped[10], swapped[11]);
  EXPECT_NE(checksumOf(swapped), whole);
  EXPECT_NE(checksumOf(""), checksumOf(std::string(1, '\0')));
}

}  // namespace
