// Real treebanks of the reference folder, when present: imported into a scratch
// folder, the corpus checks clean and the statistics table counts, part by
// part, the words of each source file. Nothing derived from the data is kept.
#include <gtest/gtest.h>

#include <sstream>

#include "conllu_reader.h"
#include "format/table_lines.h"
#include "prep/prep_support.h"
#include "prep_tool.h"

namespace {

using prep_test::fs::path;

const path sharedData = path(SERMOTA_REFERENCE_DATA);

// Occurrences of parts 1..n in the statistics table.
std::vector<long> partOccurrences(const std::string& sta, std::size_t n) {
  StaTable table{};
  parseStaTable(reinterpret_cast<const std::uint8_t*>(sta.data()), static_cast<std::int64_t>(sta.size()), table);
  std::vector<long> out;
  for (std::size_t p = 1; p <= n; ++p) out.push_back(static_cast<long>(table[p][1]));
  return out;
}

long sourceWords(const std::string& file) {
  std::string text, error;
  EXPECT_TRUE(readConlluInput(file, text, error)) << error;
  ConlluFile parsed;
  PrepFaults faults;
  parseConllu(text, parsed, faults);
  long n = 0;
  for (const ConlluSentence& s : parsed.sentences)
    for (const ConlluWord& w : s.words) n += w.upos == "PUNCT" ? 0 : 1;
  return n;
}

TEST(ConlluRealData, EachFileBecomesAPartWithAllItsWords) {
  const std::vector<std::vector<std::string>> sets = {
      {"lasla/Caesar_BellumGallicum_CaesBG1.conllup.xz", "lasla/Catullus_Catullus_Catul.conllup.xz"},
      {"ud/la_perseus-ud-test.conllu.xz", "ud/la_proiel-ud-dev.conllu.xz", "ud/la_circse-ud-dev.conllu.xz"},
  };
  bool ran = false;
  for (const auto& set : sets) {
    std::vector<std::string> files;
    for (const auto& f : set)
      if (prep_test::fs::exists(sharedData / f) && conlluInputReadable(f)) files.push_back((sharedData / f).string());
    if (files.size() != set.size()) continue;
    ran = true;
    SCOPED_TRACE(set[0]);
    prep_test::ScratchDir dir;
    std::vector<std::string> args = {"conllu", dir.base("REEL")};
    args.insert(args.end(), files.begin(), files.end());
    std::ostringstream out, err;
    ASSERT_EQ(Prep_Main(args, out, err), prepExitOk) << err.str();
    std::ostringstream checkOut;
    EXPECT_EQ(Prep_Main({"check", dir.base("REEL")}, checkOut, err), prepExitOk) << checkOut.str();
    const std::vector<long> counts = partOccurrences(prep_test::readBytes(dir.path() / "REEL.STA"), files.size());
    ASSERT_EQ(counts.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(counts[i], sourceWords(files[i])) << files[i];
  }
  if (!ran) GTEST_SKIP() << "no treebank this build reads in " << sharedData.string();
}

}  // namespace
