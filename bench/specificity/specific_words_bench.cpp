// Reading of the specific words of a part from the HIE file of a corpus of
// 10 million words (generated and prepared by the preparation tool in the
// same run), against the target of 10 ms.
//
// Usage: bench_specific_words SERMOTA-PREP PREP-BENCH-GEN WORKDIR [WORDS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "corpus/block_reader.h"
#include "corpus/file_access.h"
#include "shell/program_state.h"
#include "specificity/specific_words.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double targetMs = 10.0;

int run(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SERMOTA-PREP PREP-BENCH-GEN WORKDIR [WORDS]\n", argv[0]);
    return 2;
  }
  const std::string prep = argv[1], gen = argv[2], dir = argv[3];
  const long words = argc > 4 ? std::atol(argv[4]) : 10000000;
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  std::printf("Corpus généré : %ld mots annotés dans %s\n", words, dir.c_str());
  if (run("'" + gen + "' '" + dir + "' " + std::to_string(words)) != 0 ||
      run("'" + prep + "' build '" + dir + "/BENCH' > /dev/null") != 0) {
    std::fprintf(stderr, "préparation du corpus impossible\n");
    return 1;
  }
  const std::string hie = dir + "/BENCH.HIE";
  std::printf("BENCH.HIE : %.1f Mo\n", static_cast<double>(fs::file_size(hie)) / 1e6);

  ProgramState& s = programState();
  s.partColumnWidth = 4;
  // The first part, whose field follows the word, and the last, behind
  // every other field.
  for (const auto& [part, wanted] : {std::pair{1, '+'}, std::pair{1, '-'}, std::pair{10, '+'}, std::pair{10, '-'}}) {
    double best = -1;
    std::size_t kept = 0;
    for (int i = 0; i < 7; ++i) {
      resetFileAccess();
      resetBlockReader();
      s.opOk = true;
      s.stopRequested = false;
      std::vector<SpecificWord> list;
      const auto start = Clock::now();
      const bool ok = Spec_ReadPartWords(hie, part, wanted, list);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (!ok) {
        std::fprintf(stderr, "lecture de %s impossible\n", hie.c_str());
        return 1;
      }
      kept = list.size();
      if (best < 0 || ms < best) best = ms;
    }
    std::printf("Mots spécifiques %s de la partie %d : %zu mots, %.2f ms ; rapport à l'objectif de %.0f ms : %.2f%s\n",
                wanted == '+' ? "positifs" : "négatifs", part, kept, best, targetMs, best / targetMs,
                best < targetMs ? "" : " (objectif manqué)");
  }
  // The generated corpus and everything made from it.
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(dir, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("BENCH.") || name == "WORDS.TXT") fs::remove(entry.path(), ignored);
  }
  return 0;
}
