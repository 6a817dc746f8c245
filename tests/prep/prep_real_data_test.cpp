// Real annotated Latin (the treebanks of the reference folder's ud/, when present),
// turned into an annotated text on the fly: the built index agrees with the
// counts of the conversion and the corpus checks clean. Nothing derived from
// the data is kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "prep_support.h"
#include "prep_tool.h"
#include "text_import.h"

using namespace prep_test;

namespace {

// Turns each treebank file into one part of a single corpus, then runs build and check on it
// through Prep_Main. One loop writes each accepted word into the text and adds it to the expected
// counts, so both sides rest on the same selection. The helpers split the columns, filter forms
// and lemmas, and encode grammatical features as digits. The build must come before the .ALP and
// .HIE files are read; without the data or xz the test is skipped.
const fs::path dataDir = fs::path(SERMOTA_REFERENCE_DATA) / "ud";

// Empty columns are kept, so column numbers stay fixed: "a", two tabs and "b" give three entries.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> cols;
  std::size_t i = 0;
  while (true) {
    const std::size_t t = line.find('\t', i);
    cols.push_back(line.substr(i, t == std::string::npos ? std::string::npos : t - i));
    if (t == std::string::npos) return cols;
    i = t + 1;
  }
}

// A form or lemma usable in the text: code page 437 letters only.
bool usable(const std::string& utf8, std::string& cp) {
  // The length is measured after conversion, so an accented letter counts as one. The limit of 25
  // is that of an index word.
  if (!importUtf8ToCp437(utf8, cp).ok || cp.empty() || cp.size() > 25) return false;
  for (const char ch : cp) {
    // Plain char may be signed, and the accented letters from 0x80 up would then compare as
    // negative.
    const auto c = static_cast<unsigned char>(ch);
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0x80 && c <= 0xA5))) return false;
  }
  return true;
}

char featureCode(const std::string& feats, const std::string& name,
                 const std::vector<std::pair<std::string, char>>& values) {
  const std::size_t at = feats.find(name + "=");
  if (at == std::string::npos) return '0';
  // For Number in "Case=Nom|Number=Sing", the name is at 9 and the value starts at 16. With no bar
  // after it the length comes out huge, and substr stops at the end of the string, giving "Sing".
  const std::string v = feats.substr(at + name.size() + 1, feats.find('|', at) - at - name.size() - 1);
  for (const auto& [value, code] : values)
    if (v == value) return code;
  return '0';
}

TEST(PrepRealData, TreebanksBuildAndAgreeWithTheirCounts) {
  const char* files[] = {"la_circse-ud-test.conllu.xz", "la_proiel-ud-dev.conllu.xz", "la_perseus-ud-test.conllu.xz",
                         "la_circse-ud-dev.conllu.xz"};
  if (!fs::exists(dataDir / files[0])) GTEST_SKIP() << "données absentes : " << dataDir << " (test sauté)";
  if (std::system("command -v xz >/dev/null 2>&1") != 0) GTEST_SKIP() << "xz absent (test sauté)";
  ScratchDir dir;
  const std::map<std::string, char> partOfSpeech = {
      {"VERB", '1'}, {"AUX", '1'}, {"NOUN", '2'}, {"PROPN", '2'}, {"DET", '3'},   {"PRON", '4'},
      {"ADJ", '5'},  {"NUM", '5'}, {"ADV", '6'},  {"ADP", '7'},   {"CCONJ", '8'}, {"SCONJ", '8'}, {"INTJ", '9'}};
  std::string tlm, par;
  std::map<std::string, std::vector<std::int64_t>> counts;
  const std::size_t parts = std::size(files);
  int words = 0, page = 0;
  for (std::size_t p = 0; p < parts; ++p) {
    const fs::path plain = dir.path() / "part.conllu";
    const std::string cmd = "xz -dc '" + (dataDir / files[p]).string() + "' > '" + plain.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    par += "Partie " + std::to_string(p + 1) + "/P" + std::to_string(p + 1) + "/Liv=" + std::to_string(p + 1) + "\r\n";
    tlm += "<Liv=" + std::to_string(p + 1) + ">";
    std::istringstream in(readBytes(plain));
    bool sentenceOpen = false;
    for (std::string line; std::getline(in, line);) {
      // An empty line ends a sentence in CoNLL-U. The full stop is written only if a word was
      // kept, so a sentence with no usable word leaves nothing.
      if (line.empty()) {
        if (sentenceOpen) tlm += ".\r\n";
        sentenceOpen = false;
        continue;
      }
      if (line[0] == '#') continue;
      const auto cols = splitTabs(line);
      // Identifiers such as 3-4 (a multiword token) or 5.1 (an empty node) are passed over; the
      // words of a range have lines of their own. Six columns are needed because the features are
      // read from cols[5].
      if (cols.size() < 6 || cols[0].find_first_of("-.") != std::string::npos) continue;
      std::string form, lemma;
      if (!usable(cols[1], form) || !usable(cols[2], lemma)) continue;
      const auto pos = partOfSpeech.find(cols[3]);
      // Positions not set below stay 0. A noun with Case=Acc and Number=Sing becomes 2000130000.
      std::string analysis(10, '0');
      analysis[0] = pos == partOfSpeech.end() ? '0' : pos->second;
      analysis[4] = featureCode(cols[5], "Number", {{"Sing", '1'}, {"Plur", '2'}});
      analysis[5] = featureCode(cols[5], "Case", {{"Nom", '1'}, {"Voc", '2'}, {"Acc", '3'}, {"Gen", '4'},
                                                  {"Dat", '5'}, {"Abl", '6'}, {"Loc", '7'}});
      // A page starts before words 0, 250, 500 and so on. Neither counter is reset between files,
      // so page numbers never go backwards.
      if (words++ % 250 == 0) tlm += "<Epg=" + std::to_string(++page) + ">";
      tlm += form + "{" + lemma + "/" + analysis + "} ";
      auto& c = counts[lemma];
      // The first sighting of a lemma gives it a zero for every part, as the index fields are
      // compared part by part; later calls change nothing.
      c.resize(parts, 0);
      ++c[p];
      sentenceOpen = true;
    }
    // Closes the last sentence of a file that does not end with an empty line.
    if (sentenceOpen) tlm += ".\r\n";
  }
  // Guards against a comparison that passes because the filter kept almost nothing.
  ASSERT_GT(words, 10000);
  writeBytes(dir.path() / "UD.TLM", tlm);
  writeBytes(dir.path() / "UD.PAR", par);
  std::ostringstream out, err;
  ASSERT_EQ(Prep_Main({"build", dir.base("UD")}, out, err), prepExitOk) << err.str();
  const auto alp = parseRecords(readBytes(dir.path() / "UD.ALP"));
  // The equal sizes show that no lemma is missing from the index, provided no word is repeated; a
  // record for an unknown word makes at() throw.
  ASSERT_EQ(alp.size(), counts.size());
  for (const auto& r : alp) EXPECT_EQ(r.fields, counts.at(r.word)) << r.word;
  EXPECT_EQ(Prep_Main({"check", dir.base("UD")}, out, err), prepExitOk) << out.str() << err.str();
  const auto hie = parseRecords(readBytes(dir.path() / "UD.HIE"));
  std::size_t marks = 0;
  for (const auto& r : hie)
    for (const auto& m : r.marks) marks += !m.empty();
  EXPECT_GT(marks, 10u);  // real texts have specific words
}

}  // namespace
