// A fixed set of searches over the bundled corpora, page after page to the
// end: every screen the viewer shows, with its colours, is the same whether
// the contexts' sentences that do not qualify are walked again or replayed
// from the scan. Setting SERMOTA_SCREEN_DUMP to a folder writes those
// screens there, one file per corpus and search, so that two builds can be
// compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corpus/data_dir_fixture.h"
#include "output/printer.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/headless_backend.h"
#include "platform/printer_port.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/catalogue.h"
#include "shell/main_loop.h"

namespace {

// Keys that move a list bar from line `from` to line `to` and pick it.
std::string pick(int from, int to) {
  std::string keys;
  for (int i = from; i < to; ++i) keys += "<Down>";
  for (int i = from; i > to; --i) keys += "<Up>";
  return keys + "<Enter>";
}

// One selection of one value of a criterion of the criteria menu (line 3
// part of speech ... line 12 tense) whose value list has `values` lines.
std::string oneValue(int criterionLine, int value, int values) {
  return pick(1, criterionLine) + pick(1, value) + pick(value, values + 1) + pick(criterionLine, 13);
}
const std::string ablative = oneValue(8, 6, 7);
const std::string supine = oneValue(11, 7, 8);
const std::string verb = oneValue(3, 1, 9);
const std::string noun = oneValue(3, 2, 9);
const std::string plural = oneValue(7, 2, 2);
const std::string none = pick(1, 1);

std::string pages(int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += "<PgDn>";
  return keys;
}

struct Search {
  const char* name;
  int entry;
  std::string keys;  // from the page-range question to the last page
};

const std::vector<Search>& searches() {
  static const std::vector<Search> all = {
      {"contexts-ablative", 3, "O" + ablative + none + pages(300)},
      {"contexts-supine", 3, "O" + supine + none + pages(20)},
      {"contexts-verbs", 3, "O" + verb + none + pages(400)},
      {"contexts-verb-with-ablative", 3, "O" + verb + ablative + none + "O" + pages(300)},
      {"contexts-three-selections", 3, "O" + noun + verb + plural + "N" + pages(500)},
      {"contexts-pages-2-to-3", 3, "N2<Enter>3<Enter>" + ablative + none + pages(100)},
      {"text-ablative", 2, "O" + ablative + none + pages(300)},
      {"text-plain", 2, "O" + none + pages(300)},
  };
  return all;
}

class BundledSearchesTest : public DataDirTest {
 protected:
  void TearDown() override {
    resetReport();
    resetSearchReportSource();
    resetPrinter();
    resetPrinterPort();
    DataDirTest::TearDown();
  }

  // Every screen of the search on which the viewer waited, then their
  // attributes, as one text.
  static std::string run(const std::string& dir, const char* corpus, const Search& search, bool walkEverySentence) {
    HeadlessBackend& backend = startHeadless();
    resetKeyboard();
    resetZones();
    resetFileAccess();
    resetBlockReader();
    resetCorpusTables();
    resetReport();
    resetReportHooks();
    resetViewer();
    resetPrinter();
    resetReference();
    resetMachine();
    resetMatching();
    resetSelections();
    resetPositioning();
    resetPageRange();
    resetSearchDriver();
    searchDriver().walkEverySentence = walkEverySentence;
    resetSearchReportSource();
    ProgramState& s = programState();
    s.dataDir = dir;
    s.corpusBase = corpus;
    s.printMode = false;
    s.endReached = false;
    resetWindows();
    Window_Init();
    makeProgramWindows();
    readPartTable();
    Pag_Load();
    s.menuChoice = static_cast<std::uint8_t>(search.entry);
    s.sentenceCut = true;
    s.backToMenu = false;
    s.stopRequested = false;
    s.opOk = true;
    Screen_SetAttr(s.screenColours.normalAttr);
    drawWorkFrame();
    addKeys(search.keys + "<F3>");
    runTextSearch();
    std::string out;
    const auto& screens = backend.waitScreens();
    const auto& attrs = backend.waitAttrs();
    for (std::size_t i = 0; i < screens.size(); ++i) out += screens[i] + attrs[i] + std::string(80, '=') + "\n";
    return out;
  }
};

TEST_F(BundledSearchesTest, SentencesNotShownAreReplayedAsTheyAreWalked) {
  const char* build = std::getenv("SERMOTA_BUILD_DIR");
  const std::string dir = build ? std::string(build) + "/" : std::string();
  const char* dump = std::getenv("SERMOTA_SCREEN_DUMP");
  for (const char* corpus : {"CATILINA", "TEXTELAT"}) {
    if (dir.empty() || !std::filesystem::exists(dir + corpus + ".TLM"))
      GTEST_SKIP() << corpus << " has not been built in " << dir;
    for (const Search& search : searches()) {
      SCOPED_TRACE(std::string(corpus) + " " + search.name);
      const std::string screens = run(dir, corpus, search, false);
      EXPECT_NE(screens.find(search.entry == 2 ? "Fin du texte" : "Fin de la recherche"), std::string::npos);
      EXPECT_TRUE(screens == run(dir, corpus, search, true)) << "the screens differ";
      if (dump != nullptr) {
        std::ofstream out(std::string(dump) + "/" + corpus + "-" + search.name + ".txt", std::ios::binary);
        out << screens;
      }
    }
  }
}

}  // namespace
