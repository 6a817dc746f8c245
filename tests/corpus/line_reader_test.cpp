// Text files read line by line through the shared 512-byte buffer: every
// style of line end, lines across the buffer's edge, long lines, the
// end-of-file byte, NUL bytes and files that cannot be read.
#include <filesystem>
#include <random>

#include "data_dir_fixture.h"
#include "platform/host_files.h"

namespace {

// A line together with what the reader's atEnd said right after it. Equality compares both, so a
// right text with the end reported too early or too late still fails.
struct Line {
  std::string text;
  bool atEnd;
  friend bool operator==(const Line&, const Line&) = default;
  // Lets a failed comparison print the lines. The length is shown because NUL bytes and trailing
  // blanks are hard to see in the text.
  friend std::ostream& operator<<(std::ostream& out, const Line& l) {
    return out << "{\"" << l.text << "\" (" << l.text.size() << "), " << (l.atEnd ? "end" : "more") << "}";
  }
};
using Lines = std::vector<Line>;

class LineReaderTest : public DataDirTest {
 protected:
  // Every line of a file with these bytes, read until atEnd as callers do.
  Lines readAll(std::string_view contents) {
    writeFile("TEXT.DAT", contents);
    LineReader reader;
    EXPECT_TRUE(File_OpenText(path("TEXT.DAT"), reader));
    Lines lines;
    std::string line;
    // The end is tested after the read, since atEnd comes with the last line and not after it. An
    // empty file therefore still gives one empty line.
    do {
      EXPECT_TRUE(File_ReadLine(reader, line));
      // The bound stops the loop if atEnd is never set. The largest file of these tests has about
      // a thousand lines.
      lines.push_back({line, reader.atEnd});
    } while (!reader.atEnd && lines.size() < 10000);
    // Some tests call this hundreds of times, and the number of handles is limited, so each one
    // has to be given back.
    EXPECT_TRUE(File_Close(reader.handle));
    return lines;
  }
};

std::string repeat(std::string_view unit, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += unit;
  return out;
}

TEST_F(LineReaderTest, EveryLineEndStyleReadsTheSameLines) {
  struct Case {
    const char* name;
    std::string contents;
    Lines expected;
  };
  // The result shared by the cases that differ in nothing but their line ends: the last line is
  // marked as the end whether or not a line end follows it.
  const Lines two{{"ab", false}, {"cd", true}};
  // Pairs are taken from the left: in "a\n\r\nb" the first LF goes with the CR, and the second LF
  // ends an empty line. The byte 1Ah ends a line but pairs with nothing, so an LF after it gives
  // an empty line. The length 8 is passed because the literal contains NULs, and "\x1A" "cd" is
  // split so that c and d are not read as hexadecimal digits.
  const Case cases[] = {
      {"CR LF", "ab\r\ncd\r\n", two},
      {"LF CR", "ab\n\rcd\n\r", two},
      {"LF alone", "ab\ncd\n", two},
      {"CR alone", "ab\rcd\r", two},
      {"no final line end", "ab\r\ncd", two},
      {"LF alone, no final line end", "ab\ncd", two},
      {"mixed", "a\r\nb\nc\n\rd\re", {{"a", false}, {"b", false}, {"c", false}, {"d", false}, {"e", true}}},
      {"empty lines with CR LF", "\r\n\r\nx\r\n", {{"", false}, {"", false}, {"x", true}}},
      {"empty lines with LF alone", "a\n\n\nb\n", {{"a", false}, {"", false}, {"", false}, {"b", true}}},
      {"empty lines with CR alone", "a\r\r\rb", {{"a", false}, {"", false}, {"", false}, {"b", true}}},
      {"LF CR LF is a pair then an empty line", "a\n\r\nb", {{"a", false}, {"", false}, {"b", true}}},
      {"single characters per line", "a\nb\nc\n", {{"a", false}, {"b", false}, {"c", true}}},
      {"empty file", "", {{"", true}}},
      {"only a line end", "\r\n", {{"", true}}},
      {"only a line feed", "\n", {{"", true}}},
      {"NUL bytes are characters", std::string("a\0b\r\n\0\r\n", 8), {{std::string("a\0b", 3), false},
                                                                      {std::string("\0", 1), true}}},
      {"end-of-file byte ends a line, reading goes on", "ab\x1A" "cd\r\nef",
       {{"ab", false}, {"cd", false}, {"ef", true}}},
      {"end-of-file byte is not followed by a skip", "ab\x1A\ncd", {{"ab", false}, {"", false}, {"cd", true}}},
      {"end-of-file byte at the end", "ab\r\n\x1A", {{"ab", false}, {"", true}}},
      {"line end after the end-of-file byte", "\x1A\x1A", {{"", false}, {"", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readAll(c.contents), c.expected);
  }
}

TEST_F(LineReaderTest, LongLinesKeepTheir255FirstCharacters) {
  // The running alphabet makes neighbouring positions differ, so keeping 255 characters from the
  // wrong place would show.
  std::string l300;
  for (int k = 0; k < 300; ++k) l300 += static_cast<char>('a' + k % 26);
  // Longer than the 512-byte buffer, so the 345 characters to be dropped continue after a refill,
  // and the next line must still start at the right byte.
  const std::string l600 = repeat("0123456789", 60);
  struct Case {
    const char* name;
    std::string contents;
    Lines expected;
  };
  // The characters past 255 are discarded, not handed out as another line. With 256 and no line
  // end, the reader must pass over the last one and still report the end.
  const Case cases[] = {
      {"300 characters", l300 + "\r\nnext\r\n", {{l300.substr(0, 255), false}, {"next", true}}},
      {"300 characters, LF alone", l300 + "\nnext\n", {{l300.substr(0, 255), false}, {"next", true}}},
      {"600 characters across the buffer", l600 + "\r\nz", {{l600.substr(0, 255), false}, {"z", true}}},
      {"exactly 255", l300.substr(0, 255) + "\r\n", {{l300.substr(0, 255), true}}},
      {"256 without line end", l300.substr(0, 256), {{l300.substr(0, 255), true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readAll(c.contents), c.expected);
  }
}

TEST_F(LineReaderTest, LinesAcrossTheBufferEdge) {
  const std::string l200(200, 'x');
  struct Case {
    const char* name;
    std::string contents;
    Lines expected;
  };
  // 42 lines of 10 characters + CR LF, then 6 + CR LF: exactly 512 bytes.
  Lines crlf512;
  std::string crlf512Text;
  for (int k = 0; k < 42; ++k) {
    crlf512.push_back({"line " + std::string(1, static_cast<char>('A' + k % 26)) + "xxxx", false});
    crlf512Text += crlf512.back().text + "\r\n";
  }
  // Here the pair is complete at byte 512, so nothing makes the reader look further, and it learns
  // of the end on the next call. After a lone LF it has to look for a CR, which refills the buffer
  // and shows the end at once.
  crlf512.push_back({"last!!", false});
  crlf512Text += "last!!\r\n";
  crlf512.push_back({"", true});  // the last line of a full buffer does not know it is the last
  // 64 lines of 7 characters + LF: the look past the last LF finds the end.
  Lines lf512;
  std::string lf512Text;
  for (int k = 0; k < 64; ++k) {
    lf512.push_back({"ligne" + std::to_string(10 + k), k == 63});
    lf512Text += lf512.back().text + "\n";
  }
  // Two lines of 200 with CR LF take 404 bytes, so 107 more put the next byte on 512 and its
  // successor in the next buffer. With LF alone they take 402, and 109 more do the same. A CR on
  // byte 512 must be joined with an LF after the refill, but not with a second CR, which ends an
  // empty line.
  const Case cases[] = {
      {"512 bytes ending with CR LF", crlf512Text, crlf512},
      {"512 bytes ending with LF", lf512Text, lf512},
      {"512 bytes, no final line end", l200 + "\r\n" + l200 + "\r\n" + std::string(108, 'y'),
       {{l200, false}, {l200, false}, {std::string(108, 'y'), true}}},
      {"CR LF split by the edge", l200 + "\r\n" + l200 + "\r\n" + std::string(107, 'y') + "\r\nend",
       {{l200, false}, {l200, false}, {std::string(107, 'y'), false}, {"end", true}}},
      {"LF alone on byte 512, a line after it", l200 + "\n" + l200 + "\n" + std::string(109, 'y') + "\nend",
       {{l200, false}, {l200, false}, {std::string(109, 'y'), false}, {"end", true}}},
      {"CR on byte 512, CR on byte 513", l200 + "\r\n" + l200 + "\r\n" + std::string(107, 'y') + "\r\rend",
       {{l200, false}, {l200, false}, {std::string(107, 'y'), false}, {"", false}, {"end", true}}},
      {"end-of-file byte on byte 512", l200 + "\r\n" + l200 + "\r\n" + std::string(107, 'y') + "\x1A" "end",
       {{l200, false}, {l200, false}, {std::string(107, 'y'), false}, {"end", true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name of these cases promises an exact size. If the text built above were changed, they
    // would pass without touching the edge, so the size is checked first.
    if (std::string(c.name).starts_with("512")) {
      ASSERT_EQ(c.contents.size(), 512u);
    }
    EXPECT_EQ(readAll(c.contents), c.expected);
  }
}

TEST_F(LineReaderTest, ManyBuffersInEveryStyleGiveBackEveryLine) {
  for (const std::string_view end : {"\r\n", "\n\r", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    std::string contents;
    Lines expected;
    // The thousand lines hold 19800 characters, which makes 20800 or 21800 bytes with their line
    // ends, over 40 buffers. Neither total is a multiple of 512, so the last line can be expected
    // to report the end.
    for (int k = 0; k < 1000; ++k) {
      // Lengths 0 to 40 so that every line end falls on every offset of a buffer.
      std::string text;
      for (int i = 0; i < k % 41; ++i) text += static_cast<char>('a' + (k + i) % 26);
      expected.push_back({text, k == 999});
      contents += text;
      contents += end;
    }
    EXPECT_EQ(readAll(contents), expected);
  }
}

// The lines of a file by the rule alone: CR, LF and 1Ah end a line; CR LF and
// LF CR are one line end; 255 characters are kept; bytes after the last line
// end make a last line.
std::vector<std::string> modelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes since the last line end
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n' || c == '\x1A') {
      lines.push_back(line);
      line.clear();
      open = false;
      // The byte that would complete a pair: LF after CR, CR after LF. Two equal bytes are thus
      // two line ends.
      const char other = c == '\r' ? '\n' : '\r';
      // Steps over the second byte of a pair. In "\n\r\n" this uses up the CR, and the last LF
      // then ends an empty line.
      if (c != '\x1A' && i + 1 < bytes.size() && bytes[i + 1] == other) ++i;
    } else {
      // A character past the 255th is dropped but still marks the line as open, so a long line
      // without a line end is counted.
      if (line.size() < 255) line += c;
      open = true;
    }
  }
  // "ab\r\n" gives one line, with nothing added after its line end, while an empty file gives one
  // empty line.
  if (open || lines.empty()) lines.push_back(line);
  return lines;
}

TEST_F(LineReaderTest, RandomFilesReadAsTheRuleSays) {
  // The fixed seed gives the same files on each run, so a failure can be repeated.
  std::mt19937 random(20261222);
  // The three bytes that end a line stand together at positions 2 to 4, which the choice below
  // relies on.
  const char alphabet[] = {'a', 'b', '\r', '\n', '\x1A', '\0', ' ', 'z'};
  for (int round = 0; round < 300; ++round) {
    // Sizes around one and two buffers, some exactly on the edge.
    const std::size_t size = round % 10 == 0 ? 512 * (1 + round % 3) : 480 + random() % 600;
    std::string contents;
    const auto breaks = static_cast<unsigned>(2 + random() % 40);  // from many short lines to few long ones
    // Each byte is either drawn from the three line ends or from the whole alphabet, which
    // contains them too. With breaks at 2 the remainder is 0 or 1, so the file is made of line
    // ends alone.
    for (std::size_t i = 0; i < size; ++i)
      contents += random() % breaks < 2 ? alphabet[2 + random() % 3] : alphabet[random() % 8];
    SCOPED_TRACE(testing::PrintToString(contents));
    const Lines lines = readAll(contents);
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      texts.push_back(lines[k].text);
      // The end must be reported on the last line and on no earlier one, or a caller that stops at
      // atEnd would lose lines.
      EXPECT_EQ(lines[k].atEnd, k + 1 == lines.size()) << "line " << k;
    }
    // The extra line is allowed, not required: a file of 512 bytes ending in CR LF gives it, but
    // one ending in a lone LF does not, because the look for a CR finds the end. The model knows
    // nothing of buffers, so it is adjusted here.
    std::vector<std::string> expected = modelLines(contents);
    // A line end that fills the last buffer exactly is followed by one empty line.
    if (texts.size() == expected.size() + 1 && size % 512 == 0) expected.push_back("");
    ASSERT_EQ(texts, expected);
  }
}

TEST_F(LineReaderTest, ReadingAfterTheEndGivesEmptyLines) {
  writeFile("TEXT.DAT", "one\r\n");
  LineReader reader;
  ASSERT_TRUE(File_OpenText(path("TEXT.DAT"), reader));
  // Opening reads nothing: the buffer stays empty until the first line is asked for.
  EXPECT_EQ(reader.pos, 0);
  EXPECT_EQ(reader.count, 0);
  EXPECT_FALSE(reader.atEnd);
  std::string line;
  ASSERT_TRUE(File_ReadLine(reader, line));
  EXPECT_EQ(line, "one");
  EXPECT_TRUE(reader.atEnd);
  // Reading past the end succeeds and repeats the same answer, so a loop that tested the result
  // instead of atEnd would not finish.
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(File_ReadLine(reader, line));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(reader.atEnd);
  }
  File_Close(reader.handle);
}

TEST_F(LineReaderTest, ADirectoryIsNotATextFile) {
  std::filesystem::create_directory(dir_ + "/CORP.INF");
  // The name is found, yet it cannot be opened, so a check that a file exists does not replace the
  // check of the open.
  EXPECT_TRUE(File_Exists(path("CORP.INF")));
  LineReader reader;
  EXPECT_FALSE(File_OpenText(path("CORP.INF"), reader));
  EXPECT_EQ(File_LastError(), 5);
}

TEST_F(LineReaderTest, AMissingFileCannotBeOpened) {
  LineReader reader;
  EXPECT_FALSE(File_OpenText(path("ABSENT.PAR"), reader));
  EXPECT_EQ(File_LastError(), 2);
}

TEST_F(LineReaderTest, AFileWithoutReadPermission) {
  writeFile("SECRET.DAT", "hidden\r\n");
  namespace fs = std::filesystem;
  fs::permissions(path("SECRET.DAT"), fs::perms::none);
  LineReader reader;
  // A user with full rights can open the file in spite of its permissions. The refusal cannot be
  // tried then, and the handle is given back before the test is skipped.
  if (File_OpenText(path("SECRET.DAT"), reader)) {
    File_Close(reader.handle);
    GTEST_SKIP() << "this user reads every file (root)";
  }
  EXPECT_EQ(File_LastError(), 5);
}

TEST_F(LineReaderTest, AReadFailureStopsTheReaderWithoutAnOverrun) {
  // The memory of the process at address 0 opens but cannot be read.
#ifndef __linux__
  GTEST_SKIP() << "/proc/self/mem is Linux's";
#endif
  LineReader reader;
  if (!File_OpenText("/proc/self/mem", reader)) GTEST_SKIP() << "no /proc/self/mem on this host";
  std::string line = "stale";
  // A failed read returns false but also sets atEnd and empties the line, so a caller that looks
  // at atEnd alone still stops and does not use the old text.
  EXPECT_FALSE(File_ReadLine(reader, line));
  EXPECT_EQ(File_LastError(), 30);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(reader.atEnd);
  EXPECT_EQ(reader.count, 0);
  File_Close(reader.handle);
}

TEST_F(LineReaderTest, AReaderWithDamagedFieldsStaysInsideTheBuffer) {
  writeFile("TEXT.DAT", "abc\r\n");
  LineReader reader;
  ASSERT_TRUE(File_OpenText(path("TEXT.DAT"), reader));
  // The fields are changed after the open, which would have set them back to 0. The position stays
  // below the count, so comparing the two with each other would not reveal that both lie far
  // outside the buffer.
  reader.count = 60000;
  reader.pos = 59999;
  std::string line;
  File_ReadLine(reader, line);  // whatever it gives, it reads no byte outside the buffer
  EXPECT_LE(reader.count, lineBufferSize);
  // The lower bound of 1 accepts a position of 1 with an empty buffer, which is still inside its
  // storage.
  EXPECT_LE(reader.pos, std::max<std::uint16_t>(reader.count, 1));
  File_Close(reader.handle);
}

}  // namespace
