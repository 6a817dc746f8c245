// The program refuses a corpus whose files are not the set its manifest
// describes: a mix of two builds, a text changed since, a build under way.
#include <gtest/gtest.h>

#include <string>

#include "corpus/data_dir_fixture.h"
#include "corpus/index_set_check.h"
#include "format/index_set.h"
#include "platform/backend.h"

namespace {

const std::string refusal = "Les index de ce corpus ne correspondent pas au texte : relancez sermota-prep build.";

class IndexSetCheckTest : public DataDirTest {
 protected:
  void SetUp() override {
    DataDirTest::SetUp();
    writeSet();
  }

  // The text, two built files and their manifest, as a build leaves them.
  void writeSet() {
    std::filesystem::remove(path("CORP.MAN.prep-tmp"));
    writeFile("CORP.TLM", text);
    writeFile("CORP.ALP", alp);
    writeFile("CORP.STA", sta);
    IndexSet set{{{"TLM", text.size(), checksumOf(text)},
                  {"ALP", alp.size(), checksumOf(alp)},
                  {"STA", sta.size(), checksumOf(sta)}}};
    writeFile("CORP.MAN", writeIndexSet(set));
  }

  // Runs the check with a key ready for the message box; true when the
  // corpus was accepted, and then nothing was shown.
  bool accepted() {
    startHeadless();
    ProgramState& s = programState();
    s.backToMenu = s.stopRequested = false;
    s.opOk = true;
    addKeys("<Esc>");
    const bool sound = Corpus_IndexSetSound();
    const auto& screens = static_cast<HeadlessBackend&>(platformBackend()).waitScreens();
    if (sound) {
      EXPECT_TRUE(screens.empty());
      EXPECT_FALSE(s.backToMenu);
    } else {
      EXPECT_EQ(screens.size(), 1u);
      if (!screens.empty()) {
        // The message box lays the text out on two rows.
        std::string shown;
        for (const std::string& row : {std::string("Les index de ce corpus"), std::string("relancez sermota-prep build.")})
          shown += screens[0].find(row) != std::string::npos ? "" : "missing: " + row + "\n";
        EXPECT_EQ(shown, "") << screens[0];
      }
      EXPECT_TRUE(s.backToMenu);
      EXPECT_TRUE(s.stopRequested);
    }
    EXPECT_TRUE(s.opOk);
    return sound;
  }

  const std::string text = "<Epg=1>Arma{arma/201213} cano{cano/1100101111}.\r\n";
  const std::string alp = "arma 1/*cano 1/*";
  const std::string sta = "2/2/1/*";
};

TEST_F(IndexSetCheckTest, SetAsBuiltIsAccepted) {
  EXPECT_TRUE(accepted());
  // A corpus prepared without a manifest is taken as it is.
  std::filesystem::remove(path("CORP.MAN"));
  EXPECT_TRUE(accepted());
  // A file the manifest names that is missing is left to the entry that
  // needs it, which reports it by its name.
  std::filesystem::remove(path("CORP.STA"));
  writeFile("CORP.MAN", writeIndexSet({{{"TLM", text.size(), checksumOf(text)}, {"STA", 7, 0}}}));
  EXPECT_TRUE(accepted());
}

TEST_F(IndexSetCheckTest, FilesThatAreNotTheSetAreRefused) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"an index file of another build, the same size", "CORP.ALP", "arma 1/*cant 1/*"},
      {"a statistics table of another build", "CORP.STA", "20/12/5/*"},
      {"the text changed after the build", "CORP.TLM", text + "Vir{vir/202111}.\r\n"},
      {"a build under way or interrupted", "CORP.MAN.prep-tmp", "SERMOTA-INDEX 1\r\n"},
      {"a damaged manifest", "CORP.MAN", "SERMOTA-INDEX 1\r\nALP x\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeSet();
    ASSERT_TRUE(accepted());
    writeFile(c.file, c.bytes);
    EXPECT_FALSE(accepted());
    // Refused each time, until the set is rebuilt.
    EXPECT_FALSE(accepted());
  }
}

}  // namespace
