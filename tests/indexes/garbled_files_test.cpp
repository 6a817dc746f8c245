// Index files, directories and statistics tables made of random bytes: every
// listing ends, through its viewer or a message, without reading out of
// bounds or waiting for keys that never come.
#include <random>
#include <string>

#include "corpus/corpus_tables.h"
#include "index_fixture.h"
#include "indexes/frequency_table.h"

namespace {

// Bytes drawn mostly from the characters the record syntax gives a meaning
// to, so that random files hold many (garbled) records.
std::string garble(std::mt19937& rng, std::size_t size) {
  static const std::string alphabet = "   ///***0123456789+-.Eeabcz\x1A\r\n\x82\xFF";
  std::string out(size, ' ');
  for (char& c : out) c = rng() % 8 == 0 ? static_cast<char>(rng() % 256) : alphabet[rng() % alphabet.size()];
  return out;
}

class GarbledFilesTest : public IndexTest {
 protected:
  void writeGarbage(std::mt19937& rng) {
    // Sizes around one block edge now and then.
    auto size = [&] { return rng() % 4 == 0 ? 25000 + rng() % 1200 : rng() % 400; };
    for (const char* ext : {"ALP", "HIE", "FCO", "H1", "H2", "STA"}) writeFile(std::string("CORP.") + ext, garble(rng, size()));
    std::string mot = garble(rng, (rng() % 4) * 32 + rng() % 3);
    // Now and then a directory record that looks right but points anywhere.
    if (mot.size() >= 32 && rng() % 2 == 0) {
      mot[0] = 1;
      mot[1] = 'b';
      mot[26] = 5;
      mot.replace(27, 5, std::to_string(10000 + rng() % 90000));
    }
    writeFile("CORP.MOT", mot);
  }

  // One entry on a fresh screen, with enough keys to page through anything
  // and leave.
  void run(int entry, void (*function)(), const std::string& answers, const std::string& after = {}) {
    startHeadless();
    resetReport();
    resetViewer();
    resetCorpusTables();
    resetListing();
    programState().opOk = true;
    Screen_SetAttr(programState().screenColours.normalAttr);
    drawWorkFrame();
    std::string keys = answers;
    for (int i = 0; i < 40; ++i) keys += "<PgDn>";
    for (int i = 0; i < 6; ++i) keys += "<Esc>";
    keys += after;
    runEntry(entry, function, keys);
    // The entry gave control back before the keys ran out.
    EXPECT_GT(keysLeft(), 0u) << "entry " << entry;
  }
};

TEST_F(GarbledFilesTest, EveryListingEndsOnGarbage) {
  setParts({{"Un", "I", "P=1"}, {"Deux", "II", "P=2"}});
  std::mt19937 rng(7);
  for (int trial = 0; trial < 25; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    writeGarbage(rng);
    run(4, Index_Alphabetical, "O");
    run(4, Index_Alphabetical, "Nbz<Enter>");
    run(5, Index_Hierarchical, "O");
    run(5, Index_Hierarchical, "N5<Enter>2<Enter>");
    run(6, Index_Common, "");
    // The part list comes back after the listing: its last line leaves.
    run(7, Index_PartAlphabetical, "<Enter>N", "<Up><Enter><Esc>");
    run(8, Index_PartHierarchical, "<Down><Enter>O");
    run(9, Freq_Table, "");
  }
}

}  // namespace
