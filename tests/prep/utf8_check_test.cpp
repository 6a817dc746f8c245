// The warning of check about part tables and catalogues left in UTF-8.
#include <gtest/gtest.h>

#include <sstream>

#include "prep/prep_support.h"
#include "prep_tool.h"
#include "utf8_check.h"

namespace {

TEST(Utf8Check, FindsLinesMadeOfValidSequences) {
  struct Case {
    const char* name;
    std::string line;
    // Byte column, counted from 1, of the first multi-byte sequence, or 0 when the line is not to
    // be reported. Three bytes stand before C3 in the second case, hence 4.
    std::size_t column;
  };
  const std::vector<Case> cases = {
      {"ASCII", "Partie une/Une/P=1", 0},
      {"an e acute in UTF-8", "Cic\xC3\xA9ron/Cic/P=1", 4},
      {"three-byte sequence", "a \xE2\x80\x99 b", 3},
      {"the same in code page 437", "Cic\x82ron/Cic/P=1", 0},
      {"a lone continuation byte", "ab\x80", 0},
      {"a sequence cut at the end", "ab\xC3", 0},
      {"an overlong lead byte", "\xC0\x80", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8LineColumn(c.line), c.column);
  }
}

// Runs check twice on one small corpus, first with accents in UTF-8, then without. The warnings go
// to the normal output and leave the exit code at prepExitOk.
TEST(Utf8Check, CheckWarnsAboutThePartTableAndTheCatalogue) {
  prep_test::ScratchDir dir;
  prep_test::writeBytes(dir.path() / "C.TLM", "<P=1>a{a/2}.\r\n");
  prep_test::writeBytes(dir.path() / "C.PAR", "Premi\xC3\xA8re/Une/P=1\r\n");
  prep_test::writeBytes(dir.path() / "catal.dat", "C\r\nCorpus\r\nD\r\nD\xC3\xA9j\xC3\xA0\r\n");
  std::ostringstream out, err;
  EXPECT_EQ(Prep_Main({"check", dir.base("C")}, out, err), prepExitOk) << out.str() << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("avertissement : " + dir.base("C") + ".PAR:1:6: ligne en UTF-8"), std::string::npos) << text;
  EXPECT_NE(text.find("catal.dat:4:2: ligne en UTF-8"), std::string::npos) << text;

  // Here the accent is the single byte 8A, which in UTF-8 can only continue a sequence; with no
  // lead byte before it, the line must not be reported.
  prep_test::writeBytes(dir.path() / "C.PAR", "Premi\x8Are/Une/P=1\r\n");
  prep_test::writeBytes(dir.path() / "catal.dat", "C\r\nCorpus\r\n");
  std::ostringstream clean;
  EXPECT_EQ(Prep_Main({"check", dir.base("C")}, clean, err), prepExitOk);
  EXPECT_EQ(clean.str().find("avertissement"), std::string::npos) << clean.str();
}

}  // namespace
