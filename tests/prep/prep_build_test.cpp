// sermota-prep build: the files of a corpus, byte for byte for a hand-made
// corpus, and consistent with independently known counts for generated ones.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <sstream>

#include "format/collation.h"
#include "format/index_set.h"
#include "corpus_scan.h"
#include "generated_corpus.h"
#include "index_files.h"
#include "parallel_scan.h"
#include "part_table.h"
#include "prep_support.h"
#include "prep_tool.h"

using namespace prep_test;

namespace {

const fs::path fixtures = PREP_FIXTURES;

const char* const builtExtensions[] = {"ALP", "MOT", "HIE", "FCO", "H1", "H2", "STA", "PAG", "TAB"};

void copyMini(const ScratchDir& dir) {
  for (const char* f : {"MINI.TLM", "MINI.PAR"}) fs::copy_file(fixtures / "mini" / f, dir.path() / f);
}

int run(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
  std::ostringstream o, e;
  const int rc = Prep_Main(args, o, e);
  if (out) *out = o.str();
  if (err) *err = e.str();
  return rc;
}

TEST(PrepBuild, HandMadeCorpusGivesTheHandWrittenFiles) {
  ScratchDir dir;
  copyMini(dir);
  std::string out, err;
  ASSERT_EQ(run({"build", dir.base("MINI")}, &out, &err), prepExitOk) << err;
  for (const char* ext : builtExtensions) {
    SCOPED_TRACE(ext);
    const std::string name = std::string("MINI.") + ext;
    EXPECT_EQ(readBytes(dir.path() / name), readBytes(fixtures / "mini" / "expected" / name));
  }
  // Nothing else is left behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, std::size(builtExtensions) + 3);  // the text, the part table, the manifest
  EXPECT_EQ(run({"check", dir.base("MINI")}, &out), prepExitOk) << out;
}

TEST(PrepBuild, ChangedTextMakesCheckReportStaleFilesUntilRebuilt) {
  ScratchDir dir;
  copyMini(dir);
  ASSERT_EQ(run({"build", dir.base("MINI")}), prepExitOk);
  std::string tlm = readBytes(dir.path() / "MINI.TLM");
  const std::size_t at = tlm.find("cano{cano/");
  ASSERT_NE(at, std::string::npos);
  tlm.replace(at, 10, "canto{canto/");
  writeBytes(dir.path() / "MINI.TLM", tlm);
  std::string out;
  EXPECT_EQ(run({"check", dir.base("MINI")}, &out), prepExitFaults);
  EXPECT_NE(out.find("MINI.ALP: ne correspond plus au texte"), std::string::npos) << out;
  ASSERT_EQ(run({"build", dir.base("MINI")}), prepExitOk);
  EXPECT_EQ(run({"check", dir.base("MINI")}, &out), prepExitOk) << out;
  const std::string alp = readBytes(dir.path() / "MINI.ALP");
  EXPECT_NE(alp.find("canto 1/0/*"), std::string::npos);
  EXPECT_EQ(alp.find("cano "), std::string::npos);
}

TEST(PrepBuild, ExistingTableOfContentsIsKept) {
  ScratchDir dir;
  copyMini(dir);
  writeBytes(dir.path() / "MINI.TAB", "Ma table\r\n");
  ASSERT_EQ(run({"build", dir.base("MINI")}), prepExitOk);
  EXPECT_EQ(readBytes(dir.path() / "MINI.TAB"), "Ma table\r\n");
}

TEST(PrepBuild, FaultyCorpusWritesNothingAndKeepsTheOldFiles) {
  ScratchDir dir;
  copyMini(dir);
  ASSERT_EQ(run({"build", dir.base("MINI")}), prepExitOk);
  const std::string oldAlp = readBytes(dir.path() / "MINI.ALP");
  std::string tlm = readBytes(dir.path() / "MINI.TLM");
  tlm += "bad{bad}.\r\n";
  writeBytes(dir.path() / "MINI.TLM", tlm);
  std::string err;
  EXPECT_EQ(run({"build", dir.base("MINI")}, nullptr, &err), prepExitFaults);
  EXPECT_NE(err.find("aucun fichier écrit"), std::string::npos) << err;
  EXPECT_EQ(readBytes(dir.path() / "MINI.ALP"), oldAlp);
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("tmp"), std::string::npos) << e.path();
}

TEST(PrepBuild, FileThatCannotBeWrittenLeavesEveryOldFile) {
  ScratchDir dir;
  copyMini(dir);
  writeBytes(dir.path() / "MINI.ALP", "old");
  // A directory in the way of one temporary file.
  fs::create_directory(dir.path() / "MINI.STA.prep-tmp");
  std::string err;
  EXPECT_EQ(run({"build", dir.base("MINI")}, nullptr, &err), prepExitFailure);
  EXPECT_NE(err.find("MINI.STA.prep-tmp"), std::string::npos) << err;
  EXPECT_EQ(readBytes(dir.path() / "MINI.ALP"), "old");
  EXPECT_FALSE(fs::exists(dir.path() / "MINI.HIE"));
  EXPECT_FALSE(fs::exists(dir.path() / "MINI.ALP.prep-tmp"));
}

TEST(PrepBuild, StaleFilesOfAnEarlierBuildAreRemoved) {
  ScratchDir dir;
  copyMini(dir);
  writeBytes(dir.path() / "MINI.H3", "old 5*");
  writeBytes(dir.path() / "MINI.PAG", "1 1\r\n11 1\r\n");
  std::string tlm = readBytes(dir.path() / "MINI.TLM");
  // Without page tags there is nothing to position on: no page tables.
  for (std::size_t at; (at = tlm.find("<Epg=")) != std::string::npos;) tlm.erase(at, 7);
  writeBytes(dir.path() / "MINI.TLM", tlm);
  std::string err;
  ASSERT_EQ(run({"build", dir.base("MINI")}, nullptr, &err), prepExitOk) << err;
  EXPECT_FALSE(fs::exists(dir.path() / "MINI.H3"));
  EXPECT_FALSE(fs::exists(dir.path() / "MINI.PAG"));
  EXPECT_NE(err.find("aucune balise de page"), std::string::npos) << err;
}

// The manifest names the text, the part table and every file written, each
// with the size and checksum it has on disk.
TEST(PrepBuild, ManifestDescribesTheBuiltSet) {
  ScratchDir dir;
  copyMini(dir);
  ASSERT_EQ(run({"build", dir.base("MINI")}), prepExitOk);
  IndexSet set;
  ASSERT_TRUE(parseIndexSet(readBytes(dir.path() / "MINI.MAN"), set)) << readBytes(dir.path() / "MINI.MAN");
  std::vector<std::string> named;
  for (const IndexSetFile& f : set.files) {
    SCOPED_TRACE(f.extension);
    named.push_back(f.extension);
    const std::string bytes = readBytes(dir.path() / ("MINI." + f.extension));
    EXPECT_EQ(f.size, bytes.size());
    EXPECT_EQ(f.checksum, checksumOf(bytes));
  }
  // The table of contents is the user's to edit once written: not in the set.
  EXPECT_EQ(named, (std::vector<std::string>{"TLM", "PAR", "ALP", "MOT", "HIE", "FCO", "H1", "H2", "STA", "PAG"}));
}

// A build stopped while it renames its files leaves its temporary manifest:
// check reports the set as unusable, and the next build clears every
// leftover and completes the set.
TEST(PrepBuild, InterruptedBuildIsReportedAndTheNextOneClearsItsLeftovers) {
  ScratchDir dir;
  copyMini(dir);
  ASSERT_EQ(run({"build", dir.base("MINI")}), prepExitOk);
  const std::string oldMan = readBytes(dir.path() / "MINI.MAN");
  std::string tlm = readBytes(dir.path() / "MINI.TLM");
  tlm.replace(tlm.find("cano{cano/"), 10, "canto{canto/");
  writeBytes(dir.path() / "MINI.TLM", tlm);
  // A folder in the way of the statistics table: the renames stop there,
  // after the index files already went into place.
  fs::remove(dir.path() / "MINI.STA");
  fs::create_directories(dir.path() / "MINI.STA" / "dedans");
  std::string err;
  EXPECT_EQ(run({"build", dir.base("MINI")}, nullptr, &err), prepExitFailure);
  EXPECT_NE(err.find("impossible de renommer"), std::string::npos) << err;
  EXPECT_NE(readBytes(dir.path() / "MINI.ALP").find("canto"), std::string::npos);
  EXPECT_EQ(readBytes(dir.path() / "MINI.MAN"), oldMan);
  EXPECT_TRUE(fs::exists(dir.path() / "MINI.MAN.prep-tmp"));
  fs::remove_all(dir.path() / "MINI.STA");
  std::string out;
  EXPECT_EQ(run({"check", dir.base("MINI")}, &out), prepExitFaults);
  EXPECT_NE(out.find("MINI.MAN.prep-tmp: reste d'une construction interrompue"), std::string::npos) << out;

  // Leftovers of several builds, whatever file they were for.
  writeBytes(dir.path() / "MINI.H7.prep-tmp", "old");
  ASSERT_EQ(run({"build", dir.base("MINI")}, nullptr, &err), prepExitOk) << err;
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find("prep-tmp"), std::string::npos) << e.path();
  EXPECT_EQ(run({"check", dir.base("MINI")}, &out), prepExitOk) << out;
}

TEST(PrepBuild, UsageAndMissingFilesFailWithStatusTwo) {
  ScratchDir dir;
  std::string out, err;
  EXPECT_EQ(run({}, &out, &err), prepExitFailure);
  EXPECT_EQ(run({"--help"}, &out), prepExitOk);
  EXPECT_NE(out.find("build DOSSIER/BASE"), std::string::npos);
  EXPECT_EQ(run({"build", "--help"}, &out), prepExitOk);
  EXPECT_EQ(run({"frobnicate"}, &out, &err), prepExitFailure);
  EXPECT_EQ(run({"build"}, &out, &err), prepExitFailure);
  EXPECT_EQ(run({"build", dir.base("NONE"), "--level", "2"}, &out, &err), prepExitFailure);
  EXPECT_NE(err.find("--level"), std::string::npos);
  EXPECT_EQ(run({"build", dir.base("NONE"), "--index", "lemme"}, &out, &err), prepExitFailure);
  EXPECT_EQ(run({"build", dir.base("NONE")}, &out, &err), prepExitFailure);
  EXPECT_NE(err.find("NONE.PAR introuvable"), std::string::npos) << err;
  writeBytes(dir.path() / "NONE.PAR", "a/b/K=1\r\n");
  EXPECT_EQ(run({"check", dir.base("NONE")}, &out, &err), prepExitFailure);
  EXPECT_NE(err.find("NONE.TLM introuvable"), std::string::npos) << err;
}

// What stands where a source file is expected says why it cannot be read,
// at once: a FIFO would leave the tool waiting for a writer.
TEST(PrepBuild, SourcesThatAreNoFilesSayWhy) {
#ifdef _WIN32
  GTEST_SKIP() << "named pipes as files and symbolic links are POSIX's";
#else
  struct Case {
    const char* name;
    const char* file;
    std::function<void(const fs::path&)> make;
    const char* said;
  };
  const Case cases[] = {
      {"a FIFO for the text", "MINI.TLM", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
       "MINI.TLM ne peut être lu : c'est un tube nommé (FIFO)"},
      {"a FIFO for the part table", "MINI.PAR", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
       "MINI.PAR ne peut être lu : c'est un tube nommé (FIFO)"},
      {"a folder for the text", "MINI.TLM", [](const fs::path& p) { fs::create_directory(p); },
       "MINI.TLM ne peut être lu : c'est un dossier"},
      {"a loop of links for the text", "MINI.TLM",
       [](const fs::path& p) {
         fs::create_symlink(p.string() + ".b", p);
         fs::create_symlink(p, p.string() + ".b");
       },
       "MINI.TLM ne peut être lu : trop de liens symboliques (boucle ?)"},
      {"a link to nothing for the text", "MINI.TLM",
       [](const fs::path& p) { fs::create_symlink(p.string() + ".absent", p); },
       "MINI.TLM ne peut être lu : lien symbolique vers un fichier absent"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"build", "check"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + command);
      ScratchDir dir;
      copyMini(dir);
      fs::remove(dir.path() / c.file);
      c.make(dir.path() / c.file);
      std::string out, err;
      const auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(run({command, dir.base("MINI")}, &out, &err), prepExitFailure);
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
  }
  ScratchDir dir;
  ::mkfifo((dir.path() / "SOURCE.TXT").c_str(), 0644);
  std::string err;
  EXPECT_EQ(run({"import", dir.base("SOURCE.TXT"), dir.base("CIBLE.TXT")}, nullptr, &err), prepExitFailure);
  EXPECT_NE(err.find("c'est un tube nommé"), std::string::npos) << err;
#endif
}

// A folder the tool may not write into: the build says so, and why.
TEST(PrepBuild, ReadOnlyFolderSaysWhyNothingCanBeCreated) {
#ifdef _WIN32
  GTEST_SKIP() << "a read-only folder takes new files on Windows";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ScratchDir dir;
  copyMini(dir);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::string err;
  EXPECT_EQ(run({"build", dir.base("MINI")}, nullptr, &err), prepExitFailure);
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_NE(err.find("impossible de créer"), std::string::npos) << err;
  EXPECT_NE(err.find(": permission refusée"), std::string::npos) << err;
#endif
}

TEST(PrepBuild, IndexByVisibleForm) {
  ScratchDir dir;
  copyMini(dir);
  ASSERT_EQ(run({"build", dir.base("MINI"), "--index", "form"}), prepExitOk);
  const auto records = parseRecords(readBytes(dir.path() / "MINI.ALP"));
  std::map<std::string, std::vector<std::int64_t>> got;
  for (const auto& r : records) got[r.word] = r.fields;
  // Visible words as written, without the "_" that binds "que" to "virum".
  EXPECT_EQ(got["que"], (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(got["virum"], (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(got["Romae"], (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(got["Roma"], (std::vector<std::int64_t>{1, 0}));
  EXPECT_EQ(got["Et"], (std::vector<std::int64_t>{0, 2}));
  EXPECT_EQ(got["d\x82" "bet"], (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(got["IIII"], (std::vector<std::int64_t>{0, 1}));
}

// Counts known from the generator, against every index file.
// Builds a generated corpus and checks every file against the counts it was
// written with; gives the number of distinct words.
std::size_t checkGeneratedCorpus(const GeneratorSettings& settings) {
  ScratchDir dir;
  const GeneratedCorpus c = generateCorpus(settings);
  writeBytes(dir.path() / "GEN.TLM", c.tlm);
  writeBytes(dir.path() / "GEN.PAR", c.par);
  std::string err;
  EXPECT_EQ(run({"build", dir.base("GEN")}, nullptr, &err), prepExitOk) << err;

  const std::string alpBytes = readBytes(dir.path() / "GEN.ALP");
  const auto alp = parseRecords(alpBytes);
  EXPECT_EQ(alp.size(), c.counts.size());
  if (alp.size() != c.counts.size()) return alp.size();
  std::map<std::string, std::size_t> rank;
  for (std::size_t i = 0; i < alp.size(); ++i) {
    const auto it = c.counts.find(alp[i].word);
    EXPECT_NE(it, c.counts.end()) << alp[i].word;
    if (it == c.counts.end()) return alp.size();
    EXPECT_EQ(alp[i].fields, it->second) << alp[i].word;
    rank[alp[i].word] = i;
    if (i > 0) {
      EXPECT_TRUE(collationLess(collationKey(alp[i - 1].word), collationKey(alp[i].word)));
    }
  }
  auto total = [](const Record& r) {
    std::int64_t t = 0;
    for (auto f : r.fields) t += f;
    return t;
  };

  // HIE: every word of total 3 or more, decreasing, ties in ALP order.
  const auto hie = parseRecords(readBytes(dir.path() / "GEN.HIE"));
  std::size_t expectedHie = 0;
  for (const auto& r : alp) expectedHie += total(r) >= 3;
  EXPECT_EQ(hie.size(), expectedHie);
  if (hie.size() != expectedHie) return alp.size();
  std::size_t marked = 0;
  for (std::size_t i = 0; i < hie.size(); ++i) {
    EXPECT_EQ(hie[i].fields, c.counts.at(hie[i].word));
    if (i > 0) {
      const auto a = total(hie[i - 1]), b = total(hie[i]);
      EXPECT_TRUE(a > b || (a == b && rank[hie[i - 1].word] < rank[hie[i].word])) << hie[i].word;
    }
    for (const auto& m : hie[i].marks) {
      if (m.empty()) continue;
      ++marked;
      EXPECT_TRUE(m[0] == '+' || m[0] == '-');
      EXPECT_LE(std::stod(m.substr(1)), 0.05) << m;
      EXPECT_LE(m.size(), 18u);
    }
  }
  EXPECT_GT(marked, 0u);

  // FCO, H1..H5, STA.
  const auto fco = parseRecords(readBytes(dir.path() / "GEN.FCO"));
  std::size_t everywhere = 0;
  for (const auto& r : alp) everywhere += std::count(r.fields.begin(), r.fields.end(), 0) == 0;
  EXPECT_EQ(fco.size(), everywhere);
  for (const auto& r : fco) EXPECT_EQ(std::count(r.fields.begin(), r.fields.end(), 0), 0);
  std::string sta;
  std::int64_t corpus = 0;
  for (std::size_t p = 0; p < 5; ++p) {
    const auto h = parseRecords(readBytes(dir.path() / ("GEN.H" + std::to_string(p + 1))), false);
    std::size_t atLeast3 = 0, distinct = 0;
    std::int64_t most = 0;
    for (const auto& r : alp) {
      atLeast3 += r.fields[p] >= 3;
      distinct += r.fields[p] > 0;
      most = std::max(most, r.fields[p]);
    }
    EXPECT_EQ(h.size(), atLeast3);
    if (h.size() != atLeast3) return alp.size();
    for (std::size_t i = 0; i < h.size(); ++i) {
      EXPECT_EQ(h[i].fields[0], c.counts.at(h[i].word)[p]);
      if (i > 0) {
        EXPECT_GE(h[i - 1].fields[0], h[i].fields[0]);
      }
    }
    sta += std::to_string(c.partSize[p]) + "/" + std::to_string(distinct) + "/" + std::to_string(most) + "/*";
    corpus += c.partSize[p];
  }
  for (int p = 6; p <= 12; ++p) sta += "0/0/0/*";
  std::int64_t highest = 0;
  for (const auto& r : alp) highest = std::max(highest, total(r));
  sta += std::to_string(corpus) + "/" + std::to_string(alp.size()) + "/" + std::to_string(highest) + "/*\r\n";
  EXPECT_EQ(readBytes(dir.path() / "GEN.STA"), sta);

  // MOT: record k names the first record that begins in block k.
  const std::string mot = readBytes(dir.path() / "GEN.MOT");
  const std::size_t blocks = (alpBytes.size() + 25599) / 25600;
  EXPECT_GE(blocks, 3u);
  EXPECT_EQ(mot.size(), blocks * 32);
  if (mot.size() != blocks * 32) return alp.size();
  std::size_t next = 0;
  for (std::size_t k = 0; k < blocks; ++k) {
    SCOPED_TRACE(k);
    while (next < alp.size() && alp[next].offset < static_cast<std::int64_t>(k * 25600)) ++next;
    const std::string rec = mot.substr(k * 32, 32);
    const auto len = static_cast<std::size_t>(static_cast<unsigned char>(rec[0]));
    const auto posLen = static_cast<std::size_t>(static_cast<unsigned char>(rec[26]));
    if (next < alp.size() && alp[next].offset < static_cast<std::int64_t>((k + 1) * 25600)) {
      EXPECT_EQ(rec.substr(1, len), alp[next].word);
      EXPECT_EQ(std::stoll(rec.substr(27, posLen)), alp[next].offset - static_cast<std::int64_t>(k * 25600) + 1);
    } else {
      // Only the end of the last record: a word just after it.
      EXPECT_EQ(k, blocks - 1);
      EXPECT_EQ(rec.substr(1, len), alp.back().word + '\x01');
    }
  }
  return alp.size();
}

// The files of generated corpora agree with the counts they were written
// with, also for a vocabulary that the writers sort and write in slices.
TEST(PrepBuild, GeneratedCorpusAgreesWithItsKnownCounts) {
  GeneratorSettings settings;
  settings.words = 60000;
  settings.parts = 5;
  settings.vocabulary = 6000;
  settings.descriptorEvery = 40;
  checkGeneratedCorpus(settings);
  settings.words = 400000;
  settings.vocabulary = 300000;
  EXPECT_GE(checkGeneratedCorpus(settings), 20000u);  // sorted and written in slices
}

// Readers on segments of the text, joined, give exactly what one reader
// gives: parts, pages, descriptors and sentences that run across segments,
// groups split by a line end (where a segment may not start), faults.
TEST(PrepBuild, SeveralReadersGiveTheFilesOfOne) {
  ScratchDir dir;
  GeneratorSettings settings;
  settings.words = 150000;
  settings.parts = 7;
  settings.wordsPerPage = 120;
  settings.descriptorEvery = 3;
  settings.groupEvery = 5;
  settings.vocabulary = 3000;
  const GeneratedCorpus c = generateCorpus(settings);
  writeBytes(dir.path() / "GEN.TLM", c.tlm);
  writeBytes(dir.path() / "GEN.PAR", c.par);
  const char* const extensions[] = {"ALP", "MOT", "HIE", "FCO", "H1", "H7", "STA", "TAB"};
  std::map<std::string, std::string> one;
  ASSERT_EQ(run({"build", dir.base("GEN"), "--threads", "1"}), prepExitOk);
  for (const char* e : extensions) one[e] = readBytes(dir.path() / (std::string("GEN.") + e));
  EXPECT_FALSE(fs::exists(dir.path() / "GEN.PAG"));  // the descriptor changes too often
  // The segments do join (no fall-back to one reader).
  {
    PrepPartTable parts;
    PrepFaults faults;
    ASSERT_TRUE(readPartTable(c.par, "GEN.PAR", parts, faults));
    CorpusScan scan;
    EXPECT_TRUE(parallelScan(dir.base("GEN") + ".TLM", c.tlm.size(), parts, PrepOptions{}, 9, scan));
    EXPECT_EQ(scan.occurrences, 150000u);
    // The joined word table is the one reader's: the same words numbered in
    // the order of their first occurrence, with the same counts.
    CorpusScan single;
    beginScan(single, parts, dir.base("GEN") + ".TLM", PrepOptions{});
    scanChunk(single, c.tlm, faults);
    endScan(single, faults);
    ASSERT_EQ(WordTable_Size(scan.words), WordTable_Size(single.words));
    for (std::size_t i = 0; i < WordTable_Size(single.words); ++i) {
      ASSERT_EQ(WordTable_Word(scan.words, i), WordTable_Word(single.words, i)) << i;
      for (std::size_t p = 1; p <= 7; ++p)
        ASSERT_EQ(WordTable_Count(scan.words, i, p), WordTable_Count(single.words, i, p)) << i << " part " << p;
      ASSERT_EQ(WordTable_Intern(scan.words, WordTable_Word(single.words, i)), i);
    }
  }
  for (const char* threads : {"2", "9", "31"}) {
    SCOPED_TRACE(threads);
    fs::remove(dir.path() / "GEN.TAB");
    ASSERT_EQ(run({"build", dir.base("GEN"), "--threads", threads}), prepExitOk);
    for (const char* e : extensions) EXPECT_EQ(readBytes(dir.path() / (std::string("GEN.") + e)), one[e]) << e;
  }
  // With fewer descriptor changes the page tables are written, the same way.
  settings.descriptorEvery = 200;
  const GeneratedCorpus d = generateCorpus(settings);
  writeBytes(dir.path() / "GEN.TLM", d.tlm);
  ASSERT_EQ(run({"build", dir.base("GEN"), "--threads", "1"}), prepExitOk);
  const std::string pag = readBytes(dir.path() / "GEN.PAG");
  ASSERT_FALSE(pag.empty());
  ASSERT_EQ(run({"build", dir.base("GEN"), "--threads", "9"}), prepExitOk);
  EXPECT_EQ(readBytes(dir.path() / "GEN.PAG"), pag);
  // A fault in the middle is reported the same way.
  std::string faulty = d.tlm;
  faulty.insert(faulty.find("\r\n", faulty.size() / 2) + 2, "x{x}.\r\n");
  writeBytes(dir.path() / "GEN.TLM", faulty);
  std::string err1, err9;
  EXPECT_EQ(run({"build", dir.base("GEN"), "--threads", "1"}, nullptr, &err1), prepExitFaults);
  EXPECT_EQ(run({"build", dir.base("GEN"), "--threads", "9"}, nullptr, &err9), prepExitFaults);
  EXPECT_EQ(err9, err1);
  EXPECT_NE(err1.find("annotation sans « / »"), std::string::npos) << err1;
}

// A segment that starts with words of the part in force before it and then
// names that part again (or goes back to it) gives the part the pages of its
// words in text order: the table of contents and every index are those of
// one reader. Each line is a segment of its own with 31 readers.
TEST(PrepBuild, SeveralReadersKeepThePagesOfAPartSeenBeforeItsTag) {
  struct Case {
    const char* name;
    std::string tlm;
  };
  const Case cases[] = {
      {"the part named again",
       "<Epg=1><Liv=1>Arma{arma/202323}.\r\n"
       "Virum{vir/202113}.<Liv=1><Epg=2>Cano{cano/1300101111}.\r\n"
       "<Liv=2><Epg=3>Troiae{troia/201114}.\r\n"},
      {"back to the part after another",
       "<Epg=1><Liv=1>Arma{arma/202323}.\r\n"
       "Virum{vir/202113}.<Liv=2><Epg=2>Cano{cano/1300101111}.<Liv=1><Epg=3>Troiae{troia/201114}.\r\n"},
  };
  const char* const extensions[] = {"ALP", "MOT", "HIE", "FCO", "H1", "H2", "STA", "PAG", "TAB"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    writeBytes(dir.path() / "PARTS.TLM", c.tlm);
    writeBytes(dir.path() / "PARTS.PAR", "Premier livre/Livre I/Liv=1\r\nSecond livre/Livre II/Liv=2\r\n");
    std::map<std::string, std::string> one;
    ASSERT_EQ(run({"build", dir.base("PARTS"), "--threads", "1"}), prepExitOk);
    for (const char* e : extensions) one[e] = readBytes(dir.path() / (std::string("PARTS.") + e));
    fs::remove(dir.path() / "PARTS.TAB");
    ASSERT_EQ(run({"build", dir.base("PARTS"), "--threads", "31"}), prepExitOk);
    for (const char* e : extensions) EXPECT_EQ(readBytes(dir.path() / (std::string("PARTS.") + e)), one[e]) << e;
  }
}

// Positioning with the page tables, as the program does it, lands on the
// tag of the first page at or after the one asked for, with the reference
// descriptor that reading the text from its start would give there.
TEST(PrepBuild, PageTablesPositionOnEveryPage) {
  ScratchDir dir;
  GeneratorSettings settings;
  settings.words = 40000;
  settings.parts = 2;
  settings.wordsPerPage = 100;
  settings.descriptorEvery = 25;  // 16 changes over 400 pages
  const GeneratedCorpus c = generateCorpus(settings);
  writeBytes(dir.path() / "GEN.TLM", c.tlm);
  writeBytes(dir.path() / "GEN.PAR", c.par);
  ASSERT_EQ(run({"build", dir.base("GEN")}), prepExitOk);
  std::istringstream pag(readBytes(dir.path() / "GEN.PAG"));
  std::string line1, line2;
  std::getline(pag, line1);
  std::getline(pag, line2);
  auto numbers = [](const std::string& line) {
    std::vector<std::int64_t> v;
    std::istringstream in(line);
    for (std::int64_t x; in >> x;) v.push_back(x);
    return v;
  };
  const auto offsets = numbers(line1), refs = numbers(line2);
  ASSERT_LE(offsets.size(), 42u);
  ASSERT_LE(refs.size(), 42u);
  ASSERT_GE(offsets.size(), 40u);  // 21 entries spread over 400 pages
  for (int p = 2; p <= c.pages.back().page; ++p) {
    SCOPED_TRACE(p);
    std::int64_t start = offsets[0];
    for (std::size_t j = 0; j + 1 < offsets.size() && offsets[j + 1] != 0; j += 2) {
      if (offsets[j + 1] > p) break;
      start = offsets[j];
    }
    std::int64_t descriptor = -1;
    for (std::size_t j = 0; j + 1 < refs.size() && refs[j + 1] != 0; j += 2) {
      if (refs[j + 1] > p) break;
      descriptor = refs[j];
    }
    const auto& target = c.pages[static_cast<std::size_t>(p - 1)];
    ASSERT_EQ(target.page, p);
    ASSERT_LE(start, target.offset);
    // Scanning forward from start meets the page tags in order; the first
    // one at or after p is the target.
    std::size_t at = c.tlm.find("<Epg=", static_cast<std::size_t>(start));
    while (std::stoi(c.tlm.substr(at + 5)) < p) at = c.tlm.find("<Epg=", at + 1);
    EXPECT_EQ(static_cast<std::int64_t>(at), target.offset);
    EXPECT_EQ(descriptor, canonicalDescriptor(target.descriptor));
  }
}

TEST(PrepPageTables, TwentyOneDescriptorsFitTwentyTwoDoNot) {
  auto tags = [](int changes) {
    std::vector<PageTag> v;
    for (int p = 1; p <= 60; ++p) v.push_back({p * 100, p, p <= changes ? 10000 + p % 2 : 10000 + changes % 2});
    return v;
  };
  std::string out, why;
  // Descriptors alternating on pages 1..k give k entries.
  EXPECT_TRUE(makePageTables(tags(21), 7000, out, why));
  EXPECT_FALSE(makePageTables(tags(22), 7000, out, why));
  EXPECT_NE(why.find("21"), std::string::npos);
  EXPECT_FALSE(makePageTables({}, 100, out, why));
}

TEST(PrepPageTables, DescriptorServesThePagesAfterThePreviousTag) {
  // Pages 1, 5, 9; the descriptor changes before page 9: a request for
  // pages 6 to 9 starts at page 9's tag, so the entry serves from page 6.
  const std::vector<PageTag> tags = {{0, 1, 110}, {50, 5, 110}, {60, 5, 10111}, {90, 9, 10111}};
  std::string out, why;
  ASSERT_TRUE(makePageTables(tags, 100, out, why)) << why;
  EXPECT_EQ(out, "0 1 50 5 90 9\r\n110 1 10111 6\r\n");
}

TEST(PrepMarks, SignAndProbabilityOnlyWhereSpecific) {
  EXPECT_EQ(specificityMark(1000, 100, 10, 5, 0.05), "+1.5214E-03");
  EXPECT_EQ(specificityMark(20000, 5000, 40, 2, 0.05), "-1.0072E-03");
  EXPECT_EQ(specificityMark(1000, 100, 10, 0, 0.05), "");    // 0.34693
  EXPECT_EQ(specificityMark(1000, 100, 10, 1, 0.05), "");    // "="
  EXPECT_EQ(specificityMark(1000, 100, 10, 0, 0.5), "-3.4693E-01");
  // Far below the double range the mark keeps its exponent.
  const std::string far = specificityMark(1e8, 5e7, 1e6, 400000, 0.05);
  ASSERT_FALSE(far.empty());
  EXPECT_EQ(far[0], '-');
  EXPECT_GE(far.find("E-"), 7u);
  EXPECT_GT(std::stoi(far.substr(far.find('E') + 1)), -99999);
  EXPECT_LT(std::stoi(far.substr(far.find('E') + 1)), -4000);
}

}  // namespace
