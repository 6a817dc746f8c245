// The index listings of main-menu entries 4 to 8 and 10 over index files of
// any content. Input: a selector piece, then PAR, ALP, MOT, HIE, FCO, H1 and
// H2, cut at "@@@@" lines. The selector's first byte chooses the entry and
// its answers; the rest of its first line is the word an alphabetical
// listing starts at, and each byte of its next line a key of the viewer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "indexes/index_displays.h"
#include "shell/catalogue.h"
#include "shell/program_state.h"
#include "specificity/specific_words.h"

namespace {

struct Run {
  int entry;
  void (*function)();
  const char* answers;
  const char* after;
};

constexpr Run runs[] = {
    {4, Index_Alphabetical, "O", ""},
    {4, Index_Alphabetical, "N", ""},
    {5, Index_Hierarchical, "O", ""},
    {5, Index_Hierarchical, "N5<Enter>2<Enter>", ""},
    {6, Index_Common, "", ""},
    {7, Index_PartAlphabetical, "<Enter>O", "<Up><Enter><Esc>"},
    {8, Index_PartHierarchical, "<Enter>O", "<Up><Enter><Esc>"},
    {10, Spec_Menu, "<Down><Enter><Enter><F2>", ""},
};

// The start word as it can be typed: letters, digits and a few signs.
std::string startWord(std::string_view piece) {
  std::string word;
  for (char c : piece) {
    if (word.size() >= 25) break;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '+')
      word += c;
  }
  return word + "<Enter>";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 8);
  const std::string_view selector = pieces[0];
  const Run& run = runs[(selector.empty() ? 0 : static_cast<std::uint8_t>(selector[0])) % std::size(runs)];

  fuzzStartProgram("");
  fuzzWrite("CORP.PAR", pieces[1]);
  readPartTable();
  ProgramState& s = programState();
  const int parts = s.partCount;
  std::string answers = run.answers;
  const std::size_t lineEnd = selector.find('\n');
  const std::string_view firstLine = selector.substr(0, lineEnd);
  const std::string_view viewerKeys = lineEnd == std::string_view::npos ? std::string_view{} : selector.substr(lineEnd + 1);
  if (run.entry == 4 && answers == "N") answers += startWord(firstLine.empty() ? firstLine : firstLine.substr(1));
  answers += fuzzViewerKeys(viewerKeys);
  std::string after = run.after;
  if (run.entry == 10) {
    // Back from the part list (its last line), then the menu's last line.
    after = "<F3>";
    for (int i = 0; i < parts; ++i) after += "<Down>";
    after += "<Enter><Down><Down><Enter>";
  }
  std::string keys = answers;
  for (int i = 0; i < 40; ++i) keys += "<PgDn>";
  for (int i = 0; i < 6; ++i) keys += "<Esc>";
  keys += after;
  fuzzStartProgram(keys);
  const char* const names[] = {"CORP.PAR", "CORP.ALP", "CORP.MOT", "CORP.HIE", "CORP.FCO", "CORP.H1", "CORP.H2"};
  for (std::size_t i = 0; i < std::size(names); ++i) fuzzWrite(names[i], pieces[i + 1]);
  readPartTable();
  s.opOk = true;
  s.menuChoice = static_cast<std::uint8_t>(run.entry);
  s.pageLength = 20;
  s.arrowsKeyBar = run.entry == 4 || run.entry == 6 || run.entry == 7 || run.entry == 10;
  s.sentenceCut = false;
  run.function();
  return 0;
}
