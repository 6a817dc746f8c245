// The preparation tool's check and build over an annotated text and its part
// table. Input: TLM, PAR and an options piece ("f" first: index the visible
// forms), cut at "@@@@" lines. A corpus that builds is built a second time
// with three readers of the text, which must write the same bytes, and the
// check then finds nothing to say against what was built. The program then
// reads what was built: the alphabetical index is in the order of the
// program's lookup, and every word of it is found at the first record that
// is not before it; the page tables, when the tool wrote them, place the
// reading at every page where reading the text from its start places it,
// with the same reference descriptor.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <vector>

#include "format/collation.h"
#include "format/index_record.h"
#include "fuzz_support.h"
#include "indexes/index_files.h"
#include "prep_tool.h"
#include "corpus/block_reader.h"
#include "corpus/corpus_tables.h"
#include "corpus/index_set_check.h"
#include "search/annotated_text.h"
#include "search/positioning.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"

namespace {

// Where positionAtPage(page) places the reading of ONE.TLM.
struct Placement {
  bool found = false;
  std::int64_t offset = -1;  // of the page tag's "<"
  std::int32_t page = 0;
  bool flags[7] = {};
  friend bool operator==(const Placement&, const Placement&) = default;
};

Placement placeAt(std::int32_t page) {
  fuzzStartProgram("");
  ProgramState& state = programState();
  state.corpusBase = "ONE";
  state.menuChoice = 3;
  state.sentenceCut = true;
  Pag_Load();
  Placement at;
  if (!Text_Open(fuzzPath("ONE.TLM"))) return at;
  positionAtPage(page);
  const BlockReaderState& r = blockReader();
  const ReferenceState& ref = referenceState();
  at.found = positioningState().pageFound && state.opOk;
  if (at.found) {
    at.offset = r.textTaken - r.textCount + positioningState().pageTagPos - 1;
    at.page = ref.currentPage;
    const bool flags[7] = {ref.flags.showPart, ref.flags.partHeadings, ref.flags.showTitle, ref.flags.showPage,
                           ref.flags.showLine, ref.flags.verseNumbering, ref.flags.showParagraph};
    std::copy(std::begin(flags), std::end(flags), std::begin(at.flags));
  }
  Text_Close();
  return at;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 3);
  fuzzClearFolder();
  for (const char* base : {"ONE", "TWO"}) {
    fuzzWrite(std::string(base) + ".TLM", pieces[0]);
    fuzzWrite(std::string(base) + ".PAR", pieces[1]);
  }
  PrepOptions options;
  options.indexByForm = !pieces[2].empty() && pieces[2][0] == 'f';
  options.threads = 1;
  std::ostringstream out, err;
  const int checked = Prep_Check(fuzzPath("ONE"), options, out, err);
  fuzzCheck(checked == prepExitOk || checked == prepExitFaults, "check reads every corpus it is given");
  const int built = Prep_Build(fuzzPath("ONE"), options, out, err);
  fuzzCheck(built == prepExitOk || built == prepExitFaults, "build reads every corpus it is given");
  fuzzCheck((checked == prepExitOk) == (built == prepExitOk), "check and build agree on the faults");
  if (built != prepExitOk) return 0;

  options.threads = 3;
  fuzzCheck(Prep_Build(fuzzPath("TWO"), options, out, err) == prepExitOk, "three readers build it too");
  namespace fs = std::filesystem;
  for (const fs::directory_entry& entry : fs::directory_iterator(fuzzFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ONE.", 0) != 0) continue;
    const std::string other = fuzzPath("TWO." + name.substr(4));
    fuzzCheck(fs::exists(other), "three readers write the same files");
    fuzzCheck(fileBytes(entry.path().string()) == fileBytes(other), "three readers write the same bytes");
  }
  options.threads = 1;
  fuzzCheck(Prep_Check(fuzzPath("ONE"), options, out, err) == prepExitOk, "a corpus just built checks clean");
  // The program's view of the built files.
  const std::string alp = fileBytes(fuzzPath("ONE.ALP"));
  fuzzStartProgram(fuzzKeysThenLeave("", 4));
  ProgramState& state = programState();
  state.corpusBase = "ONE";
  fuzzCheck(Corpus_IndexSetSound(), "a corpus just built is one set");
  readPartTable();
  state.opOk = true;
  std::vector<std::string> words;
  IndexParser parser;
  IndexParser_Start(parser, state.partColumnWidth);
  for (char c : alp)
    if (IndexParser_Feed(parser, static_cast<std::uint8_t>(c))) words.push_back(parser.record.word.str());
  for (std::size_t i = 1; i < words.size(); ++i)
    fuzzCheck(collationOrder(words[i], words[i - 1], foldForCollation(words[i - 1])) != CollationOrder::before,
              "the index is in the order of the lookup");
  const std::size_t step = words.size() / 64 + 1;
  for (std::size_t i = 0; i < words.size(); i += step) {
    const std::string& key = words[i];
    if (key.empty()) continue;
    const std::string folded = foldForCollation(key);
    std::size_t expected = 0;
    while (collationOrder(words[expected], key, folded) == CollationOrder::before) ++expected;
    state.stopRequested = false;
    state.backToMenu = false;
    fuzzCheck(Index_FindWord(key, fuzzPath("ONE.ALP")) == FindWordResult::found, "every word of the index is found");
    std::string first;
    Index_Scan({[&](const IndexRecord& r) {
                  first = r.word.str();
                  programState().stopRequested = true;
                },
                {}});
    fuzzCheck(state.opOk, "the index reads");
    fuzzCheck(first == words[expected], "a word is found at the first record not before it");
  }

  // Positioning at pages, with the page tables and without them.
  const std::string pag = fuzzPath("ONE.PAG");
  if (!fs::exists(pag)) return 0;
  std::vector<std::int32_t> pages;
  const std::string text(pieces[0]);
  for (std::size_t at = text.find("<Epg="); at != std::string::npos && pages.size() < 12; at = text.find("<Epg=", at + 1)) {
    const std::int32_t p = tagNumber(text.substr(at + 5, text.find('>', at) - at - 5));
    if (p > 1) pages.push_back(p);
  }
  std::vector<Placement> withTables;
  for (std::int32_t p : pages) withTables.push_back(placeAt(p));
  fs::rename(pag, pag + ".aside");
  for (std::size_t i = 0; i < pages.size(); ++i)
    fuzzCheck(placeAt(pages[i]) == withTables[i], "the page tables place the reading where the text does");
  return 0;
}
