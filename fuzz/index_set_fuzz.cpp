// The manifest of a built set (BASE.MAN) and the check of the set against
// it. Input: the manifest, then the text (TLM), the part table (PAR) and
// the alphabetical index (ALP), cut at "@@@@" lines; the last byte of the
// input also cuts the text in two for the piecewise checksum.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "corpus/index_set_check.h"
#include "format/index_set.h"
#include "fuzz_support.h"
#include "shell/program_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto pieces = fuzzPieces(data, size, 4);
  IndexSet set;
  if (parseIndexSet(pieces[0], set)) {
    IndexSet again;
    const std::string text = writeIndexSet(set);
    fuzzCheck(parseIndexSet(text, again) && again == set, "a manifest written reads back");
  } else {
    fuzzCheck(set.files.empty(), "a refused manifest leaves the set empty");
  }

  const std::string_view text = pieces[1];
  const std::size_t cut = size == 0 ? 0 : data[size - 1] * text.size() / 255;
  SetChecksum sum = checksumStart();
  checksumAdd(sum, text.data(), cut);
  checksumAdd(sum, text.data() + cut, text.size() - cut);
  fuzzCheck(checksumEnd(sum) == checksumOf(text), "a checksum does not depend on the pieces");

  fuzzStartProgram("<Esc><Esc><Enter><Esc>");
  fuzzWrite("CORP.MAN", pieces[0]);
  fuzzWrite("CORP.TLM", pieces[1]);
  fuzzWrite("CORP.PAR", pieces[2]);
  fuzzWrite("CORP.ALP", pieces[3]);
  ProgramState& s = programState();
  const bool sound = Corpus_IndexSetSound();
  if (!sound && s.opOk) fuzzCheck(s.backToMenu && s.stopRequested, "a refused set goes back to the menu");
  return 0;
}
