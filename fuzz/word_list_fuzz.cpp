// The word-list file of a selection: read into the grid, compacted, saved
// and read back unchanged; then the whole dialogue over the same file, which
// edits the list and keeps it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "search/criteria.h"
#include "search/word_list.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzStartProgram(fuzzKeysThenLeave("OOab<Down>cd<Tab>e+f<Enter>O", 0));
  fuzzWrite("LISTE1A.DAT", {reinterpret_cast<const char*>(data), size});
  const std::string name = wordListFileName(1);
  Selection selection;
  fuzzCheck(loadWordList(name, selection), "the list reads");
  fuzzCheck(selection.wordCount <= maxWords, "at most forty words");
  showWordList(selection);
  compactWordList(selection);
  const std::string copy = fuzzPath("COPY.DAT");
  fuzzCheck(saveWordList(copy, selection), "the list saves");
  Selection again;
  fuzzCheck(loadWordList(copy, again), "the saved list reads");
  compactWordList(again);
  fuzzCheck(again.wordCount == selection.wordCount, "the saved list has every word");
  for (int i = 1; i <= selection.wordCount; ++i)
    fuzzCheck(again.words[static_cast<std::size_t>(i)] == selection.words[static_cast<std::size_t>(i)].view(), "each word comes back");

  editWordList(1);
  Selection saved;
  if (!programState().backToMenu) fuzzCheck(loadWordList(name, saved), "the kept list reads");
  return 0;
}
