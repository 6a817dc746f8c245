// The part table of a corpus: splitting "name/label/key=value", the twelve
// slots, the column width, and a missing file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "corpus/fuzz_seeds.h"
#include "platform/backend.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"

namespace {

// Checks how readPartTable turns the lines of CORP.PAR into the table held by the shared program
// state. A test puts the file in place, calls readPartTable and reads the outcome from
// programState(): the entries numbered from 1, their count, the single key and the column width.
// Failures show in the same state, where backToMenu tells a file that cannot be read from one that
// is missing. That state outlives a call, so some tests read twice to see what the second read
// keeps or clears.
class PartTableTest : public DataDirTest {};

TEST_F(PartTableTest, SplitsEachLine) {
  struct Case {
    std::string line;
    std::string name, label, key, value;
  };
  // The name ends at the first slash and the label at the second; only then is the rest split at
  // its first equals sign. So a=b/c/d gives the name a=b, the label c and, as d holds no sign, an
  // empty key with the value d. The last case overfills the fields, which are cut to 50, 10, 5 and
  // 10 characters.
  const std::vector<Case> cases = {
      {"Livre I/L. I/Elv=1", "Livre I", "L. I", "Elv", "1"},
      {"Livre I/L. I/=1", "Livre I", "L. I", "", "1"},
      {"sansbarre", "", "", "", "sansbarre"},
      {"Nom seul/reste", "Nom seul", "", "", "reste"},
      {"abc=1", "", "", "abc", "1"},
      {"a/b/c=d=e", "a", "b", "c", "d=e"},
      {"a/b/c/d=e", "a", "b", "c/d", "e"},
      {"a=b/c/d", "a=b", "c", "", "d"},
      {"//=", "", "", "", ""},
      {std::string(60, 'n') + "/" + std::string(15, 'l') + "/" + std::string(8, 'k') + "=" + std::string(12, 'v'),
       std::string(50, 'n'), std::string(10, 'l'), std::string(5, 'k'), std::string(10, 'v')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    writeFile("CORP.PAR", c.line + "\r\n");
    readPartTable();
    const ProgramState& s = programState();
    EXPECT_TRUE(s.opOk);
    // Even //= counts as a part, with every field empty.
    ASSERT_EQ(s.partCount, 1);
    EXPECT_EQ(s.partTable[1].partName.str(), c.name);
    EXPECT_EQ(s.partTable[1].partLabel.str(), c.label);
    EXPECT_EQ(s.partKey.str(), c.key);
    EXPECT_EQ(s.partTable[1].partValue.str(), c.value);
  }
}

TEST_F(PartTableTest, LinesCountsAndColumnWidth) {
  auto lines = [](int n, const std::string& between) {
    std::string out;
    for (int k = 1; k <= n; ++k) out += "Partie " + std::to_string(k) + "/P" + std::to_string(k) + "/Ebk=" +
                                        std::to_string(k) + "\r\n" + between;
    return out;
  };
  struct Case {
    const char* name;
    std::string file;
    int parts;
    // 52 columns divided by the parts plus one, rounded down: 52 / 4 = 13 for three parts, 52 / 13
    // = 4 for twelve.
    int width;
  };
  const std::vector<Case> cases = {
      {"three parts", lines(3, ""), 3, 13},
      {"twelve parts", lines(12, ""), 12, 4},
      {"empty lines between parts are ignored", "\r\n" + lines(3, "\r\n\r\n"), 3, 13},
      {"parts past the twelfth are dropped", lines(14, ""), 12, 4},
      {"no part at all", "\r\n\r\n", 0, 52},
      {"a last line without its line end", lines(2, "").substr(0, lines(2, "").size() - 2), 2, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("CORP.PAR", c.file);
    readPartTable();
    const ProgramState& s = programState();
    EXPECT_TRUE(s.opOk);
    EXPECT_EQ(s.partCount, c.parts);
    EXPECT_EQ(s.partColumnWidth, c.width);
    EXPECT_EQ(partColumnWidth(c.parts), c.width);
    if (c.parts > 0) {
      EXPECT_EQ(s.partKey, "Ebk");
      // For the file of fourteen lines this expects P12 in the last slot: the first twelve parts
      // are kept, not the last twelve.
      EXPECT_EQ(s.partTable[c.parts].partLabel.str(), "P" + std::to_string(c.parts));
    }
  }
}

TEST_F(PartTableTest, KeyComesFromTheFirstPartOnly) {
  writeFile("CORP.PAR", "Un/U/Ebk=1\r\nDeux/D/Xyz=2\r\n");
  readPartTable();
  EXPECT_EQ(programState().partKey, "Ebk");
  EXPECT_EQ(programState().partTable[2].partValue, "2");
}

TEST_F(PartTableTest, EntriesPastTheLastPartAreEmptied) {
  writeFile("CORP.PAR", "Un/U/E=1\r\nDeux/D/E=2\r\nTrois/T/E=3\r\n");
  readPartTable();
  // The shorter file must clear entries 2 and 3 left by the first read, not merely lower the
  // count.
  writeFile("CORP.PAR", "Seul/S/E=9\r\n");
  readPartTable();
  const ProgramState& s = programState();
  EXPECT_EQ(s.partCount, 1);
  EXPECT_EQ(s.partTable[1].partName, "Seul");
  for (int k = 2; k <= maxParts; ++k) {
    EXPECT_TRUE(s.partTable[k].partName.empty() && s.partTable[k].partLabel.empty() && s.partTable[k].partValue.empty())
        << "entry " << k;
  }
}

TEST_F(PartTableTest, MissingFileKeepsThePreviousTableSilently) {
  writeFile("CORP.PAR", "Un/U/E=1\r\nDeux/D/E=2\r\n");
  readPartTable();
  // No AUTRE.PAR exists, so the second read finds nothing and must leave the two parts of
  // CORP.PAR, and their width 52 / 3 = 17, untouched.
  programState().corpusBase = "AUTRE";
  readPartTable();
  const ProgramState& s = programState();
  EXPECT_FALSE(s.opOk);
  EXPECT_FALSE(s.backToMenu);
  EXPECT_EQ(s.partCount, 2);
  EXPECT_EQ(s.partTable[2].partName, "Deux");
  EXPECT_EQ(s.partColumnWidth, 17);
  EXPECT_TRUE(static_cast<HeadlessBackend&>(platformBackend()).waitScreens().empty());
}

TEST_F(PartTableTest, UnreadableFileShowsTheDosError) {
  // A directory under the file's name exists but cannot be read as a file, which takes the error
  // path instead of the silent one for a missing file. The queued Esc answers the message box, so
  // a key left over means that no box came up.
  std::filesystem::create_directory(path("CORP.PAR"));
  addKeys("<Esc>");
  readPartTable();
  EXPECT_FALSE(programState().opOk);
  EXPECT_TRUE(programState().backToMenu);
  EXPECT_EQ(programState().partCount, 0);
  EXPECT_EQ(programState().partColumnWidth, 52);
  EXPECT_EQ(keysLeft(), 0u) << "no message box was shown";
}

// Damaged part files (tests/fuzz/part/) give at most twelve parts, fields
// within their widths and the matching column width, without a message.
TEST_F(PartTableTest, DamagedPartFilesReadSafely) {
  FUZZ_SEEDS(all, "part");
  for (const FuzzSeed& seed : all) {
    SCOPED_TRACE(seed.name);
    resetProgramState();
    resetFileAccess();
    // Set after the reset, which would otherwise undo them, so that no seed sees the state left by
    // the one before.
    programState().dataDir = dir_ + "/";
    programState().corpusBase = "CORP";
    writeFile("CORP.PAR", seed.bytes);
    readPartTable();
    const ProgramState& s = programState();
    EXPECT_TRUE(s.opOk);
    EXPECT_FALSE(s.backToMenu);
    EXPECT_GE(s.partCount, 0);
    EXPECT_LE(s.partCount, maxParts);
    EXPECT_EQ(s.partColumnWidth, 52 / (s.partCount + 1));
    for (int k = s.partCount + 1; k <= maxParts; ++k) EXPECT_TRUE(s.partTable[k].partName.empty()) << k;
  }
}

}  // namespace
