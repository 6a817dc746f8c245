// sermota-prep import: UTF-8 sources into the code-page-437 files the
// program reads.
#include <gtest/gtest.h>

#include <sstream>

#include "prep_support.h"
#include "prep_tool.h"
#include "text_import.h"

using namespace prep_test;

namespace {

// Exercises the conversion at two levels: direct calls to importUtf8ToCp437 compare the exact
// bytes produced or the place of a refusal, and the import command, run through Prep_Main, is
// judged by its exit status and the files it leaves. Line ends come out as CR LF whether the
// source had LF or CR LF.
TEST(PrepImport, ConvertsCharactersAndLineEnds) {
  struct Case {
    std::string utf8, cp437;
  };
  // A last line without a line end gets none added. The literal "\xFF" "b" is split because b is a
  // hexadecimal digit and would otherwise be taken into the escape.
  const Case cases[] = {
      {"amo\n", "amo\r\n"},
      {"amo\r\namas\n", "amo\r\namas\r\n"},
      {"\xEF\xBB\xBFsine", "sine"},                                // byte-order mark dropped
      {"été à Noël ç", "\x82t\x82 \x85 No\x89l \x87"},             // accented letters
      {"«Épître» ¿¡ α ß", "\xAE\x90p\x8Ctre\xAF \xA8\xAD \xE0 \xE1"},
      {"┌─┐│└┘", "\xDA\xC4\xBF\xB3\xC0\xD9"},
      {"a\u00A0b", "a\xFF" "b"},                                    // hard space
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string out;
    const ImportResult r = importUtf8ToCp437(c.utf8, out);
    EXPECT_TRUE(r.ok) << c.utf8 << ": " << r.message;
    EXPECT_EQ(out, c.cp437) << c.utf8;
  }
}

TEST(PrepImport, RefusesWhatHasNoEquivalentWithItsPlace) {
  struct Case {
    std::string utf8;
    int line, column;
    const char* message;
  };
  // A well-formed character with no equivalent is named by its code point, a malformed sequence by
  // its first byte.
  const Case cases[] = {
      {"ab\ncd€\n", 2, 3, "U+20AC"},
      {"arma → virum", 1, 6, "U+2192"},  // the glyph of byte 1Ah is not taken for it
      {"ā", 1, 1, "U+0101"},
      {"ok\n\x82t\x82\n", 2, 1, "octet 0x82"},  // already code page 437
      {"\xC3", 1, 1, "octet 0xC3"},
      {"\xED\xA0\x80", 1, 1, "octet 0xED"},  // surrogate
  };
  for (const auto& c : cases) {
    std::string out;
    const ImportResult r = importUtf8ToCp437(c.utf8, out);
    EXPECT_FALSE(r.ok) << c.utf8;
    EXPECT_EQ(r.line, c.line) << c.utf8;
    EXPECT_EQ(r.column, c.column) << c.utf8;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
  }
}

TEST(PrepImport, WritesTheTargetOnlyOnSuccess) {
  ScratchDir dir;
  writeBytes(dir.path() / "good.txt", "Cicéron\n");
  writeBytes(dir.path() / "bad.txt", "Cicéron →\n");
  std::ostringstream out, err;
  EXPECT_EQ(Prep_Main({"import", (dir.path() / "good.txt").string(), (dir.path() / "GOOD.DAT").string()}, out, err),
            prepExitOk);
  EXPECT_EQ(readBytes(dir.path() / "GOOD.DAT"), "Cic\x82ron\r\n");
  EXPECT_EQ(Prep_Main({"import", (dir.path() / "bad.txt").string(), (dir.path() / "BAD.DAT").string()}, out, err),
            prepExitFaults);
  // Columns count characters, not bytes: é takes two bytes in UTF-8, yet the arrow is reported at
  // column 9, not 10.
  EXPECT_NE(err.str().find("bad.txt:1:9: le caractère « → » (U+2192)"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(dir.path() / "BAD.DAT"));
  // A source that cannot be read is a failure of the run, with a status distinct from that of a
  // refused text; so is a missing target argument.
  EXPECT_EQ(Prep_Main({"import", (dir.path() / "none.txt").string(), (dir.path() / "X").string()}, out, err),
            prepExitFailure);
  EXPECT_EQ(Prep_Main({"import", (dir.path() / "good.txt").string()}, out, err), prepExitFailure);
}

}  // namespace
