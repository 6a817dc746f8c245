// Speed of "Contextes de phrase" over the whole of a generated annotated
// corpus, against `rg -c` counting the same annotations with a regular
// expression over the same file, in the same run:
//   - a criterion that matches almost nothing (mood = supine, code 8 at
//     analysis position 9): rg -c '\{[^/}]*/[^}]{8}8';
//   - a criterion that matches in most sentences (case = ablative, code 6 at
//     position 6): rg -c '\{[^/}]*/[^}]{5}6', and the time from the end of
//     the selection dialogue to the first screen of results.
// The search runs in-process on a backend that answers the dialogues, then
// asks for the next page at every screen until "Fin de la recherche".
//
// Usage: bench_contexts [MEGABYTES [rare|frequent]]   (default 100 MB, both
// criteria; also SERMOTA_BENCH_MB)
// The corpus goes to a temporary folder (SERMOTA_BENCH_DIR, else the
// system's) and is deleted afterwards. Without rg the comparison is skipped.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/file_access.h"
#include "output/report.h"
#include "output/viewer.h"
#include "platform/backend.h"
#include "platform/headless_backend.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "search/annotated_text.h"
#include "search/criteria.h"
#include "search/matching.h"
#include "search/positioning.h"
#include "search/search_driver.h"
#include "shell/catalogue.h"
#include "shell/main_loop.h"
#include "shell/program_state.h"
#include "shell/wiring.h"
#include "ui/screen.h"
#include "ui/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A corpus shaped like an annotated Latin text: ten books, pages of 5000
// words (at most 1000 pages for 100 MB), line ends every few words, line
// tags, commas, sentence ends (some escaped), groups, bound words, linked
// participles; analyses in the proportions of a real text, the supine once
// in about 100 000 verbs.
class CorpusWriter {
 public:
  explicit CorpusWriter(unsigned seed) : random_(seed) {
    const char* letters = "aeiouaeiobcdfglmnpqrstuv";
    for (int i = 0; i < 3000; ++i) {
      std::string lemma;
      const int length = 2 + static_cast<int>(random_() % 9);
      for (int k = 0; k < length; ++k) lemma += letters[random_() % 24];
      lemmas_.push_back(lemma);
    }
  }

  // Appends about `bytes` bytes of text.
  void write(std::string& out, std::size_t bytes, int books) {
    const std::size_t perBook = bytes / static_cast<std::size_t>(books) + 1;
    out += "<Erf=1011>";
    int book = 0;
    while (out.size() < bytes) {
      if (out.size() >= static_cast<std::size_t>(book) * perBook && book < books)
        out += "<Liv=" + std::to_string(++book) + ">";
      if (words_ % 5000 == 0) out += "<Epg=" + std::to_string(++page_) + ">";
      if (words_ % 300 == 0) out += "<Elg=" + std::to_string(words_ / 10 % 30000 + 1) + ">";
      word(out);
      ++words_;
      const auto r = random_() % 100;
      if (--sentenceLeft_ <= 0 && !inGroup_) {
        out += r < 70 ? "." : r < 85 ? "?" : r < 95 ? ":" : "!";
        sentenceLeft_ = 4 + static_cast<int>(random_() % 20);
      } else if (r < 8) {
        out += ',';
      } else if (r == 8) {
        out += " etc^.";
      }
      out += (words_ % 11 == 0) ? "\r\n" : " ";
    }
    out += ".\r\n";
  }

 private:
  char digit(int low, int high) { return static_cast<char>('0' + low + static_cast<int>(random_() % static_cast<unsigned>(high - low + 1))); }
  // Case 1..7, the ablative about one time in six.
  char grammaticalCase() {
    static const char cases[] = "1113333444556666667";
    return cases[random_() % 19];
  }

  std::string analysis() {
    const auto r = random_() % 100;
    std::string a;
    if (r < 28) {  // noun
      a = std::string("20") + digit(1, 5) + digit(1, 3) + digit(1, 2) + grammaticalCase();
    } else if (r < 44) {  // finite verb; the supine almost never
      const bool supine = random_() % 100000 == 0;
      a = std::string("1") + digit(1, 5) + "000" + "0" + digit(1, 6) + digit(1, 3) + (supine ? '8' : "11112339"[random_() % 8]) +
          digit(1, 6);
    } else if (r < 48) {  // participle, linked to the auxiliary after it
      a = std::string("1") + digit(1, 4) + digit(1, 2) + digit(1, 3) + digit(1, 2) + grammaticalCase() + "0" + digit(1, 3) +
          "5" + digit(1, 4);
      if (random_() % 3 == 0) a += "@1";
    } else if (r < 51) {  // auxiliary
      a = "1A00103111";
    } else if (r < 61) {  // adjective
      a = std::string("51") + digit(1, 3) + digit(1, 3) + digit(1, 2) + grammaticalCase();
    } else if (r < 69) {  // pronoun
      a = std::string("4") + digit(0, 7) + "00" + digit(1, 2) + grammaticalCase() + digit(1, 6);
    } else if (r < 77) {  // preposition
      a = "7";
    } else if (r < 88) {  // adverb
      a = std::string("6") + digit(1, 3);
    } else if (r < 97) {  // conjunction
      a = std::string("8") + digit(1, 2);
    } else {  // determiner
      a = std::string("3") + digit(1, 8) + "0" + digit(1, 3) + digit(1, 2) + grammaticalCase();
    }
    return a;
  }

  void word(std::string& out) {
    const std::string& lemma = lemmas_[random_() % lemmas_.size()];
    static const char* const endings[] = {"", "us", "um", "i", "o", "is", "em", "ae", "as", "it", "unt", "a", "e"};
    out += lemma;
    out += endings[random_() % 13];
    const bool opens = !inGroup_ && random_() % 100 == 0;
    out += opens ? "{{" : "{";
    out += lemma;
    out += '/';
    out += analysis();
    out += '}';
    if (inGroup_) {
      out += '}';
      inGroup_ = false;
    } else if (opens) {
      inGroup_ = true;
    } else if (random_() % 200 == 0) {
      out += '_';
    }
  }

  std::mt19937 random_;
  std::vector<std::string> lemmas_;
  long words_ = 0;
  int page_ = 0;
  int sentenceLeft_ = 10;
  bool inGroup_ = false;
};

// Answers the dialogues with a script, then asks for the next page at every
// screen of results until the search has ended, then leaves it.
class PagingBackend : public Backend {
 public:
  explicit PagingBackend(std::vector<KeyEvent> dialogue) : dialogue_(std::move(dialogue)) {}

  void present(const VideoState&) override {}
  bool waitKey(KeyEvent& key) override {
    if (next_ < dialogue_.size()) {
      key = dialogue_[next_++];
      if (next_ == dialogue_.size()) scanStart = Clock::now();
      return true;
    }
    if (screens++ == 0) firstScreen = secondsSince(scanStart);
    if (programState().endReached) {
      end = secondsSince(scanStart);
      key = KeyEvent::extended(scanF3);
      return true;
    }
    key = KeyEvent::extended(scanPgDn);
    return true;
  }
  bool pollKey(KeyEvent&) override { return false; }
  void flushInput() override {}
  void shutdown(int) override {}

  Clock::time_point scanStart = Clock::now();
  double firstScreen = 0;
  double end = 0;
  long screens = 0;

 private:
  std::vector<KeyEvent> dialogue_;
  std::size_t next_ = 0;
};

std::string pick(int from, int to) {
  std::string keys;
  for (int i = from; i < to; ++i) keys += "<Down>";
  return keys + "<Enter>";
}

// One selection of one value of a criterion of the criteria menu.
std::string oneValue(int criterionLine, int value, int values) {
  return pick(1, criterionLine) + pick(1, value) + pick(value, values + 1) + pick(criterionLine, 13);
}

struct Outcome {
  double seconds = 0;
  double firstScreen = 0;
  long contexts = 0;
  long screens = 0;
};

// Entry 3 over the whole corpus with the selection the keys make.
Outcome runContexts(const std::string& dir, const std::string& selection) {
  std::vector<KeyEvent> keys;
  std::string error;
  // The selection, then "Pas de sélection" for the next one.
  if (!parseKeyScript("O" + selection + "<Enter>", keys, error)) {
    std::fprintf(stderr, "key script: %s\n", error.c_str());
    std::exit(2);
  }
  resetVideoState();
  auto backend = std::make_unique<PagingBackend>(keys);
  PagingBackend& paging = *backend;
  Platform_SetBackend(std::move(backend));
  resetSubsystems();
  Window_Init();
  ProgramState& s = programState();
  s.dataDir = dir + "/";
  s.corpusBase = "BENCH";
  makeProgramWindows();
  readPartTable();
  Pag_Load();
  s.menuChoice = 3;
  s.sentenceCut = true;
  // Every context stays stored, as far as the machine's memory goes.
  reportState().resultMemory = 16LL << 30;
  Screen_SetAttr(s.screenColours.normalAttr);
  drawWorkFrame();
  runTextSearch();
  Outcome o;
  o.seconds = paging.end;
  o.firstScreen = paging.firstScreen;
  o.contexts = referenceState().hitNumber;
  o.screens = paging.screens;
  return o;
}

// Seconds of the best of three runs of a shell command; -1 when it fails.
double timeCommand(const std::string& command) {
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    const double t = secondsSince(start);
    if (best < 0 || t < best) best = t;
  }
  return best;
}

void report(const char* label, const Outcome& o, double megabytes, double rgSeconds, const char* goal) {
  std::printf("%s : %.3f s, %.0f Mo/s, %ld contextes, %ld écrans, premier écran de résultats après %.1f ms\n", label,
              o.seconds, megabytes / o.seconds, o.contexts, o.screens, o.firstScreen * 1000);
  if (rgSeconds > 0)
    std::printf("  rg -c : %.3f s, %.0f Mo/s ; rapport contextes / rg : %.2f%s\n", rgSeconds, megabytes / rgSeconds,
                rgSeconds / o.seconds, goal);
}

}  // namespace

int main(int argc, char** argv) {
  const long megabytes = benchMegabytes(argc, argv, 100, "[MEGABYTES [rare|frequent]]");
  if (megabytes == 0) return 2;
  namespace fs = std::filesystem;
  const fs::path dir = benchFolder("sermota-ctx-");
  const fs::path file = dir / "BENCH.TLM";
  {
    std::string text;
    text.reserve(static_cast<std::size_t>(megabytes) << 20);
    CorpusWriter(20261225).write(text, static_cast<std::size_t>(megabytes) << 20, 10);
    std::ofstream(file, std::ios::binary) << text;
    std::string par;
    for (int p = 1; p <= 10; ++p) par += "Livre " + std::to_string(p) + "/L" + std::to_string(p) + "/Liv=" + std::to_string(p) + "\r\n";
    std::ofstream(dir / "BENCH.PAR", std::ios::binary) << par;
  }
  const double size = static_cast<double>(fs::file_size(file)) / 1e6;
  std::printf("Texte généré : %.0f Mo dans %s\n", size, dir.c_str());
  // Both readers start from the page cache.
  std::system(("cat '" + file.string() + "' > /dev/null").c_str());

  const bool haveRg = std::system("rg --version > /dev/null 2>&1") == 0;
  if (!haveRg) std::printf("rg est absent : comparaisons sautées (apt-get install ripgrep)\n");
  const auto rg = [&](const char* expression) {
    return haveRg ? timeCommand(std::string("rg -c '") + expression + "' '" + file.string() + "' > /dev/null") : -1.0;
  };

  const std::string only = argc > 2 ? argv[2] : "";
  // The fastest of three runs, as for rg.
  const auto best = [&](const std::string& selection) {
    Outcome fastest;
    for (int i = 0; i < 3; ++i) {
      const Outcome o = runContexts(dir.string(), selection);
      if (i == 0 || o.seconds < fastest.seconds) fastest = o;
    }
    return fastest;
  };
  if (only != "frequent") {
    const Outcome supine = best(oneValue(11, 7, 8));
    report("Contextes, mode supin (presque aucun)", supine, size, rg("\\{[^/}]*/[^}]{8}8"),
           " (objectif : 1.00 au moins, visé 2.00)");
  }
  if (only != "rare") {
    const Outcome ablative = best(oneValue(8, 6, 7));
    report("Contextes, cas ablatif (fréquent)", ablative, size, rg("\\{[^/}]*/[^}]{5}6"), "");
  }

  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return 0;
}
