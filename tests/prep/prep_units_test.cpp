// The small rules the index files depend on: analysis codes, the word table;
// the text check reads the words the program's scanner reads.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "analysis_codes.h"
#include "corpus_scan.h"
#include "format/annotated_scanner.h"
#include "generated_corpus.h"
#include "part_table.h"
#include "word_table.h"

namespace {

TEST(PrepAnalysis, ValidCodesOfEveryPosition) {
  const char* valid[] = {
      "",           "2",          "2032110000", "1C00103111", "1A00103111", "3B", "4700130000",
      "5600000000", "6B",         "82",         "9",          "1300000051", "1300000068",
      "0000000000", "2@1",        "1@-1@2",     "1@+12",      "1@-999",
  };
  for (const char* a : valid) {
    std::size_t pos = 0;
    EXPECT_EQ(checkAnalysis(a, pos), "") << a;
  }
  const char* invalid[] = {"A", "21", "71", "1D", "3C", "57", "83", "2070000000", "20000000000", "0000000040",
                           "0000000003", "1@", "1@@2", "1@x", "1@-12345", "1@-"};
  for (const char* a : invalid) {
    std::size_t pos = 0;
    EXPECT_NE(checkAnalysis(a, pos), "") << a;
  }
}

TEST(PrepWordTable, CountsSurviveGrowth) {
  WordTable t;
  resetWordTable(t, 3);
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 5000; ++i) WordTable_Add(t, "w" + std::to_string(i), static_cast<std::size_t>(round + 1));
  WordTable_Add(t, "w42", 2);
  ASSERT_EQ(WordTable_Size(t), 5000u);
  for (std::size_t i = 0; i < WordTable_Size(t); ++i) {
    const std::string w(WordTable_Word(t, i));
    EXPECT_EQ(WordTable_Count(t, i, 1), 1u) << w;
    EXPECT_EQ(WordTable_Count(t, i, 2), w == "w42" ? 2u : 1u) << w;
    EXPECT_EQ(WordTable_Total(t, i), w == "w42" ? 4u : 3u) << w;
  }
}

// The text check keeps its own reading of the text, to report and get past
// faults; on a sound text it must count the very words, in the very parts,
// that the shared scanner gives the program.
TEST(PrepScan, CountsTheWordsTheSharedScannerReads) {
  prep_test::GeneratorSettings settings;
  settings.words = 6000;
  settings.groupEvery = 5;
  settings.descriptorEvery = 7;
  prep_test::GeneratedCorpus c = prep_test::generateCorpus(settings);
  // Escaped sentence ends, keys ended by E0h and E1h, punctuation in a tag.
  c.tlm += "<Eti=a.b>Gallia{Gallia/1000000000} est^. divisa{divido\xE0" "2000000000} in{in\xE1}.\r\n";

  PrepPartTable parts;
  PrepFaults faults;
  ASSERT_TRUE(readPartTable(c.par, "GEN.PAR", parts, faults));
  CorpusScan scan;
  beginScan(scan, parts, "GEN.TLM", PrepOptions{});
  scanChunk(scan, c.tlm, faults);
  endScan(scan, faults);
  ASSERT_EQ(faults.faultCount, 0u) << faults.faults.front().message;

  // The program's reading: part tags select the part, each complete word
  // counts under its key (without a final E0h or E1h, blanks as "+").
  std::map<std::string, std::vector<std::uint32_t>> expected;
  ScannerState m;
  std::size_t part = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.tlm.data());
  const auto count = static_cast<std::int64_t>(c.tlm.size());
  for (std::int64_t pos = 1; pos <= count;) {
    const ScanEvent e = scanStepAt(m, bytes, count, pos);
    if (e == ScanEvent::tagComplete) {
      if (m.tagName == std::string_view(parts.key))
        for (std::size_t p = 0; p < parts.parts.size(); ++p)
          if (m.tagValue == std::string_view(parts.parts[p].value)) part = p + 1;
      m.tagName.clear();
      m.tagValue.clear();
    } else if (e == ScanEvent::wordComplete) {
      std::string word = m.key.str();
      if (!word.empty() && isAltKeyEnd(static_cast<std::uint8_t>(word.back()))) word.pop_back();
      for (char& ch : word)
        if (ch == ' ') ch = '+';
      auto& counts = expected[word];
      counts.resize(parts.parts.size() + 1, 0);
      ++counts[part];
      m.key.clear();
      m.analysis.clear();
    }
  }
  ASSERT_EQ(WordTable_Size(scan.words), expected.size());
  for (std::size_t i = 0; i < WordTable_Size(scan.words); ++i) {
    const std::string word(WordTable_Word(scan.words, i));
    ASSERT_TRUE(expected.count(word)) << word;
    for (std::size_t p = 1; p <= parts.parts.size(); ++p)
      EXPECT_EQ(WordTable_Count(scan.words, i, p), expected[word][p]) << word << " part " << p;
  }
}

// Indexed by visible form, a word is what plain text gives since the last
// word break, line end or sentence end; "^" escapes a sentence end into the
// form and is itself left out.
TEST(PrepScan, VisibleFormsEndAtBreaksLineEndsAndSentenceEnds) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b\xff" "c)d,e;f{x/2}.\r\n", "f"},
      {"ab\rcd{x/2}.\r\n", "cd"},
      {"ab\ncd{x/2}.\r\n", "cd"},
      {"ab.cd{x/2}.\r\n", "cd"},
      {"ab\xa8" "cd{x/2}.\r\n", "cd"},
      {"M^.{x/2}.\r\n", "M."},
      {"a^b^\xad" "c{x/2}.\r\n", "ab\xad" "c"},
  };
  PrepPartTable parts;
  PrepFaults parFaults;
  ASSERT_TRUE(readPartTable("Livre un/I/Liv=1\r\n", "T.PAR", parts, parFaults));
  PrepOptions byForm;
  byForm.indexByForm = true;
  for (const auto& [tlm, word] : cases) {
    SCOPED_TRACE(tlm);
    CorpusScan scan;
    PrepFaults faults;
    beginScan(scan, parts, "T.TLM", byForm);
    scanChunk(scan, tlm, faults);
    endScan(scan, faults);
    EXPECT_EQ(faults.faultCount, 0u) << (faults.faults.empty() ? "" : faults.faults.front().message);
    ASSERT_EQ(WordTable_Size(scan.words), 1u);
    EXPECT_EQ(WordTable_Word(scan.words, 0), word);
  }
}

// Everything one pass finds, as text: the faults with their places, the
// words with their counts by part, the page tags.
std::string scanInChunks(const std::string& tlm, const std::vector<std::size_t>& cuts) {
  PrepPartTable parts;
  PrepFaults faults;
  readPartTable("Livre un/I/Liv=1\r\nLivre deux/II/Liv=2\r\n", "T.PAR", parts, faults);
  CorpusScan scan;
  beginScan(scan, parts, "T.TLM", PrepOptions{});
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    scanChunk(scan, std::string_view(tlm).substr(from, cut - from), faults);
    from = cut;
  }
  scanChunk(scan, std::string_view(tlm).substr(from), faults);
  endScan(scan, faults);
  std::string out = std::to_string(faults.faultCount) + " faults\n";
  for (const PrepFault& f : faults.faults) out += formatFault(f) + "\n";
  for (std::size_t i = 0; i < WordTable_Size(scan.words); ++i) {
    out += std::string(WordTable_Word(scan.words, i));
    for (std::size_t p = 1; p <= parts.parts.size(); ++p) out += " " + std::to_string(WordTable_Count(scan.words, i, p));
    out += "\n";
  }
  for (const PageTag& t : scan.pageTags)
    out += "page " + std::to_string(t.page) + " at " + std::to_string(t.offset) + "\n";
  return out + std::to_string(scan.occurrences) + " occurrences, " + std::to_string(scan.machine.offset) + " bytes";
}

// The text arrives in chunks; where they are cut, even between the two
// braces of "{{" or "}}" or inside a buffer that fills up, changes nothing.
TEST(PrepScan, ChunkBoundariesChangeNothing) {
  const std::string texts[] = {
      "<Liv=1>a{{a/2} b{b/2}}. c{c/2}} d{{d/2}.\r\n<Liv=2><Epg=1>e{e/2} {{f/2}}!\r\ng{{g/2} {{h/2}} i{i/2}.",
      "a{b{c/2}} d}e{f/2}. <Epg=2 g{g/2}. x > y{y/2}.\r\n{{",
      "a{" + std::string(300, 'k') + "*/2} b{b/" + std::string(256, '2') + "}.\r\n<" + std::string(81, 'n') +
          "=1><Liv=" + std::string(80, '1') + "X>c{c/2}.\r\n",
  };
  for (const std::string& tlm : texts) {
    const std::string whole = scanInChunks(tlm, {});
    ASSERT_NE(whole.find("faults"), std::string::npos);
    for (std::size_t cut = 1; cut < tlm.size(); ++cut) EXPECT_EQ(scanInChunks(tlm, {cut}), whole) << "cut at " << cut;
    std::vector<std::size_t> bytes;
    for (std::size_t cut = 1; cut < tlm.size(); ++cut) bytes.push_back(cut);
    EXPECT_EQ(scanInChunks(tlm, bytes), whole) << "one byte at a time";
  }
}

}  // namespace
